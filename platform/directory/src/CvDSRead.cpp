/*
 * Reads an object's attributes into a result buffer, over several calls if they do not fit in one.
 * A fresh read finds the object and copies the wanted attributes into an Iteration; a later call
 * finds that state again by its handle. Fill then moves items from the state to the buffer until
 * the budget is spent, and Settle deals with the handle. As the state holds copies, the pages of
 * one read stay consistent even if the object changes between calls.
 */
#include <string>

#include "CallGate.h"
#include "ContextTable.h"
#include "DirectoryBuffer.h"
#include "IterationTable.h"
#include "ObjectLookup.h"
#include "ValueCodec.h"
#include "directory/CvDSObjects.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

// The attribute's syntax is that of its first value, or 0 when it has none.
CvDSBuffer::ResultAttribute Snapshot(const std::string& name,
                                     const std::vector<vesk::DirectoryValue>& values) {
  return {name, values.empty() ? 0 : values.front().syntax, values};
}

// What a new read delivers: every attribute, or those the request names that the object
// has, in the request's order (each once).
int32_t Collect(const vesk::DirectoryObject& object, bool all, const CvDSBuffer* request,
                std::vector<CvDSBuffer::ResultAttribute>& out) {
  // request is not touched here and may be null; otherwise it must be a live read buffer, which
  // CvDSRead checks. An object without attributes also succeeds here, with an empty result.
  if (all) {
    for (const auto& [name, values] : object.attributes) out.push_back(Snapshot(name, values));
    return kCvDSOk;
  }
  for (const std::string& wanted : request->names) {
    bool taken = false;
    // Compared with what was already taken, so a request for A, B, A delivers A and B. A name the
    // object lacks is passed over, and the read fails only if none is found.
    for (const auto& attribute : out) taken = taken || vesk::NamesEqual(attribute.name, wanted);
    if (taken) continue;
    for (const auto& [name, values] : object.attributes) {
      if (vesk::NamesEqual(name, wanted)) {
        out.push_back(Snapshot(name, values));
        break;
      }
    }
  }
  return out.empty() ? kCvDSErrNoSuchAttribute : kCvDSOk;
}

// Fills `result` from where the iteration stands until the budget is spent. False when
// not even the next item fits, which leaves the iteration where it was.
bool Fill(Iteration& iteration, CvDSBuffer& result) {
  result.Reset(CvDSBuffer::Kind::kResult);
  while (!iteration.Done()) {
    const CvDSBuffer::ResultAttribute& source = iteration.attributes[iteration.attribute];
    // The name's cost is reserved before any value, as a part that goes out carries its name even
    // when it continues an attribute.
    const uint32_t header = CvDSBuffer::NameCost(source.name) + CvDSBuffer::kResultAttributeCost;
    if (!result.Reserve(header)) break;
    CvDSBuffer::ResultAttribute part{source.name, source.syntax, {}};
    // For names only, the position starts at the end: with five values it is 5, so the loop adds
    // none and the attribute counts as finished.
    size_t value = iteration.infoType == kCvDSInfoNames ? source.values.size() : iteration.value;
    while (value < source.values.size() &&
           result.Reserve(CvDSBuffer::kValueCost + LayoutSize(source.values[value]))) {
      part.values.push_back(source.values[value++]);
    }
    // An attribute that has no values at all does not stop here, since value then equals the size;
    // it goes out as a bare name.
    if (part.values.empty() && value < source.values.size()) {
      // A name without any of its remaining values would tell the caller nothing.
      result.used -= header;
      break;
    }
    result.results.push_back(std::move(part));
    // If three of five values fit, value is 3 and the attribute index stays. The next call repeats
    // the name and goes on with the fourth value.
    if (value < source.values.size()) {
      iteration.value = value;
      break;
    }
    ++iteration.attribute;
    iteration.value = 0;
  }
  // Having nothing to deliver is success; it fails only when items remain and none fitted.
  return !result.results.empty() || iteration.Done();
}

}  // namespace

int32_t CvDSRead(CvDSContext_T context, const char16_t* objectName, uint32_t infoType,
                 uint32_t allAttrs, CvDSBuf_T attrNames, CvDSIteration_T* iterationHandle,
                 CvDSBuf_T objectInfo) {
  const std::string iteration =
      iterationHandle == nullptr ? "null" : std::to_string(*iterationHandle);
  if (auto fault = EnterCall("CvDSRead", [&] {
        return std::string(ArgContext(
            context, "name=" + ArgName(objectName) + " info=" + std::to_string(infoType) +
                         " all=" + std::to_string(allAttrs) + " iteration=" + iteration));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (iterationHandle == nullptr) return kCvDSErrBadParameter;
  if (infoType != kCvDSInfoNames && infoType != kCvDSInfoNamesAndValues) return kCvDSErrBadParameter;
  const BufferTable& buffers = BufferTable::Instance();
  // The buffer's kind does not matter, because Fill resets it to a result.
  if (!buffers.Live(objectInfo)) return kCvDSErrBadBuffer;

  std::shared_ptr<Iteration> state;
  const bool fresh = *iterationHandle == kCvDSNoIteration;
  if (fresh) {
    // Checked for a fresh read only. A continued one takes its attributes and infoType from the
    // saved state and ignores the object name and request passed with it.
    if (allAttrs == 0 && (!buffers.Live(attrNames) || attrNames->kind != CvDSBuffer::Kind::kRead))
      return kCvDSErrBadBuffer;
    const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
    vesk::DirectoryObject* object = nullptr;
    if (int32_t status = FindCallerObject(*world, *found, objectName, object); status != kCvDSOk)
      return status;
    state = std::make_shared<Iteration>();
    state->context = context;
    state->infoType = infoType;
    // Must finish before Fill resets objectInfo, since a caller can pass the same buffer as
    // attrNames.
    if (int32_t status = Collect(*object, allAttrs != 0, attrNames, state->attributes);
        status != kCvDSOk)
      return status;
  } else {
    state = IterationTable::Instance().Find(*iterationHandle, context, kCvDSOpRead);
    if (!state) return kCvDSErrBadIteration;
  }

  // Returns before Settle, so the caller's handle is unchanged and the call can be repeated with a
  // larger buffer without losing an item.
  if (!Fill(*state, *objectInfo)) return kCvDSErrInsufficientBuffer;
  IterationTable::Instance().Settle(std::move(state), fresh, iterationHandle);
  return kCvDSOk;
}

int32_t CvDSCloseIteration(CvDSContext_T context, CvDSIteration_T iterationHandle,
                           uint32_t operation) {
  if (auto fault = EnterCall("CvDSCloseIteration", [&] {
        return std::string(ArgContext(context, "iteration=" + std::to_string(iterationHandle) +
                                                   " operation=" + std::to_string(operation)));
      }))
    return *fault;
  if (!ContextTable::Instance().Find(context)) return kCvDSErrBadContext;
  // Closing no iteration succeeds, so a caller can close without first testing its handle.
  // operation is only logged and not compared with the iteration's own.
  if (iterationHandle == kCvDSNoIteration) return kCvDSOk;
  return IterationTable::Instance().Close(iterationHandle, context) ? kCvDSOk
                                                                     : kCvDSErrBadIteration;
}
