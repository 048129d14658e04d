/*
 * Finds what changed between two worlds and lists it as change records. DiffWorlds pairs printers
 * by exact name, and DiffPrinter pairs their jobs by id; a printer found in only one of the worlds
 * yields nothing. For each pair the state change comes first, then removed jobs, then added and
 * changed ones in the new queue's order, and last a reordering.
 */
#include "world/WorldDiff.h"

#include <unordered_map>
#include <unordered_set>

namespace vesk {

namespace {

WorldChange Change(WorldChangeKind kind, WorldChangeReason reason, const Printer& printer,
                   uint32_t jobId) {
  return JobWorldChange(kind, reason, printer.name, jobId);
}

// Called for jobs that differ. With equal states the difference lies in another member, hence
// kAttributesChanged; "held" to "pending" counts as resumed just as "paused" to "pending" does.
WorldChangeReason StateReason(const Job& before, const Job& after) {
  if (NamesEqual(before.state, after.state)) return WorldChangeReason::kAttributesChanged;
  if (NamesEqual(after.state, "paused")) return WorldChangeReason::kPaused;
  if ((NamesEqual(before.state, "paused") || NamesEqual(before.state, "held")) &&
      NamesEqual(after.state, "pending")) {
    return WorldChangeReason::kResumed;
  }
  return WorldChangeReason::kStateChanged;
}

void DiffPrinter(const Printer& before, const Printer& after, std::vector<WorldChange>& out) {
  if (before.state != after.state) out.push_back(PrinterStateWorldChange(after.name, after.state));
  std::unordered_map<uint32_t, const Job*> old;
  old.reserve(before.jobs.size());
  // The map points into before.jobs, and for a repeated id the first job stays.
  for (const Job& job : before.jobs) old.emplace(job.id, &job);
  std::unordered_set<uint32_t> kept;
  kept.reserve(after.jobs.size());
  for (const Job& job : after.jobs) {
    auto it = old.find(job.id);
    if (it == old.end()) continue;
    kept.insert(job.id);
  }
  for (const Job& job : before.jobs) {
    if (!kept.contains(job.id)) {
      out.push_back(Change(WorldChangeKind::kJobRemoved, WorldChangeReason::kGone, after, job.id));
    }
  }
  // The jobs both hold, in each order: a different sequence is a reordered queue.
  std::vector<uint32_t> orderBefore, orderAfter;
  for (const Job& job : before.jobs) {
    if (kept.contains(job.id)) orderBefore.push_back(job.id);
  }
  for (const Job& job : after.jobs) {
    auto it = old.find(job.id);
    if (it == old.end()) {
      out.push_back(Change(WorldChangeKind::kJobAdded, WorldChangeReason::kNone, after, job.id));
      continue;
    }
    orderAfter.push_back(job.id);
    if (!(*it->second == job)) {
      out.push_back(Change(WorldChangeKind::kJobChanged, StateReason(*it->second, job), after,
                           job.id));
    }
  }
  // Only shared jobs are compared, so adding or removing alone is no reordering. From 1, 2, 3 to
  // 3, 1, 4 the sequences are 1, 3 and 3, 1, which differ. The record carries job id 0 because it
  // concerns the whole queue.
  if (orderBefore != orderAfter) {
    out.push_back(Change(WorldChangeKind::kQueueReordered, WorldChangeReason::kNone, after, 0));
  }
}

}  // namespace

std::vector<WorldChange> DiffWorlds(const World& before, const World& after) {
  std::vector<WorldChange> out;
  std::unordered_map<std::string, const Printer*> old;
  for (const Printer& p : before.printers) old.emplace(p.name, &p);
  for (const Printer& p : after.printers) {
    auto it = old.find(p.name);
    if (it != old.end()) DiffPrinter(*it->second, p, out);
  }
  return out;
}

}  // namespace vesk
