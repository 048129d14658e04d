/*
 * Tells whether the workstation's user is a manager, operator or user of the object behind a name
 * service reference. The reference leads to a directory object, and HoldsRole runs through the
 * values of one role attribute, asking IsMember about each. User names are compared as NameKey
 * results, so both sides must be converted first.
 */
#include "printsvc/CvDPRole.h"

#include <memory>
#include <string>

#include "CallGate.h"
#include "ObjectRef.h"
#include "Roles.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// Whether `user` (a name key) is `member`: the same object, an object below it, or a
// member of the group it names.
bool IsMember(const vesk::World& world, const std::u16string& user, const std::string& member) {
  std::u16string key = NameKey(Utf16FromUtf8(member));
  if (key.empty()) return false;
  // A role given to [ROOT] covers every user; HoldsRole has already turned away an empty one.
  if (key == u"[ROOT]" || key == user) return true;
  // The dot keeps a match on whole name parts. For key "SALES.ACME", "BOB.SALES.ACME" has a dot at
  // index 14 - 10 - 1 = 3 and matches; "BOB.PRESALES.ACME" has an E at index 6 and does not. The
  // size test keeps that index from wrapping.
  if (user.size() > key.size() && user.ends_with(key) &&
      user[user.size() - key.size() - 1] == u'.') {
    return true;
  }
  const vesk::DirectoryObject* object = world.FindDirectoryObject(member);
  if (object == nullptr || !vesk::NamesEqual(object->className, "Group")) return false;
  auto members = object->attributes.find("Member");
  if (members == object->attributes.end()) return false;
  // Group members are compared for equality only. Groups or containers inside a group are not
  // followed, so groups that name each other cannot cause a loop.
  for (const vesk::DirectoryValue& v : members->second) {
    if (NameKey(Utf16FromUtf8(v.text)) == user) return true;
  }
  return false;
}

}  // namespace

namespace vesk::printsvc {

// Returns 1 at the first match, and 0 when the attribute is absent or the user is empty.
uint32_t HoldsRole(const vesk::World& world, const vesk::DirectoryObject& object,
                   const char* role, const std::u16string& user) {
  if (user.empty()) return 0;
  auto it = object.attributes.find(role);
  if (it == object.attributes.end()) return 0;
  for (const vesk::DirectoryValue& v : it->second) {
    if (IsMember(world, user, v.text)) return 1;
  }
  return 0;
}

}  // namespace vesk::printsvc

CvDPStatus CvDPNSrvQueryRoleMembership(AccessorRef_T accessor, CvDPRef_T ref, uint32_t whom,
                                       uint32_t* managerRole, uint32_t* operatorRole,
                                       uint32_t* userRole) {
  CVDP_ENTER(accessor, "CvDPNSrvQueryRoleMembership", Cat(RefArg(ref), " whom=", Num(whom)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefNameService, ref, &status);
  if (live == nullptr) return status;
  if (whom != kCvDPRoleOfCurrentUser) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  std::string directoryName;
  // An empty directory name and a name without an object end in the same kCvDPErrDirectoryRead.
  DirectoryNameOf(*world, live->objectType, live->name, &directoryName);
  const vesk::DirectoryObject* object =
      directoryName.empty() ? nullptr : world->FindDirectoryObject(directoryName);
  if (object == nullptr) return CVDP_FAIL(accessor, kCvDPErrDirectoryRead);
  std::u16string user = NameKey(Utf16FromUtf8(world->workstation.user));
  // Each output is optional, and each role is tested on its own: being a manager does not set the
  // operator or user result.
  if (managerRole != nullptr) *managerRole = HoldsRole(*world, *object, "Managers", user);
  if (operatorRole != nullptr) *operatorRole = HoldsRole(*world, *object, "Operators", user);
  if (userRole != nullptr) *userRole = HoldsRole(*world, *object, "Users", user);
  return 0;
}
