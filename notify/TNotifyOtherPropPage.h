// TNotifyOtherPropPage: one tab of TNotifyDialog (template 236), holding the editor of one
// delivery method (TNotifyOtherDialog, template 237) with its parameters shown.
#pragma once

#include "admin/TPropertyPage.h"
#include "printsvc/CvDPTypes.h"

struct NotiMethod;
class TNotifyDialog;
class TNotifyOtherDialog;
class TStaticChangeFocus;

class TNotifyOtherPropPage : public TPropertyPage {
 public:
  // `entry` is the method's record in the dialog's NotiProfileList (borrowed); `userName`
  // is copied by the editor.
  TNotifyOtherPropPage(TNotifyDialog* dialog, AccessorRef_T accessor, NotiMethod* entry,
                       const char* userName);

  void SetupWindow() override;
  // A page whose editor exists and that nothing changed has nothing to store and agrees;
  // a changed one lets its editor apply (allowed only during this call) and answers as
  // the editor does.
  bool CanClose() override;

  TNotifyOtherDialog* GetEditor() const { return editor_; }
  bool HasEditor() const { return editor_ != nullptr; }
  void MarkChanged() { changed_ = true; }
  bool IsChanged() const { return changed_; }

  LRESULT IdeNTreeChange(WPARAM, LPARAM);
  LRESULT IdcSendUpFocus(WPARAM, LPARAM);
  LRESULT IdcSendDownFocus(WPARAM, LPARAM);
  LRESULT IdcTrapReached(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TNotifyOtherPropPage);

 private:
  TNotifyOtherDialog* editor_ = nullptr;
  TStaticChangeFocus* trap_ = nullptr;
  bool changed_ = false;
};
