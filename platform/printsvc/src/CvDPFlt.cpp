/*
 * Builds a filter step by step as a flat list of items, each either a delimiter or a match made
 * from an attribute set. The list hangs on a filter reference of the session, and the append calls
 * add to its end, so call order is the order of the expression. Nothing checks the sequence as a
 * whole while it grows: FilterOf parses it when the filter is used, and FilterMatches further
 * requires that it reduce to a plain conjunction.
 */
#include "printsvc/CvDPFlt.h"

#include <memory>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "FilterObjects.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "Session.h"
#include "WorldValues.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {

namespace {

struct FilterData {
  std::vector<FilterItem> items;
};

// Finds the item list behind a filter reference, or returns null with *status set. The kind has to
// be checked before the cast, because data is untyped and references of other kinds keep other
// things there.
FilterData* LiveFilter(AccessorRef_T accessor, CvDPRef_T ref, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPRef* live = session->Refs().Find(ref);
  if (live == nullptr || live->kind != kCvDPRefFilter) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  return static_cast<FilterData*>(live->data.get());
}

}  // namespace

uint32_t FilterOf(AccessorRef_T accessor, CvDPRef_T filter, FilterExpression* out) {
  CvDPStatus status = 0;
  FilterData* data = LiveFilter(accessor, filter, &status);
  // Callers of this function expect an error word rather than a status, so the status from
  // LiveFilter is dropped and each lookup failure becomes kCvDPErrBadReference.
  if (data == nullptr) return kCvDPErrBadReference;
  return FilterExpression::Parse(data->items, out);
}

uint32_t FilterMatches(AccessorRef_T accessor, CvDPRef_T filter, std::vector<JobMatch>* out) {
  FilterExpression expression;
  if (uint32_t word = FilterOf(accessor, filter, &expression)) return word;
  // A filter can parse correctly and still be refused here, when AsConjunction cannot express it
  // as a list of matches.
  return expression.AsConjunction(out) ? 0 : kCvDPErrBadFilter;
}

}  // namespace vesk::printsvc

using namespace vesk::printsvc;

CvDPStatus CvDPFltCreateRef(AccessorRef_T accessor, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPFltCreateRef", "");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  CvDPRef proto;
  proto.kind = kCvDPRefFilter;
  proto.generation = vesk::WorldGeneration();
  // The new filter starts with an empty item list, owned by the reference through its shared
  // pointer.
  proto.data = std::make_shared<FilterData>();
  *out = NewRef(*session, std::move(proto));
  return 0;
}

CvDPStatus CvDPFltDestroyRef(AccessorRef_T accessor, CvDPRef_T* filter) {
  CVDP_ENTER(accessor, "CvDPFltDestroyRef", filter ? RefArg(*filter) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (filter == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Destroying a null reference succeeds, and since *filter is set to null below, a second call
  // through the same variable does nothing.
  if (*filter == nullptr) return 0;
  CvDPRef* live = session->Refs().Find(*filter);
  if (live == nullptr || live->kind != kCvDPRefFilter) {
    return CVDP_FAIL(accessor, kCvDPErrBadReference);
  }
  ReleaseRef(*session, *filter);
  *filter = nullptr;
  return 0;
}

CvDPStatus CvDPFltAppendDelimiter(AccessorRef_T accessor, CvDPRef_T filter, uint32_t delimiter) {
  CVDP_ENTER(accessor, "CvDPFltAppendDelimiter", Cat(RefArg(filter), " ", Num(delimiter)));
  CvDPStatus status = 0;
  FilterData* data = LiveFilter(accessor, filter, &status);
  if (data == nullptr) return status;
  // Only the value itself is checked here. An unbalanced or misplaced delimiter is still appended
  // and is left for the parse in FilterOf.
  const bool known = delimiter == kCvDPFltAnd || delimiter == kCvDPFltOr ||
                     (delimiter >= kCvDPFltOpen && delimiter <= kCvDPFltEnd);
  if (!known) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  FilterItem item;
  item.delimiter = delimiter;
  data->items.push_back(std::move(item));
  return 0;
}

CvDPStatus CvDPFltAppendAttrSetMatch(AccessorRef_T accessor, CvDPRef_T filter, CvDPASRef_T set,
                                     uint32_t matchOperator) {
  CVDP_ENTER(accessor, "CvDPFltAppendAttrSetMatch",
             Cat(RefArg(filter), " set=", RefArg(set), " op=", Num(matchOperator)));
  CvDPStatus status = 0;
  FilterData* data = LiveFilter(accessor, filter, &status);
  if (data == nullptr) return status;
  Session* session = SessionOf(accessor);
  CvDPAttrSet* s = session->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (matchOperator != kCvDPFltMatchEqual && matchOperator != kCvDPFltMatchAtLeast &&
      matchOperator != kCvDPFltMatchAnyOf) {
    return CVDP_FAIL(accessor, kCvDPErrBadOperation);
  }
  if (s->attributes.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // The item stays local until each attribute has been converted. If the third of three attributes
  // fails, neither the filter nor the caller's set has changed.
  FilterItem item;
  item.match.matchOperator = matchOperator;
  for (const auto& attribute : s->attributes) {
    // An attribute without values gives nothing to compare with, so it fails the whole call
    // instead of being skipped.
    if (attribute->values.empty()) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
    JobMatch match;
    match.attribute = ToDotted(attribute->oid);
    for (const auto& node : attribute->values) {
      vesk::Value v;
      if (uint32_t word = ToWorldValue(node->value, &v, session)) return CVDP_FAIL(accessor, word);
      match.values.push_back(std::move(v));
    }
    item.match.attributes.push_back(std::move(match));
  }
  data->items.push_back(std::move(item));
  // The set starts over for the next match.
  while (!s->attributes.empty()) s->Remove(s->attributes.back()->oid);
  return 0;
}
