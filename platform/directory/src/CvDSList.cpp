#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>

#include "CallGate.h"
#include "ContextTable.h"
#include "DirectoryBuffer.h"
#include "DirectoryIndex.h"
#include "IterationTable.h"
#include "ObjectLookup.h"
#include "Utf.h"
#include "directory/CvDSObjects.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

// Components of a stored name, counted without parsing it: one more than its unescaped
// periods. Spares the full parse for objects at other depths.
size_t ComponentCount(std::string_view name) {
  size_t count = 1;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\') {
      ++i;
    } else if (name[i] == '.') {
      ++count;
    }
  }
  return count;
}

// Whether `name` ends with the components of `parent`.
bool Below(const NameComponents& name, const NameComponents& parent) {
  const size_t offset = name.size() - parent.size();
  for (size_t i = 0; i < parent.size(); ++i) {
    if (!ComponentsMatch(name[offset + i], parent[i])) return false;
  }
  return true;
}

// The objects directly below `parent` (the stored container's components; empty for the root), in
// the world's order, each with the count of objects directly below it. One pass over the
// tree: an object one level deeper than the listed ones counts for the one it lies under.
void Collect(const vesk::World& world, const NameComponents& parent, const std::string* classFilter,
             Types types, std::vector<CvDSBuffer::ListedObject>& out) {
  const size_t depth = parent.size() + 1;
  std::vector<NameComponent> leaves;  // of out, by index
  std::vector<NameComponent> grandchildParents;
  // Only the objects the index gives for one and two levels down, in the world's order.
  const DirectoryIndex& index = DirectoryIndex::Of(world);
  const std::vector<size_t>& children = index.ByParent(parent);
  const std::vector<size_t>& grandchildren = index.ByGrandparent(parent);
  std::vector<size_t> candidates;
  candidates.reserve(children.size() + grandchildren.size());
  std::set_union(children.begin(), children.end(), grandchildren.begin(), grandchildren.end(),
                 std::back_inserter(candidates));
  for (size_t at : candidates) {
    const vesk::DirectoryObject& object = world.directory[at];
    const size_t count = ComponentCount(object.name);
    if (count != depth && count != depth + 1) continue;
    NameComponents components = StoredComponents(object);
    if (components.size() != count || !Below(components, parent)) continue;
    if (count == depth + 1) {
      grandchildParents.push_back(components[1]);
      continue;
    }
    if (classFilter != nullptr && !vesk::NamesEqual(object.className, *classFilter)) continue;
    // Kept as stored: deeper names compare with the stored form, whose types may be absent.
    leaves.push_back(components.front());
    InferTypes(components);
    std::u16string listed = FormatName({components.front()}, types);
    KeepApartFromRoot(listed);
    out.push_back({std::move(listed), FromUtf8(object.className), object.id, 0});
  }
  if (grandchildParents.empty()) return;
  std::unordered_multimap<std::u16string, size_t> byKey;
  for (size_t i = 0; i < leaves.size(); ++i) byKey.emplace(MatchKey(leaves[i]), i);
  for (const NameComponent& component : grandchildParents) {
    auto [first, last] = byKey.equal_range(MatchKey(component));
    for (auto it = first; it != last; ++it) {
      if (ComponentsMatch(leaves[it->second], component)) {
        ++out[it->second].subordinates;
        break;
      }
    }
  }
}

// Fills `result` from where the listing stands until the budget is spent. False when not
// even the next object fits, which leaves the iteration where it was.
bool Fill(Iteration& iteration, CvDSBuffer& result) {
  result.Reset(CvDSBuffer::Kind::kListing);
  while (!iteration.Done()) {
    const CvDSBuffer::ListedObject& next = iteration.objects[iteration.object];
    if (!result.Reserve(CvDSBuffer::ListedCost(next))) break;
    result.listed.push_back(next);
    ++iteration.object;
  }
  return !result.listed.empty() || iteration.Done();
}

// A new listing of `parentName` on `context`, or the status why there is none.
int32_t Start(CvDSContext_T handle, const Context& context, const char16_t* parentName,
              const char16_t* classFilter, std::shared_ptr<Iteration>& state) {
  std::string filter;
  if (classFilter != nullptr) {
    if (int32_t status = ReadAttributeName(classFilter, filter); status != kCvDSOk) return status;
  }
  NameComponents parent;
  if (int32_t status = PlaceCallerName(context, parentName, parent); status != kCvDSOk)
    return status;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  if (!InTree(*world, context)) return kCvDSErrNoSuchEntry;
  // The root is no stored object; every other container must be one.
  if (!parent.empty()) {
    const vesk::DirectoryObject* object = FindObject(*world, parent);
    if (object == nullptr) return kCvDSErrNoSuchEntry;
    parent = StoredComponents(*object);
  }
  state = std::make_shared<Iteration>();
  state->context = handle;
  state->operation = kCvDSOpList;
  Collect(*world, parent, classFilter != nullptr ? &filter : nullptr, context.ReturnedTypes(),
          state->objects);
  return kCvDSOk;
}

}  // namespace

int32_t CvDSList(CvDSContext_T context, const char16_t* parentName, const char16_t* classFilter,
                 CvDSIteration_T* iterationHandle, CvDSBuf_T subordinates) {
  const std::string iteration =
      iterationHandle == nullptr ? "null" : std::to_string(*iterationHandle);
  if (auto fault = EnterCall("CvDSList", [&] {
        return std::string(ArgContext(context, "parent=" + ArgName(parentName) +
                                                   " class=" + ArgName(classFilter) +
                                                   " iteration=" + iteration));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (iterationHandle == nullptr) return kCvDSErrBadParameter;
  if (!BufferTable::Instance().Live(subordinates)) return kCvDSErrBadBuffer;

  std::shared_ptr<Iteration> state;
  const bool fresh = *iterationHandle == kCvDSNoIteration;
  if (fresh) {
    if (int32_t status = Start(context, *found, parentName, classFilter, state); status != kCvDSOk)
      return status;
  } else {
    state = IterationTable::Instance().Find(*iterationHandle, context, kCvDSOpList);
    if (!state) return kCvDSErrBadIteration;
  }
  if (!Fill(*state, *subordinates)) return kCvDSErrInsufficientBuffer;
  IterationTable::Instance().Settle(std::move(state), fresh, iterationHandle);
  return kCvDSOk;
}

int32_t CvDSGetObjectCount(CvDSContext_T context, CvDSBuf_T buffer, uint32_t* objectCount) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetObjectCount", context, buffer, found);
      status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kListing) return kCvDSErrBadBuffer;
  if (objectCount == nullptr) return kCvDSErrBadParameter;
  *objectCount = uint32_t(buffer->listed.size());
  return kCvDSOk;
}

int32_t CvDSGetObjectName(CvDSContext_T context, CvDSBuf_T buffer, char16_t* objectName,
                          CvDSObjectInfo_T* info) {
  ContextRef found;
  if (int32_t status = EnterBufferCall("CvDSGetObjectName", context, buffer, found);
      status != kCvDSOk)
    return status;
  if (buffer->kind != CvDSBuffer::Kind::kListing) return kCvDSErrBadBuffer;
  if (objectName == nullptr) return kCvDSErrBadParameter;
  objectName[0] = 0;
  if (info != nullptr) *info = {};
  if (buffer->nextObject >= buffer->listed.size()) return kCvDSErrNoMoreItems;
  const CvDSBuffer::ListedObject& object = buffer->listed[buffer->nextObject++];
  if (object.className.size() > kCvDSMaxAttrNameChars) return kCvDSErrNameTooLong;
  if (int32_t status = WriteCallerName(object.name, objectName); status != kCvDSOk) return status;
  if (info != nullptr) {
    info->objectId = object.id;
    info->subordinateCount = object.subordinates;
    object.className.copy(info->baseClass, object.className.size());
    info->baseClass[object.className.size()] = 0;
  }
  return kCvDSOk;
}
