/*
 * Drives a wait from a repeating timer. The constructor prepares a name service reference, a list
 * holding the manager-state attribute and a manager reference; SetupWindow shows the limit and
 * starts the clock. Each tick reads the state and either lets the polling go on or ends through
 * Finish with a code. startMs_ marks the start of the current waiting period and is reset when the
 * user agrees to go on. The attribute set lasts for one tick, the other references until the
 * destructor.
 */
#include "dialogs/TWaitForLoadingPSMDialog.h"

#include <cstring>
#include <new>
#include <string>

#include "module/ModuleState.h"
#include "owl/Module.h"
#include "owl/Static.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPPsm.h"
#include "runtime/Clock.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(TWaitForLoadingPSMDialog, TDialog)
  EV_COMMAND(TWaitForLoadingPSMDialog::kCancelId, IdbUserCancel),
  EV_WM_TIMER,
END_RESPONSE_TABLE;

namespace {

constexpr uint32_t kStrWaiting = 4647;
constexpr uint32_t kStrKeepWaiting = 4648;
constexpr uint32_t kStrCaption = 4649;
constexpr CvDPOid kStartingState = CvDPServiceOid(1, 9, 0);
constexpr CvDPOid kRunningState = CvDPServiceOid(1, 9, 1);

bool SameOid(const CvDPOid* oid, const CvDPOid& wanted) {
  // Lengths are compared first, so memcmp runs over equally long encodings; a null oid matches
  // nothing.
  return oid != nullptr && oid->length == wanted.length &&
         std::memcmp(oid->arcs, wanted.arcs, wanted.length) == 0;
}

std::string LoadText(uint32_t id) {
  TModule* module = VeskResourceModule();
  return module != nullptr ? module->LoadString(id) : std::string();
}

// The resource text with its one integer placeholder filled in; other text stays as written.
std::string WithNumber(std::string text, int32_t number) {
  if (size_t at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return text;
}

}  // namespace

TWaitForLoadingPSMDialog::TWaitForLoadingPSMDialog(TWindow* parent, AccessorRef_T accessor,
                                                   const char16_t* managerName,
                                                   int32_t timeLimitSeconds)
    : TDialog(parent, TResId(kTemplateId), VeskResourceModule()),
      accessor_(accessor),
      managerName_(managerName != nullptr ? managerName : u""),
      timeLimit_(timeLimitSeconds) {
  message_ = new (std::nothrow) TStatic(this, kMessageId, 256);
  // The size is in bytes and includes the terminator: a name of 4 units gives (4 + 1) * 2 = 10.
  CvDPText name{static_cast<uint32_t>((managerName_.size() + 1) * sizeof(char16_t)), managerName_.data()};
  bool made = CvDPNSrvCreateRef(accessor_, kCvDPNSrvManager, &name, &nameService_) == 0;
  // Each step runs only if the ones before it succeeded. References not reached stay null, which
  // the destructor checks before releasing.
  made = made && CvDPOSCreateRef(accessor_, 1, &oids_) == 0 &&
         CvDPOSAddOid(accessor_, oids_, CvDPAttrTableOid(accessor_, kCvDPAttrManagerState)) == 0;
  CvDPFullName full{0, managerName_.data(), nullptr};
  made = made && CvDPPsmCreateRefBasedOnFQN(accessor_, &full, &manager_) == 0;
  valid_ = made && message_ != nullptr;
}

TWaitForLoadingPSMDialog::~TWaitForLoadingPSMDialog() {
  if (set_ != nullptr) CvDPASReleaseRef(accessor_, &set_);
  if (manager_ != nullptr) CvDPPsmReleaseRef(accessor_, &manager_);
  if (oids_ != nullptr) CvDPOSReleaseRef(accessor_, &oids_);
  if (nameService_ != nullptr) CvDPNSrvReleaseRef(accessor_, &nameService_);
}

void TWaitForLoadingPSMDialog::SetupWindow() {
  TDialog::SetupWindow();
  if (message_ != nullptr) message_->SetText(WithNumber(LoadText(kStrWaiting), timeLimit_).c_str());
  startMs_ = vesk::NowMs();
  SetTimer(kTimerId, kPollMs);
}

void TWaitForLoadingPSMDialog::Finish(int code) {
  KillTimer(kTimerId);
  CloseWindow(code);
}

void TWaitForLoadingPSMDialog::IdbUserCancel() { Finish(kCancelled); }

bool TWaitForLoadingPSMDialog::KeepWaiting() {
  const std::string text = LoadText(kStrKeepWaiting);
  const std::string caption = LoadText(kStrCaption);
  if (MessageBox(GetHandle(), text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
    return false;
  }
  // A fresh start time grants the whole limit again, and the timer is set anew because EvTimer
  // stopped it before asking.
  startMs_ = vesk::NowMs();
  SetTimer(kTimerId, kPollMs);
  return true;
}

void TWaitForLoadingPSMDialog::EvTimer(UINT timerId) {
  if (timerId != kTimerId) return;
  if (!valid_) {
    Finish(kFailed);
    return;
  }
  const CvDPOid* state = nullptr;
  CvDPASAVPStruct avp{};
  // If any link of this chain fails, state stays null and the wait ends as failed.
  if (CvDPNSrvObjGetAttributeSet(accessor_, nameService_, oids_, &set_) == 0 &&
      CvDPASSetAVPByAttributeId(accessor_, set_, CvDPAttrTableOid(accessor_, kCvDPAttrManagerState),
                                &avp) == 0 &&
      avp.value != nullptr && avp.value->type == kCvDPTypeOid) {
    state = avp.value->oid.oid;
  }
  // Zero means no verdict yet, so polling goes on.
  int code = 0;
  if (state == nullptr) {
    code = kFailed;
  } else {
    const bool running = SameOid(state, kRunningState);
    const uint64_t elapsedSeconds = (vesk::NowMs() - startMs_) / 1000;
    // Whole seconds are compared: with a limit of 60, 60.9 seconds count as 60 and pass, while 61
    // do not. A negative limit is tested first, since the cast would turn it into a huge one.
    if (timeLimit_ < 0 || elapsedSeconds > static_cast<uint64_t>(timeLimit_)) {
      // The message box runs its own message loop, so a live timer could enter this handler again
      // while the question is open.
      KillTimer(kTimerId);
      // Past the limit, a starting manager leads to the question, a running one goes on to the
      // check below, and other states fail. Before the limit, those other states are simply polled
      // again.
      if (SameOid(state, kStartingState)) {
        if (!KeepWaiting()) code = kStillStarting;
      } else if (!running) {
        code = kFailed;
      }
    }
    if (code == 0 && running) {
      KillTimer(kTimerId);
      // The state in the directory is not enough: the manager's connection status must also be
      // obtained.
      code = CvDPPsmGetConnectionStatus(accessor_, manager_) == 0 ? kRunning : kFailed;
    }
  }
  // Released after the last use of state, which was reached through this set.
  if (set_ != nullptr) CvDPASReleaseRef(accessor_, &set_);
  if (code != 0) Finish(code);
}
