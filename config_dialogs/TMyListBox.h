// TMyListBox: a list box that moves together with a partner list box, so two lists side by
// side read as the two columns of one table: selecting a row or scrolling in one does the
// same in the other.
#pragma once

#include "controls/HeyListBox.h"

// Posted to itself after a click or key; selects the partner's row and tells the parent.
inline constexpr UINT kMsgMyListBoxSync = 0x492;

class TMyListBox : public HeyListBox {
 public:
  // A list box of the parent's dialog template.
  TMyListBox(TWindow* parent, int resourceId);

  void SetPartner(TMyListBox* partner) { partner_ = partner; }
  TMyListBox* GetPartner() const { return partner_; }

  // Selects the row under the point (top row + y / row height), then synchronises.
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvVScroll(UINT scrollCode, UINT thumbPos, HWND hWndCtl);
  void EvMouseWheel(WPARAM p1, LPARAM p2);
  LRESULT EvSync(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TMyListBox);

 private:
  void FollowTopRow();
  TMyListBox* partner_ = nullptr;
};
