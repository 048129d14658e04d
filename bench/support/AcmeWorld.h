// The smallest world the benchmarks stand on: organisation Acme with the users given (the
// first one logged in) and the running print services manager PSM1.
#pragma once

#include <memory>
#include <initializer_list>
#include <vector>

#include "world/World.h"

namespace vesk::bench {

inline std::shared_ptr<vesk::World> AcmeWorld(std::initializer_list<const char*> users) {
  auto world = std::make_shared<vesk::World>();
  world->tree = "T";
  uint32_t id = 1;
  std::vector<const char*> names{"O=Acme"};
  names.insert(names.end(), users.begin(), users.end());
  for (const char* name : names) {
    vesk::DirectoryObject object;
    object.name = name;
    object.className = name[0] == 'O' ? "Organization" : "User";
    object.id = id++;
    world->directory.push_back(object);
  }
  world->workstation.user = *users.begin();
  world->workstation.context = "O=Acme";
  vesk::Manager manager;
  manager.name = "PSM1";
  manager.state = "running";
  world->managers.push_back(manager);
  return world;
}

}  // namespace vesk::bench
