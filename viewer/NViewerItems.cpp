// The viewer's rows: look-ups, re-sorting, removal and the row members that work on both
// views at once.
#include <algorithm>
#include <cstring>
#include <new>

#include "admin/NClub.h"
#include "controls/NIconView.h"
#include "owl/Icon.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/NViewer.h"

namespace {

bool HasMenuId(const ItemInfo* item, int id) {
  for (const ItemMenuEntry* entry = item->menus; entry != nullptr; entry = entry->next) {
    if (entry->menuId == id) return true;
  }
  return false;
}

}  // namespace

// An explicit parentWindow_ wins over the owner window. The 0 returned when there is no live
// window can't be told apart from a parent that answers 0.
LRESULT NViewer::SendParent(UINT msg, WPARAM p1, LPARAM p2) {
  TWindow* parent = parentWindow_ != nullptr ? parentWindow_ : GetParentO();
  if (parent == nullptr || !parent->IsWindow()) return 0;
  return parent->SendMessage(msg, p1, p2);
}

// A negative row stands for the first selected one. With nothing selected the result is still -1,
// so callers must check what they get from the array.
int NViewer::RowOf(int row) const { return row < 0 ? GetSelectedItem(-1) : row; }

// ---- look-ups ----

ItemInfo* NViewer::GetItemInfoPtr(int index) const {
  if (items_ == nullptr) return nullptr;
  return items_->At(RowOf(index));
}

// The null check on items_ sits in FindPositionBasedOnHandle, which then gives -1, so items_ is
// not touched here.
ItemInfo* NViewer::FindItemBasedOnHandle(void* handle) const {
  int row = FindPositionBasedOnHandle(handle);
  return row < 0 ? nullptr : items_->At(row);
}

int NViewer::FindPositionBasedOnHandle(void* handle) const {
  if (items_ == nullptr) return -1;
  // Just the low 32 bits of the handle take part in the comparison.
  auto wanted = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
  for (int row = 0; row < items_->Count(); ++row) {
    if (items_->At(row)->extensionHandle == wanted) return row;
  }
  return -1;
}

// Rows get their reference on first use, so a null ref would match the first row that has none
// yet. Callers rule out null before they ask.
ItemInfo* NViewer::FindItemBasedOnJobRef(void* ref) const {
  if (items_ == nullptr) return nullptr;
  for (int row = 0; row < items_->Count(); ++row) {
    ItemInfo* item = items_->At(row);
    if (item->ref == ref) return item;
  }
  return nullptr;
}

ItemInfo* NViewer::FindItemBasedOnPrtRef(void* ref) const { return FindItemBasedOnJobRef(ref); }

ItemInfo* NViewer::FindItemBasedOnJobId(unsigned long id) const {
  if (items_ == nullptr) return nullptr;
  // A failed search goes straight into At, so this relies on At giving null for an index outside
  // the array.
  return items_->At(items_->FindJobId(static_cast<uint32_t>(id)));
}

ItemInfo* NViewer::FindItemBasedOnProfile(unsigned long id) const {
  if (items_ == nullptr) return nullptr;
  for (int row = 0; row < items_->Count(); ++row) {
    ItemInfo* item = items_->At(row);
    // The id alone is not enough: an item with this profile id but another value than 1 in
    // jobIdOrRegistered is passed over. In job rows that same field holds the job id.
    if (item->profileId == static_cast<uint32_t>(id) && item->jobIdOrRegistered == 1) return item;
  }
  return nullptr;
}

ItemInfo* NViewer::FindItemBasedOnMenuId(int id) const {
  if (items_ == nullptr) return nullptr;
  for (int row = 0; row < items_->Count(); ++row) {
    ItemInfo* item = items_->At(row);
    if (HasMenuId(item, id)) return item;
  }
  return nullptr;
}

int NViewer::FindPositionBasedOnItemInfo(const ItemInfo* item) const {
  return items_ == nullptr ? -1 : items_->IndexOf(item);
}

// ---- arrays ----

ItemArray* NViewer::CreateNewArray(ItemArray* array) {
  auto* fresh = new (std::nothrow) ItemArray;
  if (fresh == nullptr || array == nullptr) return fresh;
  // Moves the items over, leaving the old array empty. Going from the end means that a detach
  // doesn't shift the rows still to come. An item that can't be inserted is released, since
  // neither array owns it any more.
  for (int row = array->Count() - 1; row >= 0; --row) {
    ItemInfo* item = array->Detach(row);
    if (fresh->Insert(item) < 0) ReleaseItem(item);
  }
  return fresh;
}

// Takes an item that is already out of its array and frees all it holds. DeleteItemInfo must come
// last, because the steps before it still read the reference, extension and icons from the record.
void NViewer::ReleaseItem(ItemInfo* item) {
  if (item == nullptr) return;
  if (item->kind == kItemJob) {
    // A job that is gone has taken its reference with it; only a live one is destroyed.
    if (item->ref != nullptr && CvDPJobValidateRef(accessor_, item->ref) == 0) {
      CvDPJobDestroyRef(accessor_, &item->ref);
    }
    item->ref = nullptr;
  } else {
    RemoveProgNotification(item);
    if (item->ref != nullptr) CvDPPrtReleaseRef(accessor_, &item->ref);
    if (item->extension != nullptr && item->extension->proc != nullptr) {
      item->extension->proc(item->extensionHandle, kSnapinRemoved, 0, 0, 0);
    }
    // Icons without the ownImages mark don't belong to the item and must outlive it.
    if (item->printer.ownImages != 0) {
      DestroyIcon(item->printer.normalIcon);
      DestroyIcon(item->printer.defaultIcon);
    }
  }
  DeleteItemInfo(item, &jobBlocks_);
}

void NViewer::RemoveItemsInArray(ItemArray* array) {
  if (array == nullptr) return;
  for (int row = array->Count() - 1; row >= 0; --row) ReleaseItem(array->Detach(row));
}

// ---- row members ----

int NViewer::GetCount() const {
  if (!setupOk_ || items_ == nullptr) return 2;
  return items_->Count();
}

// Passing the last result back as `from` walks through a multiple selection, starting with -1. A
// single-selection viewer ignores `from` and gives its one selected row each time.
int NViewer::GetSelectedItem(int from) const {
  if (table_ == nullptr) return -1;
  if ((flags_ & kNViewerSingleSel) != 0) return table_->GetSelectedRow();
  for (int row : table_->GetSelectedRows()) {
    if (row > from) return row;
  }
  return -1;
}

void NViewer::SelectItem(int row) {
  bool single = (flags_ & kNViewerSingleSel) != 0;
  // The guard is up while both views are changed. A return added between here and its reset would
  // leave it set.
  syncGuard_ = true;
  if (table_ != nullptr) table_->SelectRow(row, true);
  if (iconView_ != nullptr && iconView_->IsWindow()) {
    if (single || !iconView_->IsMultipleSel()) {
      iconView_->SetSelIndex(row);
    } else {
      iconView_->SetSel(row, true);
    }
  }
  syncGuard_ = false;
}

void NViewer::DeselectAll() {
  syncGuard_ = true;
  if (table_ != nullptr) table_->ClearSelection();
  if (iconView_ != nullptr && iconView_->IsWindow()) {
    if (iconView_->IsMultipleSel()) {
      // The multiple-selection view takes -1 as every item, while the single-selection call below
      // takes it as no item.
      iconView_->SetSel(-1, false);
    } else {
      iconView_->SetSelIndex(-1);
    }
  }
  syncGuard_ = false;
}

int NViewer::GetName(char* buffer, int size, int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  if (buffer == nullptr || size <= 0 || item == nullptr) return kNVNoRow;
  // The icon view shows the label of a printer and the name of a job.
  const char* caption = GetItemText(item, item->kind == kItemJob ? kSlotJobName : kSlotLabel);
  if (caption == nullptr) caption = "";
  // Room is kept for the terminator: with size 5, at most 4 bytes of the caption are copied.
  size_t n = std::min(std::strlen(caption), static_cast<size_t>(size - 1));
  std::memcpy(buffer, caption, n);
  buffer[n] = '\0';
  return kNVOk;
}

int NViewer::RemoveItem(int row) {
  if (items_ == nullptr) return kNVNoRow;
  // Resolved once, because a negative row means the current selection, and taking the row out of
  // the views can change that.
  row = RowOf(row);
  if (items_->At(row) == nullptr) return kNVNoRow;
  if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->RemoveItem(row);
  if (table_ != nullptr) table_->DeleteRow(row);
  // The reference and profile go with the item, as when its array is emptied.
  ReleaseItem(items_->Detach(row));
  // Keeps the default mark on the same printer. With the default at row 4, removing row 2 moves it
  // to 3, and removing row 4 itself clears it.
  if (defaultRow_ == row) {
    defaultRow_ = -1;
  } else if (defaultRow_ > row) {
    --defaultRow_;
  }
  return kNVOk;
}

void NViewer::DeleteAll() {
  // Both views are emptied before the records are released, since table rows can draw straight
  // from those records.
  if (iconView_ != nullptr && iconView_->IsWindow()) iconView_->RemoveAllItems();
  if (table_ != nullptr) table_->DeleteAllRows();
  RemoveItemsInArray(items_);
  RemoveItemsInArray(prevItems_);
  defaultRow_ = -1;
}

int NViewer::SetHandle(unsigned long handle, int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr) return kNVNoRow;
  item->hostHandle = static_cast<uint32_t>(handle);
  return kNVOk;
}

int NViewer::GetHandle(unsigned long* handle, int row) {
  ItemInfo* item = GetItemInfoPtr(row);
  if (item == nullptr || handle == nullptr) return kNVNoRow;
  *handle = item->hostHandle;
  return kNVOk;
}

void NViewer::SetPrinterSort(int32_t key) {
  // The key is set before Refresh so that the rows are put in order by the new one.
  NVSortItem = key;
  Refresh(0);
}
