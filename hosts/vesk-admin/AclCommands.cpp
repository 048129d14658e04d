#include "AclCommands.h"

#include <memory>
#include <stdexcept>

#include "Report.h"
#include "AdminCommands.h"
#include "AdminSession.h"
#include "AdminText.h"
#include "AdminWorld.h"
#include "core/StringCompare.h"
#include "CommandLine.h"
#include "attributes/RefHelpers.h"
#include "core/Memory.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "services/VeskACL.h"

namespace vesk::admin {

namespace {


using AclLine = CommandLineWords;

const char* const kRoleNames[] = {"managers", "operators", "users"};

int32_t RoleOf(const std::string& word) {
  for (int32_t role = 0; role < 3; ++role) {
    if (word == kRoleNames[role] || word == std::to_string(role)) return role;
  }
  throw UsageError("ROLE is managers, operators or users, not " + word);
}

// A reference to the service object named `name`, and its type.
struct OpenedObject {
  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
  CvDPNSrvObjType_T type = kCvDPNSrvPrinter;
  ~OpenedObject() {
    if (ref != nullptr) CvDPRefRelease(accessor, &ref);
  }
};

void Open(AccessorRef_T accessor, const std::string& name, OpenedObject* opened) {
  using Create = CvDPStatus (*)(AccessorRef_T, const CvDPFullName*, CvDPRef_T*);
  const struct {
    Create create;
    CvDPNSrvObjType_T type;
  } kinds[] = {{CvDPPrtCreateRefBasedOnFQN, kCvDPNSrvPrinter},
               {CvDPPsmCreateRefBasedOnFQN, kCvDPNSrvManager},
               {CvDPBrkCreateRefBasedOnFQN, kCvDPNSrvBroker}};
  std::u16string text = ToUtf16(name);
  CvDPFullName full{0, text.data(), nullptr};
  opened->accessor = accessor;
  for (const auto& kind : kinds) {
    int32_t rc = kind.create(accessor, &full, &opened->ref);
    if (rc == 0) {
      opened->type = kind.type;
      return;
    }
    if (accessor->errorWord != kCvDPErrNoSuchObject) {
      ThrowCallFailure(accessor, "opening " + name, rc);
    }
  }
  throw NotFoundError("no printer, manager or broker " + name);
}

// The member's name as the list keeps it: the directory's canonical form when the object
// can be a member. A name the directory no longer knows is taken as written, so that a
// member whose object is gone can still be removed.
std::string MemberName(const AdminSession& session, const std::string& word, bool mustExist) {
  AccessorRef_T accessor = session.Accessor();
  std::string name = word;
  try {
    name = session.FindDirectoryObject(word, "object").name;  // "bob" in Sales.Acme
  } catch (const NotFoundError&) {
    if (mustExist) throw;
  }
  char* canonical = nullptr;
  int32_t rc = IsValidACLObject(accessor, &canonical, name.c_str());
  if (rc == 0) {
    std::string out = canonical;
    MyFree(canonical);
    return out;
  }
  if (mustExist) ThrowCallFailure(accessor, name + " cannot hold a role", rc);
  return name.starts_with(".") ? name : "." + name;
}

void List(VeskACL& acl, const std::string& object, std::ostream& out) {
  Report report(out);
  report.Value("object", object);
  report.Value("role", kRoleNames[acl.role],
               std::string("The ") + kRoleNames[acl.role] + " of " + object + " (" +
                   std::to_string(acl.GetMemberCount()) + ")");
  // The list keeps the newest first: print in the directory's order.
  std::vector<std::vector<std::string>> rows{{"MEMBER"}};
  for (int32_t i = acl.GetMemberCount() - 1; i >= 0; --i) {
    report.Line(std::string("  ") + acl.GetMember(i));
    rows.push_back({acl.GetMember(i)});
  }
  report.Data("members", rows);
  report.End();
}

int RunAcl(const AclLine& line, std::ostream& out) {
  const std::vector<std::string>& w = line.words;
  const std::string& verb = w[1];
  const bool edits = verb == "add" || verb == "remove";
  const int32_t role = RoleOf(w[3]);

  OpenAdminWorld(line.world, line.state, edits ? StateAccess::kWrite : StateAccess::kRead);
  AdminSession session;
  AccessorRef_T accessor = session.Accessor();
  OpenedObject object;
  Open(accessor, w[2], &object);

  // A printer's three lists are read and linked, so that a removal can tell whether the
  // member keeps another role there.
  std::unique_ptr<VeskACL> lists[3];
  for (int32_t r = 0; r < 3; ++r) {
    if (r != role && object.type != kCvDPNSrvPrinter) continue;
    lists[r] = std::make_unique<VeskACL>(accessor, object.ref, object.type, r);
    if (int32_t rc = lists[r]->GetList()) {
      if (accessor->errorWord == kCvDPErrDirectoryRead) {
        throw std::runtime_error(w[2] + " has no directory object to keep role lists");
      }
      ThrowCallFailure(accessor, "VeskACL::GetList", rc);
    }
  }
  VeskACL& acl = *lists[role];
  if (object.type == kCvDPNSrvPrinter) {
    VeskACL* second = lists[(role + 1) % 3].get();
    VeskACL* third = lists[(role + 2) % 3].get();
    if (int32_t rc = acl.SetCheckRemovalOfMemberFromLists(second, third)) {
      ThrowCallFailure(accessor, "VeskACL::SetCheckRemovalOfMemberFromLists", rc);
    }
  }
  if (!edits) {
    List(acl, w[2], out);
    return kExitOk;
  }
  const std::string member = MemberName(session, w[4], verb == "add");
  // Adding a member twice or removing one that is not there is refused with what is so,
  // and nothing is written.
  bool listed = false;
  for (int32_t i = 0; i < acl.GetMemberCount(); ++i) {
    listed = listed || HeyStrCmpI(accessor, acl.GetMember(i), member.c_str()) == 0;
  }
  if (verb == "add" && listed) {
    throw std::runtime_error(member + " is already one of the " + kRoleNames[role] + " of " +
                             w[2] + "; nothing changed");
  }
  if (verb == "remove" && !listed) {
    throw std::runtime_error(member + " is not one of the " + kRoleNames[role] + " of " + w[2] +
                             "; nothing changed");
  }
  int32_t rc = verb == "add" ? acl.Add(member.c_str()) : acl.Remove(member.c_str());
  if (rc != 0) ThrowCallFailure(accessor, "acl " + verb + " " + member, rc);
  if (int32_t status = acl.Apply()) ThrowCallFailure(accessor, "VeskACL::Apply", status);
  out << member << ": " << (verb == "add" ? "added to" : "removed from") << " the "
      << kRoleNames[role] << " of " << w[2] << "\n";
  return kExitOk;
}

}  // namespace

std::optional<int> RunAclCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err) {
  return RunReportingErrors("acl", err, [&]() -> int { return RunAcl(line, out); });
}

std::vector<CommandVerb> AclCommandVerbs() {
  // A role by its name or its number, as the service counts them.
  const std::vector<ArgumentCheck> role{
      {"ROLE", 0, 0, {kRoleNames[0], kRoleNames[1], kRoleNames[2], "0", "1", "2"}}};
  return {{"acl", {"list"}, "OBJECT ROLE", "members holding ROLE (managers, operators, users)", {},
           {}, {}, {}, role},
          {"acl", {"add", "remove"}, "OBJECT ROLE MEMBER",
           "gives or takes the role; saved with the world", {}, {}, {}, {}, role}};
}

}  // namespace vesk::admin
