#include "AdminWorld.h"

#include <stdexcept>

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

OpenedWorld OpenAdminWorld(const std::filesystem::path& worldFile,
                           const std::filesystem::path& stateFile, StateAccess access) {
  WorldTransaction* transaction = CurrentSlot();
  if (transaction == nullptr) throw std::logic_error("a world opened outside a command run");
  OpenedWorld opened;
  opened.loadedFrom = transaction->Open(worldFile, stateFile, access);
  opened.statePath = transaction->StatePath();
  return opened;
}

}  // namespace vesk::admin
