/*
 * Keeps two lists level by copying the selection and the top row to a partner. The link is
 * one-way, so each list needs its own SetPartner call.
 */
#include "config_dialogs/TMyListBox.h"

DEFINE_RESPONSE_TABLE1(TMyListBox, HeyListBox)
  EV_WM_LBUTTONDOWN,
  EV_WM_KEYDOWN,
  EV_WM_VSCROLL,
  VESK_ENTRY_(WM_MOUSEWHEEL, VESK_SELF_.EvMouseWheel(p1_, p2_); return 0;),
  EV_MESSAGE(kMsgMyListBoxSync, EvSync),
END_RESPONSE_TABLE;

TMyListBox::TMyListBox(TWindow* parent, int resourceId) : HeyListBox(parent, resourceId) {}

void TMyListBox::EvLButtonDown(UINT, const TPoint& point) {
  const int height = GetItemHeight();
  if (height > 0 && point.y >= 0) {
    // With top row 4, height 16 and y 40, this is 4 + 2 = row 6. A click below the last row leaves
    // the selection alone.
    const int row = GetTopIndex() + point.y / height;
    if (row < GetCount()) SetSelIndex(row);
  }
  PostMessage(kMsgMyListBoxSync);
  SetFocus();
}

void TMyListBox::EvKeyDown(UINT, UINT, UINT) {
  // The list moves its selection first, so the posted sync reads the new row.
  DefaultProcessing();
  PostMessage(kMsgMyListBoxSync);
}

void TMyListBox::FollowTopRow() {
  if (partner_ != nullptr && partner_->IsWindow()) partner_->SetTopIndex(GetTopIndex());
}

void TMyListBox::EvVScroll(UINT, UINT, HWND) {
  DefaultProcessing();
  FollowTopRow();
}

void TMyListBox::EvMouseWheel(WPARAM, LPARAM) {
  DefaultProcessing();
  FollowTopRow();
}

LRESULT TMyListBox::EvSync(WPARAM, LPARAM) {
  if (partner_ != nullptr && partner_->IsWindow()) {
    partner_->SetSelIndex(GetSelIndex());
    FollowTopRow();
  }
  if (TWindow* parent = GetParentO()) {
    // Sent after the partner has moved, so the parent's handler finds both lists in agreement.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetId()), static_cast<WORD>(LBN_SELCHANGE)),
                        reinterpret_cast<LPARAM>(GetHandle()));
  }
  return 0;
}
