/*
 * Fills and releases the handles that one attribute call holds. Names pass from local text to
 * `unicode`, which OpenNameService wraps as a text record to open a reference; the destructor then
 * releases whatever was obtained, even after a half-finished sequence.
 */
#include "attributes/HeldHandles.h"

#include <string>

#include "core/Memory.h"
#include "core/ObjectName.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDSBuffers.h"
#include "printsvc/CvDPNSrv.h"

HeldHandles::~HeldHandles() {
  CvDPOSReleaseRef(accessor_, &oids);
  CvDPASReleaseRef(accessor_, &set);
  if (nameService != nullptr) CvDPNSrvReleaseRef(accessor_, &nameService);
  MyFree(unicode);
  HeySetString(&local, nullptr);
  if (request != nullptr) CvDSFreeBuf(request);
  if (result != nullptr) CvDSFreeBuf(result);
}

int32_t HeldHandles::ToUnicode(const char* text) {
  return HeyLocalToUnicode(accessor_, &unicode, text, kHeyConvertAsIs);
}

int32_t HeldHandles::UnicodeNameOf(CvDPRef_T ref, uint32_t objectType) {
  // The name stays in `local`, so the destructor frees it even if the conversion fails.
  if (int32_t status = HeyGetName(accessor_, ref, objectType, &local)) return status;
  return ToUnicode(local);
}

int32_t HeldHandles::OpenNameService(const char* objectName, uint32_t type) {
  if (int32_t status = ToUnicode(objectName)) return status;
  // The record only points at `unicode`, which must outlive it.
  CvDPText text = UnicodeText();
  return CvDPNSrvCreateRef(accessor_, static_cast<CvDPNSrvObjType_T>(type), &text, &nameService);
}

CvDPStatus HeldHandles::MakeOidSet(std::span<const CvDPOid* const> wanted) {
  const auto size = static_cast<int32_t>(wanted.size());
  if (CvDPStatus status = CvDPOSCreateRef(accessor_, size, &oids)) return status;
  for (const CvDPOid* oid : wanted) {
    // Skipped entries still count towards the size given at creation.
    if (oid == nullptr) continue;
    if (CvDPStatus status = CvDPOSAddOid(accessor_, oids, oid)) return status;
  }
  return 0;
}

CvDPText HeldHandles::UnicodeText() const {
  // The size is in bytes with the terminator: four characters give (4 + 1) * 2 = 10.
  const size_t n = std::char_traits<char16_t>::length(unicode);
  return {static_cast<uint32_t>((n + 1) * sizeof(char16_t)), unicode};
}
