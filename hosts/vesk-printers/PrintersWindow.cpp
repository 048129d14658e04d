#include "PrintersWindow.h"

#include <strings.h>

#include "admin/NClub.h"
#include "owl/Static.h"

namespace vesk::printers {

namespace {
constexpr int kWidth = 1260;  // the table columns of both viewers fit side by side
constexpr int kPrintersId = 101;
constexpr int kJobsId = 102;
constexpr int kTop = 26;
constexpr int kPrintersHeight = 240;
constexpr int kJobsTop = kTop + kPrintersHeight + 30;
constexpr int kJobsHeight = 250;

const char* KindTitle(NVItemType kind) {
  switch (kind) {
    case NVAgents: return "Printer agents on the network";
    case NVDirectory: return "Printers in the directory";
    default: return "Printers installed for you";
  }
}
}  // namespace

PrintersWindow::PrintersWindow(AccessorRef_T accessor, WindowOptions options)
    : TWindow(nullptr, "Printers"), accessor_(accessor), options_(std::move(options)) {
  Attr.Style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
  Attr.W = kWidth;
  Attr.H = kJobsTop + kJobsHeight + 40;
  new TStatic(this, 1, KindTitle(options_.printers), 8, 6, 400, 16);
  printers_ = new NViewer(accessor_, this, kPrintersId, 8, kTop, kWidth - 16, kPrintersHeight,
                          options_.multiSelect ? kNViewerMultiSel : kNViewerSingleSel,
                          options_.printers, nullptr, nullptr);
  jobsTitle_ = new TStatic(this, 2, "No printer selected", 8, kJobsTop - 20, 600, 16);
}

PrintersWindow::~PrintersWindow() {
  // The job viewer borrows the printer row's reference: it goes first.
  delete jobs_;
  jobs_ = nullptr;
}

void PrintersWindow::SetupWindow() {
  TWindow::SetupWindow();
  printers_->SetView(options_.view);
  // The last column (directory names and addresses) takes the width the others leave.
  if (NClub* table = printers_->GetTable(); table != nullptr && table->GetColumnCount() > 0) {
    int used = 0;
    const int last = table->GetColumnCount() - 1;
    for (int c = 0; c < last; ++c) used += table->GetColumnWidth(c);
    const int room = table->GetClientRect().Width() - used - 4;
    if (room > table->GetColumnWidth(last)) table->SetColumnWidth(last, room);
  }
  printers_->Refresh(1);
  AttachExtensions();
  if (!options_.selectPrinter.empty()) SelectPrinter(options_.selectPrinter);
  FollowSelection();
}

void PrintersWindow::AttachExtensions() {
  for (int row = 0; row < printers_->GetCount() && printers_->IsSetUp(); ++row) {
    ItemInfo* item = printers_->GetItemInfoPtr(row);
    if (item != nullptr && item->extension == nullptr) {
      char label[1028] = "";
      printers_->GetName(label, sizeof label, row);
      attaching_ = label;
      printers_->SetupSnapinDll(item, kSnapinKindPrinterRow);
      attaching_.clear();
    }
  }
}

bool PrintersWindow::SelectPrinter(const std::string& label) {
  for (int row = 0; row < printers_->GetCount() && printers_->IsSetUp(); ++row) {
    char name[1028] = "";
    if (printers_->GetName(name, sizeof name, row) == kNVOk &&
        strcasecmp(name, label.c_str()) == 0) {
      printers_->DeselectAll();
      printers_->SelectItem(row);
      FollowSelection();
      return true;
    }
  }
  return false;
}

void PrintersWindow::FollowSelection() {
  const int row = printers_->GetSelectedItem(-1);
  char name[1028] = "";
  if (row >= 0) printers_->GetName(name, sizeof name, row);
  if (jobs_ != nullptr && jobsPrinter_ == name) return;
  delete jobs_;
  jobs_ = nullptr;
  jobsPrinter_.clear();
  void* printer = nullptr;
  if (row < 0 || printers_->GetPrinterRef(&printer, row) != kNVOk) {
    jobsTitle_->SetWindowText("No printer selected");
    return;
  }
  jobsPrinter_ = name;
  jobsTitle_->SetWindowText(("Documents waiting on " + jobsPrinter_).c_str());
  jobs_ = new NViewer(accessor_, this, kJobsId, 8, kJobsTop, kWidth - 16, kJobsHeight,
                      kNViewerSingleSel, NVJobs, printer, nullptr);
  if (IsWindow()) jobs_->Create();
  jobs_->SetView(options_.view);
  jobs_->SetJobFilter(options_.jobFilter);
  jobs_->SetupSnapinDll(nullptr, kSnapinKindJobView);
  jobs_->Refresh(1);
}

LRESULT PrintersWindow::WindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    case kNVMsgSelChange:
      // Both viewers send it; only a new printer selection changes the job viewer.
      if (printers_ != nullptr && IsWindow()) FollowSelection();
      return 0;
    case kNVMsgAddMenu: {
      const int id = kFirstExtensionMenuId + static_cast<int>(menus_.size());
      menus_.push_back({attaching_, p2 != 0 ? reinterpret_cast<const char*>(p2) : "", id});
      return id;
    }
    default:
      return TWindow::WindowProc(msg, p1, p2);
  }
}

}  // namespace vesk::printers
