// The administrator host's role-list command:
//   acl list OBJECT ROLE            the members holding ROLE on OBJECT
//   acl add OBJECT ROLE MEMBER      gives MEMBER (a user or container) the role
//   acl remove OBJECT ROLE MEMBER   takes it away; a printer user who holds no other role
//                                   there also loses their notification profiles
// OBJECT is a printer, manager or broker (looked for in that order); ROLE is managers,
// operators or users (or 0, 1, 2). Changes go through the role-list wrapper and are saved
// with the world (--world FILE, --state FILE as for every command), so the next run sees
// them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

namespace vesk::admin {

// Runs the command of `line` (the grammar gives it only its own words and options) and
// returns its exit status.
std::optional<int> RunAclCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);

// Name and summary of each form above, for the usage text.
std::vector<CommandVerb> AclCommandVerbs();

}  // namespace vesk::admin
