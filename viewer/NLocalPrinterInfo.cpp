#include "viewer/NLocalPrinterInfo.h"

#include <iterator>
#include <memory>
#include <new>

#include "owl/Static.h"
#include "viewer/PrinterInfoReads.h"
#include "viewer/TreeNameScope.h"
#include "viewer/ViewerText.h"
#include "viewer/WideText.h"

namespace {

constexpr uint32_t kStrDefaultPrinter = 2021;

// True when the client library's default printer is registered as `name`.
bool IsDefaultPrinter(AccessorRef_T accessor, const char16_t* name) {
  CvDPRef_T defaultPrinter = nullptr;
  if (CvDPPrtGetDefaultPrinter(accessor, &defaultPrinter) != 0) return false;
  char16_t defaultName[kRegNameBufferBytes / sizeof(char16_t)] = {};
  const bool same = CvDPPrtGetRegName(accessor, defaultPrinter, defaultName, kRegNameBufferBytes) == 0 &&
                    WideCompareI(defaultName, name) == 0;
  CvDPPrtReleaseRef(accessor, &defaultPrinter);
  return same;
}

}  // namespace

NLocalPrinterInfo::NLocalPrinterInfo(TWindow* parent, AccessorRef_T accessor, void* printer)
    : PrinterInfoDialog(parent, kTemplateName, accessor, printer) {
  registeredName_ = new TStatic(this, kRegisteredNameId, 128);
  default_ = new TStatic(this, kDefaultId, 128);
}

void NLocalPrinterInfo::SetupWindow() {
  VeskTDialog::SetupWindow();
  char16_t name[kRegNameBufferBytes / sizeof(char16_t)] = {};
  if (CvDPPrtGetRegName(accessor_, printer_, name, kRegNameBufferBytes) == 0) {
    name[std::size(name) - 1] = 0;
    OwnedText local = ToLocal(accessor_, name);
    registeredName_->SetText(local ? local.get() : ViewerString(kStrInfoUnknown).c_str());
    if (IsDefaultPrinter(accessor_, name)) default_->SetText(ViewerString(kStrDefaultPrinter).c_str());
  } else {
    registeredName_->SetText(ViewerString(kStrInfoUnknown).c_str());
  }

  // Out of memory for the record leaves the template's texts.
  std::unique_ptr<CvDPPrtPrinterInfo> record(new (std::nothrow) CvDPPrtPrinterInfo{});
  if (record == nullptr) return;
  // A printer in the directory is read in its own tree; the caller's tree comes back after.
  TreeNameScope tree(accessor_);
  if (ShowRecord(record.get()) && record->nameKind != kCvDPNameKindAddress) {
    tree.Set(record->id.fqn.record.secondPart);
  }
  // A status that cannot be read shows as unknown.
  const int state = ShowStatus(kInfoStateUnknown);
  ShowPicture(state == kInfoStateReady     ? kReadyImageId
              : state == kInfoStateWarning ? kWarningImageId
              : state == kInfoStateError   ? kErrorImageId
                                           : kUnknownImageId,
              {kReadyImageId, kWarningImageId, kErrorImageId, kUnknownImageId});
  ShowJobCount();
}
