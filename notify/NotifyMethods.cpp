/*
 * Maps a delivery method's OID to a small number, picks the method's icon by that number, and
 * builds the font from two resource strings.
 */
#include "notify/NotifyMessages.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "module/ModuleState.h"
#include "notify/NotiProfileList.h"
#include "owl/GdiObject.h"
#include "owl/Module.h"
#include "printsvc/CvDPOid.h"

int32_t NotifyMethodNumber(const NotiMethod& method) {
  if (method.method.kind != kCvDPNameOrOidOid || method.method.oid.oid == nullptr) return -1;
  const CvDPOid& oid = *method.method.oid.oid;
  // Every method of the service differs from 1.10.0 only in its last arc.
  const CvDPOid base = CvDPServiceOid(1, 10, 0);
  if (oid.length != base.length || oid.length == 0 || oid.tag != base.tag) return -1;
  if (std::memcmp(oid.arcs, base.arcs, base.length - 1u) != 0) return -1;
  const uint8_t last = oid.arcs[oid.length - 1];
  // A last byte of 0x80 or more has the OID continuation bit set, so it is not a complete arc and
  // counts as no known method.
  return last < 0x80 ? last : -1;
}

int NotifyMethodIcon(const NotiMethod& method) {
  switch (NotifyMethodNumber(method)) {
    case 3: return 258;
    case 4: return 259;
    case 5: return 260;
    case 0:
    case 8: return 261;
    default: return 262;
  }
}

TFont* MakeNotifyFont() {
  TModule* module = VeskResourceModule();
  std::string face = module ? module->LoadString(kStrNotifyFontFace) : std::string();
  std::string size = module ? module->LoadString(kStrNotifyFontSize) : std::string();
  int points = size.empty() ? 8 : std::atoi(size.c_str());
  // Text that is no number makes atoi give 0, which also ends at 8 points. 8 points become (768 +
  // 36) / 72 = 11, passed as a height of -11.
  if (points <= 0 || points > 72) points = 8;
  // Points at 96 pixels per inch, as a character height.
  return new TFont(face.c_str(), -((points * 96 + 36) / 72), 0, 0, 0, FW_NORMAL);
}
