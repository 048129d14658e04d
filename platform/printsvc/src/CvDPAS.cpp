/*
 * Offers attribute sets to clients as handles owned by the accessor's session. A call passes the
 * gate, turns its handle into a live set, checks the identifier and then works on the set, so a
 * refused argument changes nothing in it. Reading goes through a cursor that points straight into
 * the set: it is placed on an attribute's first value and then moved on value by value. The two
 * listing calls look everything up again before each callback, because the callback may change or
 * release the set.
 */
#include "printsvc/CvDPAS.h"

#include <algorithm>
#include <string>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "Listing.h"
#include "Session.h"
#include "ValueOps.h"
#include "printsvc/CvDPErrors.h"

using namespace vesk::printsvc;

namespace {

// The upper bound protects Add, which copies `length` elements into an array of fixed size. A zero
// length is refused as well.
bool ValidOid(const CvDPOid* oid) {
  return oid != nullptr && oid->length > 0 && oid->length <= sizeof oid->arcs;
}

// The set behind `set` when both it and the accessor are live; else records the failure.
CvDPAttrSet* LiveSet(AccessorRef_T accessor, CvDPASRef_T set, CvDPStatus* status) {
  // Without a session the error word is only returned, not written to the accessor's record.
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPAttrSet* s = session->Sets().Find(set);
  if (s == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrBadArgument);
  return s;
}

// The attribute of a live set that a call works on; records the failure (a bad argument,
// or kCvDPErrAttributeAbsent) and gives null otherwise.
SetAttribute* LiveAttribute(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                            CvDPAttrSet** owner, CvDPStatus* status) {
  // `*owner` is also set when the attribute is absent, but not when the set or the identifier is
  // bad, so callers test the returned pointer and not the owner.
  CvDPAttrSet* s = LiveSet(accessor, set, status);
  if (s == nullptr) return nullptr;
  if (!ValidOid(attribute)) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadArgument);
    return nullptr;
  }
  SetAttribute* a = s->Find(*attribute);
  if (a == nullptr) *status = CVDP_FAIL(accessor, kCvDPErrAttributeAbsent);
  *owner = s;
  return a;
}

// Checked before Add, so an operation word outside these five never gets into a set through
// CvDPASAddAttribute.
bool Known(uint32_t operation) {
  return operation == kCvDPASOpDefault || operation == kCvDPASOpSetValues ||
         operation == kCvDPASOpAddValues || operation == kCvDPASOpRemoveValues ||
         operation == kCvDPASOpRemoveAttribute;
}

// The cursor gets pointers into the set, not copies, so it is good only while the attribute stays
// there. Adding more attributes or values does not disturb it, as each is allocated on its own.
// With two values, indexes 0 and 1 give their values and index 2 gives the set's `empty` value; an
// attribute without values gives `empty` at once.
void PlaceCursor(CvDPAttrSet& set, SetAttribute& a, size_t valueIndex, CvDPASAVPStruct* avp) {
  avp->attributeId = &a.oid;
  avp->position = &a;
  avp->value = valueIndex < a.values.size() ? &a.values[valueIndex]->value : &set.empty;
}

// A null attributeId is what makes CvDPASNextAttrValue refuse the cursor.
void ClearCursor(CvDPASAVPStruct* avp) {
  avp->attributeId = nullptr;
  avp->value = nullptr;
  avp->position = nullptr;
}

}  // namespace

CvDPStatus CvDPASCreateRef(AccessorRef_T accessor, int32_t size, CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPASCreateRef", Cat("size=", Num(size)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  auto set = std::make_unique<CvDPAttrSet>(session);
  // The size is only a hint for the first allocation: zero or a negative number reserves nothing,
  // and the set grows past it freely.
  if (size > 0) set->attributes.reserve(static_cast<size_t>(size));
  *out = session->Sets().Add(std::move(set));
  return 0;
}

CvDPStatus CvDPASCreateRefBasedOnSet(AccessorRef_T accessor, CvDPASRef_T source,
                                     CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPASCreateRefBasedOnSet", RefArg(source));
  CvDPStatus status = 0;
  CvDPAttrSet* src = LiveSet(accessor, source, &status);
  if (src == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // The copy is tied to the source's session, which holds it and later clears its payloads.
  auto copy = std::make_unique<CvDPAttrSet>(src->session);
  // On failure the half-filled copy is destroyed here with its values, and `*out` is left as it
  // was.
  if (uint32_t word = copy->CopyFrom(*src)) return CVDP_FAIL(accessor, word);
  *out = src->session->Sets().Add(std::move(copy));
  return 0;
}

CvDPStatus CvDPASReleaseRef(AccessorRef_T accessor, CvDPASRef_T* set) {
  CVDP_ENTER(accessor, "CvDPASReleaseRef", set ? RefArg(*set) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (set == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Releasing a null handle succeeds. Since a successful release nulls the caller's handle, a
  // second release through the same variable does no harm.
  if (*set == nullptr) return 0;
  if (session->Sets().Take(*set) == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *set = nullptr;
  return 0;
}

CvDPStatus CvDPASDestroyRef(AccessorRef_T accessor, CvDPASRef_T* set) {
  // Hands the whole call on, so the call log and the fault injector see the name CvDPASReleaseRef
  // here.
  return CvDPASReleaseRef(accessor, set);
}

CvDPStatus CvDPASAddAttribute(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                              uint32_t operation) {
  CVDP_ENTER(accessor, "CvDPASAddAttribute",
             Cat(OidArg(attribute), " op=", Num(operation)));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (!ValidOid(attribute)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (!Known(operation)) return CVDP_FAIL(accessor, kCvDPErrBadOperation);
  s->Add(*attribute, operation);
  return 0;
}

CvDPStatus CvDPASAddAttrValue(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                              const CvDPAttributeValue* value) {
  CVDP_ENTER(accessor, "CvDPASAddAttrValue",
             Cat(OidArg(attribute), " type=", value ? Num(value->type) : "null"));
  // Tested ahead of the handle, so a null value is reported as a bad argument even when the
  // attribute is absent too.
  if (value == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPStatus status = 0;
  CvDPAttrSet* s = nullptr;
  SetAttribute* a = LiveAttribute(accessor, set, attribute, &s, &status);
  if (a == nullptr) return status;
  // An empty value carries nothing to write.
  if (value->type == 0) return CVDP_FAIL(accessor, kCvDPErrUnknownType);
  // `value` may itself lie in this set: it is copied before the list grows, and growing moves only
  // the pointers to the nodes.
  if (uint32_t word = s->AddValue(*a, *value)) return CVDP_FAIL(accessor, word);
  return 0;
}

// Replaces the first value that has the old value's type and an equal payload; later duplicates
// stay. With values 5, 7, 5, changing 5 to 9 gives 9, 7, 5. The new value may have another type.
// The node itself is kept, so its position holds and a cursor on it shows the new value.
CvDPStatus CvDPASModifyAttrValue(AccessorRef_T accessor, CvDPASRef_T set,
                                 const CvDPOid* attribute, const CvDPAttributeValue* oldValue,
                                 const CvDPAttributeValue* newValue) {
  CVDP_ENTER(accessor, "CvDPASModifyAttrValue", OidArg(attribute));
  if (oldValue == nullptr || newValue == nullptr || newValue->type == 0) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  CvDPStatus status = 0;
  CvDPAttrSet* s = nullptr;
  SetAttribute* a = LiveAttribute(accessor, set, attribute, &s, &status);
  if (a == nullptr) return status;
  for (auto& node : a->values) {
    // ComparePayload takes one type for both sides, so values of another type must be skipped
    // before it is called.
    if (node->value.type != oldValue->type) continue;
    uint32_t error = 0;
    int32_t c = ComparePayload(oldValue->type, PayloadOf(&node->value), PayloadOf(oldValue),
                               &error);
    // A comparison that fails ends the call with nothing changed, rather than counting as a
    // mismatch.
    if (error != 0) return CVDP_FAIL(accessor, error);
    if (c != 0) continue;
    // Copy first, so a refused new value leaves the old one in place.
    CvDPAttributeValue copy{};
    if (uint32_t word = CopyValue(s->session, *newValue, &copy)) return CVDP_FAIL(accessor, word);
    ClearValue(s->session, &node->value);
    // This plain assignment hands the copied payload to the node, so `copy` must not be cleared
    // afterwards.
    node->value = copy;
    return 0;
  }
  return CVDP_FAIL(accessor, kCvDPErrNoValue);
}

CvDPStatus CvDPASRemoveAttribute(AccessorRef_T accessor, CvDPASRef_T set,
                                 const CvDPOid* attribute) {
  CVDP_ENTER(accessor, "CvDPASRemoveAttribute", OidArg(attribute));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (!ValidOid(attribute)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (!s->Remove(*attribute)) return CVDP_FAIL(accessor, kCvDPErrAttributeAbsent);
  return 0;
}

CvDPStatus CvDPASSetAVPByAttributeId(AccessorRef_T accessor, CvDPASRef_T set,
                                     const CvDPOid* attribute, CvDPASAVPStruct* avp) {
  CVDP_ENTER(accessor, "CvDPASSetAVPByAttributeId", OidArg(attribute));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (!ValidOid(attribute) || avp == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  SetAttribute* a = s->Find(*attribute);
  if (a == nullptr) {
    // Emptied so that the caller cannot go on with an earlier position. The failures above leave
    // the cursor as it was.
    ClearCursor(avp);
    return CVDP_FAIL(accessor, kCvDPErrAttributeAbsent);
  }
  // An attribute without values still succeeds here: the cursor shows `empty`, whose type is 0.
  PlaceCursor(*s, *a, 0, avp);
  return 0;
}

// Steps the cursor within one attribute and never on to the next attribute. With two values, the
// first call moves from index 0 to 1 and succeeds; the second moves to `empty` and returns
// kCvDPErrNoValue, which is how a walk ends.
CvDPStatus CvDPASNextAttrValue(AccessorRef_T accessor, CvDPASRef_T set, CvDPASAVPStruct* avp) {
  CVDP_ENTER(accessor, "CvDPASNextAttrValue", RefArg(set));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (avp == nullptr || avp->attributeId == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The cursor must be one this set placed: its attribute is still in the set.
  SetAttribute* a = s->Find(*avp->attributeId);
  if (a == nullptr || a != avp->position) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // A cursor already past the last value stays there and gives the same answer again. This test
  // must come before the cast below, since `empty` is not part of a ValueNode.
  if (avp->value == &s->empty) return CVDP_FAIL(accessor, kCvDPErrNoValue);
  auto* node = reinterpret_cast<ValueNode*>(avp->value);
  // The node has to sit in this attribute's list at the index it carries, otherwise stepping from
  // that index would be meaningless.
  if (node == nullptr || node->index >= a->values.size() || a->values[node->index].get() != node) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  PlaceCursor(*s, *a, node->index + 1, avp);
  if (avp->value == &s->empty) return CVDP_FAIL(accessor, kCvDPErrNoValue);
  return 0;
}

CvDPStatus CvDPASGetAttrInfo(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                             uint32_t* operation, uint32_t* valueCount) {
  CVDP_ENTER(accessor, "CvDPASGetAttrInfo", OidArg(attribute));
  CvDPStatus status = 0;
  CvDPAttrSet* s = nullptr;
  SetAttribute* a = LiveAttribute(accessor, set, attribute, &s, &status);
  if (a == nullptr) return status;
  // Either output may be null when the caller wants only the other.
  if (operation != nullptr) *operation = a->operation;
  if (valueCount != nullptr) *valueCount = static_cast<uint32_t>(a->values.size());
  return 0;
}

CvDPStatus CvDPASGetCount(AccessorRef_T accessor, CvDPASRef_T set, uint32_t* count) {
  CVDP_ENTER(accessor, "CvDPASGetCount", RefArg(set));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  if (count == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  *count = static_cast<uint32_t>(s->attributes.size());
  return 0;
}

CvDPStatus CvDPASListAttributes(AccessorRef_T accessor, CvDPASRef_T set,
                                CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPASListAttributes", RefArg(set));
  CvDPStatus status = 0;
  CvDPAttrSet* s = LiveSet(accessor, set, &status);
  if (s == nullptr) return status;
  Session* session = s->session;
  // Walk a copy of the identifiers: an attribute that the callback removed is skipped
  // instead of being read after it was freed, and so is the rest when it released the set.
  std::vector<CvDPOid> oids;
  oids.reserve(s->attributes.size());
  for (const auto& a : s->attributes) oids.push_back(a->oid);
  // One cursor serves the whole listing and is placed anew for each item, so a callback must copy
  // what it wants to keep.
  CvDPASAVPStruct cursor{};
  return RunListing(
      accessor, static_cast<uint32_t>(oids.size()),
      [&](uint32_t i) -> void* {
        // This test has to come first: once the callback has released the set, `s` may not be
        // touched. The session is held in its own variable for the same reason.
        if (!session->Sets().Contains(set)) return nullptr;
        // Attributes that the callback adds are not visited, because the identifiers were gathered
        // before the first callback.
        SetAttribute* a = s->Find(oids[i]);
        if (a == nullptr) return nullptr;
        PlaceCursor(*s, *a, 0, &cursor);
        return &cursor;
      },
      callback, context);
}

CvDPStatus CvDPASListAttrValues(AccessorRef_T accessor, CvDPASRef_T set,
                                const CvDPOid* attribute, CvDPListCallback_T callback,
                                void* context) {
  CVDP_ENTER(accessor, "CvDPASListAttrValues", OidArg(attribute));
  CvDPStatus status = 0;
  CvDPAttrSet* s = nullptr;
  SetAttribute* a = LiveAttribute(accessor, set, attribute, &s, &status);
  if (a == nullptr) return status;
  Session* session = s->session;
  // A copy, because both `a` and the caller's identifier may lie in an attribute that the callback
  // removes.
  const CvDPOid oid = a->oid;
  return RunListing(
      accessor, static_cast<uint32_t>(a->values.size()),
      [&](uint32_t i) -> void* {
        if (!session->Sets().Contains(set)) return nullptr;
        SetAttribute* now = s->Find(oid);
        // The count was fixed at the start, but the list can be shorter by now. If the callback
        // removes an attribute with three values and adds it again with one, indexes 1 and 2 end
        // here.
        if (now == nullptr || i >= now->values.size()) return nullptr;
        return &now->values[i]->value;
      },
      callback, context);
}
