// TNotifyPropertyPage: the notification tab of the profiles dialog (template 255). On the
// left the delivery methods of the configuration's notification profiles as icons, beside
// them the editor (TNotifyOtherDialog, template 238) of the chosen one. Its CanClose lets
// every editor store into the configuration's profiles; the profiles dialog then writes
// the configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "admin/TPropertyPage.h"
#include "printsvc/CvDPTypes.h"

class NIconView;
struct NotiMethod;
class PrinterConfig;
class TFont;
class TIcon;
class TNotifyOtherDialog;
class TPropertyDialog;
class TStaticChangeFocus;

class TNotifyPropertyPage : public TPropertyPage {
 public:
  static constexpr int kTemplateId = 255;
  static constexpr int kEditorTemplateId = 238;
  static constexpr int kMethodListId = 619;

  // `config` (whose `notifications` the page edits) and `accessor` are borrowed; `userName`
  // (may be null) is copied. A non-zero `restricted` lists only methods 10.0 and 10.8 and
  // shows no parameters.
  TNotifyPropertyPage(TPropertyDialog* dialog, AccessorRef_T accessor, PrinterConfig* config,
                      const char* userName, int32_t restricted);
  ~TNotifyPropertyPage() override;

  // Whether the page has anything to show: the configuration's notification profiles
  // could be read and at least one of their methods is listed (restricted, only methods
  // 10.0 and 10.8 are). The profiles dialog adds the tab only then.
  bool IsUsable() const { return methods_ != nullptr && listable_ > 0; }

  void SetupWindow() override;
  // Every editor stores its controls; the first that refuses keeps the dialog open (its
  // method is shown).
  bool CanClose() override;

  // Whether method `m` is listed in this page's mode.
  bool Listed(const NotiMethod& m) const;
  // Shows the editor of method row `row`; false (with a beep, the previous one shown again)
  // when that row has no editor.
  bool ShowMethod(int row);
  int GetShownMethod() const { return shown_; }
  NIconView* GetMethodList() const { return methods_; }
  const std::vector<TNotifyOtherDialog*>& GetEditors() const { return editors_; }

  void IdlMethodsSelChange();
  LRESULT IdeNTreeChange(WPARAM, LPARAM);
  LRESULT IdcSendUpFocus(WPARAM, LPARAM);
  LRESULT IdcSendDownFocus(WPARAM, LPARAM);
  LRESULT IdcTrapReached(WPARAM, LPARAM);

  DECLARE_RESPONSE_TABLE(TNotifyPropertyPage);

 private:
  void Fail();

  AccessorRef_T accessor_;
  PrinterConfig* config_;
  std::string userName_;
  bool hasUserName_ = false;
  int32_t restricted_;
  std::unique_ptr<TFont> font_;
  NIconView* methods_ = nullptr;
  TStaticChangeFocus* trap_ = nullptr;
  std::vector<std::unique_ptr<TIcon>> icons_;
  std::vector<TNotifyOtherDialog*> editors_;  // children of the page, one per listed row
  int shown_ = 0;
  int listable_ = 0;
};
