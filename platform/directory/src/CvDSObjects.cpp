/*
 * Answers questions about single directory objects: their information, the mapping between name
 * and ID, and who the workstation's user is; it also reports authenticated connections to a hook.
 * The calls that take a name resolve it with FindCallerObject against the current world, while the
 * user's name is parsed from the root without the context. Each call holds the world's shared
 * pointer while it uses objects in it. The hook is the one piece of state kept here, shared by all
 * threads.
 */
#include "directory/CvDSObjects.h"

#include <atomic>

#include "CallGate.h"
#include "ContextTable.h"
#include "DirectoryIndex.h"
#include "ObjectLookup.h"
#include "Utf.h"
#include "directory/ConnectionHook.h"
#include "world/WorldRegistry.h"

using namespace vesk::directory;

namespace {

// Null means that no hook is set. It is atomic because one thread may set it while another
// authenticates a connection.
std::atomic<ConnectionAuthenticatedHook> g_connectionHook{nullptr};

// Objects whose name is one component longer than `parent`'s and ends with it.
uint32_t CountSubordinates(const vesk::World& world, const vesk::DirectoryObject& parent) {
  const NameComponents above = StoredComponents(parent);
  uint32_t count = 0;
  if (above.empty()) return 0;  // a stored name that does not parse has nothing below it
  for (size_t at : DirectoryIndex::Of(world).ByParent(above)) {
    // What the index gives is checked again on the parsed name. For a parent b.c, the stored name
    // a.b.c has three components, one more than two; without its first it reads b.c and counts.
    NameComponents below = StoredComponents(world.directory[at]);
    if (below.size() != above.size() + 1) continue;
    below.erase(below.begin());
    if (NamesMatch(below, above)) ++count;
  }
  return count;
}

}  // namespace

int32_t CvDSReadObjectInfo(CvDSContext_T context, const char16_t* objectName,
                           char16_t* distinguishedName, CvDSObjectInfo_T* info) {
  if (auto fault = EnterCall("CvDSReadObjectInfo", [&] {
        return std::string(ArgContext(context, "name=" + ArgName(objectName)));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  // info is required and distinguishedName optional. Both are cleared before the lookup, so a
  // later failure does not leave old data that looks like an answer.
  if (info == nullptr) return kCvDSErrBadParameter;
  *info = {};
  if (distinguishedName != nullptr) distinguishedName[0] = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::DirectoryObject* object = nullptr;
  if (int32_t status = FindCallerObject(*world, *found, objectName, object); status != kCvDSOk)
    return status;
  const std::u16string className = FromUtf8(object->className);
  // Tested after conversion, since the limit counts UTF-16 units, and before any result is
  // written. It also bounds the copy into baseClass below.
  if (className.size() > kCvDSMaxAttrNameChars) return kCvDSErrNameTooLong;
  if (distinguishedName != nullptr) {
    if (int32_t status = WriteCallerName(ReturnedName(*found, *object), distinguishedName);
        status != kCvDSOk)
      return status;
  }
  // Filled in only once the name has been written, so a failure there leaves info zeroed.
  info->objectId = object->id;
  info->subordinateCount = CountSubordinates(*world, *object);
  className.copy(info->baseClass, className.size());
  // The string's copy adds no terminator, so it is set here.
  info->baseClass[className.size()] = 0;
  return kCvDSOk;
}

int32_t CvDSMapNameToID(CvDSContext_T context, const char16_t* objectName, uint32_t* objectID) {
  if (auto fault = EnterCall("CvDSMapNameToID", [&] {
        return std::string(ArgContext(context, "name=" + ArgName(objectName)));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  // Unlike the text outputs of the other calls, *objectID is not cleared: on failure it keeps the
  // caller's value.
  if (objectID == nullptr) return kCvDSErrBadParameter;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::DirectoryObject* object = nullptr;
  if (int32_t status = FindCallerObject(*world, *found, objectName, object); status != kCvDSOk)
    return status;
  *objectID = object->id;
  return kCvDSOk;
}

int32_t CvDSMapIDToName(CvDSContext_T context, uint32_t objectID, char16_t* objectName) {
  if (auto fault = EnterCall("CvDSMapIDToName", [&] {
        return std::string(ArgContext(context, "id=" + std::to_string(objectID)));
      }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (objectName == nullptr) return kCvDSErrBadParameter;
  objectName[0] = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::DirectoryObject* object = world->FindDirectoryObjectById(objectID);
  // ID 0 is refused even if the world holds an object with that ID.
  if (object == nullptr || objectID == 0) return kCvDSErrNoSuchEntry;
  return WriteCallerName(ReturnedName(*found, *object), objectName);
}

int32_t CvDSWhoAmI(CvDSContext_T context, char16_t* objectName) {
  if (auto fault = EnterCall("CvDSWhoAmI", [&] { return std::string(ArgContext(context)); }))
    return *fault;
  const ContextRef found = ContextTable::Instance().Find(context);
  if (!found) return kCvDSErrBadContext;
  if (objectName == nullptr) return kCvDSErrBadParameter;
  objectName[0] = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  if (world->workstation.user.empty()) return kCvDSErrNoUser;
  // The workstation names its user from the root.
  DirectoryName user;
  if (ParseName(FromUtf8(world->workstation.user), user) != kCvDSOk || user.root ||
      user.trailingPeriods > 0)
    return kCvDSErrBadName;
  // Given the stored spelling first, then written with or without types as this context's flags
  // ask.
  NameComponents canonical = CanonicalComponents(*world, std::move(user.components));
  std::u16string name = FormatName(canonical, found->ReturnedTypes());
  KeepApartFromRoot(name);
  return WriteCallerName(name, objectName);
}

int32_t CvDSAuthenticateConn(CvDSContext_T context, uint32_t connectionHandle) {
  if (auto fault = EnterCall("CvDSAuthenticateConn", [&] {
        return std::string(ArgContext(context, "connection=" + std::to_string(connectionHandle)));
      }))
    return *fault;
  // The context only has to exist; nothing in it affects the outcome.
  if (!ContextTable::Instance().Find(context)) return kCvDSErrBadContext;
  if (connectionHandle == 0) return kCvDSErrBadConnection;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  if (world->workstation.user.empty()) return kCvDSErrNoUser;
  // Loaded once into a local, so the pointer tested is the pointer called even if another thread
  // clears the hook in between. With no hook set the call still succeeds.
  if (ConnectionAuthenticatedHook hook = g_connectionHook.load())
    hook(connectionHandle, world->workstation.user);
  return kCvDSOk;
}

// Replaces the earlier hook; null turns reporting off. A call that has already loaded the old hook
// may still run it after this returns, so the old function must stay callable.
void vesk::directory::SetConnectionAuthenticatedHook(ConnectionAuthenticatedHook hook) {
  g_connectionHook.store(hook);
}
