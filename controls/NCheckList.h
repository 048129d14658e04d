// NCheckList: an owner-drawn list box whose rows are texts with a check box in front.
// Each row keeps its state as its item data; clicking the box toggles it and tells the
// owner window (the parent).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controls/NOwnerDrawList.h"

class TFont;

enum CLCheckedState : int32_t { CLChecked = 0, CLCleared = 1 };

// Sent to the owner when the user toggles a row: word the row, long the new state.
inline constexpr UINT kMsgCheckListToggle = 0x658;  // 1624

inline constexpr int kCheckListRowHeight = 16;
// Points up to this many pixels from a row's left edge are on its box.
inline constexpr int kCheckListBoxWidth = 16;

class NCheckList : public NOwnerDrawList {
 public:
  // `parent` is the owner; `font` (may be null, not owned) draws the texts.
  NCheckList(TWindow* parent, int id, int x, int y, int w, int h, TFont* font);
  // The module argument is not used: pictures come from the resource module.
  NCheckList(TWindow* parent, int resourceId, TModule* module, TFont* font);
  const char* GetClassName() const override { return "NCheckList"; }

  // -1 when the row does not exist; else stores the state, redraws the row, returns 0.
  int SetCheckState(int row, CLCheckedState state);
  // -1 when the row does not exist; else writes the row's item data and returns 0.
  int GetCheckState(int row, CLCheckedState* out) const;
  // Redraws one row (negative rows are ignored).
  void InvalidateItem(int row) { InvalidateRow(row); }

  void SetupWindow() override;
  void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);

  DECLARE_RESPONSE_TABLE(NCheckList);

 private:
  void InitStyle();

  TWindow* owner_;
  TFont* font_;
  std::unique_ptr<TBitmap> checked_;
  std::unique_ptr<TBitmap> cleared_;
};
