// The job service of the in-memory world: the queue rules of printsvc/CvDPJob.h applied to
// the world's printers, saved with the world (taken back when the file cannot keep them),
// and announced as world changes.
#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "FilterExpression.h"
#include "JobService.h"
#include "Roles.h"
#include "ServiceObjects.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/Clock.h"
#include "world/LiveQueues.h"
#include "world/WorldChanges.h"
#include "world/WorldRegistry.h"

namespace vesk::printsvc {

namespace {

// The first four keys index a job's attributes; the last one indexes a printer's.
constexpr const char* kJobOwnerKey = "1.3.6.1.4.1.32473.1.2.50.91";
constexpr const char* kSubmissionKey = "1.3.6.1.4.1.32473.1.2.50.115";
constexpr const char* kJobSizeKey = "1.3.6.1.4.1.32473.1.2.50.119";
constexpr const char* kJobStateReasonsKey = "1.3.6.1.4.1.32473.1.2.50.118";
constexpr const char* kJobsCancelledKey = "1.3.6.1.4.1.32473.1.2.3.2.18";

using vesk::Job;
using vesk::Printer;
using vesk::World;
using vesk::WorldChange;
using vesk::WorldChangeKind;
using vesk::WorldChangeReason;

bool Is(const Job& job, const char* state) { return vesk::NamesEqual(job.state, state); }

// Gives 0 for a missing key and for an empty value list, so callers cannot tell either from a
// stored 0.
int64_t FirstNumber(const vesk::AttributeMap& map, const char* key) {
  auto it = map.find(key);
  return it == map.end() || it->second.empty() ? 0 : it->second.front().number;
}

// Compares normalised keys. An empty key equals nothing, so two jobs without an owner do not count
// as having the same one.
bool SameName(const std::string& a, const std::string& b) {
  std::u16string ka = NameKey(Utf16FromUtf8(a));
  return !ka.empty() && ka == NameKey(Utf16FromUtf8(b));
}

// Writable agent attributes settle the question before the caller's name is looked at. Otherwise
// the caller needs a name, and the printer a directory object that gives this name the Managers or
// Operators role.
bool IsOperator(const World& world, const Printer& printer, const JobCaller& caller) {
  if (printer.agentAttributesWritable) return true;
  if (caller.user.empty() || printer.directoryName.empty()) return false;
  const vesk::DirectoryObject* object = world.FindDirectoryObject(printer.directoryName);
  if (object == nullptr) return false;
  std::u16string user = NameKey(Utf16FromUtf8(caller.user));
  return HoldsRole(world, *object, "Managers", user) != 0 ||
         HoldsRole(world, *object, "Operators", user) != 0;
}

bool IsOwner(const Job& job, const JobCaller& caller) {
  return !caller.user.empty() && SameName(job.owner, caller.user);
}

// The job's attributes as a listing filter sees them: what it stores, with its name and
// owner where it stores none.
bool Matches(const Job& job, const std::vector<JobMatch>& matches) {
  // Every match must hold, and one matches when any wanted value equals any held one. With values
  // {a, b} in the first match and {c} in the second, a job needs a or b, and also c. A match
  // without values fails.
  for (const JobMatch& m : matches) {
    std::vector<vesk::Value> held;
    auto it = job.attributes.find(m.attribute);
    if (it != job.attributes.end()) {
      // Only an absent owner attribute is replaced by job.owner. One that is present but has no
      // values stays empty and fails the match.
      held = it->second;
    } else if (m.attribute == kJobOwnerKey) {
      vesk::Value v;
      v.type = kCvDPTypeQualifiedName;
      v.form = 2;
      v.text = job.owner;
      held.push_back(v);
    }
    bool any = false;
    for (const vesk::Value& want : m.values) {
      for (const vesk::Value& have : held) any = any || FilterValuesEqual(want, have);
    }
    if (!any) return false;
  }
  return true;
}

// One change in the making: the printers it touches, and, when changes are saved, those
// printers as they were, to be put back when the world file cannot keep the change (an
// unsaved world cannot refuse one, so nothing is copied then).
class Change {
 public:
  // Catching up comes before a method looks at the queue, so its state checks see jobs as they are
  // now and not as the last advance left them.
  Change() : world_(vesk::CurrentWorld()), saving_(!vesk::StatePath().empty()) {
    // The queues as they stand now; what catching up changed is announced in any case.
    if (vesk::LiveQueues::Running()) {
      changes_ = vesk::LiveQueues::Advance(*world_, static_cast<int64_t>(vesk::WallMs()));
    }
  }
  // Publishing here covers early error returns too: what catching up changed goes out, while a
  // change that was not committed is still in made_ and is dropped.
  ~Change() { vesk::PublishWorldChanges(changes_); }

  World& world() { return *world_; }

  // Methods that change a printer must get it here first, because the first call takes the copy
  // that Commit puts back. Later calls for the same printer return early, so touched_ names it
  // once and the copy stays the one from before the change.
  Printer* Find(const std::string& name) {
    Printer* p = world_->FindPrinter(name);
    if (p == nullptr || std::find(touched_.begin(), touched_.end(), p->name) != touched_.end()) {
      return p;
    }
    touched_.push_back(p->name);
    if (saving_) saved_.emplace(p->name, *p);
    return p;
  }

  // Queued in made_ only; nothing is announced unless Commit succeeds.
  void Announce(WorldChangeKind kind, WorldChangeReason reason, const Printer& p, uint32_t id) {
    made_.push_back(vesk::JobWorldChange(kind, reason, p.name, id));
  }
  void AnnouncePrinter(const Printer& p) {
    made_.push_back(vesk::PrinterStateWorldChange(p.name, p.state));
  }

  // Lets the touched printers go on at once (a freed printer starts its next job now),
  // saves, and keeps or takes back the change. 0 or kCvDPErrNoConnection.
  uint32_t Commit() {
    // Advancing comes before saving so that the file already holds a job that starts now. What it
    // changes is added to made_, so a failed save drops those announcements with the rest.
    if (vesk::LiveQueues::Running()) {
      const auto now = static_cast<int64_t>(vesk::WallMs());
      for (const std::string& name : touched_) {
        if (Printer* p = world_->FindPrinter(name))
          vesk::LiveQueues::AdvancePrinter(*p, now, made_);
      }
    }
    // Whole printers are put back, with queue, state and attributes. Other world data, such as
    // nextId, is not covered, so Copy and Submit restore that themselves. The Printer objects stay
    // in place, but references to their jobs are no longer valid.
    if (uint32_t word = SaveWorldChanges()) {
      for (auto& [name, before] : saved_) {
        if (Printer* p = world_->FindPrinter(name)) *p = std::move(before);
      }
      return word;
    }
    // Appended after the catch-up changes, so listeners get both in the order they happened.
    changes_.insert(changes_.end(), made_.begin(), made_.end());
    return 0;
  }

 private:
  std::shared_ptr<World> world_;
  bool saving_;
  // Names as the world spells them, each once, in the order first found.
  std::vector<std::string> touched_;
  // Stays empty when saving_ is false.
  std::unordered_map<std::string, Printer> saved_;
  // What the destructor will publish: the catch-up changes from the start, and made_ once Commit
  // has succeeded.
  std::vector<WorldChange> changes_;
  std::vector<WorldChange> made_;
};

// Finds the printer and the job's index, checking the caller's rights.
struct Found {
  // Holds an index and not a job pointer, because adding or erasing jobs can move the elements.
  // The reference from job() is good only until the queue changes, and the index only while the
  // job keeps its place.
  Printer* printer = nullptr;
  size_t index = 0;
  bool isOperator = false;
  bool isOwner = false;
  Job& job() { return printer->jobs[index]; }
};

// Goes through Change::Find, so the printer is already copied for a rollback when the caller
// starts to edit the job. Reports who the caller is but refuses nobody; the rights checks are left
// to the calling method.
uint32_t FindJob(Change& change, const JobCaller& caller, const JobKey& key, Found* out) {
  Printer* printer = change.Find(key.printer);
  if (printer == nullptr) return kCvDPErrBadReference;
  Job* job = printer->FindJob(key.id);
  if (job == nullptr) return kCvDPErrBadReference;
  out->printer = printer;
  // The job pointer points into the jobs vector, so its distance from the start is the index.
  out->index = static_cast<size_t>(job - printer->jobs.data());
  out->isOperator = IsOperator(change.world(), *printer, caller);
  out->isOwner = IsOwner(*job, caller);
  return 0;
}

uint32_t NeedOwnerOrOperator(const Found& f) {
  return f.isOperator || f.isOwner ? 0 : kCvDPErrNoRights;
}

// Takes the job at `from` and puts it at `to` (an index in the queue without it).
void Place(Printer& printer, size_t from, size_t to) {
  // The job is moved out before the erase, which shifts the later jobs down by one. That is why
  // `to` counts places without it.
  Job job = std::move(printer.jobs[from]);
  printer.jobs.erase(printer.jobs.begin() + static_cast<std::ptrdiff_t>(from));
  if (to > printer.jobs.size()) to = printer.jobs.size();
  printer.jobs.insert(printer.jobs.begin() + static_cast<std::ptrdiff_t>(to), std::move(job));
}

// Puts the job at `to` and saves; nothing to do when it is there already.
uint32_t Reposition(Change& change, Found& f, size_t to) {
  // In A B C, job B has index 1. Without it the queue is A C, and inserting at 1 gives A B C
  // again, so equal numbers mean no move, and nothing is saved or announced.
  if (to == f.index) return 0;
  Place(*f.printer, f.index, to);
  change.Announce(WorldChangeKind::kQueueReordered, WorldChangeReason::kNone, *f.printer, 0);
  return change.Commit();
}

// The first checks of promote and interrupt: the job, an operator, not completed. *done
// when the job prints already (nothing to do).
uint32_t FindForOperator(Change& change, const JobCaller& caller, const JobKey& key, Found* f,
                         bool* done) {
  if (uint32_t w = FindJob(change, caller, key, f)) return w;
  // Owning the job is not enough here, since promoting or interrupting puts it ahead of other
  // users' jobs.
  if (!f->isOperator) return kCvDPErrNoRights;
  if (Is(f->job(), "completed")) return kCvDPErrJobState;
  *done = Is(f->job(), "printing");
  return 0;
}

// Stops a printing job where it stands: its printing so far is kept.
void StopPrinting(Job& job) {
  // Leaves the state alone, so callers must call this before they set a new one; afterwards the
  // test would fail and the time would be lost. With printedMs 500, a start at 1000 and now 4000,
  // printedMs becomes 3500.
  if (!Is(job, "printing")) return;
  if (job.printingSinceMs != 0) {
    const auto now = static_cast<int64_t>(vesk::WallMs());
    // If the clock was set back, the stretch adds nothing instead of reducing printedMs.
    if (now > job.printingSinceMs) job.printedMs += now - job.printingSinceMs;
  }
  job.printingSinceMs = 0;
}

// Keeps no state of its own. Each method builds one Change, checks through it, edits the world and
// ends in Commit; an error return before the first edit needs no undoing. ListJobs and Status only
// read and never commit.
class WorldJobService final : public JobService {
 public:
  uint32_t ListJobs(const std::string& printerName, uint32_t flags,
                    const std::vector<JobMatch>& matches, std::vector<JobEntry>* out) override {
    Change change;  // catches up; changes nothing else, so nothing is saved
    const Printer* printer = change.world().FindPrinter(printerName);
    if (printer == nullptr) return kCvDPErrBadReference;
    out->reserve(printer->jobs.size());
    uint32_t position = 0;
    for (const Job& job : printer->jobs) {
      // Counted before the filters, so an entry carries its real place in the queue. If the first
      // of three jobs is completed and left out, the other two are listed as 2 and 3.
      ++position;
      if (Is(job, "completed") && flags != kCvDPListJobsRetained) continue;
      if (!matches.empty() && !Matches(job, matches)) continue;
      JobEntry e;
      e.id = job.id;
      e.position = position;
      e.name = job.name;
      e.owner = job.owner;
      e.size = static_cast<uint32_t>(FirstNumber(job.attributes, kJobSizeKey));
      e.submitted = static_cast<uint32_t>(FirstNumber(job.attributes, kSubmissionKey));
      e.state = job.state;
      out->push_back(std::move(e));
    }
    return 0;
  }

  uint32_t Status(const JobKey& key, JobStatusInfo* out) override {
    Change change;
    Printer* printer = change.world().FindPrinter(key.printer);
    const Job* job = printer ? printer->FindJob(key.id) : nullptr;
    if (job == nullptr) return kCvDPErrBadReference;
    out->state = job->state;
    out->retained = Is(*job, "completed");
    out->pagesPrinted =
        vesk::LiveQueues::PagesPrinted(*printer, *job, static_cast<int64_t>(vesk::WallMs()));
    out->stateReasons.clear();
    if (auto it = job->attributes.find(kJobStateReasonsKey); it != job->attributes.end()) {
      for (const vesk::Value& reason : it->second) {
        // Values without an OID are left out of the reasons.
        if (!reason.oid.empty()) out->stateReasons.push_back(reason.oid);
      }
    }
    return 0;
  }

  uint32_t Pause(const JobCaller& caller, const JobKey& key) override {
    Change change;
    Found f;
    if (uint32_t w = FindJob(change, caller, key, &f)) return w;
    if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    Job& job = f.job();
    if (Is(job, "completed")) return kCvDPErrJobState;
    if (Is(job, "paused")) return 0;
    // Must come before the state changes, because StopPrinting acts only on a job that is still
    // "printing".
    StopPrinting(job);
    job.state = "paused";
    change.Announce(WorldChangeKind::kJobChanged, WorldChangeReason::kPaused, *f.printer, job.id);
    return change.Commit();
  }

  uint32_t Resume(const JobCaller& caller, const JobKey& key) override {
    Change change;
    Found f;
    if (uint32_t w = FindJob(change, caller, key, &f)) return w;
    if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    Job& job = f.job();
    if (Is(job, "completed")) return kCvDPErrJobState;
    // A pending or printing job has nothing to resume, which counts as success and saves nothing.
    if (!Is(job, "paused") && !Is(job, "held")) return 0;
    // Goes back to pending, not straight to printing; the advance in Commit decides whether the
    // printer takes it now.
    job.state = "pending";
    change.Announce(WorldChangeKind::kJobChanged, WorldChangeReason::kResumed, *f.printer, job.id);
    return change.Commit();
  }

  // All or nothing: one unknown job or missing right refuses the whole list. The job's state is
  // not checked, so printing and completed jobs can be cancelled too.
  uint32_t Cancel(const JobCaller& caller, const std::vector<JobKey>& keys) override {
    Change change;
    // Every job is checked before any goes.
    for (const JobKey& key : keys) {
      Found f;
      if (uint32_t w = FindJob(change, caller, key, &f)) return w;
      if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    }
    for (const JobKey& key : keys) {
      // Needs no null check, since the first loop found every one of these printers.
      Printer* printer = change.Find(key.printer);
      const size_t before = printer->jobs.size();
      std::erase_if(printer->jobs, [&](const Job& j) { return j.id == key.id; });
      if (printer->jobs.size() == before) continue;  // named twice
      // Counts only jobs really removed: three keys with one repeated add 2. The value is created
      // on the first cancel, and a failed save takes the count back with the printer.
      std::vector<vesk::Value>& counter = printer->attributes[kJobsCancelledKey];
      if (counter.empty()) {
        counter.emplace_back();
        counter.front().type = 13;
      }
      counter.front().number += 1;
      change.Announce(WorldChangeKind::kJobRemoved, WorldChangeReason::kCancelled, *printer,
                      key.id);
    }
    return change.Commit();
  }

  uint32_t Copy(const JobCaller& caller, const JobKey& key, const std::string& targetName,
                uint32_t* newId) override {
    Change change;
    Found f;
    if (uint32_t w = FindJob(change, caller, key, &f)) return w;
    if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    Printer* target = change.Find(targetName);
    if (target == nullptr) return kCvDPErrBadReference;
    Job copy = f.job();  // the source may move when the target is its own printer
    const uint32_t previousNextId = change.world().nextId;
    copy.id = change.world().AllocateId();
    // The copy starts afresh whatever state the source is in, so even a completed job can be
    // copied to print again.
    copy.state = "pending";
    copy.printedMs = copy.printingSinceMs = copy.completedAtMs = 0;
    if (!caller.user.empty()) {
      copy.owner = caller.user;
      auto owner = copy.attributes.find(kJobOwnerKey);
      // Only a stored owner value is rewritten. Where there is none, Matches falls back to
      // job.owner, which was set just above.
      if (owner != copy.attributes.end() && !owner->second.empty()) {
        owner->second.front().text = caller.user;
      }
    }
    vesk::Value submitted;
    submitted.type = 10;
    submitted.number = vesk::NowSeconds();
    copy.attributes[kSubmissionKey] = {submitted};
    const uint32_t id = copy.id;
    target->jobs.push_back(std::move(copy));
    change.Announce(WorldChangeKind::kJobAdded, WorldChangeReason::kNone, *target, id);
    if (uint32_t w = change.Commit()) {
      // Commit restores printers but not the id counter, so the unused id is given back here.
      change.world().nextId = previousNextId;
      return w;
    }
    if (newId != nullptr) *newId = id;
    return 0;
  }

  uint32_t Move(const JobCaller& caller, const JobKey& key,
                const std::string& targetName) override {
    Change change;
    Found f;
    if (uint32_t w = FindJob(change, caller, key, &f)) return w;
    if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    Printer* target = change.Find(targetName);
    if (target == nullptr) return kCvDPErrBadReference;
    // Find returns the world's own objects, so equal pointers mean the same printer, however its
    // name was spelled.
    if (target == f.printer) return kCvDPErrBadArgument;
    if (Is(f.job(), "printing")) return kCvDPErrJobPrinting;
    if (Is(f.job(), "completed")) return kCvDPErrJobState;
    // The job keeps its id, state and attributes, so a paused job arrives paused. It goes to the
    // end of the target's queue.
    Job job = std::move(f.job());
    f.printer->jobs.erase(f.printer->jobs.begin() + static_cast<std::ptrdiff_t>(f.index));
    const uint32_t id = job.id;
    target->jobs.push_back(std::move(job));
    change.Announce(WorldChangeKind::kJobRemoved, WorldChangeReason::kMovedAway, *f.printer, id);
    change.Announce(WorldChangeKind::kJobAdded, WorldChangeReason::kNone, *target, id);
    return change.Commit();
  }

  uint32_t Reorder(const JobCaller& caller, const JobKey& key, uint32_t after) override {
    Change change;
    Found f;
    if (uint32_t w = FindJob(change, caller, key, &f)) return w;
    if (uint32_t w = NeedOwnerOrOperator(f)) return w;
    if (Is(f.job(), "completed")) return kCvDPErrJobState;
    std::vector<Job>& jobs = f.printer->jobs;
    size_t to = 0;  // the place in the queue without the job
    if (after != kCvDPJobFirst) {
      if (after == key.id) return kCvDPErrNoSuchObject;
      auto it = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.id == after; });
      if (it == jobs.end()) return kCvDPErrNoSuchObject;
      size_t anchor = static_cast<size_t>(it - jobs.begin());
      // Taking the job out shifts later places down by one. In A B C D, moving B (1) after D (3)
      // gives 3, the end of A C D; moving D (3) after A (0) gives 1.
      to = anchor > f.index ? anchor : anchor + 1;
    }
    // An owner may move a job back but not forward past others; that takes an operator.
    if (!f.isOperator && to < f.index) return kCvDPErrNoRights;
    return Reposition(change, f, to);
  }

  uint32_t Promote(const JobCaller& caller, const JobKey& key) override {
    Change change;
    Found f;
    bool done = false;
    if (uint32_t w = FindForOperator(change, caller, key, &f, &done); w != 0 || done) return w;
    // Ahead of the first job that waits (printing and retained jobs keep their places).
    std::vector<Job>& jobs = f.printer->jobs;
    size_t to = f.index;
    for (size_t i = 0; i < jobs.size(); ++i) {
      // The job itself is skipped, so the search stops at the first other job that is waiting,
      // paused and held ones included.
      if (i == f.index || Is(jobs[i], "printing") || Is(jobs[i], "completed")) continue;
      // If that job stands behind this one, this one is already the first to wait and keeps its
      // place. In a queue of printing, pending, pending, promoting index 2 gives 1.
      to = i < f.index ? i : f.index;
      break;
    }
    return Reposition(change, f, to);
  }

  uint32_t Interrupt(const JobCaller& caller, const JobKey& key) override {
    Change change;
    Found f;
    bool done = false;
    if (uint32_t w = FindForOperator(change, caller, key, &f, &done); w != 0 || done) return w;
    Printer& printer = *f.printer;
    for (Job& other : printer.jobs) {
      if (&other == &f.job() || !Is(other, "printing")) continue;
      // Banks the printing time while the state is still "printing"; the displaced job then waits
      // with its progress kept.
      StopPrinting(other);
      other.state = "pending";
      change.Announce(WorldChangeKind::kJobChanged, WorldChangeReason::kStateChanged, printer,
                      other.id);
    }
    Job& job = f.job();
    // A printer in another state cannot start the job now, so it goes to the front as pending and
    // its printing clock stays at 0.
    const bool printerMoves =
        vesk::NamesEqual(printer.state, "idle") || vesk::NamesEqual(printer.state, "printing");
    job.state = printerMoves ? "printing" : "pending";
    job.printingSinceMs = printerMoves ? static_cast<int64_t>(vesk::WallMs()) : 0;
    change.Announce(WorldChangeKind::kJobChanged, WorldChangeReason::kStateChanged, printer,
                    job.id);
    // Done after the last use of `job`: once Place has shifted the queue, that reference names
    // whichever job now sits in the slot.
    if (f.index != 0) {
      Place(printer, f.index, 0);
      change.Announce(WorldChangeKind::kQueueReordered, WorldChangeReason::kNone, printer, 0);
    }
    if (printerMoves && !vesk::NamesEqual(printer.state, "printing")) {
      printer.state = "printing";
      change.AnnouncePrinter(printer);
    }
    return change.Commit();
  }

  // Only the id is assigned here; state, owner and attributes stay as passed in.
  uint32_t Submit(const JobCaller&, const std::string& printerName, Job job,
                  uint32_t* newId) override {
    Change change;
    Printer* printer = change.Find(printerName);
    if (printer == nullptr) return kCvDPErrBadReference;
    const uint32_t previousNextId = change.world().nextId;
    job.id = change.world().AllocateId();
    const uint32_t id = job.id;
    printer->jobs.push_back(std::move(job));
    change.Announce(WorldChangeKind::kJobAdded, WorldChangeReason::kNone, *printer, id);
    if (uint32_t w = change.Commit()) {
      // Gives the id back after a failed save, as Copy does.
      change.world().nextId = previousNextId;
      return w;
    }
    *newId = id;
    return 0;
  }
};

std::mutex& ServiceMutex() {
  static std::mutex m;
  return m;
}

// Built on first use, so the in-memory world serves unless another service was set earlier. Access
// it only with ServiceMutex held.
std::shared_ptr<JobService>& ServiceSlot() {
  static std::shared_ptr<JobService> slot = std::make_shared<WorldJobService>();
  return slot;
}

}  // namespace

JobService& TheJobService() {
  std::lock_guard lock(ServiceMutex());
  return *ServiceSlot();
}

// Passing null puts a new WorldJobService back in place.
void SetJobService(std::shared_ptr<JobService> service) {
  std::lock_guard lock(ServiceMutex());
  ServiceSlot() = service ? std::move(service) : std::make_shared<WorldJobService>();
}

// "paused" gives 1.0.10175.1.0.0.6.18.11. A state that is not listed, such as "pending", ends in
// 1.
std::string JobStateOid(const std::string& state) {
  const char* arc = "1";
  if (vesk::NamesEqual(state, "held")) arc = "3";
  else if (vesk::NamesEqual(state, "printing")) arc = "5";
  else if (vesk::NamesEqual(state, "completed")) arc = "7";
  else if (vesk::NamesEqual(state, "paused")) arc = "11";
  return std::string("1.0.10175.1.0.0.6.18.") + arc;
}

}  // namespace vesk::printsvc
