#include "viewer/NGlobalPrinterInfo.h"

#include <memory>
#include <new>

#include "controls/HelpFile.h"
#include "viewer/PrinterInfoReads.h"

NGlobalPrinterInfo::NGlobalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer)
    : PrinterInfoDialog(parent, kTemplateName, accessor, printer) {}

void NGlobalPrinterInfo::SetupWindow() {
  VeskTDialog::SetupWindow();
  // Out of memory for the record leaves the template's texts.
  std::unique_ptr<CvDPPrtPrinterInfo> record(new (std::nothrow) CvDPPrtPrinterInfo{});
  if (record == nullptr) return;
  ShowRecord(record.get());
  // A status that cannot be read shows as an error.
  const int state = ShowStatus(kInfoStateError);
  ShowPicture(state == kInfoStateError     ? kErrorImageId
              : state == kInfoStateWarning ? kWarningImageId
                                           : kReadyImageId,
              {kReadyImageId, kWarningImageId, kErrorImageId});
  ShowJobCount();
}

unsigned long NGlobalPrinterInfo::HelpContext() const {
  return GetHelpFileType() == kHelpFileUser ? kUserHelpContext : kAdminHelpContext;
}
