/*
 * Lists the delivery methods as icons and keeps one editor window for each, with only the chosen
 * one visible, so switching methods hides and shows windows and leaves entered values in place.
 * The constructor counts the listed methods and creates the list control; SetupWindow then adds
 * the rows and editors. A row carries its editor's index in editors_ as its handle, and lookups go
 * through that handle because the list is sorted. CanClose asks the editors themselves to store.
 */
#include "notify/TNotifyPropertyPage.h"

#include <new>

#include "admin/TPropertyDialog.h"
#include "controls/NIconView.h"
#include "controls/TStaticChangeFocus.h"
#include "core/ErrorText.h"
#include "module/ModuleState.h"
#include "notify/NotiProfileList.h"
#include "notify/NotifyMessages.h"
#include "notify/TNotifyOtherDialog.h"
#include "owl/GdiObject.h"
#include "owl/Icon.h"
#include "owl/Module.h"
#include "printer/PrinterConfig.h"
#include "win/MessageBox.h"

DEFINE_RESPONSE_TABLE1(TNotifyPropertyPage, TPropertyPage)
  EV_LBN_SELCHANGE(TNotifyPropertyPage::kMethodListId, IdlMethodsSelChange),
  EV_MESSAGE(kMsgNotifyChanged, IdeNTreeChange),
  EV_MESSAGE(kMsgNotifyFocusOut, IdcSendUpFocus),
  EV_MESSAGE(kMsgNotifyFocusIn, IdcSendDownFocus),
  EV_MESSAGE(kMsgFocusTrapReached, IdcTrapReached),
END_RESPONSE_TABLE;

TNotifyPropertyPage::TNotifyPropertyPage(TPropertyDialog* dialog, AccessorRef_T accessor,
                                         PrinterConfig* config, const char* userName,
                                         int32_t restricted)
    : TPropertyPage(dialog, TResId(kTemplateId)),
      accessor_(accessor),
      config_(config),
      userName_(userName != nullptr ? userName : ""),
      hasUserName_(userName != nullptr),
      restricted_(restricted) {
  trap_ = new TStaticChangeFocus(this, TNotifyOtherDialog::kTrapId);
  // Leaving here keeps methods_ null, which makes IsUsable false and SetupWindow hide the page.
  if (config_ == nullptr || config_->notifications.IsSupported() == 0) return;
  // Counted before any window exists, so IsUsable can answer while the dialog is still deciding on
  // its tabs.
  for (HeyListItem* item = config_->notifications.GetMethodList().GetFirst(); item != nullptr; item = item->next) {
    if (item->payload != nullptr && Listed(*static_cast<NotiMethod*>(item->payload))) ++listable_;
  }
  font_.reset(MakeNotifyFont());
  methods_ = new NIconView(this, kMethodListId, VeskResourceModule(), kIconViewSorted, font_.get());
}

// Defined here because the unique_ptr members need the full TFont and TIcon types to delete them.
TNotifyPropertyPage::~TNotifyPropertyPage() = default;

// The constructor's count and SetupWindow's rows both use this test, so they agree. With
// restricted_ at 1, method number 8 is listed and 3 is not.
bool TNotifyPropertyPage::Listed(const NotiMethod& m) const {
  const int32_t number = NotifyMethodNumber(m);
  return restricted_ == 0 || number == 0 || number == 8;
}

void TNotifyPropertyPage::Fail() {
  MessageERR(this, VeskResourceModule(), 0, kStrNotifyTitle, kStrNotifyNoMemory,
             MB_OK | MB_ICONEXCLAMATION, nullptr, nullptr, nullptr, 0, nullptr);
  ShowWindow(SW_HIDE);
}

void TNotifyPropertyPage::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (methods_ == nullptr) {
    ShowWindow(SW_HIDE);
    return;
  }
  TModule* module = VeskResourceModule();
  HeyList& list = config_->notifications.GetMethodList();
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    auto* m = static_cast<NotiMethod*>(item->payload);
    if (m == nullptr) continue;
    if (!Listed(*m)) continue;
    const TIcon* picture = module != nullptr ? TIcon::FromHandle(module->LoadIcon(TResId(NotifyMethodIcon(*m))))
                                             : nullptr;
    TIcon* icon = nullptr;
    if (picture != nullptr) {
      // The row gets a pointer to this heap copy, which stays valid when icons_ grows.
      icons_.push_back(std::make_unique<TIcon>(*picture));
      icon = icons_.back().get();
    }
    std::string name = m->displayName != nullptr ? m->displayName : "";
    if (name.empty() && module != nullptr) name = module->LoadString(kStrNotifyUnnamed);
    auto* editor = new (std::nothrow)
        TNotifyOtherDialog(this, accessor_, TResId(kEditorTemplateId), m,
                           hasUserName_ ? userName_.c_str() : nullptr,
                           restricted_ != 0 ? NotifyParameters::Hidden : NotifyParameters::Shown);
    if (editor == nullptr) {
      Fail();
      return;
    }
    // The row's handle is the editor's place in editors_.
    const int row = methods_->AddItem(name.c_str(), icon, static_cast<uint32_t>(editors_.size()), -1);
    // The editor is not in editors_ yet, so it has to be deleted here.
    if (row < 0) {
      delete editor;
      Fail();
      return;
    }
    // The handle was the size before this push: with two editors present, the new row has handle 2
    // and its editor lands in editors_[2].
    editors_.push_back(editor);
    if (!editor->Create()) {
      // The empty slot stays, so the handles of later rows still match their editors. The row
      // stays too, and ShowMethod turns it down.
      editors_.back() = nullptr;
      delete editor;
      continue;
    }
    // Permission stays on after set-up; CanClose relies on that when it calls the editors
    // directly.
    editor->AllowApply(true);
    editor->ShowWindow(SW_HIDE);
  }
  shown_ = 0;
  if (methods_->GetCount() > 0) {
    methods_->SetSelIndex(0);
    ShowMethod(0);
  }
}

bool TNotifyPropertyPage::ShowMethod(int row) {
  auto editorOf = [&](int r) -> TNotifyOtherDialog* {
    uint32_t handle = 0;
    if (methods_ == nullptr || methods_->GetItemHandle(r, &handle) != 0 || handle >= editors_.size()) {
      return nullptr;
    }
    return editors_[handle];
  };
  // shown_ is a row, not an index into editors_. If the second method added sorts first, row 0 has
  // handle 1 and leads to editors_[1].
  TNotifyOtherDialog* previous = editorOf(shown_);
  TNotifyOtherDialog* next = editorOf(row);
  // Hiding comes before showing, so when both rows are the same, as in SetupWindow's first call,
  // the editor ends up visible.
  if (previous != nullptr) previous->ShowWindow(SW_HIDE);
  if (next == nullptr) {
    MessageBeep(MB_OK);
    if (previous != nullptr) previous->ShowWindow(SW_SHOW);
    methods_->SetSelIndex(shown_);
    return false;
  }
  next->ShowWindow(SW_SHOW);
  shown_ = row;
  return true;
}

void TNotifyPropertyPage::IdlMethodsSelChange() {
  const int row = methods_ != nullptr ? methods_->GetSelIndex() : -1;
  // Ignores an empty selection and a repeat of the row already shown.
  if (row >= 0 && row != shown_) ShowMethod(row);
}

bool TNotifyPropertyPage::CanClose() {
  // Runs in the order the editors were made, not in row order, and stops at the first refusal;
  // editors before that one have already stored their values.
  for (size_t i = 0; i < editors_.size(); ++i) {
    TNotifyOtherDialog* editor = editors_[i];
    if (editor == nullptr || !editor->IsWindow()) continue;
    if (!editor->CanClose()) {
      // The refusing editor is known only by its index, so its row is found by comparing handles.
      for (int row = 0; methods_ != nullptr && row < methods_->GetCount(); ++row) {
        uint32_t handle = 0;
        if (methods_->GetItemHandle(row, &handle) == 0 && handle == i) {
          methods_->SetSelIndex(row);
          ShowMethod(row);
        }
      }
      return false;
    }
  }
  return true;
}

// Nothing is recorded here, since CanClose asks each editor that has a window, changed or not.
LRESULT TNotifyPropertyPage::IdeNTreeChange(WPARAM, LPARAM) { return 1; }

LRESULT TNotifyPropertyPage::IdcSendUpFocus(WPARAM, LPARAM) {
  if (TWindow* dialog = GetPropertyDialog()) dialog->SendMessage(kMsgNotifyFocusOut, 0, 0);
  return 1;
}

LRESULT TNotifyPropertyPage::IdcSendDownFocus(WPARAM, LPARAM) {
  uint32_t handle = 0;
  if (methods_ != nullptr && methods_->GetItemHandle(shown_, &handle) == 0 && handle < editors_.size() &&
      editors_[handle] != nullptr) {
    editors_[handle]->SendMessage(kMsgNotifyFocusIn, 0, 0);
  }
  return 1;
}

LRESULT TNotifyPropertyPage::IdcTrapReached(WPARAM p1, LPARAM p2) { return IdcSendDownFocus(p1, p2); }
