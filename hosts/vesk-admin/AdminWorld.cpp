/*
 * Keeps the current transaction and print server in static slots, which OpenAdminWorld reads when
 * a command opens its world. The scope objects save the previous slot value and put it back when
 * they end, so they nest like a stack and must end in reverse order.
 */
#include "AdminWorld.h"

#include <stdexcept>
#include <utility>

#include "IppServerScope.h"

namespace vesk::admin {

namespace {
WorldTransaction*& CurrentSlot() {
  static WorldTransaction* current = nullptr;
  return current;
}
}  // namespace

CurrentTransaction::CurrentTransaction(WorldTransaction& transaction)
    : previous_(CurrentSlot()) {
  CurrentSlot() = &transaction;
}

CurrentTransaction::~CurrentTransaction() { CurrentSlot() = previous_; }

CurrentServer::CurrentServer(IppServerScope& server, std::string uri) : previous_(Current()) {
  Current() = {&server, std::move(uri)};
}

CurrentServer::~CurrentServer() { Current() = previous_; }

CurrentServer::Slot& CurrentServer::Current() {
  static Slot current;
  return current;
}

OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile, StateAccess access) {
  WorldTransaction* transaction = CurrentSlot();
  if (transaction == nullptr) throw std::logic_error("a world opened outside a command run");
  OpenedWorld opened;
  opened.loadedFrom = transaction->Open(worldFile, stateFile, access);
  opened.statePath = transaction->StatePath();
  const CurrentServer::Slot& server = CurrentServer::Current();
  if (server.server != nullptr) {
    // TryUse answers with a reason on failure and an empty string on success. It runs after Open
    // because the server's printers and jobs go into the loaded world.
    if (std::string why = server.server->TryUse(server.uri); !why.empty()) throw std::runtime_error(why);
  }
  return opened;
}

}  // namespace vesk::admin
