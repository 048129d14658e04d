// The differences between two states of a world's printers and queues, as the changes
// the service would have announced on the way from one to the other.
#pragma once

#include <vector>

#include "world/World.h"
#include "world/WorldChanges.h"

namespace vesk {

// For every printer of `after` that `before` has too (by name): a state change, each job
// that came (kJobAdded), went (kJobRemoved, kGone) or changed (kJobChanged: kPaused,
// kResumed or kStateChanged when its state differs, else kAttributesChanged), and
// kQueueReordered when the jobs both hold are in another order. Printers that came or went
// announce nothing. Linear in the number of jobs.
std::vector<WorldChange> DiffWorlds(const World& before, const World& after);

}  // namespace vesk
