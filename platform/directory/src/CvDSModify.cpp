/*
 * Applies the changes recorded in a modify buffer to one directory object and saves the world. The
 * changes run in buffer order on a working copy, each seeing the effect of those before it, and
 * the first failure abandons the copy. Only a complete result is swapped into the object, and it
 * is swapped back out if saving throws.
 */
#include <algorithm>
#include <exception>
#include <utility>

#include "CallGate.h"
#include "ContextTable.h"
#include "DirectoryBuffer.h"
#include "ObjectLookup.h"
#include "ValueCodec.h"
#include "directory/CvDSObjects.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

using Values = std::vector<vesk::DirectoryValue>;

// Compares with NamesEqual instead of using the map's own lookup, as EraseAttribute does, so both
// agree on which entry a name means. The pointer leads into the map and is dead once that entry is
// erased.
Values* FindAttribute(vesk::DirectoryAttributeMap& attributes, const std::string& name) {
  for (auto& [key, values] : attributes) {
    if (vesk::NamesEqual(key, name)) return &values;
  }
  return nullptr;
}

void EraseAttribute(vesk::DirectoryAttributeMap& attributes, const std::string& name) {
  std::erase_if(attributes, [&](const auto& entry) { return vesk::NamesEqual(entry.first, name); });
}

// Checks against target as it grows, so a repeat within added is refused too: with target {A} and
// added {B, B}, the first B goes in and the second gives kCvDSErrValueExists. B then stays in
// target, which is why this must run on a working copy.
int32_t AddValues(Values& target, const Values& added) {
  for (const vesk::DirectoryValue& value : added) {
    const bool present = std::any_of(target.begin(), target.end(), [&](const auto& held) {
      return SameValue(held, value);
    });
    if (present) return kCvDSErrValueExists;
    target.push_back(value);
  }
  return kCvDSOk;
}

// Applies one change to a working copy of the attributes.
int32_t Apply(const CvDSBuffer::Change& change, vesk::DirectoryAttributeMap& attributes) {
  // Looked up afresh for each change, so removing an attribute and adding it again in one buffer
  // replaces its values.
  Values* values = FindAttribute(attributes, change.attribute);
  switch (change.type) {
    case kCvDSChangeAddAttribute:
      if (values != nullptr) return kCvDSErrAttributeExists;
      return AddValues(attributes[change.attribute], change.values);
    case kCvDSChangeRemoveAttribute:
      if (values == nullptr) return kCvDSErrNoSuchAttribute;
      EraseAttribute(attributes, change.attribute);
      return kCvDSOk;
    case kCvDSChangeAddValue:
      // A missing attribute is created here, while an existing one keeps the spelling of its key.
      return AddValues(values != nullptr ? *values : attributes[change.attribute], change.values);
    case kCvDSChangeRemoveValue: {
      if (values == nullptr) return kCvDSErrNoSuchAttribute;
      // Each value takes out one held value. Removing {A, A} from {A, B} fails at the second A,
      // with the same status as a missing attribute.
      for (const vesk::DirectoryValue& value : change.values) {
        auto it = std::find_if(values->begin(), values->end(),
                               [&](const auto& held) { return SameValue(held, value); });
        if (it == values->end()) return kCvDSErrNoSuchAttribute;
        values->erase(it);
      }
      // The directory keeps no attribute without values.
      if (values->empty()) EraseAttribute(attributes, change.attribute);
      return kCvDSOk;
    }
    default:
      return kCvDSErrBadRequest;
  }
}

}  // namespace

int32_t CvDSModifyObject(CvDSContext_T context, const char16_t* objectName,
                         CvDSIteration_T* iterationHandle, uint32_t more, CvDSBuf_T changes) {
  const BufferTable& buffers = BufferTable::Instance();
  // The count is wanted for the log before the buffer has been checked, so Live guards the access
  // and a dead buffer counts as 0.
  const size_t changeCount = buffers.Live(changes) ? changes->changes.size() : 0;
  if (auto fault = EnterCall("CvDSModifyObject", [&] {
        return std::string(ArgContext(
            context, "name=" + ArgName(objectName) + " changes=" + std::to_string(changeCount)));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (!buffers.Live(changes) || changes->kind != CvDSBuffer::Kind::kModify) return kCvDSErrBadBuffer;
  // All changes must come in a single call: neither a promise of more nor a running iteration is
  // accepted.
  if (more != 0) return kCvDSErrBadParameter;
  if (iterationHandle != nullptr && *iterationHandle != kCvDSNoIteration)
    return kCvDSErrBadIteration;

  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::DirectoryObject* object = nullptr;
  if (int32_t status = FindCallerObject(*world, *found, objectName, object); status != kCvDSOk)
    return status;
  // All or nothing: the changes go to a copy that replaces the attributes only at the end.
  vesk::DirectoryAttributeMap working = object->attributes;
  for (const CvDSBuffer::Change& change : changes->changes) {
    if (int32_t status = Apply(change, working); status != kCvDSOk) return status;
  }
  // SaveCurrentWorld takes no argument, so the new attributes must be in the world before it runs;
  // previous is kept to undo that.
  vesk::DirectoryAttributeMap previous = std::exchange(object->attributes, std::move(working));
  try {
    vesk::SaveCurrentWorld();
  } catch (const std::exception&) {
    object->attributes = std::move(previous);
    return kCvDSErrNotSaved;
  }
  if (iterationHandle != nullptr) *iterationHandle = kCvDSNoIteration;
  return kCvDSOk;
}
