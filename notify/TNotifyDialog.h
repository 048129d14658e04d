// TNotifyDialog: the current user's own notification profiles on one printer, one tab per
// delivery method (template 254, tabs 236 with editors 237). The host runs it modally; OK
// writes the profiles to the notification service, Cancel writes nothing. A write the
// broker cannot serve for want of rights on the log file is offered a grant and one retry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/VeskTPropertyDialog.h"
#include "printsvc/CvDPTypes.h"

class NotiProfileList;
class TButton;
class TNotifyOtherPropPage;
class TStaticChangeFocus;

class TNotifyDialog : public VeskTPropertyDialog {
 public:
  static constexpr int kTemplateId = 254;
  static constexpr int kHelpId = 10;
  static constexpr ULONG_PTR kHelpContext = 105;

  // `accessor` and `printer` (a printer reference) are borrowed; `userName` (the user's
  // directory name, with or without a leading period) is copied; `hookInstance` (may be
  // null) is the module whose page templates win over the library's. Reads the user's
  // profiles at once; when nothing can be edited the user is told and IsFailed() is true,
  // and the dialog closes itself as soon as it is run.
  TNotifyDialog(TWindow* parent, AccessorRef_T accessor, void* printer, char* userName,
                HINSTANCE hookInstance);
  ~TNotifyDialog() override;

  void SetupWindow() override;
  bool CanClose() override;
  void MakeTabControl();
  void IdbHelp();
  LRESULT F1Help(WPARAM, LPARAM);
  // 1934 from a page: something changed.
  LRESULT IdeNTreeChange(WPARAM, LPARAM);
  // 1935 from a page: the focus goes to OK when it is enabled, else to Cancel.
  LRESULT IdcTakeFocus(WPARAM, LPARAM);
  // 1937 from the dialog's own trap: into the shown page.
  LRESULT IdcSendDownFocus(WPARAM, LPARAM);

  bool IsFailed() const { return failed_; }
  NotiProfileList* GetProfileList() const { return list_.get(); }
  const std::vector<TNotifyOtherPropPage*>& GetMethodPages() const { return pages_; }
  const char* GetUserName() const { return userName_; }

  DECLARE_RESPONSE_TABLE(TNotifyDialog);

 private:
  // Writes the profiles; false (after telling the user) keeps the dialog open. A write
  // that fails half-way is undone, so the service keeps the profiles it had.
  bool Write();
  // Puts the service back as `before` read it and the list's ids with it.
  void Undo(NotiProfileList& before);
  void Fail(uint32_t messageId);

  AccessorRef_T accessor_;
  CvDPRef_T printer_;
  char* userName_ = nullptr;  // with a leading period, MyMalloc
  std::unique_ptr<NotiProfileList> list_;
  std::vector<TNotifyOtherPropPage*> pages_;  // owned by the tabbed dialog
  TStaticChangeFocus* trap_ = nullptr;
  TButton* ok_ = nullptr;
  TButton* cancel_ = nullptr;
  bool failed_ = false;
};
