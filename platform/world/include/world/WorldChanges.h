// What changed in the world's printers and queues, told to whoever listens (the
// notification stand-in turns each change into the events the service would send).
//
// Changes are published on the thread that made them (the UI thread: client calls, the
// live queues, a reloaded state file); listeners copy what they need and must not change
// the world from inside.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

enum class WorldChangeKind : uint32_t {
  kJobAdded,           // a job arrived in a queue (submitted, copied or moved in)
  kJobRemoved,         // a job left a queue; `reason` says why
  kJobChanged,         // a job's state, progress or attributes changed; `reason` says which
  kQueueReordered,     // the order of a queue changed
  kPrinterStateChanged,  // a printer's state changed; `state` is the new one
};

enum class WorldChangeReason : uint32_t {
  kNone,
  // kJobRemoved
  kCompleted,
  kCancelled,
  kRetentionEnded,
  kMovedAway,
  kGone,  // found gone in a reloaded state file
  // kJobChanged
  kPaused,
  kResumed,
  kStateChanged,  // started or stopped printing, completed and retained
  kAttributesChanged,
};

struct WorldChange {
  WorldChangeKind kind = WorldChangeKind::kJobChanged;
  WorldChangeReason reason = WorldChangeReason::kNone;
  std::string printer;  // the printer's name
  uint32_t jobId = 0;   // job changes only
  std::string state;    // kPrinterStateChanged: the printer's new state

  bool operator==(const WorldChange&) const = default;
};

// A change of job `jobId` (0 for a queue) of `printer`, and a printer's new state.
WorldChange JobWorldChange(WorldChangeKind kind, WorldChangeReason reason, std::string printer,
                           uint32_t jobId);
WorldChange PrinterStateWorldChange(std::string printer, std::string state);

using WorldChangeListener = std::function<void(const std::vector<WorldChange>&)>;

// Registers a listener; the id is for RemoveWorldChangeListener (ids are never reused).
uint64_t AddWorldChangeListener(WorldChangeListener listener);
void RemoveWorldChangeListener(uint64_t id);

// Tells every listener about `changes` (nothing when empty), in registration order.
void PublishWorldChanges(const std::vector<WorldChange>& changes);

// The state level the service reports for a printer state: 1 idle or printing, 2 paused,
// 3 shut down or disabled (and any state it does not know).
uint32_t PrinterStateLevel(const std::string& state);

}  // namespace vesk
