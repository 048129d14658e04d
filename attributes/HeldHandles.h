// The handles one attribute-layer call opens for itself (an OID set, an attribute set, a
// name-service reference, Unicode and local copies of a name, directory buffers), released
// on every path when the call returns.
#pragma once

#include <cstdint>
#include <span>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

class HeldHandles {
 public:
  explicit HeldHandles(AccessorRef_T accessor) : accessor_(accessor) {}
  ~HeldHandles();
  HeldHandles(const HeldHandles&) = delete;
  HeldHandles& operator=(const HeldHandles&) = delete;

  // `text` (local) as the Unicode string `unicode`. 0 or the conversion's status.
  int32_t ToUnicode(const char* text);
  // The full name of the object behind `ref` (HeyGetName) as `unicode`.
  int32_t UnicodeNameOf(CvDPRef_T ref, uint32_t objectType);
  // A name-service reference of `type` for the local name `objectName`.
  int32_t OpenNameService(const char* objectName, uint32_t type);
  // An OID set of the given identifiers (null entries are skipped).
  CvDPStatus MakeOidSet(std::span<const CvDPOid* const> wanted);
  // `unicode` as a text record (it must be set).
  CvDPText UnicodeText() const;

  CvDPOSRef_T oids = nullptr;
  CvDPASRef_T set = nullptr;
  CvDPRef_T nameService = nullptr;
  char16_t* unicode = nullptr;
  char* local = nullptr;
  CvDSBuf_T request = nullptr;
  CvDSBuf_T result = nullptr;

 private:
  AccessorRef_T accessor_;
};
