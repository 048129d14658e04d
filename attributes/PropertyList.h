// Every attribute of a printer, job or document that no dedicated wrapper covers, as a
// generic list of properties a dialog can show, test, change and write back.
// Errors are recorded with module "propguts".
#pragma once

#include <cstdint>

#include "attributes/Property.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

// The kind of object a property list is about.
enum HeyRefEnum : uint32_t {
  kHeyRefPrinter = 0,
  kHeyRefJob = 1,
  kHeyRefDocument = 2,
};

// A 64-bit value as the value records keep it: low and high 32 bits.
using nuint64 = uint64_t;

class PropertyList {
 public:
  // An empty list about the object behind `ref` (the caller's; never released here).
  PropertyList(AccessorRef_T accessor, CvDPRef_T ref, HeyRefEnum kind);
  // Frees every property.
  ~PropertyList();
  PropertyList(const PropertyList&) = delete;
  PropertyList& operator=(const PropertyList&) = delete;

  // Rebuilds the list from `set` (the caller's; the attributes the list does not show are
  // removed from it), or with null from the object's whole attribute set, read and
  // released here. Attributes the service does not describe, and values without a display
  // form, are left out silently. Returns 0; the client library's status; -1 after
  // recording 0xA0007 (another kind), 0x30A0001, or a value conversion error. A failure
  // keeps the properties gathered so far.
  int32_t GetList(CvDPASRef_T set);

  // Writes every changed property in one modification. Nothing is written when any changed
  // property cannot be converted, and the changed flags are cleared only after the
  // modification succeeded, so a failure keeps every change for another try. No changed
  // property: nothing is sent, 0. Returns 0, the library's status, or -1 after recording.
  int32_t Apply();

  // Whether `value` could be written for `property`'s attribute; changes nothing. 0, or
  // -1 after recording 0x1000001 (no property, identifier or text; a value of a kind the
  // attribute's type cannot take) or another conversion error.
  int32_t TestValue(Property* property, const char* value);
  int32_t TestValue(Property* property, uint32_t value);
  int32_t TestValue(Property* property, nuint64 value);

  // Adds a value first to a multi-valued property of the matching value kind (text 0,
  // unsigned 1 to 4, 64-bit 6) once it passes TestValue, and marks it changed. -1 after
  // recording 0x1000001 (invalid, single-valued, wrong kind) or 0x30A0001; nothing changes.
  int32_t AddMultiValue(Property* property, const char* value);
  int32_t AddMultiValue(Property* property, uint32_t value);
  int32_t AddMultiValue(Property* property, nuint64 value);

  // Removes the first value equal to `value` (texts without regard to case) from a
  // multi-valued property of the matching kind, and marks it changed. -1 after recording
  // 0x1000001 (invalid, single-valued, not found, wrong kind).
  int32_t RemoveMultiValue(Property* property, const char* value);
  int32_t RemoveMultiValue(Property* property, uint32_t value);
  int32_t RemoveMultiValue(Property* property, nuint64 value);

  // Reading; null (or 0) when there is no such entry. Names compare without case.
  int32_t GetPropertyCount() const;
  Property* GetProperty(int32_t index) const;
  Property* GetProperty(const char* name) const;
  int32_t GetMultiValueCount(const Property* property) const;
  PropertyValue* GetMultiValue(const Property* property, int32_t index) const;

  // Frees every property; the list is empty afterwards.
  void CleanList();

  // Puts a property (owned from now on) first. Used by the listing step.
  void PutFirst(Property* property);
  AccessorRef_T Accessor() const { return accessor_; }

 private:
  int32_t RemoveExcluded(CvDPASRef_T set);
  int32_t TrialConversion(Property* property, PropertyValue* trial, uint32_t line);

  // Members in their fixed order.
  AccessorRef_T accessor_;
  HeyRefEnum kind_;
  CvDPRef_T ref_;
  Property* first_ = nullptr;
};

// Property records come from the library's allocator. Null when it could not allocate.
Property* HeyNewProperty();
void HeyFreeProperty(Property* property);
