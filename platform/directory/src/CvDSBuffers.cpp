/*
 * Builds request buffers item by item and reads result buffers through a cursor kept in the buffer
 * itself. Calls that take a context pass EnterBufferCall first and then check that the buffer's
 * kind suits them. Request calls charge each item against the buffer's size before appending it,
 * and a value joins the change added last. Result calls share nextAttribute and nextValue:
 * CvDSGetAttrName selects an attribute, and the value calls then work on that one.
 */
#include "directory/CvDSBuffers.h"

#include <new>

#include "CallGate.h"
#include "ContextTable.h"
#include "DirectoryBuffer.h"
#include "ObjectLookup.h"
#include "Utf.h"
#include "ValueCodec.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

constexpr uint32_t kSmallestBuffer = 64;

// Names inside values are kept as the canonical typed name of what they name.
int32_t CanonicalizeValueName(const Context& context, vesk::DirectoryValue& value) {
  if (value.syntax != kCvDSSyntaxDistName && value.syntax != kCvDSSyntaxTypedName)
    return kCvDSOk;
  const std::u16string text = FromUtf8(value.text);
  NameComponents full;
  // The caller's context places the name, so a relative "Printer1" in "OU=Sales.O=Acme" is kept as
  // "CN=Printer1.OU=Sales.O=Acme" and no longer depends on the name context.
  if (int32_t status = PlaceCallerName(context, text.c_str(), full); status != kCvDSOk)
    return status;
  const std::u16string canonical =
      FormatName(CanonicalComponents(*vesk::CurrentWorld(), std::move(full)), Types::kKeep);
  // Checked after expansion, because a short written name can grow past the limit; on failure the
  // value keeps its original text.
  if (canonical.size() > kCvDSMaxDNChars) return kCvDSErrNameTooLong;
  value.text = ToUtf8(canonical);
  return kCvDSOk;
}

// The attribute whose values are being read: GetAttrName must have been called first.
const CvDSBuffer::ResultAttribute* Current(const CvDSBuffer& buffer) {
  // nextAttribute is one past the current attribute: 0 means no name has been read yet, and 1
  // means results[0] is current.
  if (buffer.kind != CvDSBuffer::Kind::kResult || buffer.nextAttribute == 0) return nullptr;
  return &buffer.results[buffer.nextAttribute - 1];
}

// The next value of the current attribute, checked against the caller's syntax.
int32_t NextValue(const CvDSBuffer& buffer, uint32_t syntaxID, const vesk::DirectoryValue*& value) {
  // Only looks at the value and leaves the cursor alone, so a size query and the copy after it see
  // the same one. The end of the values is reported before a syntax mismatch.
  const CvDSBuffer::ResultAttribute* attribute = Current(buffer);
  if (attribute == nullptr) return kCvDSErrBadRequest;
  if (buffer.nextValue >= attribute->values.size()) return kCvDSErrNoMoreItems;
  value = &attribute->values[buffer.nextValue];
  return SameLayout(value->syntax, syntaxID) ? kCvDSOk : kCvDSErrBadSyntax;
}

}  // namespace

int32_t CvDSAllocBuf(uint32_t size, CvDSBuf_T* buffer) {
  if (auto fault =
          EnterCall("CvDSAllocBuf", [&] { return std::string("size=" + std::to_string(size)); }))
    return *fault;
  if (buffer == nullptr) return kCvDSErrBadParameter;
  *buffer = nullptr;
  // The output is already null here, so a refused size or a failed allocation leaves the caller no
  // stale pointer.
  if (size < kSmallestBuffer) return kCvDSErrBadParameter;
  auto* made = new (std::nothrow) CvDSBuffer(size);
  if (made == nullptr) return kCvDSErrNoMemory;
  BufferTable::Instance().Add(made);
  *buffer = made;
  return kCvDSOk;
}

int32_t CvDSFreeBuf(CvDSBuf_T buffer) {
  if (auto fault = EnterCall("CvDSFreeBuf")) return *fault;
  // The table is asked before the pointer is deleted; a pointer that Remove does not accept is
  // left alone.
  if (!BufferTable::Instance().Remove(buffer)) return kCvDSErrBadBuffer;
  delete buffer;
  return kCvDSOk;
}

int32_t CvDSInitBuf(CvDSContext_T context, uint32_t operation, CvDSBuf_T buffer) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSInitBuf", context, buffer, found,
                             "operation=" + std::to_string(operation));
      status != kCvDSOk)
    return status;
  switch (operation) {
    case kCvDSOpRead:
      buffer->Reset(CvDSBuffer::Kind::kRead);
      return kCvDSOk;
    case kCvDSOpModify:
      buffer->Reset(CvDSBuffer::Kind::kModify);
      return kCvDSOk;
    // kCvDSOpList ends up here too, since a listing takes no request buffer; the buffer is not
    // reset.
    default:
      return kCvDSErrBadParameter;
  }
}

int32_t CvDSPutAttrName(CvDSContext_T context, CvDSBuf_T buffer, const char16_t* attrName) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSPutAttrName", context, buffer, found, "name=" + ArgName(attrName));
      status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kRead) return kCvDSErrBadBuffer;
  std::string name;
  if (int32_t status = ReadAttributeName(attrName, name); status != kCvDSOk) return status;
  // By the costs in CvDSBuffers.h a four-character name takes 4 + 2 x 5 = 14 bytes, so 64 bytes
  // hold four of them and the fifth is refused without being added.
  if (!buffer->Reserve(CvDSBuffer::NameCost(name))) return kCvDSErrBufferFull;
  buffer->names.push_back(std::move(name));
  return kCvDSOk;
}

int32_t CvDSPutChange(CvDSContext_T context, CvDSBuf_T buffer, uint32_t changeType,
                      const char16_t* attrName) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSPutChange", context, buffer, found,
                             "type=" + std::to_string(changeType) + " name=" + ArgName(attrName));
      status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kModify) return kCvDSErrBadBuffer;
  // The change types run from 0 to 3, so comparing with the highest is enough; a new type has to
  // move this bound.
  if (changeType > kCvDSChangeRemoveValue) return kCvDSErrBadParameter;
  std::string name;
  if (int32_t status = ReadAttributeName(attrName, name); status != kCvDSOk) return status;
  if (!buffer->Reserve(CvDSBuffer::NameCost(name) + CvDSBuffer::kChangeCost))
    return kCvDSErrBufferFull;
  // The change starts without values; each CvDSPutAttrVal adds to it until the next CvDSPutChange.
  buffer->changes.push_back({changeType, std::move(name), {}});
  return kCvDSOk;
}

int32_t CvDSPutAttrVal(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                       const void* attrVal) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSPutAttrVal", context, buffer, found,
                             "syntax=" + std::to_string(syntaxID));
      status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kModify) return kCvDSErrBadBuffer;
  // A value needs a change to belong to, and removing a whole attribute takes none.
  if (buffer->changes.empty() || buffer->changes.back().type == kCvDSChangeRemoveAttribute)
    return kCvDSErrBadRequest;
  // Must come before the subtraction below, which would otherwise go under zero when less than a
  // value's fixed cost is left.
  if (buffer->Room() < CvDSBuffer::kValueCost) return kCvDSErrBufferFull;
  vesk::DirectoryValue value;
  if (int32_t status =
          ReadLayout(syntaxID, attrVal, buffer->Room() - CvDSBuffer::kValueCost, value);
      status != kCvDSOk)
    return status;
  // Taken before the name is made canonical, so the caller pays for the size it passed: "Printer1"
  // costs 4 + 2 x 9 = 22 bytes even when a longer typed name is stored.
  const uint32_t cost = CvDSBuffer::kValueCost + LayoutSize(value);
  if (int32_t status = CanonicalizeValueName(*found, value); status != kCvDSOk) return status;
  // Room is reserved only after every check on the value has passed, so a malformed name uses up
  // none.
  if (!buffer->Reserve(cost)) return kCvDSErrBufferFull;
  buffer->changes.back().values.push_back(std::move(value));
  return kCvDSOk;
}

int32_t CvDSGetAttrCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* attrCount) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetAttrCount", context, buffer, found); status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kResult) return kCvDSErrBadBuffer;
  if (attrCount == nullptr) return kCvDSErrBadParameter;
  *attrCount = uint32_t(buffer->results.size());
  return kCvDSOk;
}

int32_t CvDSGetAttrName(CvDSContext_T context, CvDSBuf_T buffer, char16_t* attrName,
                        uint32_t* attrValCount, uint32_t* syntaxID) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetAttrName", context, buffer, found); status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kResult) return kCvDSErrBadBuffer;
  if (attrName == nullptr) return kCvDSErrBadParameter;
  // Emptied first, so running out of attributes leaves an empty string rather than the previous
  // name.
  attrName[0] = 0;
  if (buffer->nextAttribute >= buffer->results.size()) return kCvDSErrNoMoreItems;
  const CvDSBuffer::ResultAttribute& attribute = buffer->results[buffer->nextAttribute];
  const std::u16string name = FromUtf8(attribute.name);
  // Counted in 16-bit characters after conversion: 32 characters and the terminator exactly fill
  // the caller's area.
  if (name.size() > kCvDSMaxAttrNameChars) return kCvDSErrNameTooLong;
  name.copy(attrName, name.size());
  attrName[name.size()] = 0;
  if (attrValCount != nullptr) *attrValCount = uint32_t(attribute.values.size());
  if (syntaxID != nullptr) *syntaxID = attribute.syntax;
  // Stepping on makes this attribute the current one, and the value cursor restarts at 0, so
  // values left unread in the previous attribute are skipped.
  ++buffer->nextAttribute;
  buffer->nextValue = 0;
  return kCvDSOk;
}

int32_t CvDSGetAttrValCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* attrValCount) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetAttrValCount", context, buffer, found); status != kCvDSOk)
    return status;
  if (attrValCount == nullptr) return kCvDSErrBadParameter;
  // Null covers both a buffer that holds no results and one whose first name is still unread, so
  // both give kCvDSErrBadRequest. The count is the attribute's total in this buffer, not what
  // remains to be read.
  const CvDSBuffer::ResultAttribute* attribute = Current(*buffer);
  if (attribute == nullptr) return kCvDSErrBadRequest;
  *attrValCount = uint32_t(attribute->values.size());
  return kCvDSOk;
}

int32_t CvDSComputeAttrValSize(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                               uint32_t* attrValSize) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSComputeAttrValSize", context, buffer, found,
                             "syntax=" + std::to_string(syntaxID));
      status != kCvDSOk)
    return status;
  if (attrValSize == nullptr) return kCvDSErrBadParameter;
  const vesk::DirectoryValue* value = nullptr;
  // Does not step, so repeated calls give the same size until CvDSGetAttrVal takes the value.
  if (int32_t status = NextValue(*buffer, syntaxID, value); status != kCvDSOk) return status;
  *attrValSize = LayoutSize(*value);
  return kCvDSOk;
}

int32_t CvDSGetAttrVal(CvDSContext_T context, CvDSBuf_T buffer, uint32_t syntaxID,
                       void* attrVal, uint32_t attrValCapacity) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetAttrVal", context, buffer, found,
                             "syntax=" + std::to_string(syntaxID));
      status != kCvDSOk)
    return status;
  const vesk::DirectoryValue* value = nullptr;
  if (int32_t status = NextValue(*buffer, syntaxID, value); status != kCvDSOk) return status;
  if (int32_t status = WriteLayout(*value, attrVal, attrValCapacity); status != kCvDSOk)
    return status;
  // Reached only after a successful copy, so a caller whose area was too small can retry with a
  // larger one and get the same value.
  ++buffer->nextValue;
  return kCvDSOk;
}
