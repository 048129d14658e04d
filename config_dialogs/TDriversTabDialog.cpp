/*
 * Lists the drivers a printer's resource service offers for this machine's platform and, on OK,
 * gives the printer the one chosen. The constructor obtains the reference to the service,
 * SetupWindow fills the list and selects the printer's present driver, and CanClose downloads or
 * names the new one and sets it. currentIndex links the last two: it is the row already in effect,
 * and choosing it again does nothing.
 */
#include "config_dialogs/TDriversTabDialog.h"

#include <cstdio>
#include <new>

#include "attributes/RefHelpers.h"
#include "config_dialogs/ConfigText.h"
#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "install/ResourceListBox.h"
#include "module/ModuleState.h"
#include "notify/NotifyMessages.h"
#include "owl/GdiObject.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPPrtDrivers.h"
#include "printsvc/CvDPRes.h"
#include "win/MessageBox.h"
#include "win/Restart.h"

namespace {

constexpr uint32_t kNoMemory = 4632;
constexpr uint32_t kCannotSetDriver = 4602;
constexpr uint32_t kRestartTitle = 2029;
constexpr uint32_t kRestartNeeded = 4672;
// How long the library may take to fetch a driver's files, in seconds.
constexpr uint32_t kDownloadSeconds = 30;

// The platforms whose spooler installs drivers fetched from the resource service.
bool DownloadsDrivers(int32_t osCode) {
  return osCode == kOsWindowsNt4 || osCode == kOsWindows9x || osCode == kOsWindows2000;
}

// Clears the record after freeing, so no pointer to freed text remains; whatever is needed from it
// must be copied first.
void FreeDriverInfo(CvDPResListDrvFiles2& info) {
  MyFree(info.textA);
  MyFree(info.textB);
  MyFree(info.textC);
  MyFree(info.localName);
  info = {};
}

}  // namespace

// The flags decide how the service is reached: from the agent's attributes or from the printer
// reference. If that fails, resourceRef is null and neither font nor list is made. The nothrow
// form lets a failed allocation reach the message below.
TDriversTabDialog::TDriversTabDialog(TPropertyDialog* dialog, AccessorRef_T accessor_, CvDPRef_T printer_,
                                     uint8_t refFlags)
    : TPropertyPage(dialog, TResId(kTemplateId)), accessor(accessor_), printer(printer_) {
  const int32_t rc = (refFlags & kCvDPRefTypeAgentAttrs) != 0
                         ? CvDPResCreateRefBasedOnSrsSAP(accessor, printer, &resourceRef)
                         : HeyCreateOtherRefBasedOnPrtRef(accessor, printer, kHeyRefResource, &resourceRef);
  if (rc != 0) {
    resourceRef = nullptr;
    return;
  }
  font.reset(MakeNotifyFont());
  driverList = new (std::nothrow) ResourceListBox(this, kDriverList);
  if (font == nullptr || driverList == nullptr) ConfigMessage(this, kConfigFailureTitle, kNoMemory);
}

TDriversTabDialog::~TDriversTabDialog() {
  if (resourceRef != nullptr) CvDPResReleaseRef(accessor, &resourceRef);
}

void TDriversTabDialog::SetupWindow() {
  TPropertyPage::SetupWindow();
  if (!IsUsable()) {
    ShowWindow(SW_HIDE);
    return;
  }
  driverList->SetWindowFont(font->GetHandle(), false);
  driverList->ListResources(accessor, resourceRef, kCvDPResListDrivers, nullptr,
                            static_cast<uint32_t>(TheModuleState().osCode));
  // The buffer holds 16-bit characters but the library is given its size in bytes, hence the
  // division.
  char16_t key[kCvDPDriverKeyNameBytes / sizeof(char16_t)] = {};
  char* local = nullptr;
  currentIndex = -1;
  if (CvDPPrtGetDriverKeyName(accessor, printer, key, kCvDPDriverKeyNameBytes) == 0 &&
      HeyUnicodeToLocal(accessor, key, &local) == 0 && local != nullptr && *local != '\0') {
    currentIndex = driverList->FindExactString(local);
    // Any negative result becomes -1, the one value used for no current driver.
    if (currentIndex < 0) currentIndex = -1;
  }
  HeySetString(&local, nullptr);
  // Without a listed driver of its own nothing is selected, so that OK without a choice
  // installs nothing.
  driverList->SetSelIndex(currentIndex);
}

bool TDriversTabDialog::CanClose() {
  if (!IsUsable()) return true;
  const int chosen = driverList->GetSelIndex();
  if (chosen == currentIndex || chosen < 0) return true;

  CvDPResListDrvFiles2 info{};
  driverList->GetSelectedDriverInfo(&info);
  char driverName[kCvDPDriverNameBytes] = {};
  HCURSOR cursor = StartWait(GetHandle());
  int32_t rc = 0;
  if (DownloadsDrivers(TheModuleState().osCode)) {
    char* installed = nullptr;
    rc = CvDPPrtDownloadAndAddDriver(accessor, GetHandle(), printer, resourceRef, &info, kDownloadSeconds,
                                     &installed);
    // Both 0 and 1 count as installed, 1 also asking for a restart. The name is copied, cut to the
    // buffer if too long, because the library's string is freed next.
    if ((rc == 0 || rc == 1) && installed != nullptr) {
      std::snprintf(driverName, sizeof driverName, "%s", installed);
    }
    CvDPLibFree(accessor, installed);
  } else if (info.localName != nullptr) {
    // The other platforms keep the drivers they know; the listed driver is set by its name.
    std::snprintf(driverName, sizeof driverName, "%s", info.localName);
  }
  FreeDriverInfo(info);
  EndWait(cursor);

  if (rc == 1) {
    MessageERR(this, VeskResourceModule(), 0, kRestartTitle, kRestartNeeded, MB_OK, nullptr, nullptr,
               nullptr, 0, nullptr);
    // ExitWindowsEx only starts the shutdown and returns, so rc is reset and the driver is still
    // set below.
    ExitWindowsEx(EWX_REBOOT, 0);
    rc = 0;
  }
  // Reached with 0 only if the installation succeeded. On failure currentIndex keeps its old
  // value, so another OK tries the same choice again.
  if (rc == 0) rc = CvDPPrtSetDriver(accessor, printer, driverName);
  if (rc != 0) {
    ConfigMessage(this, kConfigFailureTitle, kCannotSetDriver, accessor);
    return false;
  }
  currentIndex = chosen;  // a second OK after a later page's failure installs nothing again
  return true;
}
