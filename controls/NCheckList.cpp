/*
 * Draws rows with a check box picture and turns clicks on the box into state changes. The item
 * data of a row is the only record of its state: SetCheckState and the mouse handler write it, and
 * EvDrawItem reads it when the invalidated row is repainted. Only a mouse toggle sends the owner a
 * message; SetCheckState changes the row silently.
 */
#include "controls/NCheckList.h"

#include "owl/Color.h"
#include "owl/DC.h"
#include "owl/GdiObject.h"

namespace {
constexpr int kCheckedPicture = 500;
constexpr int kClearedPicture = 501;
constexpr int kTextOffset = 18;
}  // namespace

DEFINE_RESPONSE_TABLE1(NCheckList, TListBox)
  EV_WM_LBUTTONDOWN,
  // A quick second press toggles again, as a press does.
  VESK_MOUSE_ENTRY_(WM_LBUTTONDBLCLK, EvLButtonDown),
END_RESPONSE_TABLE;

NCheckList::NCheckList(TWindow* parent, int id, int x, int y, int w, int h, TFont* font)
    : NOwnerDrawList(parent, id, x, y, w, h), owner_(parent), font_(font) {
  InitStyle();
}

NCheckList::NCheckList(TWindow* parent, int resourceId, TModule*, TFont* font)
    : NOwnerDrawList(parent, resourceId), owner_(parent), font_(font) {
  InitStyle();
}

void NCheckList::InitStyle() {
  Attr.Style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;
  checked_ = LoadPicture(kCheckedPicture);
  cleared_ = LoadPicture(kClearedPicture);
}

void NCheckList::SetupWindow() {
  NOwnerDrawList::SetupWindow();
  SetItemHeight(kCheckListRowHeight);
}

int NCheckList::SetCheckState(int row, CLCheckedState state) {
  if (row < 0 || row >= GetCount()) return -1;
  // CLChecked is 0, so a row whose item data is zero counts as checked.
  SetItemData(row, static_cast<LPARAM>(state));
  InvalidateRow(row);
  return 0;
}

int NCheckList::GetCheckState(int row, CLCheckedState* out) const {
  if (row < 0 || row >= GetCount()) return -1;
  if (out != nullptr) *out = static_cast<CLCheckedState>(GetItemData(row));
  return 0;
}

void NCheckList::EvDrawItem(UINT, const DRAWITEMSTRUCT& d) {
  TDC* dc = TDC::FromHandle(d.hDC);
  const int row = static_cast<int>(d.itemID);
  // Windows passes an itemID of -1 when an empty list needs its focus drawn; the cast makes it
  // negative and the draw is skipped.
  if (dc == nullptr || row < 0 || row >= GetCount()) return;
  // Anything but checked is drawn as cleared and stored so.
  if (d.itemData != CLChecked && d.itemData != CLCleared) rows_[static_cast<size_t>(row)].data = CLCleared;
  // Read from rows_ because d.itemData is a copy that still holds the old value if the line above
  // has just replaced it.
  const bool isChecked = rows_[static_cast<size_t>(row)].data == CLChecked;
  const TRect cell(d.rcItem);
  if (font_ != nullptr) dc->SelectObject(*font_);
  dc->FillRect(cell, TBrush(TColor::Sys(COLOR_WINDOW)));
  // The highlight and the text start 18 pixels in, so selection never paints over the box.
  TRect text(cell.left + kTextOffset, cell.top, cell.right, cell.bottom);
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  if (selected) dc->FillRect(text, TBrush(TColor::Sys(COLOR_HIGHLIGHT)));
  dc->SetTextColor(TColor::Sys(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  const TBitmap* box = isChecked ? checked_.get() : cleared_.get();
  if (box != nullptr) dc->DrawBitmap(cell.left, cell.top, *box);
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(GetStringAt(row), text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (font_ != nullptr) dc->RestoreFont();
}

void NCheckList::EvLButtonDown(UINT, const TPoint& point) {
  DefaultProcessing();  // the list's own selection handling first
  const int row = RowFromPoint(point);
  if (row < 0) return;
  SetSelIndex(row);
  // With the row's left edge at 0, a press at x = 16 still toggles, while one at x = 17 only
  // selects the row.
  if (point.x - RowRect(row).left > kCheckListBoxWidth) return;
  const CLCheckedState next = GetItemData(row) == CLCleared ? CLChecked : CLCleared;
  SetItemData(row, next);
  // The new state is stored before this synchronous send, so an owner that calls GetCheckState
  // while handling it gets the new value.
  if (owner_ != nullptr) owner_->SendMessage(kMsgCheckListToggle, static_cast<WPARAM>(row), next);
  InvalidateRow(row);
}
