// The directory tree as the administrator host shows it, read through the directory
// client.
#pragma once

#include <string>
#include <vector>

#include "directory/CvDSTypes.h"

namespace vesk::admin {

struct TreeEntry {
  std::string typedName;     // "CN=alice.OU=Sales.O=Acme"
  std::string typelessName;  // "alice.Sales.Acme"
  std::string className;     // "User"
  size_t depth = 0;          // 0 for a top object (an organisation)
};

// Every object of the tree, each container followed by what it holds (by name, case-blind),
// with its class as the directory gives it. `context` must be in canonical-name mode.
// Throws ClientError when the directory refuses a call.
std::vector<TreeEntry> ReadDirectoryTree(CvDSContext_T context);

}  // namespace vesk::admin
