// Which world the administrator host serves and where its changes go: each command line
// runs in one WorldTransaction (world/WorldTransaction.h), made by RunAdmin, which the
// commands open their world in.
#pragma once

#include <filesystem>
#include <string>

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

class IppServerScope;

// Makes `server` (with its address) the print server the run's world takes its printers and
// jobs from, for its lifetime: OpenAdminWorld takes it into use once the world is loaded.
class CurrentServer {
 public:
  CurrentServer(IppServerScope& server, std::string uri);
  ~CurrentServer();
  CurrentServer(const CurrentServer&) = delete;
  CurrentServer& operator=(const CurrentServer&) = delete;

 private:
  struct Slot {
    IppServerScope* server = nullptr;
    std::string uri;
  } previous_;
  friend OpenedWorld OpenAdminWorld(const std::filesystem::path&, const std::filesystem::path&,
                                    StateAccess);
  static Slot& Current();
};

// Opens the world in the current transaction (std::logic_error without one); see
// WorldTransaction::Open. `access` says whether the command may change the world (an
// exclusive lock) or only reads it. With a current server its printers and jobs are then read
// into the world (std::runtime_error, saying why, when it cannot be used).
OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile,
                           StateAccess access = StateAccess::kWrite);

}  // namespace vesk::admin
