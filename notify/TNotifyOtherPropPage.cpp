/*
 * Hosts one delivery method's editor as a tab and relays messages between that editor and the
 * property dialog around it. Change and focus-out messages go up to the dialog, while focus-in
 * goes down to the editor. The page does not set its changed flag when a change message passes
 * through; that takes a call to MarkChanged, and CanClose asks the editor to store only if the
 * flag is set.
 */
#include "notify/TNotifyOtherPropPage.h"

#include "admin/TPropertyDialog.h"
#include "controls/TStaticChangeFocus.h"
#include "notify/NotifyMessages.h"
#include "notify/TNotifyDialog.h"
#include "notify/TNotifyOtherDialog.h"

DEFINE_RESPONSE_TABLE1(TNotifyOtherPropPage, TPropertyPage)
  EV_MESSAGE(kMsgNotifyChanged, IdeNTreeChange),
  EV_MESSAGE(kMsgNotifyFocusOut, IdcSendUpFocus),
  EV_MESSAGE(kMsgNotifyFocusIn, IdcSendDownFocus),
  EV_MESSAGE(kMsgFocusTrapReached, IdcTrapReached),
END_RESPONSE_TABLE;

TNotifyOtherPropPage::TNotifyOtherPropPage(TNotifyDialog* dialog, AccessorRef_T accessor,
                                           NotiMethod* entry, const char* userName)
    : TPropertyPage(dialog, TResId(236)) {
  editor_ = new TNotifyOtherDialog(this, accessor, TResId(237), entry, userName,
                                   NotifyParameters::Shown);
  trap_ = new TStaticChangeFocus(this, TNotifyOtherDialog::kTrapId);
}

void TNotifyOtherPropPage::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (editor_ == nullptr) return;
  // If the window cannot be created, the tab stays empty and CanClose later agrees without storing
  // anything.
  if (!editor_->IsWindow() && !editor_->Create()) return;
  editor_->ShowWindow(SW_SHOW);
}

bool TNotifyOtherPropPage::CanClose() {
  if (editor_ == nullptr || !editor_->IsWindow()) return true;
  if (!changed_) return true;
  // The editor refuses to apply without this permission. Taking it back straight after the call
  // means a CanClose that reaches the editor by another route stores nothing.
  editor_->AllowApply(true);
  const bool applied = editor_->CanClose();
  editor_->AllowApply(false);
  return applied;
}

LRESULT TNotifyOtherPropPage::IdeNTreeChange(WPARAM p1, LPARAM p2) {
  if (TWindow* dialog = GetPropertyDialog()) dialog->SendMessage(kMsgNotifyChanged, p1, p2);
  return 1;
}

LRESULT TNotifyOtherPropPage::IdcSendUpFocus(WPARAM, LPARAM) {
  if (TWindow* dialog = GetPropertyDialog()) dialog->SendMessage(kMsgNotifyFocusOut, 0, 0);
  return 1;
}

LRESULT TNotifyOtherPropPage::IdcSendDownFocus(WPARAM, LPARAM) {
  if (editor_ != nullptr && editor_->IsWindow()) editor_->SendMessage(kMsgNotifyFocusIn, 0, 0);
  return 1;
}

LRESULT TNotifyOtherPropPage::IdcTrapReached(WPARAM, LPARAM) {
  // The page's own trap lies past the editor: the focus leaves for the outer buttons.
  if (TWindow* dialog = GetPropertyDialog()) dialog->SendMessage(kMsgNotifyFocusOut, 0, 0);
  return 1;
}
