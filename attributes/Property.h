// One attribute of an object shown as a generic property: its display name, identifier,
// value type, how its values are held, and the values themselves.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// How a property value is held: a local text, a 32-bit number of one of four groups (the
// group decides which value types it can be written back as), or a 64-bit number.
inline constexpr uint32_t kHeyValueText = 0;
inline constexpr uint32_t kHeyValueUnsigned = 1;  // types 42, 77, 78, 83
inline constexpr uint32_t kHeyValueInteger = 2;   // type 34
inline constexpr uint32_t kHeyValueNumber = 3;    // types 9, 11, 15, 18, 19, 35, 57, 72
inline constexpr uint32_t kHeyValueCount = 4;     // types 10, 13, 88
inline constexpr uint32_t kHeyValueWide = 6;      // 64-bit; only ever added by the caller

// One value of a property, in its fixed member order. `text` (kind 0) is an owned local
// string; otherwise `number` holds the number or the low 32 bits of a 64-bit one.
struct PropertyValue {
  uint32_t valueKind = kHeyValueText;
  union {
    char* text;
    uint32_t number;
  };
  uint32_t high = 0;  // kind 6 only
  PropertyValue* next = nullptr;

  PropertyValue() : text(nullptr) {}
};

// Makes a value; null when it could not be allocated. A text is copied (null text allowed);
// null when the copy fails.
PropertyValue* HeyNewTextValue(const char* text);
PropertyValue* HeyNewNumberValue(uint32_t kind, uint32_t low, uint32_t high);
// Frees one value (and its text), not the ones behind it. Null is ignored.
void HeyFreeValue(PropertyValue* value);

class Property {
 public:
  Property() = default;
  // Frees the name, the identifier record and every value; `next` is the list's to free.
  ~Property();
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  // Stores a copy of `oid` in an owned 129-byte record (null leaves none). 0, or -1 when
  // the record could not be allocated (the old one stays).
  int32_t SetOid(const CvDPOid* oid);

  // The value list, newest first.
  int32_t GetValueCount() const;
  PropertyValue* GetValue(int32_t index) const;
  // Puts `value` (owned from now on) first.
  void PutFirst(PropertyValue* value);  // a null value is ignored
  // Makes `value` the only value, freeing the ones there were.
  void ReplaceValues(PropertyValue* value);
  // Takes the whole list out (the caller owns it) / puts a taken list back, freeing what is
  // there. For trying out a value without losing the real ones.
  PropertyValue* TakeValues();
  void RestoreValues(PropertyValue* values);
  // Unlinks and frees `value` if it is one of the property's values; false otherwise.
  bool RemoveValue(PropertyValue* value);
  void FreeValues();

  // Members in their fixed order.
  char* name = nullptr;     // display text in the default language when exact; else null
  CvDPOid* oid = nullptr;   // owned 129-byte record
  uint32_t type = 0;        // value type code
  uint32_t multiValued = 0;  // non-zero when the attribute may hold several values
  uint32_t changed = 0;     // the values differ from what was read
  uint32_t valueKind = kHeyValueText;
  PropertyValue* values = nullptr;
  Property* next = nullptr;
};
