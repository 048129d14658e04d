// TPropertyDialog: a dialog with a strip of tabs and one page (TPropertyPage) per tab.
// The dialog's own template holds its buttons; set-up places the tab strip above them,
// sized for the largest page, and moves buttons that would lie under it further down.
// Pages are made when their tab is first shown. On OK every page made so far is asked
// (CanClose, in tab order); the first that refuses keeps the dialog open and is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "owl/Dialog.h"

class NTabControl;
class TPropertyPage;

class TPropertyDialog : public TDialog {
 public:
  // Control id of the tab strip.
  static constexpr int kTabControlId = 0x3021;

  // `tabStyle` is kept for the derived dialogs (GetTabStyle); the strip draws one row of
  // tabs whatever its value.
  TPropertyDialog(TWindow* parent, TResId resId, uint32_t tabStyle = 0, TModule* module = nullptr);
  ~TPropertyDialog() override;

  // Makes `page` (one of this dialog's pages) a tab titled `title` (copied), after the
  // tabs so far. Returns the tab's index, or -1 when the page is null, belongs to another
  // dialog or already has a tab.
  int AddPage(TPropertyPage* page, const char* title);
  int GetPageCount() const { return static_cast<int>(tabs_.size()); }
  // The page of tab `index`, or null.
  TPropertyPage* GetPage(int index) const;
  // The tab of `page`, or -1.
  int GetPageIndex(const TPropertyPage* page) const;
  // Whether the page's window has been made (its tab was shown at least once).
  bool IsPageCreated(int index) const;
  bool IsPageCreated(const TPropertyPage* page) const;
  // The tab shown, -1 before set-up or without pages.
  int GetCurrentIndex() const { return current_; }
  TPropertyPage* GetCurrentPage() const { return GetPage(current_); }
  // Shows the page of tab `index`, making its window first if needed, and hides the one
  // shown before. Returns false (and leaves the shown page as it was) when the index is
  // out of range, the dialog has no window yet or the page's window cannot be made.
  bool SelectPage(int index);

  // The module handle whose page templates the pages use when they were given no module;
  // a page whose template it lacks uses the dialog's module. Null (the default): the
  // dialog's module for every page.
  void SetHookInstance(HINSTANCE instance) { hookInstance_ = instance; }
  HINSTANCE GetHookInstance() const { return hookInstance_; }
  uint32_t GetTabStyle() const { return tabStyle_; }
  NTabControl* GetTabControl() const { return tabControl_; }

  // Places the tab strip and shows the first page. Derived dialogs add their pages
  // before calling it.
  void SetupWindow() override;
  // Asks every page made so far, in tab order; the first refusal shows that page.
  bool CanClose() override;
  // Ends the pages' windows and the strip with the dialog's, so a dialog run again makes
  // its pages on demand again.
  void CleanupWindow() override;

  void IdTabSelChange();

  DECLARE_RESPONSE_TABLE(TPropertyDialog);

 private:
  friend class TPropertyPage;
  struct Tab {
    TPropertyPage* page;
    std::string title;
  };
  void Register(TPropertyPage* page) { pages_.push_back(page); }
  void Forget(TPropertyPage* page);
  TModule* ModuleForPage(const TPropertyPage& page) const;
  // The largest page template in pixels.
  TSize LargestPageSize() const;
  void LayOut();
  bool MakePageWindow(TPropertyPage& page);

  std::vector<TPropertyPage*> pages_;  // every page of this dialog, owned
  std::vector<Tab> tabs_;
  NTabControl* tabControl_ = nullptr;
  int current_ = -1;
  uint32_t tabStyle_;
  HINSTANCE hookInstance_ = nullptr;
};
