/*
 * Lets the user walk a directory one container at a time in a list box until OK hands back the
 * picks. Browse replaces the context, entries_ and the rows together, and each row's item data
 * holds an index into entries_ or kUpRow, so handlers reach an entry through that data and not
 * through the row number. Opening a row, by double click or by OK, ends in another Browse.
 * CanClose writes the picks, context and tree name to xfer_.
 */
#include "admin/NDlgDSFlatBrowser.h"

#include <algorithm>

#include "DirectoryListing.h"
#include "admin/CvAdmin.h"
#include "owl/ListBox.h"
#include "owl/Static.h"
#include "win/Help.h"
#include "world/World.h"

namespace {
// Cannot clash with a real row's data, which is an index into entries_ and so starts at 0.
constexpr LPARAM kUpRow = -1;
constexpr const char* kUpText = "..";

// The parent of a typeless full name: "P1.Sales.Acme" gives "Sales.Acme", "Acme" gives "".
std::string ParentOf(const std::string& name) {
  // A backslash makes the next character part of the name, so "A\.B.Sales" gives "Sales" and not
  // "B.Sales".
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\') {
      ++i;
    } else if (name[i] == '.') {
      return name.substr(i + 1);
    }
  }
  return "";
}
}  // namespace

DEFINE_RESPONSE_TABLE1(NDlgDSFlatBrowser, TDialog)
  EV_COMMAND(NDlgDSFlatBrowser::kIdHelp, HelpButtonProc),
  EV_MESSAGE(kCvAF1HelpMessage, CvCF1Help),
  EV_LBN_DBLCLK(NDlgDSFlatBrowser::kIdObjects, IdlObjectsDblClk),
END_RESPONSE_TABLE;

// Runs while the base class is still being constructed, so it must work from its arguments alone
// and touch no member.
TDialogTemplate NDlgDSFlatBrowser::MakeTemplate(const NFlatBrowserXfer& xfer,
                                                FB_SEL_TYPE selType) {
  TDialogTemplate t;
  t.Id = TResId("CVA_FLATBROWSER");
  t.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.Cx = 240;
  t.Cy = 190;
  t.Caption = xfer.title.empty() ? "Select Object" : xfer.title;
  auto item = [&t](int id, const char* cls, DWORD style, int x, int y, int cx, int cy,
                   const char* text) {
    TDialogItemTemplate i;
    i.Id = id;
    i.ClassName = cls;
    i.Style = WS_CHILD | WS_VISIBLE | style;
    i.X = x;
    i.Y = y;
    i.Cx = cx;
    i.Cy = cy;
    i.Text = text;
    t.Items.push_back(std::move(i));
  };
  item(-1, "STATIC", SS_LEFT, 7, 7, 40, 9, "Tree:");
  item(kIdTree, "STATIC", SS_LEFT | SS_NOPREFIX, 50, 7, 183, 9, "");
  item(-1, "STATIC", SS_LEFT, 7, 19, 40, 9, "Context:");
  item(kIdContext, "STATIC", SS_LEFT | SS_NOPREFIX, 50, 19, 183, 9, "");
  // This choice also decides which selection calls work on the list: SetSel and GetSelIndexes for
  // an extended list, SetSelIndex and GetSelIndex for a single one.
  const DWORD selStyle = selType == FB_SEL_MULTIPLE ? LBS_EXTENDEDSEL : 0;
  item(kIdObjects, "LISTBOX",
       LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | selStyle, 7, 32,
       226, 130, "");
  item(IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 73, 169, 50, 14, "OK");
  item(IDCANCEL, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 128, 169, 50, 14, "Cancel");
  item(kIdHelp, "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 183, 169, 50, 14, "&Help");
  return t;
}

NDlgDSFlatBrowser::NDlgDSFlatBrowser(TWindow* parent, NFlatBrowserXfer& xfer,
                                     FB_SEL_TYPE selType, TModule* module)
    : TDialog(parent, MakeTemplate(xfer, selType), module), xfer_(xfer), selType_(selType) {
  objects_ = new TListBox(this, kIdObjects);
}

NDlgDSFlatBrowser::~NDlgDSFlatBrowser() = default;

void NDlgDSFlatBrowser::SetupWindow() {
  TDialog::SetupWindow();
  // Drops picks from an earlier run, so they are gone even if the dialog ends without CanClose
  // filling the list again.
  xfer_.selected.clear();
  std::string workstationContext;
  if (cva::CurrentDirectoryContext(tree_, workstationContext) != 0) tree_.clear();
  // A preset tree name wins over the workstation's, just as a preset context does below.
  if (!xfer_.treeName.empty()) tree_ = xfer_.treeName;
  SetDlgItemText(kIdTree, tree_.c_str());
  const std::string start = xfer_.context.empty() ? workstationContext : xfer_.context;
  // A preset that names nothing starts at the root rather than showing an empty list.
  if (!Browse(start)) Browse("");
}

// Containers stay listed even when the class filter excludes them; otherwise the user could not
// reach the matching objects beneath them.
bool NDlgDSFlatBrowser::Listed(const cva::DirectoryEntry& entry) const {
  return entry.isContainer || IsPickable(entry);
}

bool NDlgDSFlatBrowser::IsPickable(const cva::DirectoryEntry& entry) const {
  if (xfer_.classFilter.empty()) return true;
  return std::any_of(xfer_.classFilter.begin(), xfer_.classFilter.end(),
                     [&](const std::string& c) { return vesk::NamesEqual(c, entry.className); });
}

// Both directory calls must succeed before any member or control changes, so a failed Browse
// returns false with the old list still usable.
bool NDlgDSFlatBrowser::Browse(const std::string& container) {
  std::string resolved;
  if (cva::ResolveContainer(container, resolved) != 0) return false;
  std::vector<cva::DirectoryEntry> listed;
  if (cva::ListContainer(resolved, listed) != 0) return false;
  std::erase_if(listed, [this](const cva::DirectoryEntry& e) { return !Listed(e); });
  context_ = resolved;
  entries_ = std::move(listed);
  SetDlgItemText(kIdContext, context_.empty() ? "[Root]" : ("." + context_).c_str());
  objects_->ClearList();
  if (!context_.empty()) objects_->SetItemData(objects_->AddString(kUpText), kUpRow);
  for (size_t i = 0; i < entries_.size(); ++i) {
    const std::string text = entries_[i].name + " (" + entries_[i].className + ")";
    // Row and index differ by one below the root: in "Sales.Acme" the ".." row is row 0 and
    // entries_[0] is row 1.
    objects_->SetItemData(objects_->AddString(text.c_str()), static_cast<LPARAM>(i));
  }
  if (objects_->GetCount() > 0) {
    if (selType_ == FB_SEL_MULTIPLE) {
      objects_->SetSel(0, true);
    } else {
      objects_->SetSelIndex(0);
    }
  }
  return true;
}

std::vector<std::string> NDlgDSFlatBrowser::GetRowTexts() const {
  std::vector<std::string> rows;
  for (int i = 0; i < objects_->GetCount(); ++i) rows.push_back(objects_->GetStringAt(i));
  return rows;
}

// In context "Sales.Acme" the entry "P1" gives "P1.Sales.Acme"; at the root the name stands alone,
// without a trailing dot.
std::string NDlgDSFlatBrowser::FullName(const cva::DirectoryEntry& entry) const {
  return context_.empty() ? entry.name : entry.name + "." + context_;
}

// Returns false for a row out of range, a plain object or a container that cannot be read. A
// successful Browse replaces entries_, so no entry reference taken before it may be used
// afterwards.
bool NDlgDSFlatBrowser::OpenRow(int row) {
  if (row < 0 || row >= objects_->GetCount()) return false;
  const LPARAM data = objects_->GetItemData(row);
  if (data == kUpRow) return Browse(ParentOf(context_));
  const cva::DirectoryEntry& entry = entries_[static_cast<size_t>(data)];
  return entry.isContainer && Browse(FullName(entry));
}

// Returning false keeps the dialog open, which is how OK turns into navigation. A container that
// passes the class filter is picked by OK; a double click is the way into it.
bool NDlgDSFlatBrowser::CanClose() {
  std::vector<int> rows = objects_->GetSelIndexes();
  if (selType_ == FB_SEL_SINGLE) {
    rows.clear();
    if (int sel = objects_->GetSelIndex(); sel >= 0) rows.push_back(sel);
  }
  // One row that cannot be picked but can be opened: OK moves into it, as Enter would.
  if (rows.size() == 1) {
    const LPARAM data = objects_->GetItemData(rows[0]);
    // The kUpRow test must come first, because -1 is no valid index into entries_.
    if (data == kUpRow || !IsPickable(entries_[static_cast<size_t>(data)])) {
      if (OpenRow(rows[0])) return false;
    }
  }
  xfer_.selected.clear();
  // With several rows selected nothing is opened: the ".." row and entries outside the filter are
  // just left out.
  for (int row : rows) {
    const LPARAM data = objects_->GetItemData(row);
    if (data == kUpRow) continue;
    const cva::DirectoryEntry& entry = entries_[static_cast<size_t>(data)];
    if (IsPickable(entry)) xfer_.selected.push_back({FullName(entry), entry.className});
  }
  xfer_.context = context_;
  xfer_.treeName = tree_;
  return true;
}

void NDlgDSFlatBrowser::IdlObjectsDblClk() {
  const int row = objects_->GetSelIndex() >= 0 ? objects_->GetSelIndex()
                                               : (objects_->GetSelIndexes().empty()
                                                      ? -1
                                                      : objects_->GetSelIndexes().front());
  if (row < 0) return;
  const LPARAM data = objects_->GetItemData(row);
  if (data == kUpRow || entries_[static_cast<size_t>(data)].isContainer) {
    OpenRow(row);
    return;
  }
  // Picking a plain object by double click is OK with that object alone.
  if (selType_ == FB_SEL_MULTIPLE) {
    // Row -1 addresses the whole list, so this clears every row before the clicked one is selected
    // again for CanClose to read.
    objects_->SetSel(-1, false);
    objects_->SetSel(row, true);
  }
  CloseWindow(IDOK);
}

void NDlgDSFlatBrowser::HelpButtonProc() {
  char dir[1024];
  std::string file = kHelpFile;
  // If the lookup fails, the bare file name is passed and finding it is left to WinHelp.
  if (CvAGetNLSFilePath(kHelpFile, dir, sizeof dir) == 0) file = std::string(dir) + "/" + kHelpFile;
  WinHelp(GetHandle(), file.c_str(), HELP_CONTEXT, kHelpContext);
}

LRESULT NDlgDSFlatBrowser::CvCF1Help(WPARAM, LPARAM) {
  HelpButtonProc();
  return 1;
}
