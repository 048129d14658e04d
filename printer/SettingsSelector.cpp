/*
 * Builds a settings selector that starts in the plain form and changes to the named form once the
 * printer's name has been fetched and stored.
 */
#include "printer/SettingsSelector.h"

#include "core/CvDPTextValue.h"
#include "core/ObjectName.h"
#include "core/StringValue.h"
#include "printsvc/CvDPNSrv.h"

SettingsSelector::SettingsSelector() {
  selector_.kind = kCvDPMODSelectSettings;
  selector_.settings.form = kCvDPMODSettingsPlain;
}

SettingsSelector::~SettingsSelector() { DeleteCvDPText(&selector_.settings.name); }

int32_t SettingsSelector::Name(AccessorRef_T accessor, CvDPRef_T printer) {
  char* name = nullptr;
  int32_t rc = HeyGetName(accessor, printer, kCvDPNSrvPrinter, &name);
  if (rc == 0) rc = SetCvDPText(accessor, &selector_.settings.name, name);
  HeySetString(&name, nullptr);
  // Set last, so a failure above leaves the form as it was.
  if (rc == 0) selector_.settings.form = kCvDPMODSettingsNamed;
  return rc;
}
