// Which world the administrator host serves and where its changes go: each command line
// runs in one WorldTransaction (world/WorldTransaction.h), made by RunAdmin, which the
// commands open their world in.
#pragma once

#include <filesystem>

#include "world/WorldTransaction.h"

namespace vesk::admin {

struct OpenedWorld {
  std::filesystem::path loadedFrom;  // the file the world was read from
  std::filesystem::path statePath;   // where changes are saved; empty when nowhere
};

// Makes `transaction` the one commands open their world in, for its lifetime.
class CurrentTransaction {
 public:
  explicit CurrentTransaction(WorldTransaction& transaction);
  ~CurrentTransaction();
  CurrentTransaction(const CurrentTransaction&) = delete;
  CurrentTransaction& operator=(const CurrentTransaction&) = delete;

 private:
  WorldTransaction* previous_;
};

// Opens the world in the current transaction (std::logic_error without one); see
// WorldTransaction::Open. `access` says whether the command may change the world (an
// exclusive lock) or only reads it.
OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile,
                           StateAccess access = StateAccess::kWrite);

}  // namespace vesk::admin
