/*
 * Reads the attributes of a printer, job or document into a linked list of properties and writes
 * the changed ones back. GetList obtains the attribute set, drops the excluded entries and passes
 * ListOneAttribute to the client library, which turns an attribute into a property with its
 * values. AddMultiValue and RemoveMultiValue edit the values and set `changed`; Apply gathers the
 * changed properties into one new set and sends it. TrialConversion runs the same HeyPutAvpValues
 * step as Apply on a scratch set, so a value can be refused before it enters the list.
 */
#include "attributes/PropertyList.h"

#include <new>
#include <span>

#include "attributes/AvpValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringCompare.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

namespace {

constexpr const char* kModule = "propguts";

// These are handed to Record as `line`, so that failures with the same error word can be told
// apart, such as 347 and 420, which both go with kErrMemory.
constexpr uint32_t kLineReadKind = 143;
constexpr uint32_t kLineExcludeKind = 284;
constexpr uint32_t kLineOidCopy = 347;
constexpr uint32_t kLineNameBuffer = 374;
constexpr uint32_t kLinePropertyAlloc = 420;
constexpr uint32_t kLineNoList = 426;
constexpr uint32_t kLineApplyKind = 515;
constexpr uint32_t kLineTestText = 553;
constexpr uint32_t kLineTestUnsigned = 611;
constexpr uint32_t kLineTestWide = 668;

// Where each form of AddMultiValue / RemoveMultiValue records its failures.
struct MultiLines {
  // For a null argument or a property that holds a single value only.
  uint32_t invalid;
  // Goes with kErrMemory when adding, and with kErrArgument for a value that was not found when
  // removing.
  uint32_t memoryOrNotFound;
  // For a property whose value kind does not fit the overload that was called.
  uint32_t kind;
};
constexpr MultiLines kAddText{723, 749, 755};
constexpr MultiLines kAddUnsigned{783, 827, 833};
constexpr MultiLines kAddWide{861, 881, 887};
constexpr MultiLines kRemoveText{915, 942, 949};
constexpr MultiLines kRemoveUnsigned{978, 1027, 1034};
constexpr MultiLines kRemoveWide{1063, 1090, 1097};

constexpr uint32_t kNameChars = 256;  // at most 255 characters and the terminator

int32_t Record(AccessorRef_T accessor, uint32_t word, uint32_t line) {
  return HeyRecordError(accessor, word, line, kModule);
}

// An attribute the list leaves to other wrappers: a table entry, or an own identifier by
// its last three arcs.
struct Excluded {
  // When false, `a` is the table index and `b` and `c` stay 0; when true, all three are arcs for
  // CvDPOwnOid.
  bool own;
  uint8_t a, b, c;
};
constexpr Excluded Entry(uint8_t index) { return {false, index, 0, 0}; }
constexpr Excluded Own(uint8_t a, uint8_t b, uint8_t c) { return {true, a, b, c}; }

constexpr Excluded kPrinterExcluded[] = {
    Entry(13), Entry(99), Own(3, 2, 26), Entry(103), Own(3, 2, 39), Own(3, 2, 38),
    Own(3, 2, 20), Own(3, 2, 36), Own(3, 0, 21), Entry(14), Entry(9), Entry(12),
    Entry(15), Entry(10), Entry(11), Own(3, 2, 68), Own(3, 0, 78), Own(3, 2, 17),
    Own(3, 2, 18), Own(3, 2, 40), Own(3, 2, 41), Own(3, 2, 3), Own(3, 2, 15),
    Own(3, 2, 16), Own(3, 2, 11), Own(3, 2, 12), Own(3, 2, 10), Entry(57),
    Own(3, 2, 64), Own(3, 2, 67), Own(3, 2, 32), Own(3, 2, 33), Own(3, 2, 30),
    Own(3, 2, 31),
};
constexpr Excluded kJobExcluded[] = {
    Entry(92),    Own(1, 2, 1),  Own(2, 0, 63), Own(1, 0, 32), Own(1, 2, 2),
    Own(1, 0, 30), Own(1, 2, 5), Own(1, 0, 31), Own(1, 2, 6),  Own(1, 0, 38),
    Own(1, 0, 34), Own(1, 2, 0), Own(0, 2, 0),
};
constexpr Excluded kDocumentExcluded[] = {Entry(94)};

// State of one listing of the set's attributes.
struct Listing {
  PropertyList* list;
  CvDPASRef_T set;
};

// Values are read newest first; the service's order is the reverse.
void ReverseValues(Property& property) {
  PropertyValue* reversed = nullptr;
  // Taking the list leaves the property empty, so the result can be assigned at the end without
  // losing or freeing anything. Values read as 1, 2, 3 are held as 3, 2, 1 and come out as 1, 2,
  // 3.
  PropertyValue* value = property.TakeValues();
  while (value != nullptr) {
    PropertyValue* next = value->next;
    value->next = reversed;
    reversed = value;
    value = next;
  }
  property.values = reversed;
}

// One attribute of the listing becomes a property put first; attributes the service does
// not describe and values without a display form are dropped without ending the listing.
int32_t ListOneAttribute(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                         void* item) {
  if (index == count || item == nullptr) return 0;  // the closing call
  auto* listing = static_cast<Listing*>(context);
  if (listing == nullptr || listing->list == nullptr) {
    return Record(accessor, kErrArgument, kLineNoList);
  }
  const auto* cursor = static_cast<const CvDPASAVPStruct*>(item);
  if (cursor->attributeId == nullptr || cursor->value == nullptr ||
      cursor->value->type == kCvDPTypeEmpty) {
    return 0;
  }
  // Until PutFirst at the end, the new property belongs to this function, so every early return
  // below has to free it.
  Property* property = HeyNewProperty();
  if (property == nullptr) return Record(accessor, kErrMemory, kLinePropertyAlloc);
  if (property->SetOid(cursor->attributeId) != 0) {
    HeyFreeProperty(property);
    return Record(accessor, kErrMemory, kLineOidCopy);
  }
  property->type = cursor->value->type;
  uint32_t valueType = 0;
  uint32_t multiValued = 0;
  if (CvDPStatus status = CvDPOidGetAttrCharacteristics(accessor, cursor->attributeId,
                                                        &valueType, &multiValued)) {
    HeyFreeProperty(property);
    // The error word separates an attribute that is merely not described, which is skipped with 0,
    // from a real failure, whose status goes back to the library.
    return accessor->errorWord == kCvDPErrNotDescribed ? 0 : status;
  }
  property->multiValued = multiValued;

  auto* text = static_cast<char16_t*>(HeyMallocChecked(kNameChars * sizeof(char16_t)));
  if (text == nullptr) {
    HeyFreeProperty(property);
    return Record(accessor, kErrMemory, kLineNameBuffer);
  }
  // Starts non-zero, so a name is taken only when the call itself clears it. A failed lookup is no
  // error: the property stays in the list with a null name, and GetProperty by name passes over
  // it.
  uint32_t closestOnly = 1;
  // Only an exact text names the property; a closest one would name another attribute.
  if (CvDPOidInterpretRefWithClosest(accessor, cursor->attributeId, kCvDPDefaultLanguage, text,
                                     kNameChars, &closestOnly) == 0 &&
      closestOnly == 0) {
    if (int32_t status = HeyUnicodeToLocal(accessor, text, &property->name); status != 0) {
      MyFree(text);
      HeyFreeProperty(property);
      return status;
    }
  }
  MyFree(text);

  // Every value is read, not only the first: writing back a multi-valued attribute sets
  // all its values, so one left out here would be lost on the service.
  CvDPASAVPStruct step = *cursor;
  // The first value was checked above and is read unconditionally. Further ones are fetched only
  // for a multi-valued attribute, until the library has no next value or gives an empty one.
  do {
    if (HeyGetAvpValue(accessor, &step, property) != 0) {
      // One value without a display form drops the whole property, including the values already
      // read. A shortened list must not appear, since writing it back would lose the missing
      // value.
      const bool noDisplayForm = accessor->errorWord == kErrNoExactText;
      HeyFreeProperty(property);
      return noDisplayForm ? 0 : -1;
    }
  } while (property->multiValued != 0 &&
           CvDPASNextAttrValue(accessor, listing->set, &step) == 0 && step.value != nullptr &&
           step.value->type != kCvDPTypeEmpty);
  ReverseValues(*property);  // back to the service's order
  // Putting each property first makes the list run against the listing order: after attributes A,
  // B, C, GetProperty(0) returns C.
  listing->list->PutFirst(property);
  return 0;
}

bool SameText(const char* a, const char* b) {
  // Two null texts count as equal and a null never equals a real text, so the comparison below is
  // reached with two real strings.
  if (a == nullptr || b == nullptr) return a == b;
  return HeyStrCmpI(nullptr, a, b) == 0;
}

// Covers kinds 1 to 4. Text (0) and 64-bit values (6) fall outside, and each has its own
// overloads.
bool IsNumberKind(uint32_t kind) { return kind >= kHeyValueUnsigned && kind <= kHeyValueCount; }

}  // namespace

Property* HeyNewProperty() {
  void* block = MyMalloc(static_cast<uint16_t>(sizeof(Property)));
  return block == nullptr ? nullptr : new (block) Property;
}

void HeyFreeProperty(Property* property) {
  if (property == nullptr) return;
  property->~Property();
  MyFree(property);
}

PropertyList::PropertyList(AccessorRef_T accessor, CvDPRef_T ref, HeyRefEnum kind)
    : accessor_(accessor), kind_(kind), ref_(ref) {}

PropertyList::~PropertyList() { CleanList(); }

void PropertyList::CleanList() {
  while (first_ != nullptr) {
    Property* property = first_;
    first_ = property->next;
    HeyFreeProperty(property);
  }
}

void PropertyList::PutFirst(Property* property) {
  // Relinks without any check, so `property` must not be null or already in the list; a second
  // insertion would cut the list or close it into a ring.
  property->next = first_;
  first_ = property;
}

int32_t PropertyList::RemoveExcluded(CvDPASRef_T set) {
  std::span<const Excluded> excluded;
  switch (kind_) {
    case kHeyRefPrinter: excluded = kPrinterExcluded; break;
    case kHeyRefJob: excluded = kJobExcluded; break;
    case kHeyRefDocument: excluded = kDocumentExcluded; break;
    default: return Record(accessor_, kErrUnhandledKind, kLineExcludeKind);
  }
  for (const Excluded& e : excluded) {
    // Declared in the loop body rather than in the branch, because `oid` may point at it until the
    // removal call below.
    CvDPOid own{};
    const CvDPOid* oid = nullptr;
    if (e.own) {
      own = CvDPOwnOid(e.a, e.b, e.c);
      oid = &own;
    } else {
      oid = CvDPAttrTableOid(accessor_, e.a);
    }
    // An attribute the set does not hold is simply not there to drop.
    if (oid != nullptr) CvDPASRemoveAttribute(accessor_, set, oid);
  }
  return 0;
}

int32_t PropertyList::GetList(CvDPASRef_T given) {
  // The old list goes before anything can fail, so pointers obtained from GetProperty are invalid
  // after this call whatever it returns.
  CleanList();
  CvDPASRef_T set = given;
  if (set == nullptr) {
    CvDPStatus status = 0;
    switch (kind_) {
      case kHeyRefPrinter: status = CvDPPrtGetAttributeSet(accessor_, ref_, nullptr, &set); break;
      case kHeyRefJob: status = CvDPJobGetAttributeSet(accessor_, ref_, nullptr, &set); break;
      case kHeyRefDocument: status = CvDPDocGetAttributeSet(accessor_, ref_, nullptr, &set); break;
      default: return Record(accessor_, kErrUnhandledKind, kLineReadKind);
    }
    if (status != 0) return status;
  }
  int32_t result = RemoveExcluded(set);
  if (result == 0) {
    // Carries this list and the set to ListOneAttribute, which needs the set to step through
    // further values of an attribute.
    Listing listing{this, set};
    result = CvDPASListAttributes(accessor_, set, ListOneAttribute, &listing);
  }
  // Only a set that was read here is released, also when the exclusion or the listing failed; a
  // set passed in stays with the caller.
  if (given == nullptr) CvDPASReleaseRef(accessor_, &set);
  return result;
}

int32_t PropertyList::Apply() {
  CvDPASRef_T set = nullptr;
  if (CvDPStatus status = CvDPASCreateRef(accessor_, -1, &set)) return status;
  int32_t result = 0;
  int32_t added = 0;
  // The loop stops at the first failure. With three changed properties of which the second cannot
  // be converted, `added` is 1 and `result` is non-zero, so the modification below is not sent.
  for (Property* p = first_; p != nullptr && result == 0; p = p->next) {
    if (p->changed == 0) continue;
    result = CvDPASAddAttribute(accessor_, set, p->oid, kCvDPASOpDefault);
    if (result == 0) result = HeyPutAvpValues(accessor_, set, p);
    if (result == 0) ++added;
  }
  // A value that cannot be converted stops everything: the user's changes stay pending.
  if (result == 0 && added > 0) {
    switch (kind_) {
      case kHeyRefPrinter: result = CvDPPrtModifyAttrs(accessor_, ref_, set, 1); break;
      case kHeyRefJob:
        result = CvDPJobModifyAttrs(accessor_, ref_, set, 1, nullptr, nullptr, 0);
        break;
      case kHeyRefDocument: result = CvDPDocModifyAttrs(accessor_, ref_, set, 1); break;
      default: result = Record(accessor_, kErrUnhandledKind, kLineApplyKind); break;
    }
    // The flags are cleared in a second pass, because during the first one it is not yet known
    // whether the service accepts the set.
    if (result == 0) {
      for (Property* p = first_; p != nullptr; p = p->next) p->changed = 0;
    }
  }
  CvDPASReleaseRef(accessor_, &set);
  return result;
}

// Converts `trial` (owned; freed here) as the property's only value into a scratch set,
// putting the real values and the changed flag back afterwards.
int32_t PropertyList::TrialConversion(Property* property, PropertyValue* trial, uint32_t line) {
  // Callers pass the result of HeyNewTextValue or HeyNewNumberValue unchecked, so a null here
  // means that the allocation failed, and `line` tells which overload it was.
  if (trial == nullptr) return Record(accessor_, kErrMemory, line);
  CvDPASRef_T set = nullptr;
  int32_t result = CvDPASCreateRef(accessor_, 1, &set);
  if (result == 0) result = CvDPASAddAttribute(accessor_, set, property->oid, kCvDPASOpDefault);
  if (result == 0) {
    const uint32_t changed = property->changed;
    // HeyPutAvpValues converts whatever the property holds, so the real values are set aside and
    // the trial takes their place. Nothing may return between here and RestoreValues, or the real
    // values would be lost.
    PropertyValue* real = property->TakeValues();
    property->PutFirst(trial);
    // The property's list owns the trial from here on, and RestoreValues frees it. Clearing the
    // pointer keeps HeyFreeValue below from freeing it again; when the set could not be prepared,
    // the pointer is still set and is freed there.
    trial = nullptr;
    result = HeyPutAvpValues(accessor_, set, property);
    property->RestoreValues(real);
    property->changed = changed;
  }
  HeyFreeValue(trial);
  CvDPASReleaseRef(accessor_, &set);
  return result;
}

int32_t PropertyList::TestValue(Property* property, const char* value) {
  if (property == nullptr || property->oid == nullptr || value == nullptr) {
    return Record(accessor_, kErrArgument, kLineTestText);
  }
  return TrialConversion(property, HeyNewTextValue(value), kLineTestText);
}

// A number keeps the property's numeric group, so that it is checked against the type the
// attribute has; a property held as text is tried with a plain unsigned value (and refused).
int32_t PropertyList::TestValue(Property* property, uint32_t value) {
  if (property == nullptr || property->oid == nullptr) {
    return Record(accessor_, kErrArgument, kLineTestUnsigned);
  }
  // A property of kind 3 is tried with a kind 3 value, while one held as text (0) or as 64 bits
  // (6) is tried as kind 1.
  const uint32_t kind =
      IsNumberKind(property->valueKind) ? property->valueKind : kHeyValueUnsigned;
  return TrialConversion(property, HeyNewNumberValue(kind, value, 0), kLineTestUnsigned);
}

int32_t PropertyList::TestValue(Property* property, nuint64 value) {
  if (property == nullptr || property->oid == nullptr) {
    return Record(accessor_, kErrArgument, kLineTestWide);
  }
  // The value is split into halves: 0x0000000100000002 is kept as low 2 and high 1.
  return TrialConversion(property,
                         HeyNewNumberValue(kHeyValueWide, static_cast<uint32_t>(value),
                                           static_cast<uint32_t>(value >> 32)),
                         kLineTestWide);
}

int32_t PropertyList::AddMultiValue(Property* property, const char* value) {
  if (property == nullptr || value == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kAddText.invalid);
  }
  if (property->valueKind != kHeyValueText) return Record(accessor_, kErrArgument, kAddText.kind);
  // The test frees its own trial record, so a separate one is allocated below. Nothing in the
  // property has been touched if either step fails.
  if (int32_t status = TestValue(property, value)) return status;
  PropertyValue* copy = HeyNewTextValue(value);
  if (copy == nullptr) return Record(accessor_, kErrMemory, kAddText.memoryOrNotFound);
  property->PutFirst(copy);
  property->changed = 1;
  return 0;
}

int32_t PropertyList::AddMultiValue(Property* property, uint32_t value) {
  if (property == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kAddUnsigned.invalid);
  }
  if (!IsNumberKind(property->valueKind)) {
    return Record(accessor_, kErrArgument, kAddUnsigned.kind);
  }
  if (int32_t status = TestValue(property, value)) return status;
  // The new value takes over the property's own numeric kind, so that a kind 4 property does not
  // end up with mixed groups.
  PropertyValue* number = HeyNewNumberValue(property->valueKind, value, 0);
  if (number == nullptr) return Record(accessor_, kErrMemory, kAddUnsigned.memoryOrNotFound);
  property->PutFirst(number);
  property->changed = 1;
  return 0;
}

int32_t PropertyList::AddMultiValue(Property* property, nuint64 value) {
  if (property == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kAddWide.invalid);
  }
  // Here the kind must be exactly 6. A property of kinds 1 to 4 is refused even when the number
  // would fit into 32 bits.
  if (property->valueKind != kHeyValueWide) return Record(accessor_, kErrArgument, kAddWide.kind);
  if (int32_t status = TestValue(property, value)) return status;
  PropertyValue* number = HeyNewNumberValue(kHeyValueWide, static_cast<uint32_t>(value),
                                            static_cast<uint32_t>(value >> 32));
  if (number == nullptr) return Record(accessor_, kErrMemory, kAddWide.memoryOrNotFound);
  property->PutFirst(number);
  property->changed = 1;
  return 0;
}

int32_t PropertyList::RemoveMultiValue(Property* property, const char* value) {
  if (property == nullptr || value == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kRemoveText.invalid);
  }
  if (property->valueKind != kHeyValueText) {
    return Record(accessor_, kErrArgument, kRemoveText.kind);
  }
  for (PropertyValue* v = property->values; v != nullptr; v = v->next) {
    if (v->valueKind == kHeyValueText && SameText(v->text, value)) {
      // RemoveValue frees `v`, so the loop must end here and cannot step on to `v->next`. Of
      // several equal texts, one call removes only the first.
      property->RemoveValue(v);
      property->changed = 1;
      return 0;
    }
  }
  return Record(accessor_, kErrArgument, kRemoveText.memoryOrNotFound);
}

int32_t PropertyList::RemoveMultiValue(Property* property, uint32_t value) {
  if (property == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kRemoveUnsigned.invalid);
  }
  if (!IsNumberKind(property->valueKind)) {
    return Record(accessor_, kErrArgument, kRemoveUnsigned.kind);
  }
  for (PropertyValue* v = property->values; v != nullptr; v = v->next) {
    // The kind of the value itself is checked too, because `number` shares its storage with the
    // text pointer and means only the low half in a 64-bit value.
    if (IsNumberKind(v->valueKind) && v->number == value) {
      property->RemoveValue(v);
      property->changed = 1;
      return 0;
    }
  }
  return Record(accessor_, kErrArgument, kRemoveUnsigned.memoryOrNotFound);
}

int32_t PropertyList::RemoveMultiValue(Property* property, nuint64 value) {
  if (property == nullptr || property->multiValued == 0) {
    return Record(accessor_, kErrArgument, kRemoveWide.invalid);
  }
  if (property->valueKind != kHeyValueWide) {
    return Record(accessor_, kErrArgument, kRemoveWide.kind);
  }
  const auto low = static_cast<uint32_t>(value);
  const auto high = static_cast<uint32_t>(value >> 32);
  for (PropertyValue* v = property->values; v != nullptr; v = v->next) {
    // Both halves have to match: 0x0000000100000005 and 5 share the low half 5 but differ in the
    // high half, 1 against 0.
    if (v->valueKind == kHeyValueWide && v->number == low && v->high == high) {
      property->RemoveValue(v);
      property->changed = 1;
      return 0;
    }
  }
  return Record(accessor_, kErrArgument, kRemoveWide.memoryOrNotFound);
}

int32_t PropertyList::GetPropertyCount() const {
  int32_t count = 0;
  for (const Property* p = first_; p != nullptr; p = p->next) ++count;
  return count;
}

Property* PropertyList::GetProperty(int32_t index) const {
  if (index < 0) return nullptr;
  Property* p = first_;
  // Index 2 steps twice and yields the third property. An index at or past the end runs into the
  // null that ends the list.
  for (; p != nullptr && index > 0; --index) p = p->next;
  return p;
}

Property* PropertyList::GetProperty(const char* name) const {
  if (name == nullptr) return nullptr;
  for (Property* p = first_; p != nullptr; p = p->next) {
    // Properties without a name are passed over. If two share a name, the one nearer the front of
    // the list is returned.
    if (p->name != nullptr && SameText(p->name, name)) return p;
  }
  return nullptr;
}

int32_t PropertyList::GetMultiValueCount(const Property* property) const {
  return property == nullptr ? 0 : property->GetValueCount();
}

PropertyValue* PropertyList::GetMultiValue(const Property* property, int32_t index) const {
  return property == nullptr ? nullptr : property->GetValue(index);
}
