// The viewer as a window: set-up and end, the two views and their selection, the messages
// to the parent, and drag and drop.
#include <new>

#include "admin/CvAdmin.h"
#include "core/Memory.h"
#include "module/ModuleState.h"
#include "owl/Bitmap.h"
#include "owl/Icon.h"
#include "owl/Module.h"
#include "viewer/MyNClub.h"
#include "viewer/NViewer.h"
#include "win/DynamicLibrary.h"

namespace {

constexpr int kIconViewId = 500;
constexpr int kPrinterTableId = 47;
constexpr int kJobTableId = 48;
constexpr int kPrinterColumns = 6;
constexpr int kJobColumns = 7;
// Child, visible, both scroll bars, group, tab stop, notify; plus multiple selection.
constexpr DWORD kTableStyle = 0x50330001;
// ORed into kTableStyle only when the viewer's flags carry kNViewerMultiSel. The icon view takes
// its matching style from the same flag, so both views agree on how many rows may be selected.
constexpr DWORD kTableMultiSel = 0x8;
constexpr const char* kColumnMenuText = "Hide Column";

// Entry c is the width of column c. SetupWindow walks the table's own column count over this
// array, so the array must hold as many entries as the count SetupNViewer gives the table.
constexpr int kJobWidths[kJobColumns] = {60, 280, 230, 225, 75, 55, 90};
constexpr int kPrinterWidths[kPrinterColumns] = {30, 280, 200, 200, 200, 200};

// The images a viewer loads from the resource module.
constexpr int kIconIds[] = {508, 509, 513, 515, 517, 526, 528, 530, 531, 532, 533};
constexpr int kBitmapIds[] = {511, 512, 514, 516, 518, 527, 529, 534, 535, 536, 537};

// Drop modes of the table for the viewer's NVFileDrop values.
int TableFileDropMode(NVFileDrop mode) {
  // Values without a case of their own, NVDropNone among them, give 0. Object gives 3 and
  // container gives 2.
  switch (mode) {
    case NVDropAll: return 1;
    case NVDropObject: return 3;
    case NVDropContainer: return 2;
    default: return 0;
  }
}

// The answer of the drag protocol for the dragged-object record at `p2`.
LRESULT DragAnswer(WPARAM p1, LPARAM p2) {
  // Reads the record as 32-bit words, and a 3 in the second word is what decides the answer. With
  // p1 = 0xFFFFFFFF, which is -1 as a signed number, such a record gives 0; with p1 = 2 it gives
  // 4. Other records, and a null p2, give 5 in both cases.
  const auto* record = reinterpret_cast<const uint32_t*>(p2);
  const bool printer = record != nullptr && record[1] == 3;
  if (static_cast<int32_t>(p1) < 0) return printer ? 0 : 5;
  return printer ? 4 : 5;
}

}  // namespace

NViewer::NViewer(AccessorRef_T accessor, TWindow* parent, int id, int x, int y, int w, int h,
                 unsigned long flags, NVItemType kind, void* printer, TFont* font)
    : TControl(parent, id, nullptr, x, y, w, h) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  SetupNViewer(accessor, parent, flags, kind, printer, font);
}

// For a viewer that stands in a dialog template: position and style come from there, so unlike the
// other constructor this one leaves Attr.Style alone.
NViewer::NViewer(AccessorRef_T accessor, TWindow* parent, int id, unsigned long flags,
                 NVItemType kind, void* printer, TFont* font)
    : TControl(parent, id) {
  SetupNViewer(accessor, parent, flags, kind, printer, font);
}

// Shared by both constructors, which ignore the result; setupOk_ keeps it for SetupWindow and the
// drop methods. Only the child objects are built here. Sizes, titles and column widths wait for
// SetupWindow, when the windows exist.
int NViewer::SetupNViewer(AccessorRef_T accessor, TWindow* parent, unsigned long flags,
                          NVItemType kind, void* printer, TFont* font) {
  // Cleared first, so that each early return below leaves the viewer marked as not set up.
  setupOk_ = 0;
  accessor_ = accessor;
  parentWindow_ = parent;
  itemType_ = kind;
  printer_ = static_cast<CvDPRef_T>(printer);
  flags_ = static_cast<uint32_t>(flags);
  font_ = font;
  view_ = NVTableView;
  helpFileType_ = 1;
  jobFilter_ = kJobFilterAll;
  busy_ = 0;
  defaultRow_ = -1;
  resModule_ = VeskResourceModule();
  // A new viewer starts every viewer's insertions in arrival order again.
  NVSortItem = 0;

  if (accessor_ == nullptr) return 0;
  // A job viewer cannot work without its printer, while a viewer of another kind accepts a null
  // one.
  if (itemType_ == NVJobs) {
    if (printer_ == nullptr) return 0;
    rights_ = ComputeRightsWord();
  }
  items_ = new (std::nothrow) ItemArray;
  if (items_ == nullptr) return 0;
  const bool multi = (flags_ & kNViewerMultiSel) != 0;
  // The 35 by 35 size is only a start value; SetupWindow and EvSize stretch the view over the
  // client area.
  iconView_ = new (std::nothrow)
      ViewerIconView(this, kIconViewId, 0, 0, 35, 35, multi ? kIconViewExtendedSel : 0, font_);
  const bool jobs = itemType_ == NVJobs;
  // The id depends on the item kind, which is why the response table routes both table ids to
  // TableProc.
  auto* table = new (std::nothrow) MyNClub(this, jobs ? kJobTableId : kPrinterTableId,
                                           jobs ? kJobColumns : kPrinterColumns, resModule_);
  table_ = table;
  if (iconView_ == nullptr || table_ == nullptr) return 0;
  table_->SetDragKind(static_cast<uint32_t>(itemType_));
  table_->Attr.Style = kTableStyle | (multi ? kTableMultiSel : 0);
  table_->EnableColumnMenu(kColumnMenuText);
  if (jobs) {
    // Both sources look items_ up through `this` at each call instead of capturing the array, so a
    // replaced array is picked up without setting them again.
    table_->SetCellSource([this](int row, int column, NClubCell& cell) { JobRowCell(row, column, cell); });
    // Job rows are drawn by both views from their records, when they show.
    iconView_->SetItemSource([this](int row, const char** caption, TIcon** icon) {
      const ItemInfo* item = items_ != nullptr ? items_->At(row) : nullptr;
      // A row outside the array or one that is not a job leaves the caller's caption and icon as
      // they were.
      if (item == nullptr || item->kind != kItemJob) return;
      *caption = item->job.jobName;
      *icon = const_cast<TIcon*>(TIcon::FromHandle(item->job.icon));
    });
  }
  table_->LockFirstColumn(2);
  iconView_->Attr.Style &= ~WS_BORDER;
  LoadResources();
  setupOk_ = 1;
  return 1;
}

// An id already in the map is skipped, so a second call loads nothing twice. A failed load is
// stored as null, which the destructor must step over.
void NViewer::LoadResources() {
  if (resModule_ == nullptr) return;
  for (int id : kIconIds) {
    if (icons_.count(id) == 0) icons_[id] = resModule_->LoadIcon(id);
  }
  for (int id : kBitmapIds) {
    if (bitmaps_.count(id) == 0) bitmaps_[id] = resModule_->LoadBitmap(id);
  }
}

void NViewer::SetupWindow() {
  TControl::SetupWindow();
  if (!setupOk_) {
    // A viewer that could not be set up never shows itself.
    ShowWindow(SW_HIDE);
    // Posted rather than sent, so that the close is handled after this set-up has returned and not
    // in the middle of it.
    PostMessage(WM_CLOSE);
    return;
  }
  const TRect client = GetClientRect();
  iconView_->MoveWindow(0, 0, client.Width(), client.Height());
  table_->MoveWindow(0, 0, client.Width(), client.Height());
  table_->LoadColumnTitles();
  const bool jobs = itemType_ == NVJobs;
  const int* widths = jobs ? kJobWidths : kPrinterWidths;
  for (int c = 0; c < table_->GetColumnCount(); ++c) table_->SetColumnWidth(c, widths[c]);
  if (jobs) AddProgNotification(nullptr, printer_);
  // Applies the stored view. A SetView call made before the window existed only recorded its
  // choice in view_, and this is where it takes effect.
  SetView(view_);
}

// The order matters. The window goes first, because its views draw rows from items_ through their
// sources; after that the items are released, and then the arrays that held them.
NViewer::~NViewer() {
  if (IsWindow()) Destroy();
  RemoveItemsInArray(items_);
  RemoveItemsInArray(prevItems_);
  delete items_;
  delete prevItems_;
  items_ = prevItems_ = nullptr;
  RemoveJobNotification();
  // The extension is told while the snap-in libraries are still loaded; the loop at the end of the
  // destructor unloads them.
  if (jobExtension_ != nullptr && jobExtension_->proc != nullptr) {
    jobExtension_->proc(jobExtHandle_, kSnapinRemoved, 0, 0, 0);
  }
  for (auto& [id, icon] : icons_) {
    if (icon != nullptr) DestroyIcon(icon);
  }
  for (auto& [id, bitmap] : bitmaps_) {
    if (bitmap != nullptr) DeleteObject(bitmap);
  }
  icons_.clear();
  bitmaps_.clear();
  MyFree(psmName_);
  MyFree(psmTree_);
  MyFree(treeFilter_);
  MyFree(treeFilter16_);
  psmName_ = psmTree_ = treeFilter16_ = nullptr;
  treeFilter_ = nullptr;
  while (modules_ != nullptr) {
    // The link is read before the entry is deleted, and modules_ then names the rest of the list.
    SnapinModuleEntry* next = modules_->next;
    FreeLibrary(static_cast<HMODULE>(modules_->module));
    delete modules_;
    modules_ = next;
  }
}

DEFINE_RESPONSE_TABLE1(NViewer, TControl)
  EV_WM_ENABLE,
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
  EV_WM_DRAWITEM,
  EV_WM_COMPAREITEM,
  EV_WM_MEASUREITEM,
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_LBN_SELCHANGE(kIconViewId, IconSelChange),
  EV_LBN_DBLCLK(kIconViewId, DoubleClick),
  EV_CHILD_NOTIFY_ALL_CODES(kPrinterTableId, TableProc),
  EV_CHILD_NOTIFY_ALL_CODES(kJobTableId, TableProc),
  EV_MESSAGE(kNVMsgPrinterState, EvProgNotify),
  EV_MESSAGE(kNVMsgJobEvent, EvJobNotify),
END_RESPONSE_TABLE;

LRESULT NViewer::WindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case kMsgIconViewRButtonDown:
    case kMsgIconViewFilesDropped:
    case kMsgIconViewQueryDrop:
    case kMsgIconViewStartDrag:
    case kMsgIconViewObjectDropped:
      return IconViewMessage(msg, p1, p2);
    default:
      break;
  }
  // The table's drag-and-drop messages have the numbers the module registered at load.
  if (msg >= 0xC000) {
    // Numbers from 0xC000 up are handed out by Windows at run time, so they cannot be case labels
    // and are compared one by one. The range test spares ordinary messages these look-ups.
    if (msg == CvAGetDragDropMessage(kCLBM_FILES_DROPPED)) return FilesDropped(p1, p2);
    if (msg == CvAGetDragDropMessage(kCLBM_QUERYDRAG)) return QueryDrag(p1, p2);
    if (msg == CvAGetDragDropMessage(kCLBM_STARTDRAG)) return StartDrag(p1, p2);
    if (msg == CvAGetDragDropMessage(kCLBM_DRAGDROPPED)) return CvADragDropped(p1, p2);
  }
  return TControl::WindowProc(msg, p1, p2);
}

// Leads the icon view's fixed message numbers to the handlers that the table's registered messages
// also reach, so a drag or drop is treated alike in both views.
LRESULT NViewer::IconViewMessage(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case kMsgIconViewRButtonDown: return RButtonDown(p1, p2);
    case kMsgIconViewFilesDropped: return FilesDropped(p1, p2);
    case kMsgIconViewQueryDrop: return QueryDrag(p1, p2);
    case kMsgIconViewStartDrag: return StartDrag(p1, p2);
    case kMsgIconViewObjectDropped: return CvADragDropped(p1, p2);
    default: return 0;
  }
}

// ---- views ----

void NViewer::SetView(NViewState view) {
  // A value other than NVIconView counts as the table. The choice is stored before the window
  // test, so it is kept even when nothing can be shown yet.
  view_ = view == NVIconView ? NVIconView : NVTableView;
  if (iconView_ == nullptr || table_ == nullptr || !IsWindow()) return;
  TWindow* shown = view_ == NVIconView ? static_cast<TWindow*>(iconView_) : table_;
  TWindow* hidden = view_ == NVIconView ? static_cast<TWindow*>(table_) : iconView_;
  hidden->ShowWindow(SW_HIDE);
  shown->ShowWindow(SW_SHOW);
  shown->SetFocus();
}

// Asks the icon view even while the table is showing, which works because TableSelChange copies
// the table's selection over. A single-selection list has no count to ask for, so its selected
// index is turned into 0 or 1.
int NViewer::GetSelCount() const {
  if (iconView_ == nullptr || !iconView_->IsWindow()) return 0;
  if (!iconView_->IsMultipleSel()) return iconView_->GetSelIndex() >= 0 ? 1 : 0;
  return iconView_->GetSelCount();
}

void NViewer::EvEnable(bool enabled) {
  if (iconView_ != nullptr) iconView_->EnableWindow(enabled);
  if (table_ != nullptr) table_->EnableWindow(enabled);
}

void NViewer::EvSize(UINT, const TSize& size) {
  // The hidden view is resized as well, so SetView can swap the two without moving anything.
  if (iconView_ != nullptr) iconView_->MoveWindow(0, 0, size.cx, size.cy, true);
  if (table_ != nullptr) table_->MoveWindow(0, 0, size.cx, size.cy, true);
}

void NViewer::EvSetFocus(HWND) {
  TWindow* shown = view_ == NVIconView ? static_cast<TWindow*>(iconView_) : table_;
  if (shown != nullptr && shown->IsWindow()) shown->SetFocus();
}

void NViewer::EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo) {
  // Owner-drawn items are reported to the parent of the control, so the icon view's drawing
  // arrives here and is handed back to it.
  if (iconView_ != nullptr && drawInfo.hwndItem == iconView_->GetHandle()) {
    iconView_->EvDrawItem(ctrlId, drawInfo);
  }
}

int NViewer::EvCompareItem(UINT, const COMPAREITEMSTRUCT& compareInfo) {
  TWindow* control = TWindow::GetWindowPtr(compareInfo.hwndItem);
  // Sending the message on to this window itself would come straight back here without end. The
  // answer 0 ranks the two items as equal.
  if (control == nullptr || control == this) return 0;
  return static_cast<int>(control->SendMessage(WM_COMPAREITEM, compareInfo.CtlID,
                                               reinterpret_cast<LPARAM>(&compareInfo)));
}

void NViewer::EvMeasureItem(UINT, MEASUREITEMSTRUCT& measureInfo) {
  // MEASUREITEMSTRUCT carries no window handle, unlike the draw and compare structures, so the
  // child has to be found by its id.
  TWindow* control = ChildWithId(static_cast<int>(measureInfo.CtlID));
  if (control != nullptr) {
    control->SendMessage(WM_MEASUREITEM, measureInfo.CtlID, reinterpret_cast<LPARAM>(&measureInfo));
  }
}

// Tab and Escape that the table passed on go to the host, which moves the focus or ends
// its dialog.
void NViewer::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (key == VK_TAB || key == VK_ESCAPE) {
    // Packs the count into the low word and the flags into the high word, which rebuilds the
    // lParam of the key message.
    SendParent(WM_KEYDOWN, key, static_cast<LPARAM>(MAKELONG(repeatCount, flags)));
  }
}

void NViewer::EvKeyUp(UINT key, UINT repeatCount, UINT flags) {
  if (key == VK_TAB || key == VK_ESCAPE) {
    SendParent(WM_KEYUP, key, static_cast<LPARAM>(MAKELONG(repeatCount, flags)));
  }
}

// ---- selection ----

void NViewer::TableSelChange() {
  // Changing the other view's selection can raise that view's own change notice. The guard makes
  // the nested call return at once, so the two handlers do not call each other in a circle and the
  // parent hears of one change.
  if (syncGuard_ || iconView_ == nullptr || table_ == nullptr) return;
  syncGuard_ = true;
  if ((flags_ & kNViewerSingleSel) != 0 || !iconView_->IsMultipleSel()) {
    iconView_->SetSelIndex(table_->GetSelectedRow());
  } else {
    // Index -1 addresses all the items, so the old selection is cleared before the table's rows
    // are copied.
    iconView_->SetSel(-1, false);
    for (int row : table_->GetSelectedRows()) iconView_->SetSel(row, true);
  }
  // Lifted before the parent is told, so that a selection the parent makes in its handler is
  // mirrored too.
  syncGuard_ = false;
  SendParent(kNVMsgSelChange, 0, 0);
}

void NViewer::IconSelChange() {
  if (syncGuard_ || iconView_ == nullptr || table_ == nullptr) return;
  syncGuard_ = true;
  if ((flags_ & kNViewerSingleSel) != 0 || !table_->IsMultipleSelection()) {
    const int row = iconView_->GetSelIndex();
    // A negative index means that nothing is selected, and the table is then cleared instead of
    // being given a row.
    if (row >= 0) {
      table_->SelectRow(row);
    } else {
      table_->ClearSelection();
    }
  } else {
    table_->ClearSelection();
    for (int row : iconView_->GetSelIndexes()) table_->SelectRow(row);
  }
  syncGuard_ = false;
  SendParent(kNVMsgSelChange, 0, 0);
}

void NViewer::DoubleClick() { SendParent(kNVMsgDoubleClick, 0, 0); }

void NViewer::TableDblClick() { SendParent(kNVMsgDoubleClick, 0, 0); }

void NViewer::TableProc(UINT code) {
  switch (code) {
    case kClubDoubleClick: TableDblClick(); break;
    case kClubRightButton: RButtonDown(0, 0); break;
    case kClubSelChange: TableSelChange(); break;
    default: break;
  }
}

// Settles the selection before the parent opens its menu. With rows 2 and 5 selected, a click on
// row 5 keeps both, a click on row 3 leaves only row 3, and a click on no row clears the selection
// and sends -1. The parameters are unused; the point comes from the view that is showing.
LRESULT NViewer::RButtonDown(WPARAM, LPARAM) {
  if (iconView_ == nullptr || table_ == nullptr) return 1;
  int row = -1;
  bool selected = false;
  if (view_ == NVIconView) {
    row = iconView_->GetIndexFromPoint(static_cast<ViewerIconView*>(iconView_)->GetRButtonPoint());
    selected = row >= 0 && (iconView_->IsMultipleSel() ? iconView_->GetSel(row)
                                                       : iconView_->GetSelIndex() == row);
  } else {
    row = table_->RowFromPoint(static_cast<MyNClub*>(table_)->GetRButtonPoint());
    // A point below the last row can give an index past the end, which has to count as no row
    // before anything is selected.
    if (row >= table_->GetRowCount()) row = -1;
    if (row >= 0) {
      for (int r : table_->GetSelectedRows()) selected = selected || r == row;
    }
  }
  if (!selected) {
    DeselectAll();
    if (row >= 0) SelectItem(row);
  }
  SendParent(kNVMsgContextMenu, 0, static_cast<LPARAM>(row));
  return 1;
}

// ---- drag and drop ----

void NViewer::AcceptDropFiles(NVFileDrop mode) {
  // setupOk_ is set only after both views were made, so the lines below need no null checks.
  if (!setupOk_) return;
  iconView_->AcceptDropFiles(mode);
  table_->AcceptFiles(mode >= NVDropNone && mode <= NVDropContainer);
  table_->SetDropMode(TableFileDropMode(mode));
}

void NViewer::AcceptCvADragDrop(NVFileDrop mode) {
  if (!setupOk_) return;
  iconView_->AcceptCvADragDrop(mode);
  table_->SetObjectDropMode(TableFileDropMode(mode));
}

LRESULT NViewer::FilesDropped(WPARAM p1, LPARAM p2) {
  // The pair lives on the stack for this call only. The parent must take what it needs from it
  // before returning and must not keep the pointer.
  struct {
    WPARAM p1;
    LPARAM p2;
  } drop{p1, p2};
  SendParent(kNVMsgFilesDropped, 0, reinterpret_cast<LPARAM>(&drop));
  return 1;
}

LRESULT NViewer::StartDrag(WPARAM, LPARAM) { return 1; }

LRESULT NViewer::QueryDrag(WPARAM p1, LPARAM p2) { return DragAnswer(p1, p2); }

LRESULT NViewer::CvADragDropped(WPARAM p1, LPARAM p2) {
  // The drop is judged by the same rule as QueryDrag, so what was answered during the drag also
  // holds at its end for the same arguments.
  const LRESULT answer = DragAnswer(p1, p2);
  // A job landing on one of a printer viewer's rows is the parent's to act on.
  if (answer == kDragAnswerDrop && itemType_ != NVJobs) SendParent(kNVMsgObjectDropped, p1, p2);
  return answer;
}
