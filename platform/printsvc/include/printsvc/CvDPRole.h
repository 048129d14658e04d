// Role membership on a directory object of the name service: whether the logged-in user
// holds the manager, operator and user roles (the object's "Managers", "Operators" and
// "Users", entries 53, 51 and 52 of the attribute table).
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Whose membership CvDPNSrvQueryRoleMembership works out.
inline constexpr uint32_t kCvDPRoleOfCurrentUser = 0;

// Asks whether the user of `whom` (kCvDPRoleOfCurrentUser: the workstation's logged-in
// user; nobody logged in holds no role) is a member of each role of the directory object
// behind the name-service reference `ref`: named there, inside a container named there,
// or in a group named there. Each output that is not null becomes 1 or 0. An object
// without a directory object: kCvDPErrDirectoryRead; another `whom`: kCvDPErrBadArgument.
CvDPStatus CvDPNSrvQueryRoleMembership(AccessorRef_T accessor, CvDPRef_T ref, uint32_t whom,
                                       uint32_t* managerRole, uint32_t* operatorRole,
                                       uint32_t* userRole);
