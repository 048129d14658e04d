#include "PrintersWindow.h"

#include <strings.h>

#include <tuple>

#include <memory>

#include "admin/NClub.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "owl/Button.h"
#include "owl/MessageQueue.h"
#include "owl/Static.h"
#include "owl/WindowApi.h"
#include "printsvc/CvDPIpp.h"
#include "win/MessageBox.h"
#include "world/StateFileWatcher.h"
#include "world/WorldRegistry.h"
#include "world/WorldStateFile.h"

namespace vesk::printers {

namespace {
constexpr int kWidth = 1260;  // the table columns of both viewers fit side by side
constexpr int kPrintersId = 101;
constexpr int kJobsId = 102;
constexpr int kTop = 26;
constexpr int kPrintersHeight = 240;
constexpr int kJobsTop = kTop + kPrintersHeight + 30;
constexpr int kJobsHeight = 250;
constexpr int kButtonsTop = kJobsTop + kJobsHeight + 10;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 24;

// A push button that hands Tab to the window, as the viewers do, so the focus can leave it.
class JobButton : public TButton {
 public:
  using TButton::TButton;
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override {
    if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && p1 == VK_TAB) {
      return GetParentO()->SendMessage(msg, p1, p2);
    }
    return TButton::WindowProc(msg, p1, p2);
  }
};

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
  Attr.H = kButtonsTop + kButtonHeight + 40;
  new TStatic(this, 1, KindTitle(options_.printers), 8, 6, 400, 16);
  printers_ = new NViewer(accessor_, this, kPrintersId, 8, kTop, kWidth - 16, kPrintersHeight,
                          options_.multiSelect ? kNViewerMultiSel : kNViewerSingleSel,
                          options_.printers, nullptr, nullptr);
  jobsTitle_ = new TStatic(this, 2, "No printer selected", 8, kJobsTop - 20, 600, 16);
  int x = 8;
  for (auto [slot, id, text] : {std::tuple{&pause_, kPauseJobButton, "&Pause"},
                                std::tuple{&resume_, kResumeJobButton, "&Resume"},
                                std::tuple{&cancel_, kCancelJobButton, "&Cancel"},
                                std::tuple{&promote_, kPromoteJobButton, "Pr&omote"},
                                std::tuple{&interrupt_, kInterruptJobButton, "&Interrupt"},
                                std::tuple{&copy_, kCopyJobButton, "Cop&y..."}}) {
    *slot = new JobButton(this, id, text, x, kButtonsTop, kButtonWidth, kButtonHeight);
    (*slot)->Attr.Style |= WS_TABSTOP;
    x += kButtonWidth + 8;
  }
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
  printers_->AcceptCvADragDrop(NVDropObject);  // job rows may be dropped on printer rows
  AttachExtensions();
  if (!options_.selectPrinter.empty()) SelectPrinter(options_.selectPrinter);
  FollowSelection();
  UpdateJobButtons();
}

void PrintersWindow::MoveFocus(bool backwards) {
  std::vector<TWindow*> stops{printers_};
  if (jobs_ != nullptr) stops.push_back(jobs_);
  for (TButton* b : {pause_, resume_, cancel_, promote_, interrupt_, copy_}) {
    if (b->IsWindowEnabled()) stops.push_back(b);
  }
  // The stop that holds the focus (a viewer's focus is on its table or icon view).
  size_t at = stops.size();
  for (TWindow* w = TWindow::GetWindowPtr(TWindow::GetFocus()); w != nullptr && at == stops.size(); w = w->GetParentO()) {
    for (size_t i = 0; i < stops.size(); ++i) {
      if (stops[i] == w) at = i;
    }
  }
  const size_t n = stops.size();
  const size_t next = at == n ? (backwards ? n - 1 : 0) : (backwards ? (at + n - 1) % n : (at + 1) % n);
  stops[next]->SetFocus();
}

void PrintersWindow::UpdateJobButtons() {
  const bool job = jobs_ != nullptr && jobs_->IsSetUp() && jobs_->GetSelectedItem(-1) >= 0;
  const bool paused = job && jobs_->IsSelectedPaused() == 1;
  pause_->EnableWindow(job && !paused);
  resume_->EnableWindow(job && paused);
  cancel_->EnableWindow(job);
  unsigned long rights = 0;
  if (job && jobs_->GetJobRights(&rights, jobs_->GetSelectedItem(-1)) != kNVOk) rights = 0;
  const bool peer = (rights & kJobRightsServerQueue) == 0;
  const bool operatorRights = (rights & kJobRightsOperator) != 0;
  promote_->EnableWindow(job && peer && operatorRights);
  interrupt_->EnableWindow(job && peer && operatorRights);
  copy_->EnableWindow(job && peer && (rights & (kJobRightsOperator | kJobRightsOwner)) != 0);
}

namespace {

// One job operation from the window, kept as a command of the host would keep it: the
// state file locked for writing from before the operation to after its save, the world first
// brought up to what the file holds (another program may have saved since), the change
// saved once. A save that fails puts the world back to the file's, so the window shows what
// is kept. Returns "" or what went wrong.
template <typename Operation>
std::string SavedOperation(const std::filesystem::path& statePath, Operation&& operation) {
  if (CvDPIppInUse()) {
    operation();  // a print server keeps its jobs itself
    return "";
  }
  if (statePath.empty()) return "there is no state file to keep the change in";
  std::unique_ptr<StateFile> file;
  std::shared_ptr<World> saved;
  try {
    file = std::make_unique<StateFile>(statePath, StateAccess::kWrite);
    if (file->Exists()) {
      saved = std::make_shared<World>(file->Load());
      ApplyNewerWorld(std::make_shared<World>(*saved));
      owl::PumpWaitingMessages();  // the viewers take in what changed
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  HoldSaves(true);
  struct Release {
    ~Release() { HoldSaves(false); }
  } release;
  operation();
  if (!WorldChanged()) return "";
  try {
    file->Save(*CurrentWorld());
  } catch (const std::exception& e) {
    if (saved) {
      ApplyNewerWorld(saved);
      owl::PumpWaitingMessages();
    }
    return e.what();
  }
  return "";
}

// Why the print service refused, in the library's words (a print server's own follow them).
std::string RefusalText(AccessorRef_T accessor, int code) {
  std::string why;
  if (code == kNVRefused) {
    char* text = nullptr;
    CreateErrorStringFromLibError(accessor, &text);
    if (text != nullptr) why = text;
    MyFree(text);
  }
  return why.empty() ? "the print service refused (code " + std::to_string(code) + ")." : why;
}

}  // namespace

void PrintersWindow::RunJobButton(int button) {
  if (jobs_ == nullptr) return;
  const int row = jobs_->GetSelectedItem(-1);
  if (row < 0) return;
  int code = kNVOk;
  const std::string failure = SavedOperation(options_.statePath, [&] {
    switch (button) {
      case kPauseJobButton: code = jobs_->PauseJob(row); break;
      case kResumeJobButton: code = jobs_->ResumeJob(row); break;
      case kPromoteJobButton: code = jobs_->PromoteJob(row); break;
      case kInterruptJobButton: code = jobs_->InteruptJob(row); break;
      case kCopyJobButton: code = jobs_->CopyJob(row); break;  // the viewer asks where to
      default: code = jobs_->CancelJob(row, 1); break;  // the viewer asks first
    }
  });
  const char* what = button == kPauseJobButton       ? "held"
                     : button == kResumeJobButton    ? "released"
                     : button == kPromoteJobButton   ? "promoted"
                     : button == kInterruptJobButton ? "printed next"
                     : button == kCopyJobButton      ? "copied"
                                                     : "cancelled";
  std::string text;
  if (!failure.empty()) {
    text = std::string("The document was not ") + what + ": " + failure;
  } else if (code != kNVOk) {
    text = std::string("The document was not ") + what + ": " + RefusalText(accessor_, code);
  }
  if (!text.empty()) ::MessageBox(GetHandle(), text.c_str(), "Printers", MB_OK | MB_ICONHAND);
  // A held or released job's row shows its new state now, not when the service's event
  // comes, so the buttons follow at once.
  if (text.empty() && button != kCancelJobButton && jobs_ != nullptr) {
    if (ItemInfo* item = jobs_->GetItemInfoPtr(row); item != nullptr && jobs_->GetJobStatus(accessor_, item) == kNVOk) {
      jobs_->UpdateTableItem(row, item);
    }
  }
  UpdateJobButtons();
}

bool PrintersWindow::MoveDroppedJob(int printerRow, const NClubDragRecord* record) {
  if (jobs_ == nullptr || record == nullptr || record->source != jobs_->GetTable()) return false;
  const ItemInfo* target = printers_->GetItemInfoPtr(printerRow);
  if (target == nullptr || target->gray != 0) return false;  // another manager's printer
  char name[1028] = "";
  if (printers_->GetName(name, sizeof name, printerRow) != kNVOk || name == jobsPrinter_) return false;
  void* printer = nullptr;
  if (printers_->GetPrinterRef(&printer, printerRow) != kNVOk) return false;
  int code = kNVOk;
  const int jobRow = record->row;
  const std::string failure = SavedOperation(options_.statePath, [&] {
    void* job = nullptr;
    code = jobs_->MoveJob(printer, &job, jobRow);
  });
  std::string text;
  if (!failure.empty()) {
    text = "The document was not moved: " + failure;
  } else if (code != kNVOk) {
    text = "The document was not moved: " + RefusalText(accessor_, code);
  }
  if (!text.empty()) ::MessageBox(GetHandle(), text.c_str(), "Printers", MB_OK | MB_ICONHAND);
  UpdateJobButtons();
  return text.empty();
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
      if (printers_ != nullptr && IsWindow()) {
        FollowSelection();
        UpdateJobButtons();
      }
      return 0;
    case WM_KEYDOWN:
      // Tab and Shift+Tab, handed on by the viewers and the buttons, move between them.
      if (p1 == VK_TAB) {
        MoveFocus(::GetKeyState(VK_SHIFT) < 0);
        return 0;
      }
      return TWindow::WindowProc(msg, p1, p2);
    case WM_COMMAND:
      if (HIWORD(p1) == BN_CLICKED && LOWORD(p1) >= kPauseJobButton && LOWORD(p1) <= kCopyJobButton) {
        RunJobButton(LOWORD(p1));
        return 0;
      }
      return TWindow::WindowProc(msg, p1, p2);
    case kNVMsgObjectDropped:
      if (printers_ != nullptr && IsWindow()) {
        MoveDroppedJob(static_cast<int>(static_cast<intptr_t>(p1)), reinterpret_cast<const NClubDragRecord*>(p2));
      }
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
