/*
 * Manages the linked list of values and the identifier record that one property owns. Free
 * functions build and free single values, while the list methods relink them or hand them to
 * HeyFreeValue. A value belongs to one list or one caller at a time, which lets TakeValues and
 * RestoreValues swap a whole list out and back.
 */
#include "attributes/Property.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/Memory.h"
#include "core/StringValue.h"

namespace {

// Value records come from the library's allocator like every other owned record, so a
// failing allocation can be provoked the same way in tests.
PropertyValue* AllocateValue() {
  void* block = MyMalloc(static_cast<uint16_t>(sizeof(PropertyValue)));
  return block == nullptr ? nullptr : new (block) PropertyValue;
}

}  // namespace

PropertyValue* HeyNewTextValue(const char* text) {
  PropertyValue* value = AllocateValue();
  if (value == nullptr) return nullptr;
  if (text != nullptr && HeySetString(&value->text, text) != 0) {
    MyFree(value);
    return nullptr;
  }
  return value;
}

PropertyValue* HeyNewNumberValue(uint32_t kind, uint32_t low, uint32_t high) {
  PropertyValue* value = AllocateValue();
  if (value == nullptr) return nullptr;
  // The number shares a union with the text pointer, so `kind` must not be the text kind, or
  // HeyFreeValue would treat the number as a string to free.
  value->valueKind = kind;
  value->number = low;
  value->high = high;
  return value;
}

void HeyFreeValue(PropertyValue* value) {
  if (value == nullptr) return;
  if (value->valueKind == kHeyValueText) HeySetString(&value->text, nullptr);
  value->~PropertyValue();
  MyFree(value);
}

Property::~Property() {
  FreeValues();
  HeySetString(&name, nullptr);
  MyFree(oid);
}

int32_t Property::SetOid(const CvDPOid* source) {
  CvDPOid* copy = nullptr;
  if (source != nullptr) {
    copy = static_cast<CvDPOid*>(MyMalloc(static_cast<uint16_t>(sizeof(CvDPOid))));
    if (copy == nullptr) return -1;
    std::memset(copy, 0, sizeof(CvDPOid));
    copy->tag = source->tag;
    copy->length = std::min<uint8_t>(source->length, sizeof copy->arcs);
    std::memcpy(copy->arcs, source->arcs, copy->length);
  }
  // The old record is freed only once the copy is complete, so `source` may be the property's own
  // `oid`.
  MyFree(oid);
  oid = copy;
  return 0;
}

int32_t Property::GetValueCount() const {
  int32_t count = 0;
  for (const PropertyValue* value = values; value != nullptr; value = value->next) ++count;
  return count;
}

PropertyValue* Property::GetValue(int32_t index) const {
  if (index < 0) return nullptr;
  PropertyValue* value = values;
  for (; value != nullptr && index > 0; --index) value = value->next;
  return value;
}

void Property::PutFirst(PropertyValue* value) {
  if (value == nullptr) return;
  value->next = values;
  values = value;
}

void Property::ReplaceValues(PropertyValue* value) {
  if (value == nullptr) return;
  // The old values are freed first, so `value` must not be one of them.
  FreeValues();
  value->next = nullptr;
  values = value;
}

PropertyValue* Property::TakeValues() {
  PropertyValue* taken = values;
  values = nullptr;
  return taken;
}

void Property::RestoreValues(PropertyValue* taken) {
  FreeValues();
  values = taken;
}

bool Property::RemoveValue(PropertyValue* value) {
  // `link` addresses the pointer that leads to the current value, so the first value and a later
  // one are unlinked by the same assignment. Values are matched by address, not by content.
  for (PropertyValue** link = &values; *link != nullptr; link = &(*link)->next) {
    if (*link == value) {
      *link = value->next;
      HeyFreeValue(value);
      return true;
    }
  }
  return false;
}

void Property::FreeValues() {
  while (values != nullptr) {
    PropertyValue* value = values;
    values = value->next;
    HeyFreeValue(value);
  }
}
