/*
 * Reads the user's profiles into a list in the constructor, builds one tab for each editable
 * delivery method, and writes the list back when the dialog closes with OK. A change message from
 * a page enables OK and marks the created pages; focus messages pass between the outer buttons and
 * the shown page. Closing first asks each created page for its consent, then Write sends the list
 * to the service. A failed write is rolled back from a snapshot taken beforehand, and one caused
 * by missing rights can be repeated once after a grant.
 */
#include "notify/TNotifyDialog.h"

#include "admin/CvAdmin.h"
#include "controls/TStaticChangeFocus.h"
#include "controls/WaitCursor.h"
#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "module/ModuleState.h"
#include "notify/NotiProfileList.h"
#include "notify/NotifyMessages.h"
#include "notify/TNotifyOtherDialog.h"
#include "notify/TNotifyOtherPropPage.h"
#include "owl/Button.h"
#include "owl/Module.h"
#include "printsvc/CvDPNtfy.h"
#include "win/Help.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(TNotifyDialog, TPropertyDialog)
  EV_COMMAND(TNotifyDialog::kHelpId, IdbHelp),
  EV_MESSAGE(kCvAF1HelpMessage, F1Help),
  EV_MESSAGE(kMsgNotifyChanged, IdeNTreeChange),
  EV_MESSAGE(kMsgNotifyFocusOut, IdcTakeFocus),
  EV_MESSAGE(kMsgFocusTrapReached, IdcSendDownFocus),
END_RESPONSE_TABLE;

namespace {

// How the notification service refused a write.
enum class WriteFailure { Refused, NeedsRights, Other };

constexpr int32_t kServiceRefused = -1265;
constexpr int32_t kNoRightsOnLogFile = -1268;

// The service detail a 0x150001 record points to: at least 16 signed words.
const int32_t* ServiceDetail(const CvDPErrorDetail* record) {
  return record != nullptr ? static_cast<const int32_t*>(record->detail) : nullptr;
}

// The cause stands either directly in the error word or inside a 0x150001 record, at index 14 of
// its detail words. There -1265 alone is enough for Refused, while -1268 counts as missing rights
// only when the other tested words match too. A record without detail is Other.
WriteFailure Classify(AccessorRef_T accessor) {
  const uint32_t word = accessor->errorWord;
  // The error word is unsigned, so -1268 is compared as 0xFFFFFB0C.
  if (word == static_cast<uint32_t>(kNoRightsOnLogFile)) return WriteFailure::NeedsRights;
  if (word != 0x150001) return WriteFailure::Other;
  const CvDPErrorDetail* record = accessor->detailRecord;
  const int32_t* d = ServiceDetail(record);
  if (d == nullptr) return WriteFailure::Other;
  if (d[14] == kServiceRefused) return WriteFailure::Refused;
  if (record->type == 1 && d[0] == 0 && d[1] == 15 && d[12] == 0x1000008 && d[13] == -828 &&
      d[14] == kNoRightsOnLogFile) {
    return WriteFailure::NeedsRights;
  }
  return WriteFailure::Other;
}

}  // namespace

TNotifyDialog::TNotifyDialog(TWindow* parent, AccessorRef_T accessor, void* printer,
                             char* userName, HINSTANCE hookInstance)
    : VeskTPropertyDialog(parent, TResId(kTemplateId)),
      accessor_(accessor),
      printer_(static_cast<CvDPRef_T>(printer)) {
  if (userName != nullptr) HeySetStringWithLeadingPeriod(accessor_, &userName_, userName);
  trap_ = new TStaticChangeFocus(this, TNotifyOtherDialog::kTrapId);
  ok_ = new TButton(this, IDOK);
  cancel_ = new TButton(this, IDCANCEL);
  if (hookInstance != nullptr) SetHookInstance(hookInstance);
  // Comes last because it reads the profiles under userName_ and may set failed_, which
  // SetupWindow looks at.
  MakeTabControl();
}

TNotifyDialog::~TNotifyDialog() {
  // The pages' editors point into the list: they go first.
  pages_.clear();
  list_.reset();
  MyFree(userName_);
}

void TNotifyDialog::Fail(uint32_t messageId) {
  MessageERR(this, VeskResourceModule(), 0, kStrNotifyTitle, messageId, MB_OK | MB_ICONEXCLAMATION,
             nullptr, nullptr, nullptr, 0, nullptr);
  failed_ = true;
}

void TNotifyDialog::MakeTabControl() {
  list_ = std::make_unique<NotiProfileList>(accessor_, printer_);
  const int32_t rc = list_->GetUserProfile(userName_);
  HeyList& methods = list_->GetMethodList();
  std::vector<NotiMethod*> editable;
  for (HeyListItem* item = methods.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    // Method 8 gets no tab here, but its entry stays in the list.
    if (m != nullptr && NotifyMethodNumber(*m) != 8) editable.push_back(m);
  }
  // A failed read and a list with nothing but method 8 are reported with the same message, and no
  // page is made.
  if (rc != 0 || editable.empty()) {
    Fail(kStrNotifyNothingToEdit);
    return;
  }
  TModule* module = VeskResourceModule();
  for (NotiMethod* m : editable) {
    auto* page = new (std::nothrow) TNotifyOtherPropPage(this, accessor_, m, userName_);
    if (page == nullptr) {
      Fail(kStrNotifyNoMemory);
      return;
    }
    if (!page->HasEditor()) continue;
    pages_.push_back(page);
    std::string title = m->displayName != nullptr ? m->displayName : "";
    if (title.empty() && module != nullptr) title = module->LoadString(kStrNotifyUnnamed);
    AddPage(page, title.c_str());
  }
}

void TNotifyDialog::SetupWindow() {
  VeskTPropertyDialog::SetupWindow();
  if (failed_) {
    // Posted rather than sent, so the close is handled only after the setup has returned.
    PostMessage(WM_CLOSE, 0, 0);
    return;
  }
  // OK stays disabled until a page reports a change through IdeNTreeChange.
  ok_->EnableWindow(false);
}

LRESULT TNotifyDialog::IdeNTreeChange(WPARAM, LPARAM) {
  ok_->EnableWindow(true);
  for (TNotifyOtherPropPage* page : pages_) {
    // Every created page is marked, not just the sender; the others are skipped.
    if (IsPageCreated(page)) page->MarkChanged();
  }
  return 1;
}

LRESULT TNotifyDialog::IdcTakeFocus(WPARAM, LPARAM) {
  if (ok_->IsWindowEnabled()) {
    ok_->SetFocus();
  } else {
    cancel_->SetFocus();
  }
  return 1;
}

LRESULT TNotifyDialog::IdcSendDownFocus(WPARAM, LPARAM) {
  if (TPropertyPage* page = GetCurrentPage()) page->SendMessage(kMsgNotifyFocusIn, 0, 0);
  return 1;
}

void TNotifyDialog::IdbHelp() { WinHelp(nullptr, HELP_CONTEXT, kHelpContext); }

LRESULT TNotifyDialog::F1Help(WPARAM, LPARAM) {
  IdbHelp();
  return 1;
}

bool TNotifyDialog::CanClose() {
  if (failed_ || list_ == nullptr) return false;
  HCURSOR previous = StartWait(GetHandle());
  for (int i = 0; i < GetPageCount(); ++i) {
    // A page that was never created has no controls to read, so it has nothing to refuse.
    if (!IsPageCreated(i)) continue;
    if (!GetPage(i)->CanClose()) {
      EndWait(previous);
      SelectPage(i);
      return false;
    }
  }
  const bool written = Write();
  EndWait(previous);
  return written;
}

// Removes the profiles whose method has an id in list_ but none in `before`, writes the old
// contents back, then realigns the ids. If list_ has ids for methods 3 and 4 and `before` only for
// 3, the profile of 4 is removed.
void TNotifyDialog::Undo(NotiProfileList& before) {
  // The calls below can overwrite the accessor's error, and Write still has to classify the
  // failure that led here, so it is kept now and put back at the end.
  HeySavedError failure(accessor_);
  HeyList& methods = list_->GetMethodList();
  // Profiles the failed walk added go again.
  for (HeyListItem* item = methods.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    uint32_t id = 0;
    uint32_t old = 0;
    if (m == nullptr || list_->GetProfileId(&m->method, &id) != 0) continue;
    if (before.GetProfileId(&m->method, &old) == 0) continue;
    CvDPRef_T profile = nullptr;
    // A profile that cannot be referenced or removed is passed over, so the remaining ones are
    // still handled.
    if (CvDPNtfyCreateProfileRefBOP(accessor_, printer_, id, &profile) == 0) {
      CvDPNtfyRemoveProfile(accessor_, profile);
    }
    if (profile != nullptr) CvDPNtfyReleaseProfileRef(accessor_, &profile);
  }
  // Those it changed get their events and addresses back.
  before.ModifyUserProfile();
  // The dialog's list knows the ids the service holds now, so a later OK adds and
  // modifies what it should.
  list_->CleanProfileIdList();
  list_->GetProfileIdList();
  for (HeyListItem* item = before.GetMethodList().GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    uint32_t id = 0;
    if (m != nullptr && before.GetProfileId(&m->method, &id) == 0) list_->SetProfileId(&m->method, id);
  }
  failure.PutBack();
}

bool TNotifyDialog::Write() {
  TModule* module = VeskResourceModule();
  bool granted = false;
  // The profiles as the service holds them now, to put back when a write fails half-way.
  NotiProfileList before(accessor_, printer_);
  // Without a readable snapshot there is nothing to restore from, and a failed write is then not
  // undone.
  const bool canUndo = before.GetUserProfile(userName_) == 0;
  // The undo runs on each failed pass and before the error is classified, so a retry after a grant
  // starts from the restored profiles.
  auto modify = [&] {
    if (list_->ModifyUserProfile() == 0) return true;
    if (canUndo) Undo(before);
    return false;
  };
  while (!modify()) {
    switch (Classify(accessor_)) {
      case WriteFailure::Refused:
        MessageERR(this, module, 0, kStrNotifyTitle, kStrNotifyRefused, MB_OK | MB_ICONEXCLAMATION,
                   nullptr, nullptr, nullptr, 0, nullptr);
        return false;
      case WriteFailure::NeedsRights:
        // A second rights failure after a successful grant ends the loop; otherwise the same
        // question could come back endlessly.
        if (granted) {
          MessageERR(this, module, 0, kStrNotifyTitle, kStrNotifyGrantFailed,
                     MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
          return false;
        }
        if (MessageERR(this, module, 0, kStrNotifyGrantTitle, kStrNotifyGrantQuestion,
                       MB_OKCANCEL | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0,
                       nullptr) != IDOK) {
          return false;
        }
        if (list_->GrantFileRights() != 0) {
          MessageERR(this, module, 0, kStrNotifyTitle, kStrNotifyGrantFailed,
                     MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
          return false;
        }
        granted = true;
        break;
      case WriteFailure::Other:
        MessageERR(this, module, 0, kStrNotifyTitle, kStrNotifyWriteFailed,
                   MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, accessor_);
        return false;
    }
  }
  return true;
}
