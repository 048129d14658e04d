/*
 * Runs a dialog whose pages sit behind a tab strip and get their windows only when first selected.
 * pages_ holds the pages the destructor deletes, while tabs_ holds the order and titles set by
 * AddPage. SetupWindow lays out the strip and then shows the first page that can be created; later
 * tab changes arrive in IdTabSelChange and go to SelectPage. CleanupWindow takes the windows down
 * but keeps the page objects.
 */
#include "admin/TPropertyDialog.h"

#include <algorithm>
#include <climits>

#include "admin/NTabControl.h"
#include "admin/TPropertyPage.h"
#include "owl/Module.h"

namespace {
constexpr int kMargin = 7;  // pixels between the frame, the tab strip and the buttons
}

DEFINE_RESPONSE_TABLE1(TPropertyDialog, TDialog)
  EV_CHILD_NOTIFY(TPropertyDialog::kTabControlId, kTabSelChange, IdTabSelChange),
END_RESPONSE_TABLE;

TPropertyDialog::TPropertyDialog(TWindow* parent, TResId resId, uint32_t tabStyle,
                                 TModule* module)
    : TDialog(parent, resId, module), tabStyle_(tabStyle) {}

TPropertyDialog::~TPropertyDialog() {
  // Pages that were never shown have no parent window to delete them; shown ones leave
  // their parent when deleted, so one pass over the list deletes each exactly once.
  std::vector<TPropertyPage*> pages;
  // Forget erases from pages_, so the loop walks a separate list that cannot change under it.
  pages.swap(pages_);
  for (TPropertyPage* page : pages) {
    page->dialog_ = nullptr;
    delete page;
  }
}

// The tab keeps its place with a null page, so later indexes still match the strip: after page 1
// of three is forgotten, page 2 is still found at 2. GetPage can therefore return null for a valid
// index.
void TPropertyDialog::Forget(TPropertyPage* page) {
  std::erase(pages_, page);
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i].page == page) tabs_[i].page = nullptr;
  }
}

// Returns -1 for a null page, one tied to another dialog or one already added. Before the strip
// exists only tabs_ gets the entry, and LayOut adds the titles later.
int TPropertyDialog::AddPage(TPropertyPage* page, const char* title) {
  if (!page || page->dialog_ != this || GetPageIndex(page) >= 0) return -1;
  tabs_.push_back(Tab{page, title ? title : ""});
  if (tabControl_) tabControl_->AddTab(tabs_.back().title.c_str());
  return GetPageCount() - 1;
}

TPropertyPage* TPropertyDialog::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? tabs_[static_cast<size_t>(index)].page : nullptr;
}

int TPropertyDialog::GetPageIndex(const TPropertyPage* page) const {
  if (!page) return -1;
  for (size_t i = 0; i < tabs_.size(); ++i) {
    if (tabs_[i].page == page) return static_cast<int>(i);
  }
  return -1;
}

bool TPropertyDialog::IsPageCreated(int index) const {
  const TPropertyPage* page = GetPage(index);
  return page && page->IsWindow();
}

bool TPropertyDialog::IsPageCreated(const TPropertyPage* page) const {
  return IsPageCreated(GetPageIndex(page));
}

// Both measuring and creating a page go through here, so the template that sets the size is the
// one that is shown.
TModule* TPropertyDialog::ModuleForPage(const TPropertyPage& page) const {
  if (page.GetOwnModule()) return page.GetOwnModule();
  // The hook module may replace some page templates; pages it has none for keep the
  // dialog's own.
  if (hookInstance_) {
    TModule* hooked = FindModule(hookInstance_);
    if (hooked && hooked->FindDialog(page.GetResId())) return hooked;
  }
  return GetModule();
}

// Measures templates without creating any window. Width and height are taken separately: pages of
// 200 by 100 and 150 by 180 give 200 by 180.
TSize TPropertyDialog::LargestPageSize() const {
  TSize largest;
  for (const Tab& tab : tabs_) {
    if (!tab.page) continue;
    TDialogTemplate tmpl;
    if (!owl::LoadDialogTemplate(ModuleForPage(*tab.page), tab.page->GetResId(), tmpl)) continue;
    TRect r(0, 0, tmpl.Cx, tmpl.Cy);
    MapDialogRect(r);
    largest.cx = std::max<LONG>(largest.cx, r.Width());
    largest.cy = std::max<LONG>(largest.cy, r.Height());
  }
  return largest;
}

void TPropertyDialog::LayOut() {
  const TSize pageSize = LargestPageSize();
  // Made with no size at first, because the size depends on the strip height, which the control
  // itself works out from its font.
  tabControl_ = new NTabControl(this, kTabControlId, kMargin, kMargin, 0, 0);
  const int strip = tabControl_->GetStripHeight();
  // The extra 4 pixels match the 2 pixel inset on each side in GetPageArea, so a 300 pixel page
  // gets a 304 pixel control.
  const TRect tabRect(kMargin, kMargin, kMargin + std::max<int>(pageSize.cx + 4, 120),
                      kMargin + strip + pageSize.cy + 4);
  tabControl_->Attr.W = tabRect.Width();
  tabControl_->Attr.H = tabRect.Height();

  // The template's own controls that the strip would cover move down together, keeping
  // their arrangement; controls beside it stay where they are.
  std::vector<TWindow*> covered;
  int coveredTop = INT_MAX;
  for (TWindow* child : GetChildren()) {
    if (child == tabControl_) continue;
    if (!child->GetBounds().Intersection(tabRect).IsEmpty()) {
      covered.push_back(child);
      coveredTop = std::min<int>(coveredTop, child->GetBounds().top);
    }
  }
  // Puts the topmost covered control one margin below the strip: with the strip ending at 200 and
  // that control at 150, all move by 57, to 207 and below.
  const int shift = covered.empty() ? 0 : tabRect.bottom + kMargin - coveredTop;
  for (TWindow* child : covered) {
    const TRect b = child->GetBounds();
    child->MoveWindow(b.left, b.top + shift, b.Width(), b.Height());
  }

  // Grow the dialog so the strip and every control fit inside with a margin.
  int right = tabRect.right;
  int bottom = tabRect.bottom;
  for (TWindow* child : GetChildren()) {
    if (child == tabControl_) continue;
    right = std::max<int>(right, child->GetBounds().right);
    bottom = std::max<int>(bottom, child->GetBounds().bottom);
  }
  const TRect client = GetClientRect();
  // Needed and present sizes are compared in client pixels, but the difference can be added to the
  // outer bounds because the frame keeps its thickness.
  const int growX = std::max(0, right + kMargin - client.Width());
  const int growY = std::max(0, bottom + kMargin - client.Height());
  if (growX || growY) {
    const TRect b = GetBounds();
    MoveWindow(b.left, b.top, b.Width() + growX, b.Height() + growY);
  }

  tabControl_->Create();
  for (const Tab& tab : tabs_) tabControl_->AddTab(tab.title.c_str());
}

bool TPropertyDialog::MakePageWindow(TPropertyPage& page) {
  if (page.IsWindow()) return true;
  page.SetModule(ModuleForPage(page));
  page.SetParent(this);
  if (!page.Create()) {
    // CleanupWindow picks pages by their parent, so a page without a window must not keep this
    // dialog as its parent.
    page.SetParent(nullptr);
    return false;
  }
  // Templates of pages are written as dialogs of their own; inside the tabbed dialog
  // they are plain children without a frame.
  page.ModifyStyle(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | DS_MODALFRAME,
                   WS_CHILD);
  // The page is a child of the dialog and not of the tab control, so the area is shifted: (2, 24)
  // in a control at (7, 7) becomes (9, 31).
  const TRect area = tabControl_->GetPageArea().OffsetBy(tabControl_->GetBounds().left,
                                                         tabControl_->GetBounds().top);
  page.MoveWindow(area.left, area.top, area.Width(), area.Height());
  return true;
}

// The new page's window is made before the old one is hidden, so a failure leaves the current page
// on screen.
bool TPropertyDialog::SelectPage(int index) {
  TPropertyPage* page = GetPage(index);
  if (!page || !IsWindow() || !tabControl_) return false;
  if (index == current_) return true;
  if (!MakePageWindow(*page)) {
    // After a click the strip already marks the new tab, so it is put back to the page still
    // shown.
    tabControl_->SetCurSel(current_);
    return false;
  }
  if (TPropertyPage* shown = GetCurrentPage(); shown && shown->IsWindow()) {
    shown->ShowWindow(SW_HIDE);
  }
  current_ = index;
  tabControl_->SetCurSel(index);
  page->ShowWindow(SW_SHOW);
  return true;
}

void TPropertyDialog::SetupWindow() {
  TDialog::SetupWindow();
  LayOut();
  for (int i = 0; i < GetPageCount(); ++i) {
    if (SelectPage(i)) break;
  }
}

void TPropertyDialog::CleanupWindow() {
  for (TPropertyPage* page : pages_) {
    if (page->GetParentO() != this) continue;
    page->Destroy();
    // Detached so that the dialog does not delete it along with its child windows; the destructor
    // deletes pages through pages_.
    page->SetParent(nullptr);
  }
  delete tabControl_;
  tabControl_ = nullptr;
  // With the old index kept, SelectPage would take that page for the one on show at the next
  // opening and return without creating it.
  current_ = -1;
  TDialog::CleanupWindow();
}

// Asks only pages that have a window, since the user cannot have changed the others. The first
// page to refuse is brought to the front and the rest are not asked.
bool TPropertyDialog::CanClose() {
  for (int i = 0; i < GetPageCount(); ++i) {
    TPropertyPage* page = GetPage(i);
    if (!page || !page->IsWindow()) continue;
    if (!page->CanClose()) {
      SelectPage(i);
      return false;
    }
  }
  return true;
}

void TPropertyDialog::IdTabSelChange() {
  // Selecting a tab whose page was forgotten fails before SelectPage touches the strip, so the
  // mark is put back here.
  if (!SelectPage(tabControl_->GetCurSel())) tabControl_->SetCurSel(current_);
}
