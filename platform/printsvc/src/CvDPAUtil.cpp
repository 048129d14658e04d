/*
 * Copies, frees and compares attribute values and bare payloads for clients, outside of any set.
 * Copies belong to the caller and go back through the matching free call, under an accessor whose
 * session can clear them. Outputs are written only on success, so a failed call leaves the
 * caller's variable alone.
 */
#include "printsvc/CvDPAUtil.h"

#include <string>

#include "CallGate.h"
#include "Session.h"
#include "ValueOps.h"
#include "printsvc/CvDPErrors.h"

using namespace vesk::printsvc;

CvDPStatus CvDPAUtilDupDataType(AccessorRef_T accessor, uint32_t dataType, const void* source,
                                void** copy) {
  CVDP_ENTER(accessor, "CvDPAUtilDupDataType", Cat("type=", Num(dataType)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (source == nullptr || copy == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Allocating the record also tests the type: one that has no payload record gives null.
  void* record = NewPayloadRecord(dataType);
  if (record == nullptr) return CVDP_FAIL(accessor, kCvDPErrUnknownType);
  if (uint32_t word = CopyPayload(session, dataType, source, record)) {
    // `*copy` has not been set yet, so the record would leak if it were not freed here.
    FreePayloadRecord(dataType, record);
    return CVDP_FAIL(accessor, word);
  }
  *copy = record;
  return 0;
}

// The type must be the one the payload was made with, since it decides how the record is cleared
// and freed. The caller's pointer is nulled, so freeing twice through it does nothing.
CvDPStatus CvDPAUtilFreeDataType(AccessorRef_T accessor, uint32_t dataType, void** payload) {
  CVDP_ENTER(accessor, "CvDPAUtilFreeDataType", Cat("type=", Num(dataType)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (payload == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // Comes before the type check, so a null payload succeeds whatever the type number is.
  if (*payload == nullptr) return 0;
  if (ShapeOf(dataType) == Shape::Unknown || ShapeOf(dataType) == Shape::Empty) {
    return CVDP_FAIL(accessor, kCvDPErrUnknownType);
  }
  // What the record points to is released first, while the record can still be read.
  ClearPayload(session, dataType, *payload);
  FreePayloadRecord(dataType, *payload);
  *payload = nullptr;
  return 0;
}

CvDPStatus CvDPAUtilCompareDataType(AccessorRef_T accessor, uint32_t dataType, const void* a,
                                    const void* b, int32_t* result) {
  CVDP_ENTER(accessor, "CvDPAUtilCompareDataType", Cat("type=", Num(dataType)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (a == nullptr || b == nullptr || result == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // The error has its own variable because the returned number is the comparison result and cannot
  // signal failure as well.
  uint32_t error = 0;
  int32_t c = ComparePayload(dataType, a, b, &error);
  if (error != 0) return CVDP_FAIL(accessor, error);
  *result = c;
  return 0;
}

CvDPStatus CvDPAUtilDupValue(AccessorRef_T accessor, const CvDPAttributeValue* source,
                             CvDPAttributeValue** copy) {
  CVDP_ENTER(accessor, "CvDPAUtilDupValue", source ? Cat("type=", Num(source->type)) : "");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (source == nullptr || copy == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  auto* value = new CvDPAttributeValue{};
  if (uint32_t word = CopyValue(session, *source, value)) {
    delete value;
    return CVDP_FAIL(accessor, word);
  }
  *copy = value;
  return 0;
}

// Takes only values made by CvDPAUtilDupValue. A value reached through a set's cursor lies inside
// a node the set owns and must not be deleted here.
CvDPStatus CvDPAUtilFreeValue(AccessorRef_T accessor, CvDPAttributeValue** value) {
  CVDP_ENTER(accessor, "CvDPAUtilFreeValue", value ? RefArg(*value) : "null");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (value == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (*value == nullptr) return 0;
  ClearValue(session, *value);
  delete *value;
  *value = nullptr;
  return 0;
}

CvDPStatus CvDPAUtilCompareValue(AccessorRef_T accessor, const CvDPAttributeValue* a,
                                 const CvDPAttributeValue* b, int32_t* result) {
  CVDP_ENTER(accessor, "CvDPAUtilCompareValue", "");
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (a == nullptr || b == nullptr || result == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  // Values of different types are ordered by type number without reading their payloads: type 2
  // against type 5 gives -1, the reverse gives 1.
  if (a->type != b->type) {
    *result = a->type < b->type ? -1 : 1;
    return 0;
  }
  uint32_t error = 0;
  int32_t c = ComparePayload(a->type, PayloadOf(a), PayloadOf(b), &error);
  if (error != 0) return CVDP_FAIL(accessor, error);
  *result = c;
  return 0;
}
