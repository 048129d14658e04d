// One role list of a printer, manager or broker: the users and containers that hold the
// role on the object's directory object. Members are added and removed locally and written
// together by Apply. A printer's three role lists can be linked, so that a user who leaves
// the last role they hold on the printer also loses their notification profiles there.
// Errors are recorded with module "heyguts".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/HeyList.h"
#include "printsvc/CvDPTypes.h"

class VeskACL {
 public:
  // Borrows `accessor` and `objectRef` (the host's reference to the broker, printer or
  // manager named by `objectType`). `role` selects the list: 0 managers (entry 53),
  // 1 operators (entry 51), 2 users (entry 52); other numbers make GetList and Apply fail.
  VeskACL(AccessorRef_T accessor, CvDPRef_T objectRef, CvDPNSrvObjType_T objectType,
          int32_t role);
  // Destroys the list; linked lists are not touched.
  ~VeskACL();
  VeskACL(const VeskACL&) = delete;
  VeskACL& operator=(const VeskACL&) = delete;

  // Empties the list and reads the role's members from the directory object. Values that
  // do not name a user, organizational role, unit, organization or group are skipped.
  // Returns 0 (also for a role without values), the library's or a conversion's status,
  // or -1 for an invalid role number (nothing recorded).
  int32_t GetList();

  // Marks `name` (".typeless.canonical" form) to be added; a member pending removal is
  // kept instead. Returns 0 or -1 after recording (0x1000001 empty name, 0xB0002 member
  // already listed).
  int32_t Add(const char* name);
  // Marks `name` to be removed; a member still to be added is dropped at once. Returns 0
  // or -1 after recording (0x1000001, 0xB0003 not a member or already pending removal).
  int32_t Remove(const char* name);

  // The member named by the full directory name `fullName` (with or without a leading
  // "."), through *item (may be null). Returns 0 or -1 after recording (0x1000001 null
  // name, 0x1000005 with the directory status, 0x30A0001, 0xB0003 not a member).
  int32_t FindByFQN(const char* fullName, HeyListItem** item);

  // Members not pending removal, and the index-th of them in list order (owned by the
  // list; null when out of range).
  int32_t GetMemberCount();
  const char* GetMember(int32_t index);

  // Links this printer list with the printer's two other role lists, each to the other two.
  // Returns 0, or -1 after recording 0x1000001 (not a printer, a null list, or a list given
  // twice or this one).
  int32_t SetCheckRemovalOfMemberFromLists(VeskACL* second, VeskACL* third);

  // Writes the pending additions, then the pending removals, to the directory object; a
  // removed member of a linked printer list who is in neither other list (or only pending
  // removal there) then loses their notification profiles on the printer. Item states are
  // left as they are, so after a failure nothing edited is lost; read the list again before
  // editing further. Returns 0, the library's status, or -1 (invalid role number, nothing
  // recorded; 0xA0007 an item in another state).
  int32_t Apply();

  AccessorRef_T accessor;
  CvDPNSrvObjType_T objectType;
  CvDPRef_T objectRef;
  int32_t role;
  // Items of kind 0 named after the members, without payloads.
  HeyList list;
  VeskACL* otherLists[2] = {nullptr, nullptr};

 private:
  // The role's attribute identifier, or null for an invalid role number.
  const CvDPOid* RoleOid() const;
  // True when `name` is a member of this list that is not pending removal.
  bool HoldsRole(const char* name);
  static int32_t AddListed(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                           void* item);
};
