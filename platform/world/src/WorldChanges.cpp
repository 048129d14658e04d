/*
 * Passes lists of world changes to the registered listeners and builds the change records that the
 * live queues and the world comparison report. The listeners form one process-wide list under a
 * mutex, and publishing calls them on the publisher's own thread, in the order they were added.
 */
#include "world/WorldChanges.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "world/World.h"

namespace vesk {

namespace {

struct Listeners {
  std::mutex mutex;
  // Shared pointers let a publish in progress keep a listener alive after it is removed; such a
  // listener may therefore still be called once more.
  std::vector<std::pair<uint64_t, std::shared_ptr<WorldChangeListener>>> entries;
  uint64_t nextId = 1;
};

Listeners& TheListeners() {
  static Listeners listeners;
  return listeners;
}

}  // namespace

uint64_t AddWorldChangeListener(WorldChangeListener listener) {
  Listeners& l = TheListeners();
  std::lock_guard lock(l.mutex);
  // Ids start at 1 and are not handed out again after a removal.
  uint64_t id = l.nextId++;
  l.entries.emplace_back(id, std::make_shared<WorldChangeListener>(std::move(listener)));
  return id;
}

void RemoveWorldChangeListener(uint64_t id) {
  Listeners& l = TheListeners();
  std::lock_guard lock(l.mutex);
  std::erase_if(l.entries, [id](const auto& e) { return e.first == id; });
}

void PublishWorldChanges(const std::vector<WorldChange>& changes) {
  if (changes.empty()) return;
  std::vector<std::shared_ptr<WorldChangeListener>> snapshot;
  {
    Listeners& l = TheListeners();
    std::lock_guard lock(l.mutex);
    for (const auto& e : l.entries) snapshot.push_back(e.second);
  }
  // Called without the lock, so a listener may add or remove listeners.
  for (const auto& listener : snapshot) (*listener)(changes);
}

WorldChange JobWorldChange(WorldChangeKind kind, WorldChangeReason reason, std::string printer,
                           uint32_t jobId) {
  WorldChange c;
  c.kind = kind;
  c.reason = reason;
  c.printer = std::move(printer);
  c.jobId = jobId;
  return c;
}

WorldChange PrinterStateWorldChange(std::string printer, std::string state) {
  WorldChange c;
  c.kind = WorldChangeKind::kPrinterStateChanged;
  c.printer = std::move(printer);
  c.state = std::move(state);
  return c;
}

// Compares without regard to ASCII case. An empty state ranks with "idle" as 1, and any state not
// named here gives 3.
uint32_t PrinterStateLevel(const std::string& state) {
  if (NamesEqual(state, "idle") || NamesEqual(state, "printing") || state.empty()) return 1;
  if (NamesEqual(state, "paused")) return 2;
  return 3;
}

}  // namespace vesk
