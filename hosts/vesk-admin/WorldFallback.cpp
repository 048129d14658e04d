/*
 * Answers questions about printers, managers and brokers straight from the installed world. Each
 * query takes the current world, finds the object by its full name and copies out the few facts
 * asked for; an unknown name gives a default result whose found is false.
 */
#include "WorldFallback.h"

#include "world/WorldRegistry.h"

namespace vesk::admin {

namespace {
// Objects are found by directory name when they have one, else by service name.
template <class T>
const T* FindByFullName(const std::vector<T>& items, std::string_view fullName) {
  for (const T& item : items) {
    if (!item.directoryName.empty() && NamesEqual(item.directoryName, fullName)) return &item;
  }
  // An object with a directory name is never matched by its service name, even when the first pass
  // finds nothing.
  for (const T& item : items) {
    if (item.directoryName.empty() && NamesEqual(item.name, fullName)) return &item;
  }
  return nullptr;
}
}  // namespace

AgentFacts PrinterAgentFacts(std::string_view fullName) {
  // Holding the shared pointer keeps the world alive while the pointer into its lists is in use.
  std::shared_ptr<const World> world = CurrentWorld();
  const Printer* printer = FindByFullName(world->printers, fullName);
  if (printer == nullptr) return {};
  return {true, printer->name, printer->manager, printer->state};
}

ManagerFacts ManagerFactsOf(std::string_view fullName) {
  std::shared_ptr<const World> world = CurrentWorld();
  const Manager* manager = FindByFullName(world->managers, fullName);
  if (manager == nullptr) return {};
  return {true, manager->state};
}

BrokerFacts BrokerFactsOf(std::string_view fullName) {
  std::shared_ptr<const World> world = CurrentWorld();
  const Broker* broker = FindByFullName(world->brokers, fullName);
  if (broker == nullptr) return {};
  return {true, broker->registry.enabled, broker->notification.enabled,
          broker->resource.enabled};
}

}  // namespace vesk::admin
