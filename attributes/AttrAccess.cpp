/*
 * Reads and writes single attribute values by two routes: typed values through the print service,
 * and raw values by attribute name through the directory client. On the print-service route, a
 * read asks for a set holding one identifier, points a cursor at that attribute and hands its
 * value to StoreValue, while a change builds a one-value set and submits it. The directory route
 * fills a request buffer step by step, sends it and, for a read, takes the result buffer apart in
 * order. Handles opened along the way sit in a local HeldHandles, so an early return needs no
 * cleanup of its own.
 */
#include "attributes/AttrAccess.h"

#include <cstring>
#include <limits>
#include <string_view>

#include "attributes/HeldHandles.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDSBuffers.h"
#include "directory/CvDSObjects.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPPrt.h"

namespace {

constexpr uint32_t kRequestSize = 4096;

// Stores `bytes` bytes from `from` when they fit.
bool Store(void* out, size_t outSize, const void* from, size_t bytes) {
  // Refuses before copying, so a value that is too large leaves the storage as it was instead of
  // cut short.
  if (bytes > outSize) return false;
  std::memcpy(out, from, bytes);
  return true;
}

// A text of a value in local characters, terminator included; nothing for an empty text.
int32_t StoreText(AccessorRef_T accessor, const CvDPText& text, void* out, size_t outSize) {
  // `size` counts bytes, so fewer than 4 leaves no room for a character plus terminator. An empty
  // text succeeds without touching `out`; a caller that must tell it apart from a stored text has
  // to preset the storage.
  if (text.size < 2 * sizeof(char16_t) || text.text == nullptr || text.text[0] == 0) return 0;
  char* local = nullptr;
  // The converter takes a count of 16-bit units, not bytes: a text of size 10 is passed as 5.
  int32_t status = HeyUnicodeToLocalN(accessor, text.text,
                                      static_cast<int32_t>(text.size / sizeof(char16_t)), &local);
  // The fit is tested on the converted text, whose byte length can differ from the Unicode one.
  // Four single-byte characters need an `outSize` of at least 5.
  if (status == 0 && !Store(out, outSize, local, std::strlen(local) + 1)) status = -1;
  HeySetString(&local, nullptr);
  return status;
}

// A new copy of `count` bytes (null for none); false when it could not be made.
bool CopyBytes(const uint8_t* from, uint32_t count, uint8_t** copy) {
  *copy = nullptr;
  if (count == 0 || from == nullptr) return true;
  *copy = static_cast<uint8_t*>(HeyMallocChecked(count));
  if (*copy == nullptr) return false;
  std::memcpy(*copy, from, count);
  return true;
}

// Picks the payload member by type code. Each case writes `out` as its last step, so a failure
// leaves the storage untouched.
int32_t StoreValue(AccessorRef_T accessor, const CvDPAttributeValue& value, void* out,
                   size_t outSize) {
  switch (value.type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      return StoreText(accessor, value.text, out, outSize);
    case 90:
      // The other form holds an identifier, which has no text to store here.
      if (value.nameOrOid.kind != kCvDPNameOrOidName) return -1;
      return StoreText(accessor, value.nameOrOid.name, out, outSize);
    case 34:
      return Store(out, outSize, &value.integer, sizeof value.integer) ? 0 : -1;
    case 36: {
      if (value.oid.oid == nullptr) return -1;
      // The record is a tag byte, a length byte and then `length` bytes, so a length of 3 copies 5
      // bytes.
      return Store(out, outSize, value.oid.oid, value.oid.oid->length + 2u) ? 0 : -1;
    }
    case 56: {
      // The size is tested before the bytes are copied; a refusal after the allocation would have
      // to free the copy first.
      if (outSize < sizeof(CvDPOctetString)) return -1;
      // The caller gets its own bytes because the attribute set the value came from is released
      // when the read returns.
      CvDPOctetString copy{value.octets.length, nullptr};
      if (!CopyBytes(value.octets.bytes, copy.length, &copy.bytes)) return -1;
      std::memcpy(out, &copy, sizeof copy);
      return 0;
    }
    case 91: {
      // The library carries this payload as a word, a count and a pointer to the bytes.
      VeskWordOctets in{};
      std::memcpy(&in, &value.text, sizeof in);
      if (outSize < sizeof(VeskWordOctets)) return -1;
      VeskWordOctets copy{in.word, in.count, nullptr};
      if (!CopyBytes(in.bytes, in.count, &copy.bytes)) return -1;
      std::memcpy(out, &copy, sizeof copy);
      return 0;
    }
    case kCvDPTypeQualifiedName:
      // Other kinds carry no text to return, which counts as success with nothing stored, as with
      // an empty text.
      if (value.qualifiedName.kind != 1 && value.qualifiedName.kind != 2) return 0;
      return StoreText(accessor, value.qualifiedName.first, out, outSize);
    default:
      return -1;
  }
}

}  // namespace

int32_t VeskModifyAttr(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                       const CvDPAttributeValue* value, CvDPRef_T printer,
                       uint32_t modifyOperator) {
  HeldHandles held(accessor);
  if (CvDPStatus status = CvDPASCreateRef(accessor, 1, &held.set)) return status;
  // The attribute has to be in the set before a value can be added under its identifier.
  if (CvDPStatus status = CvDPASAddAttribute(accessor, held.set, oid, kCvDPASOpDefault)) {
    return status;
  }
  if (CvDPStatus status = CvDPASAddAttrValue(accessor, held.set, oid, value)) return status;
  // With a printer reference `objectName` is not used; without one the name is opened as a printer
  // object, whatever the caller had in mind.
  if (printer != nullptr) return CvDPPrtModifyAttrs(accessor, printer, held.set, modifyOperator);
  if (int32_t status = held.OpenNameService(objectName, kCvDPNSrvPrinter)) return status;
  return CvDPNSrvModifyAttrs(accessor, held.nameService, held.set, modifyOperator);
}

int32_t VeskGetAttrBounded(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                           void* out, size_t outSize, CvDPRef_T printer, uint32_t objectType) {
  if (out == nullptr) return -1;
  HeldHandles held(accessor);
  const CvDPOid* wanted[] = {oid};
  if (CvDPStatus status = held.MakeOidSet(wanted)) return status;
  if (printer != nullptr) {
    if (CvDPStatus status = CvDPPrtGetAttributeSet(accessor, printer, held.oids, &held.set)) {
      return status;
    }
  } else {
    if (int32_t status = held.OpenNameService(objectName, objectType)) return status;
    if (CvDPStatus status =
            CvDPNSrvObjGetAttributeSet(accessor, held.nameService, held.oids, &held.set)) {
      return status;
    }
  }
  CvDPASAVPStruct cursor{};
  // A failed lookup, a missing value and a value of the empty type all come back as -1, so callers
  // cannot tell them apart.
  if (CvDPASSetAVPByAttributeId(accessor, held.set, oid, &cursor) != 0 ||
      cursor.value == nullptr || cursor.value->type == kCvDPTypeEmpty) {
    return -1;
  }
  // The value is converted before `held` goes out of scope, while the attribute set is still open.
  return StoreValue(accessor, *cursor.value, out, outSize);
}

int32_t VeskGetAttr(AccessorRef_T accessor, const char* objectName, const CvDPOid* oid,
                    void* out, CvDPRef_T printer, uint32_t objectType) {
  // With the largest possible size the fit tests cannot refuse anything, so no overrun of `out` is
  // detected on this path.
  return VeskGetAttrBounded(accessor, objectName, oid, out, std::numeric_limits<size_t>::max(),
                            printer, objectType);
}

int32_t GetDSObjectAttrVal(AccessorRef_T accessor, CvDSContext_T context, const char* objectName,
                           const char16_t* attrName, void* out, uint32_t outSize) {
  if (attrName == nullptr || out == nullptr) return 0;
  // Clears at most one 16-bit unit, enough to make a text read as empty. The rest of the buffer
  // keeps its old content, so other layouts must not be read after a failure.
  if (outSize > 0) std::memset(out, 0, outSize < sizeof(char16_t) ? outSize : sizeof(char16_t));
  HeldHandles held(accessor);
  if (CvDSAllocBuf(kRequestSize, &held.request) != 0 ||
      CvDSAllocBuf(kRequestSize, &held.result) != 0 ||
      CvDSInitBuf(context, kCvDSOpRead, held.request) != 0 ||
      CvDSPutAttrName(context, held.request, attrName) != 0 ||
      held.ToUnicode(objectName) != 0) {
    return -1;
  }
  CvDSIteration_T iteration = kCvDSNoIteration;
  if (int32_t status = CvDSRead(context, held.unicode, kCvDSInfoNamesAndValues, 0, held.request,
                                &iteration, held.result)) {
    return status;
  }
  // One attribute was asked for: whatever of it did not fit is not wanted.
  CvDSCloseIteration(context, iteration, kCvDSOpRead);
  uint32_t count = 0;
  if (int32_t status = CvDSGetAttrCount(context, held.result, &count)) return status;
  char16_t returned[kCvDSMaxAttrNameChars + 1] = {};
  uint32_t values = 0;
  uint32_t syntax = 0;
  // The name comes out before the value and also delivers the syntax, which both the size
  // calculation and the value call below need.
  if (int32_t status = CvDSGetAttrName(context, held.result, returned, &values, &syntax)) {
    return status;
  }
  if (count == 0 || std::u16string_view(returned) != attrName) return -1;
  uint32_t size = 0;
  if (int32_t status = CvDSComputeAttrValSize(context, held.result, syntax, &size)) return status;
  // CvDSGetAttrVal's own result is not relied on for the fit: the computed size must be within
  // `outSize` before it may write.
  if (size > outSize) return -1;
  if (int32_t status = CvDSGetAttrVal(context, held.result, syntax, out, outSize)) {
    // A failed call may have written part of the value, so the start is emptied again.
    std::memset(out, 0, outSize < sizeof(char16_t) ? outSize : sizeof(char16_t));
    return status;
  }
  return 0;
}

namespace {

// Adds `value` to a prepared change and sends the request; nothing to send without one.
int32_t SendWithValue(CvDSContext_T context, const char16_t* name, CvDSBuf_T request,
                      const void* value, uint32_t syntax) {
  if (value == nullptr) return 0;
  if (CvDSPutAttrVal(context, request, syntax, value) != 0) return -1;
  CvDSIteration_T iteration = kCvDSNoIteration;
  return CvDSModifyObject(context, name, &iteration, 0, request);
}

// One request: optionally remove the attribute, then add it with `value` (when given).
int32_t ReplaceAttribute(CvDSContext_T context, const char16_t* name, CvDSBuf_T request,
                         const char16_t* attrName, const void* value, uint32_t syntax,
                         bool removeFirst) {
  // Starting the buffer afresh lets SetDSAttrVal call this twice with the same one; the second
  // request must not still contain the removal from the first.
  if (CvDSInitBuf(context, kCvDSOpModify, request) != 0) return -1;
  if (removeFirst &&
      CvDSPutChange(context, request, kCvDSChangeRemoveAttribute, attrName) != 0) {
    return -1;
  }
  if (value == nullptr) {
    // With neither a removal nor a value there is no change to send. With a removal alone, the
    // request goes out and deletes the attribute.
    if (!removeFirst) return 0;
  } else if (CvDSPutChange(context, request, kCvDSChangeAddAttribute, attrName) != 0 ||
             CvDSPutAttrVal(context, request, syntax, value) != 0) {
    return -1;
  }
  CvDSIteration_T iteration = kCvDSNoIteration;
  return CvDSModifyObject(context, name, &iteration, 0, request);
}

}  // namespace

int32_t SetDSAttrVal(AccessorRef_T accessor, CvDSContext_T context, const char* objectName,
                     const char16_t* attrName, const void* value, uint32_t syntax, int32_t add) {
  HeldHandles held(accessor);
  if (held.ToUnicode(objectName) != 0 ||
      CvDSAllocBuf(kRequestSize, &held.request) != 0 ||
      CvDSInitBuf(context, kCvDSOpModify, held.request) != 0) {
    return -1;
  }
  if (add != 0) {
    // The change entry goes in first, and SendWithValue then puts the value under it. With a null
    // value the prepared buffer is simply dropped.
    if (CvDSPutChange(context, held.request, kCvDSChangeAddValue, attrName) != 0) return -1;
    return SendWithValue(context, held.unicode, held.request, value, syntax);
  }
  // Removal and re-adding go in one request, so that a refused value never leaves the
  // object without the values it had; only an absent attribute needs the add alone.
  int32_t status =
      ReplaceAttribute(context, held.unicode, held.request, attrName, value, syntax, true);
  // Any other status, success included, is final. For an absent attribute and a null value, the
  // second call sends nothing and returns 0, so clearing what is not there succeeds.
  if (status != kCvDSErrNoSuchAttribute) return status;
  return ReplaceAttribute(context, held.unicode, held.request, attrName, value, syntax, false);
}
