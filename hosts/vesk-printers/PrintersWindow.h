// The printer tool's window: the printers at the top (installed, agents or directory) and
// the jobs of the selected printer below, both library viewers.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "admin/NClub.h"
#include "owl/Window.h"
#include "viewer/NViewer.h"

class TButton;
class TStatic;

namespace vesk::printers {

struct WindowOptions {
  NVItemType printers = NVInstalled;
  NViewState view = NVTableView;
  uint32_t jobFilter = kJobFilterAll;
  std::string selectPrinter;  // the label of the printer to select first; "" the first row
  // Where the job buttons save what they change; empty: the buttons refuse (nothing could
  // be kept).
  std::filesystem::path statePath;
  bool multiSelect = false;   // several printer rows may be selected at once
};

// The job buttons under the job viewer.
inline constexpr int kPauseJobButton = 201;
inline constexpr int kResumeJobButton = 202;
inline constexpr int kCancelJobButton = 203;
inline constexpr int kPromoteJobButton = 204;
inline constexpr int kInterruptJobButton = 205;
inline constexpr int kCopyJobButton = 206;

class PrintersWindow : public TWindow {
 public:
  PrintersWindow(AccessorRef_T accessor, WindowOptions options);
  ~PrintersWindow() override;

  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override;

  NViewer& Printers() { return *printers_; }
  // Null while no printer is selected.
  NViewer* Jobs() { return jobs_; }
  // The label of the printer whose jobs are shown, "" when none.
  const std::string& JobsPrinter() const { return jobsPrinter_; }
  // Selects the printer row with `label` (case-insensitive) and shows its jobs; false
  // when no row has it.
  bool SelectPrinter(const std::string& label);
  // Menu commands that printer makers' extensions added: the printer's label and the text.
  struct ExtensionMenu {
    std::string printer;
    std::string text;
    int id;
  };
  const std::vector<ExtensionMenu>& ExtensionMenus() const { return menus_; }
  // Enables the job buttons for the selected job: Cancel for any, Pause or Resume as it is
  // held or not; Promote and Interrupt for an operator, Copy for an operator or the owner,
  // none of the three on a print server's job (they have no peer there). Called when the
  // selection or the jobs change.
  void UpdateJobButtons();

 private:
  // Shows the jobs of the selected printer (a new job viewer when it changed).
  void FollowSelection();
  void AttachExtensions();
  // Gives the focus to the next (or previous) of the viewers and the enabled buttons.
  void MoveFocus(bool backwards);
  // Runs one job operation of the viewer on the selected job as a command of its own.
  void RunJobButton(int button);
  // A job row dragged onto a printer row: moved there as one saved change, as the job
  // buttons save theirs. Refused on a gray row and on the job's own printer.
  bool MoveDroppedJob(int printerRow, const NClubDragRecord* record);

  AccessorRef_T accessor_;
  WindowOptions options_;
  NViewer* printers_ = nullptr;
  NViewer* jobs_ = nullptr;
  TStatic* jobsTitle_ = nullptr;
  TButton* pause_ = nullptr;
  TButton* resume_ = nullptr;
  TButton* cancel_ = nullptr;
  TButton* promote_ = nullptr;
  TButton* interrupt_ = nullptr;
  TButton* copy_ = nullptr;
  std::string jobsPrinter_;
  std::vector<ExtensionMenu> menus_;
  std::string attaching_;  // the printer whose extension is being set up
};

// The first menu id handed to extensions.
inline constexpr int kFirstExtensionMenuId = 3000;

}  // namespace vesk::printers
