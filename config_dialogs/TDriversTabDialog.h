// TDriversTabDialog: the last page of the profiles dialog for a printer installed on this
// workstation. It lists the printer drivers that the printer's resource service keeps for
// this workstation's platform, selects the one the printer uses now, and on OK installs and
// sets the driver the user chose instead (asking for a restart when the system needs one).
#pragma once

#include <cstdint>
#include <memory>

#include "admin/TPropertyPage.h"
#include "printsvc/CvDPTypes.h"

class ResourceListBox;
class TFont;

class TDriversTabDialog : public TPropertyPage {
 public:
  enum : int { kTemplateId = 685, kDriverList = 687 };

  // `refFlags` are the printer reference's type flags: with bit value 4 the resource service
  // is found through the service registry, else through the printer's attributes. A service
  // that cannot be reached leaves the page unusable; a font or list that cannot be made
  // shows message 4632 and does the same.
  TDriversTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor, CvDPRef_T printer,
                    uint8_t refFlags);
  ~TDriversTabDialog() override;

  bool IsUsable() const { return resourceRef != nullptr && driverList != nullptr && font != nullptr; }

  void SetupWindow() override;
  // Installs and sets a driver the user chose; a selection left as it was changes nothing.
  bool CanClose() override;

  AccessorRef_T accessor;
  CvDPRef_T printer;
  CvDPRef_T resourceRef = nullptr;
  std::unique_ptr<TFont> font;
  ResourceListBox* driverList = nullptr;
  int currentIndex = -1;  // the row of the printer's driver, -1 when none is listed
};
