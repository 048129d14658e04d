// Role membership on a directory object, as CvDPNSrvQueryRoleMembership works it out.
#pragma once

#include <string>

#include "world/World.h"

namespace vesk::printsvc {

// 1 when the user whose name key (NameKey) is `userKey` holds `role` ("Managers",
// "Operators", "Users") on `object`, else 0.
uint32_t HoldsRole(const vesk::World& world, const vesk::DirectoryObject& object,
                   const char* role, const std::u16string& userKey);

}  // namespace vesk::printsvc
