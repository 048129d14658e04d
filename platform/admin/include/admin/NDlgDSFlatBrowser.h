// NDlgDSFlatBrowser: the modal directory object browser. It lists the objects right below
// one container of the directory (containers first), lets the user move down into a
// container by double-clicking it and up again through the ".." row, and on OK hands the
// picked objects back in the caller's transfer record.
//
//   NFlatBrowserXfer xfer;
//   xfer.classFilter = {"Vesk Printer"};
//   NDlgDSFlatBrowser browser(parent, xfer, FB_SEL_SINGLE);
//   if (browser.Execute() == IDOK && !xfer.selected.empty()) use(xfer.selected[0].name);
#pragma once

#include <string>
#include <vector>

#include "admin/NFlatBrowserXfer.h"
#include "owl/Dialog.h"

namespace cva {
struct DirectoryEntry;
}

class TListBox;
class TStatic;

class NDlgDSFlatBrowser : public TDialog {
 public:
  static constexpr int kIdContext = 101;  // static: the container shown
  static constexpr int kIdTree = 102;     // static: the tree
  static constexpr int kIdObjects = 104;  // list of objects
  static constexpr int kIdHelp = 105;     // Help button
  // Context id of the browser's own help.
  static constexpr ULONG_PTR kHelpContext = 1;
  // The browser's own help file, looked up in the language-specific directory.
  static constexpr const char* kHelpFile = "CVACOMMN.HLP";

  // `xfer` is borrowed and must outlive the dialog; it is read at set-up and filled when
  // the user presses OK (its selection is emptied at set-up, so Cancel leaves none).
  NDlgDSFlatBrowser(TWindow* parent, NFlatBrowserXfer& xfer, FB_SEL_TYPE selType,
                    TModule* module = nullptr);
  ~NDlgDSFlatBrowser() override;

  void SetupWindow() override;
  // OK: a picked container that may not be chosen is opened instead, and the dialog stays.
  bool CanClose() override;

  // Shows the objects below `container` (typeless; "" for the root). Returns false and
  // keeps showing what it showed when the directory has no such container.
  bool Browse(const std::string& container);
  // The container shown (typeless, no leading period; "" for the root).
  const std::string& GetContext() const { return context_; }
  // The rows' texts, for people and scripts: ".." first below the root, then one row per
  // object ("Name (Class)").
  std::vector<std::string> GetRowTexts() const;
  FB_SEL_TYPE GetSelType() const { return selType_; }
  NFlatBrowserXfer& GetXfer() const { return xfer_; }

  // The browser's own help: its help file with kHelpContext.
  void HelpButtonProc();
  // The F1 help message: the browser's own help. Returns 1.
  LRESULT CvCF1Help(WPARAM, LPARAM);
  // Double click on a row: opens a container, goes up for "..", picks any other object.
  void IdlObjectsDblClk();

  DECLARE_RESPONSE_TABLE(NDlgDSFlatBrowser);

 private:
  static TDialogTemplate MakeTemplate(const NFlatBrowserXfer& xfer, FB_SEL_TYPE selType);
  bool IsPickable(const cva::DirectoryEntry& entry) const;
  bool Listed(const cva::DirectoryEntry& entry) const;
  // Opens the container of row `row` (or goes up for ".."); false when the row is neither.
  bool OpenRow(int row);
  std::string FullName(const cva::DirectoryEntry& entry) const;

  NFlatBrowserXfer& xfer_;
  FB_SEL_TYPE selType_;
  std::string context_;
  std::string tree_;
  std::vector<cva::DirectoryEntry> entries_;  // what the rows show, ".." excluded
  TListBox* objects_ = nullptr;
};
