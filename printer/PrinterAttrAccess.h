// What the printer wrappers share inside the library: handles that release themselves,
// and reading and adding the value shapes the wrappers hold as strings. Not for hosts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printer {

// The module name the printer wrappers record their errors with.
inline constexpr const char* kModule = "prtguts";

// An attribute set, released with its owner.
class HeldSet {
 public:
  explicit HeldSet(AccessorRef_T accessor) : accessor_(accessor) {}
  ~HeldSet() { Release(); }
  HeldSet(const HeldSet&) = delete;
  HeldSet& operator=(const HeldSet&) = delete;
  // Creates an empty set (released first if one is held). The library's status.
  int32_t Create(int32_t size);
  void Release();
  CvDPASRef_T get() const { return set_; }
  CvDPASRef_T* out() { return &set_; }

 private:
  AccessorRef_T accessor_;
  CvDPASRef_T set_ = nullptr;
};

// An OID set of the given identifiers, released with its owner.
class HeldOids {
 public:
  explicit HeldOids(AccessorRef_T accessor) : accessor_(accessor) {}
  ~HeldOids();
  HeldOids(const HeldOids&) = delete;
  HeldOids& operator=(const HeldOids&) = delete;
  // Creates the set with `size` as its size argument and adds each identifier in turn.
  // The library's status; a null identifier (an entry the table does not name) gives -1
  // after recording 0x1000001.
  int32_t Make(int32_t size, std::initializer_list<const CvDPOid*> oids);
  CvDPOSRef_T get() const { return oids_; }

 private:
  AccessorRef_T accessor_;
  CvDPOSRef_T oids_ = nullptr;
};

// The name-service reference of a printer (object type 2), released with its owner.
class HeldNSrvRef {
 public:
  explicit HeldNSrvRef(AccessorRef_T accessor) : accessor_(accessor) {}
  ~HeldNSrvRef();
  HeldNSrvRef(const HeldNSrvRef&) = delete;
  HeldNSrvRef& operator=(const HeldNSrvRef&) = delete;
  // Opens the reference for `printer`. Returns as HeyCreateNSrvRefBasedOnOtherRef.
  int32_t Open(CvDPRef_T printer);
  CvDPRef_T get() const { return ref_; }

 private:
  AccessorRef_T accessor_;
  CvDPRef_T ref_ = nullptr;
};

// The value `attribute` has first in `set`, or null when the set does not hold the
// attribute or the attribute has no value. `*status` becomes the cursor call's status for
// any other failure (0 otherwise).
const CvDPAttributeValue* FirstValue(AccessorRef_T accessor, CvDPASRef_T set,
                                     const CvDPOid* attribute, int32_t* status);

// Stores the text of `attribute`'s first value in the owned string `*member`: null when the
// attribute is absent, has no value, or its value is empty or not a text. Returns 0, the
// cursor's failure, or a conversion failure (-1 recorded; the member is unchanged then).
int32_t ReadText(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                 char** member);

// The same for a qualified name (type 96): its first text. An absent attribute, no value
// or a value of another type gives null; a kind other than 1 and 2 records 0x1000001.
int32_t ReadQualifiedName(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                          char** member);

// Adds `attribute` with `operation` to `set` and, when `text` is not null, one value of
// `valueType` carrying it: a text type, 90 (a name-or-OID of kind 2) or 96 (a qualified
// name of kind 2 with no tree part). Returns 0, the library's status, or -1 after recording
// (conversion, 0x1000001 for another type).
int32_t AddTextAttribute(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                         uint32_t operation, uint32_t valueType, const char* text);

}  // namespace vesk::printer
