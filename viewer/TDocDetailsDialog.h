// TDocDetailsDialog: what the job viewer shows about one job: its name, owner, submission
// date and time and size as the viewer's row has them, and its state with the reasons for
// it as the client library reports them when the window is set up. Nothing is edited.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "controls/VeskTDialog.h"
#include "printsvc/CvDPTypes.h"

class TListBox;
class TStatic;

class TDocDetailsDialog : public VeskTDialog {
 public:
  static constexpr int kTemplateId = 810;
  static constexpr int kReasonsId = 811;
  static constexpr int kOwnerId = 815;
  static constexpr int kTimeId = 818;
  static constexpr int kSizeId = 822;
  static constexpr int kDateId = 831;
  static constexpr int kNameId = 832;
  static constexpr int kStateId = 833;
  static constexpr int kImageId = 834;
  static constexpr int kHelpId = 10;
  static constexpr unsigned long kHelpContext = 290;

  // `accessor`, `printer` and `job` stay the caller's; the texts and the time are copied
  // (null: empty, or no time known). A time whose year is -1900 is not known.
  TDocDetailsDialog(AccessorRef_T accessor, TWindow* parent, void* printer, void* job,
                    char* jobName, char* owner, std::tm* submitted, unsigned long size);
  // Closes the help file of the dialog's type.
  ~TDocDetailsDialog() override;

  void SetupWindow() override;
  bool CanClose() override { return true; }
  void idbHelp();
  LRESULT F1Help(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TDocDetailsDialog);

 private:
  // The job's state text into 833 and its reasons into 811.
  void ShowState();

  AccessorRef_T accessor_;
  [[maybe_unused]] CvDPRef_T printer_;
  CvDPRef_T job_;
  std::string jobName_;
  std::string owner_;
  std::tm submitted_{};
  bool timeKnown_ = false;
  unsigned long size_;
  TStatic* name_ = nullptr;
  TStatic* ownerText_ = nullptr;
  TStatic* date_ = nullptr;
  TStatic* time_ = nullptr;
  TStatic* sizeText_ = nullptr;
  TStatic* state_ = nullptr;
  TListBox* reasons_ = nullptr;
};
