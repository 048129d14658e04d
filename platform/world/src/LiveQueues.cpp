/*
 * Works out how far each printer's queue has printed by a given time, from the start times stored
 * in the jobs. Advance takes the printers in turn, and AdvancePrinter starts, finishes and removes
 * jobs in place, collecting the changes for the caller to publish. The page and speed helpers
 * decide how long a job takes. Between Start and Stop a clock observer calls CatchUp, which does
 * this to the current world and publishes the result; that running state exists once per process,
 * under its own mutex.
 */
#include "world/LiveQueues.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "runtime/Clock.h"
#include "world/WorldRegistry.h"

namespace vesk {

namespace {

// Attribute keys (the well-known and own identifiers in dotted form).
constexpr const char* kSpeedUnitKey = "1.3.6.1.4.1.32473.1.2.50.10";
constexpr const char* kPrintSpeedKey = "1.3.6.1.4.1.32473.1.2.50.11";
// Bounds both the speed read and the converted result: 6000000 * 60 is 360000000, far inside
// int64_t, and the result fits uint32_t.
constexpr int64_t kMaxPagesPerHour = 6000000;
constexpr const char* kJobSizeKey = "1.3.6.1.4.1.32473.1.2.50.119";
constexpr const char* kRetentionKey = "1.3.6.1.4.1.32473.1.2.1.0.38";
constexpr const char* kPagesPrintedKey = "1.3.6.1.4.1.32473.1.2.3.0.78";
constexpr const char* kJobsPrintedKey = "1.3.6.1.4.1.32473.1.2.3.2.17";

// A missing key and an empty value list both read as 0, which the callers take as "not set".
int64_t FirstNumber(const AttributeMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.empty()) return 0;
  return it->second.front().number;
}

void AddToCounter(Printer& printer, const char* key, uint32_t type, int64_t n) {
  // The look-up creates the attribute on first use. The type matters only then: an existing value
  // keeps its own and just grows.
  std::vector<Value>& values = printer.attributes[key];
  if (values.empty()) {
    Value v;
    v.type = type;
    values.push_back(v);
  }
  values.front().number += n;
}

// In any other state, such as "paused", AdvancePrinter starts and finishes nothing and leaves the
// printer's state alone.
bool Moving(const Printer& printer) {
  return NamesEqual(printer.state, "idle") || NamesEqual(printer.state, "printing");
}

WorldChange JobChange(WorldChangeKind kind, WorldChangeReason reason, const Printer& printer,
                      uint32_t jobId) {
  return JobWorldChange(kind, reason, printer.name, jobId);
}

struct RunState {
  std::mutex mutex;
  bool running = false;
  std::shared_ptr<Clock> clock;
  Clock::ObserverId observer = 0;
};

RunState& TheRunning() {
  static RunState r;
  return r;
}

}  // namespace

// An explicit page count wins. Otherwise the size is rounded up, so one byte over a full page
// counts as a further page, and a job without a size counts as one page so that it still takes
// time.
uint32_t LiveQueues::JobPages(const Job& job) {
  if (job.pages != 0) return job.pages;
  int64_t size = FirstNumber(job.attributes, kJobSizeKey);
  if (size <= 0) return 1;
  return static_cast<uint32_t>((size + kBytesPerPage - 1) / kBytesPerPage);
}

uint32_t LiveQueues::PagesPerHour(const Printer& printer) {
  const int64_t speed = FirstNumber(printer.attributes, kPrintSpeedKey);
  if (speed <= 0) return kDefaultPagesPerHour;
  // Bounded first, so that no unit's conversion overflows; every unit gives at least one
  // page an hour for a speed of 1.
  const int64_t n = speed > kMaxPagesPerHour ? kMaxPagesPerHour : speed;
  auto is = [&](SpeedUnit unit) {
    return FirstNumber(printer.attributes, kSpeedUnitKey) == static_cast<int64_t>(unit);
  };
  int64_t perHour = 0;
  if (is(SpeedUnit::kPagesPerHour)) {
    perHour = n;
  } else if (is(SpeedUnit::kPagesPerMinute)) {
    perHour = n * 60;
  } else if (is(SpeedUnit::kInchesPerMinute)) {
    perHour = n * 60 / kInchesPerPage;
  } else if (is(SpeedUnit::kLinesPerMinute)) {
    perHour = n * 60 / kLinesPerPage;
  } else {
    return kDefaultPagesPerHour;  // no unit, or one the queues do not know
  }
  return static_cast<uint32_t>(perHour > kMaxPagesPerHour ? kMaxPagesPerHour : perHour);
}

// Rounded up to agree with PagesPrinted, which rounds down. One page at 7 pages an hour needs
// 514286 ms, when PagesPrinted gives 1; at 514285 ms it would still give 0.
int64_t LiveQueues::JobDurationMs(const Printer& printer, const Job& job) {
  const int64_t perHour = PagesPerHour(printer);
  return (static_cast<int64_t>(JobPages(job)) * 3600000 + perHour - 1) / perHour;
}

uint32_t LiveQueues::PagesPrinted(const Printer& printer, const Job& job, int64_t nowMs) {
  int64_t done = job.printedMs;
  if (NamesEqual(job.state, "completed")) return JobPages(job);
  // printedMs holds the time from earlier runs; the current run is added only when its start is
  // known and not ahead of nowMs.
  if (NamesEqual(job.state, "printing") && job.printingSinceMs != 0 &&
      nowMs > job.printingSinceMs) {
    done += nowMs - job.printingSinceMs;
  }
  const int64_t pages = done * PagesPerHour(printer) / 3600000;
  const uint32_t total = JobPages(job);
  return pages >= total ? total : static_cast<uint32_t>(pages);
}

void LiveQueues::AdvancePrinter(Printer& printer, int64_t nowMs, std::vector<WorldChange>& out) {
  // Retained jobs whose period is over leave the queue, whatever the printer does.
  for (size_t i = 0; i < printer.jobs.size();) {
    Job& job = printer.jobs[i];
    if (NamesEqual(job.state, "completed")) {
      int64_t retention = FirstNumber(job.attributes, kRetentionKey);
      // Retention is in seconds: a job completed at 10000 with a retention of 30 leaves at 40000.
      if (job.completedAtMs + retention * 1000 <= nowMs) {
        out.push_back(JobChange(WorldChangeKind::kJobRemoved, WorldChangeReason::kRetentionEnded,
                                printer, job.id));
        printer.jobs.erase(printer.jobs.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase moved the following job to position i, so i must not advance.
        continue;
      }
    }
    ++i;
  }
  if (!Moving(printer)) return;

  // One pass over the queue: `next` only moves forward (jobs before it are not pending, and
  // catching up makes no job pending), and completed jobs leave the queue all at once.
  int64_t t = nowMs;  // when the job looked at now began or begins to print
  size_t next = 0;
  Job* printing = nullptr;
  for (Job& job : printer.jobs) {
    if (NamesEqual(job.state, "printing")) {
      printing = &job;
      break;
    }
  }
  std::vector<uint32_t> gone;
  // Each round settles one job, so a long gap between calls can finish several. With two jobs of
  // 60000 ms, the first printing since 1000 and nowMs at 100000, the first ends at 61000 and the
  // second starts then, with 39000 ms done. Nothing is erased inside the loop, which keeps the job
  // pointer valid.
  for (;;) {
    if (printing == nullptr) {
      for (; next < printer.jobs.size(); ++next) {
        if (NamesEqual(printer.jobs[next].state, "pending")) break;
      }
      if (next == printer.jobs.size()) break;
      printing = &printer.jobs[next];
      printing->state = "printing";
      printing->printingSinceMs = t;
      out.push_back(JobChange(WorldChangeKind::kJobChanged, WorldChangeReason::kStateChanged,
                              printer, printing->id));
    }
    // A job that prints without a known start starts now.
    if (printing->printingSinceMs == 0) printing->printingSinceMs = nowMs;
    const int64_t need = JobDurationMs(printer, *printing);
    const int64_t since = printing->printingSinceMs;
    const int64_t done = printing->printedMs + (nowMs > since ? nowMs - since : 0);
    if (done < need) break;

    // The moment the job really ended, not nowMs: needing 60000 ms with 20000 printed earlier and
    // a start at 5000, it ended at 45000.
    const int64_t completedAt = since + (need - printing->printedMs);
    AddToCounter(printer, kPagesPrintedKey, 9, JobPages(*printing));
    AddToCounter(printer, kJobsPrintedKey, 13, 1);
    // A retained job stays at least until the next call, even if its period is already over,
    // because the sweep above has run.
    if (FirstNumber(printing->attributes, kRetentionKey) > 0) {
      printing->state = "completed";
      printing->printedMs = need;
      printing->printingSinceMs = 0;
      printing->completedAtMs = completedAt;
      out.push_back(JobChange(WorldChangeKind::kJobChanged, WorldChangeReason::kStateChanged,
                              printer, printing->id));
    } else {
      printing->state = "completed";  // marked; it leaves the queue below
      gone.push_back(printing->id);
      out.push_back(JobChange(WorldChangeKind::kJobRemoved, WorldChangeReason::kCompleted,
                              printer, printing->id));
    }
    printing = nullptr;
    t = completedAt;
  }
  if (!gone.empty()) {
    std::sort(gone.begin(), gone.end());
    std::erase_if(printer.jobs, [&](const Job& j) {
      return std::binary_search(gone.begin(), gone.end(), j.id);
    });
  }
  bool anyPrinting = false;
  for (const Job& job : printer.jobs) {
    anyPrinting = anyPrinting || NamesEqual(job.state, "printing");
  }
  const char* state = anyPrinting ? "printing" : "idle";
  if (!NamesEqual(printer.state, state)) {
    printer.state = state;
    out.push_back(PrinterStateWorldChange(printer.name, state));
  }
}

std::vector<WorldChange> LiveQueues::Advance(World& world, int64_t nowMs) {
  std::vector<WorldChange> changes;
  for (Printer& printer : world.printers) AdvancePrinter(printer, nowMs, changes);
  return changes;
}

void LiveQueues::Start() {
  Stop();
  std::shared_ptr<Clock> clock = PlatformClockShared();
  // A tick that comes before running is set below finds Running() false and does nothing.
  Clock::ObserverId id = clock->AddObserver([](uint64_t) { CatchUp(); });
  RunState& r = TheRunning();
  std::lock_guard lock(r.mutex);
  r.running = true;
  r.clock = std::move(clock);
  r.observer = id;
}

void LiveQueues::Stop() {
  std::shared_ptr<Clock> clock;
  Clock::ObserverId id = 0;
  {
    RunState& r = TheRunning();
    std::lock_guard lock(r.mutex);
    r.running = false;
    clock = std::move(r.clock);
    id = r.observer;
    r.observer = 0;
  }
  // Done after the lock is released, because the observer's CatchUp takes the same mutex in
  // Running.
  if (clock) clock->RemoveObserver(id);
}

void LiveQueues::CatchUp() {
  if (!Running()) return;
  std::shared_ptr<World> world = CurrentWorld();
  PublishWorldChanges(Advance(*world, static_cast<int64_t>(WallMs())));
}

bool LiveQueues::Running() {
  auto& r = TheRunning();
  std::lock_guard lock(r.mutex);
  return r.running;
}

}  // namespace vesk
