// TDefaultDriversTabDialog: the last page of the profiles dialog on a printer's defaults.
// For each of the four client platforms (chosen in an icon view) it lists the drivers the
// printer's resource service keeps and shows which one the printer offers by default; on OK
// it writes the changed defaults (the printer's own default-drivers attribute): the newly
// chosen drivers added, the ones they replace removed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "admin/TPropertyPage.h"
#include "printsvc/CvDPTypes.h"

class NIconView;
class ResourceListBox;
class TFont;
class TIcon;
class TStatic;

class TDefaultDriversTabDialog : public TPropertyPage {
 public:
  enum : int {
    kTemplateId = 688,
    kPlatformView = 692,
    kSelectedText = 694,
    kCurrentText = 693,
  };
  // The platforms in their fixed order: Win 3.x, Win 95/98, Win NT4, Win 2000.
  static constexpr int kPlatformCount = 4;
  static constexpr uint32_t kPlatformCodes[kPlatformCount] = {1, 2, 7, 8};
  static constexpr int kListIds[kPlatformCount] = {689, 690, 691, 695};

  // The resource service comes from the printer's attributes; when it cannot be reached the
  // page is unusable. A control or font that cannot be made shows message 4632.
  TDefaultDriversTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor, CvDPRef_T printer);
  ~TDefaultDriversTabDialog() override;

  bool IsUsable() const;

  void SetupWindow() override;
  // Writes the platforms whose choice differs from their default; refuses with message 4675
  // when the printer does not take it (and then leaves the printer's defaults as they were).
  bool CanClose() override;

  // Shows the selected platform's list alone, with its selected driver and its default.
  void UpdatePlatformView();
  void IdlSelChange() { UpdatePlatformView(); }

  DECLARE_RESPONSE_TABLE(TDefaultDriversTabDialog);

  AccessorRef_T accessor;
  CvDPRef_T printer;
  CvDPRef_T resourceRef = nullptr;
  std::unique_ptr<TFont> font;
  NIconView* platformView = nullptr;
  ResourceListBox* driverLists[kPlatformCount] = {};
  TStatic* selectedText = nullptr;
  TStatic* currentText = nullptr;
  // Each platform's current default: its listed name (owned) and its value (type 99).
  char* defaultNames[kPlatformCount] = {};
  CvDPResourcePrinterId* defaultValues[kPlatformCount] = {};

 private:
  void ReadDefaults();
  void ForgetDefault(int platform);
  int SelectedPlatform() const;

  std::vector<std::unique_ptr<TIcon>> icons_;
};
