// The handles one manager operation opens for itself (an OID set, an attribute set, a
// name-service reference, a printer reference made through the manager, the Unicode form
// of a name), released on every path when the operation returns.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// Module name of every error the manager's wrappers record.
inline constexpr const char* kVesmModule = "vesmguts";

class VesmHandles {
 public:
  explicit VesmHandles(AccessorRef_T accessor) : accessor_(accessor) {}
  ~VesmHandles();
  VesmHandles(const VesmHandles&) = delete;
  VesmHandles& operator=(const VesmHandles&) = delete;

  // `name` (local text) as `unicode`. Returns 0 or the conversion's result.
  int32_t ToUnicode(const char* name);
  // `unicode` as a text record; it must be set.
  CvDPText UnicodeText() const;
  // An OID set holding `wanted` (null entries skipped). 0 or the library's status.
  CvDPStatus MakeOidSet(std::initializer_list<const CvDPOid*> wanted);
  // A printer reference to the agent named by `unicode`, made through `manager`.
  CvDPStatus OpenAgent(CvDPRef_T manager);

  CvDPOSRef_T oids = nullptr;
  CvDPASRef_T set = nullptr;
  CvDPRef_T nameService = nullptr;
  CvDPRef_T printer = nullptr;
  char16_t* unicode = nullptr;

 private:
  AccessorRef_T accessor_;
};
