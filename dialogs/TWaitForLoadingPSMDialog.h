// TWaitForLoadingPSMDialog: shown by a host after it started a print service manager. It
// reads the manager's state from the directory every five seconds until the manager is
// up, asks whether to keep waiting once the time limit has passed, and ends with a code
// that tells the host what happened.
#pragma once

#include <cstdint>
#include <string>

#include "owl/Dialog.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

class TStatic;

class TWaitForLoadingPSMDialog : public TDialog {
 public:
  static constexpr int kTemplateId = 222;
  static constexpr int kCancelId = 223;
  static constexpr int kMessageId = 224;
  static constexpr UINT_PTR kTimerId = 555;
  static constexpr UINT kPollMs = 5000;

  // End codes.
  static constexpr int kRunning = 1;        // up and answering
  static constexpr int kCancelled = 3;      // the user stopped waiting
  static constexpr int kStillStarting = 4;  // still starting at the limit; not waited for
  static constexpr int kFailed = 5;         // unreadable, another state, or no answer

  // `managerName` (the manager's directory or service name) is copied; `accessor` is
  // borrowed. A reference that cannot be made leaves the dialog invalid.
  TWaitForLoadingPSMDialog(TWindow* parent, AccessorRef_T accessor, const char16_t* managerName,
                           int32_t timeLimitSeconds);
  ~TWaitForLoadingPSMDialog() override;

  bool IsValid() const { return valid_; }

  void SetupWindow() override;
  bool CanClose() override { return true; }
  void IdbUserCancel();
  void EvTimer(UINT timerId);

  DECLARE_RESPONSE_TABLE(TWaitForLoadingPSMDialog);

 private:
  void Finish(int code);
  // Past the limit, still starting: asks whether to go on. True when the wait restarts.
  bool KeepWaiting();

  AccessorRef_T accessor_;
  std::u16string managerName_;
  int32_t timeLimit_;
  uint64_t startMs_ = 0;
  CvDPRef_T nameService_ = nullptr;
  CvDPOSRef_T oids_ = nullptr;
  CvDPRef_T manager_ = nullptr;
  CvDPASRef_T set_ = nullptr;
  TStatic* message_ = nullptr;
  bool valid_ = false;
};
