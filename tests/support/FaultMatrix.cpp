#include "support/FaultMatrix.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "runtime/NotificationDispatcher.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"
#include "win/GlobalMemory.h"
#include "world/WorldRegistry.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESK_MATRIX_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VESK_MATRIX_LEAK_CHECK 1
#endif
#ifdef VESK_MATRIX_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

// The font library's caches, which a forked run's leak check cannot see through its
// thread-local storage, are left out of leak reports by the window library itself.

namespace vesk::test {

std::string WriteUnderTest::Observe() { return WorldToText(*CurrentWorld()); }

ClientWrite::ClientWrite() { EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0); }

ClientWrite::~ClientWrite() {
  for (auto& [name, opened] : refs_) {
    if (opened.ref != nullptr) opened.release(accessor_, &opened.ref);
  }
  CvDPDestroyAccessor(&accessor_);
}

namespace {

template <class Create>
CvDPRef_T Open(AccessorRef_T accessor, std::u16string name, Create create) {
  CvDPFullName fqn{0, name.data(), nullptr};
  CvDPRef_T ref = nullptr;
  EXPECT_EQ(create(accessor, &fqn, &ref), 0);
  return ref;
}

}  // namespace

CvDPRef_T ClientWrite::Printer(const std::u16string& name) {
  auto& opened = refs_[u"P:" + name];
  if (opened.ref == nullptr) opened = {Open(accessor_, name, CvDPPrtCreateRefBasedOnFQN), CvDPPrtReleaseRef};
  return opened.ref;
}

CvDPRef_T ClientWrite::Manager(const std::u16string& name) {
  auto& opened = refs_[u"M:" + name];
  if (opened.ref == nullptr) opened = {Open(accessor_, name, CvDPPsmCreateRefBasedOnFQN), CvDPPsmReleaseRef};
  return opened.ref;
}

CvDPRef_T ClientWrite::Broker(const std::u16string& name) {
  auto& opened = refs_[u"B:" + name];
  if (opened.ref == nullptr) opened = {Open(accessor_, name, CvDPBrkCreateRefBasedOnFQN), CvDPBrkReleaseRef};
  return opened.ref;
}

namespace {

// What a failing client call reports, and what a refused allocation is asked as.
constexpr int32_t kFailedStatus = 77;
constexpr uint32_t kFailedWord = 0x30001;
constexpr const char* kAllocation = "GlobalAlloc";

// Calls that give something back (release, destroy, free): no caller can do anything about
// their failure but carry on, so they are not failed.
bool GivesBack(const std::string& call) {
  return call.find("Release") != std::string::npos || call.find("Destroy") != std::string::npos ||
         call.find("Free") != std::string::npos;
}

struct Position {
  std::string call;  // the client call, or kAllocation
  int occurrence;    // how many calls of that name come before it in the clean run

  std::string Describe() const {
    return (call == kAllocation ? std::string("allocation") : call) + " #" +
           std::to_string(occurrence + 1);
  }
};

// Fields cross the pipe as "<length>\n<bytes>".
void PutField(std::string& out, const std::string& field) {
  out += std::to_string(field.size());
  out += '\n';
  out += field;
}

std::vector<std::string> Fields(const std::string& in) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < in.size()) {
    size_t newline = in.find('\n', at);
    if (newline == std::string::npos) break;
    size_t length = std::stoul(in.substr(at, newline - at));
    fields.push_back(in.substr(newline + 1, length));
    at = newline + 1 + length;
  }
  return fields;
}

struct ChildOutcome {
  bool exited = false;  // the child reached its end (no crash, no sanitizer report)
  std::string how;      // otherwise: how it ended
  std::vector<std::string> fields;
};

struct Started {
  pid_t pid = -1;
  int fd = -1;
  std::string failure;  // why the child could not be started
};

// Forks a child that runs `body` and sends back what it returns.
Started StartChild(const std::function<std::string()>& body) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  int fds[2];
  if (::pipe(fds) != 0) return {-1, -1, std::string("pipe: ") + std::strerror(errno)};
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return {-1, -1, std::string("fork: ") + std::strerror(errno)};
  }
  if (pid == 0) {
    ::close(fds[0]);
    const std::string out = body();
    for (size_t at = 0; at < out.size();) {
      ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::close(fds[1]);
    std::cout.flush();
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(fds[1]);
  return {pid, fds[0], {}};
}

// Collects what a started child sent and how it ended.
ChildOutcome FinishChild(const Started& child) {
  if (child.pid < 0) return {false, child.failure, {}};
  std::string in;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(child.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    in.append(buffer, static_cast<size_t>(n));
  }
  ::close(child.fd);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  ChildOutcome outcome;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    outcome.exited = true;
    outcome.fields = Fields(in);
  } else if (WIFSIGNALED(status)) {
    outcome.how = "crashed with signal " + std::to_string(WTERMSIG(status));
  } else {
    outcome.how = "ended with status " + std::to_string(WEXITSTATUS(status)) +
                  " (a sanitizer report, see above)";
  }
  return outcome;
}

// How many faulted runs go at once: VESK_MATRIX_JOBS, else 4.
size_t ParallelRuns() {
  const char* text = std::getenv("VESK_MATRIX_JOBS");
  const long n = text != nullptr ? std::strtol(text, nullptr, 10) : 4;
  return n >= 1 && n <= 64 ? static_cast<size_t>(n) : 4;
}

size_t FailedParts() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return 0;
  const ::testing::TestResult* result = info->result();
  size_t failed = 0;
  for (int i = 0; i < result->total_part_count(); ++i) {
    if (result->GetTestPartResult(i).failed()) ++failed;
  }
  return failed;
}

// "" when nothing leaked, else why: the leak checker's report, or global memory blocks
// still allocated beyond those held before the run (`blocksBefore`), which the checker
// cannot see because the block table keeps them reachable.
std::string LeakCheck(size_t blocksBefore) {
#ifdef VESK_MATRIX_LEAK_CHECK
  if (__lsan_do_recoverable_leak_check() != 0) return "leaked memory (see the report above)";
#endif
  if (const size_t now = GlobalBlockCount(); now > blocksBefore) {
    return "leaked " + std::to_string(now - blocksBefore) + " global memory block(s)";
  }
  return {};
}

// The first line on which two texts differ, both versions, for the failure message.
std::string FirstDifference(const std::string& got, const std::string& wanted,
                            const std::string& wantedName = "the new world") {
  std::istringstream a(got);
  std::istringstream b(wanted);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "no difference";
    if (!moreA) lineA = "(end)";
    if (!moreB) lineB = "(end)";
    if (lineA != lineB || !moreA || !moreB) {
      return "line " + std::to_string(line) + " is `" + lineA + "` where " + wantedName + " has `" +
             lineB + "`";
    }
  }
}

std::string Observe(const WriteScenario& scenario, WriteUnderTest& write) {
  if (!scenario.unordered) return write.Observe();
  vesk::World copy = *CurrentWorld();
  scenario.unordered(copy);
  return WorldToText(copy);
}

// The clean run: status, allocation count, the calls in order, the new world.
std::string CleanRun(const WriteScenario& scenario) {
  std::string out;
  std::string status;
  std::string allocations;
  std::string calls;
  std::string observed;
  std::string before;
  const size_t blocksBefore = GlobalBlockCount();
  {
    const size_t failedBefore = FailedParts();
    ScopedWorld scoped(scenario.world());
    std::unique_ptr<WriteUnderTest> write = scenario.start();
    if (write == nullptr || FailedParts() > failedBefore) {
      PutField(out, "the set-up failed");
      return out;
    }
    write->Within([&] {
      before = Observe(scenario, *write);
      TheCallLog().Clear();
      TheFaults().StartCounting(kAllocation);
      const int32_t rc = write->Write();
      allocations = std::to_string(TheFaults().Counted(kAllocation));
      TheFaults().Clear();
      for (const std::string& name : TheCallLog().Names()) calls += name + "\n";
      status = std::to_string(rc);
      observed = Observe(scenario, *write);
    });
    if (status.empty()) status = "the write never ran";
  }
  if (std::string leak = LeakCheck(blocksBefore); !leak.empty()) status = leak;
  PutField(out, status);
  PutField(out, allocations);
  PutField(out, calls);
  PutField(out, observed);
  PutField(out, before);
  return out;
}

// One run with `position` failing: the verdict ("held", "allowed" or "broken") and why.
std::string FaultedRun(const WriteScenario& scenario, const Position& position,
                       const std::string& oldWorld, const std::string& newWorld) {
  std::string verdict = "held";
  std::string why;
  const size_t blocksBefore = GlobalBlockCount();
  auto breaks = [&](std::string reason) {
    if (verdict != "broken") why = std::move(reason);
    verdict = "broken";
  };
  {
    const size_t failedBefore = FailedParts();
    ScopedWorld scoped(scenario.world());
    std::unique_ptr<WriteUnderTest> write = scenario.start();
    if (write == nullptr || FailedParts() > failedBefore) {
      breaks("the set-up failed");
    } else {
      bool ran = false;
      write->Within([&] {
        ran = true;
        if (position.call == kAllocation) {
          TheFaults().FailLater(kAllocation, position.occurrence, 0, 0);
        } else {
          TheFaults().FailLater(position.call, position.occurrence, kFailedStatus, kFailedWord);
        }
        const int32_t rc = write->Write();
        TheFaults().Clear();
        const std::string after = Observe(scenario, *write);
        const ToleratedFailure* tolerated = nullptr;
        for (const ToleratedFailure& t : scenario.tolerated) {
          if (t.call == position.call) tolerated = &t;
        }
        bool retry = true;
        if (rc == 0 && after == newWorld) {
          retry = false;
        } else if (rc == 0 && tolerated == nullptr) {
          breaks("success reported, but the world is not the new one: " +
                 FirstDifference(after, newWorld));
          retry = false;
        } else if (rc == 0) {
          verdict = "allowed";
          why = tolerated->rule;
        } else {
          write->ExpectUserValues();
          if (FailedParts() > failedBefore) breaks("the user's values were not kept (see above)");
          // A command that failed saves nothing: what it keeps is as it was, byte for byte.
          if (write->StartsAfresh() && after != oldWorld) {
            breaks("failed with " + std::to_string(rc) + ", but the saved state changed: " +
                   FirstDifference(after, oldWorld, "the old one"));
          }
        }
        if (retry && rc != 0 && write->StartsAfresh() && after == oldWorld) retry = false;
        if (retry) {
          const int32_t again = write->Write();
          const std::string retried = Observe(scenario, *write);
          // A fresh run may refuse what the failed one already made (a name it already
          // removed, a queue it already added), as long as it reaches the new world.
          if (again != 0 && !(write->StartsAfresh() && retried == newWorld)) {
            breaks("failed with " + std::to_string(rc) + ", and the retry fails with " +
                   std::to_string(again));
          } else if (retried != newWorld) {
            breaks((rc == 0 ? "success reported; " : "failed with " + std::to_string(rc) + "; ") +
                   std::string("after the retry ") + FirstDifference(retried, newWorld));
          }
        }
      });
      if (!ran) breaks("the write never ran");
      if (FailedParts() > failedBefore) breaks("an expectation failed (see above)");
    }
  }
  if (std::string leak = LeakCheck(blocksBefore); !leak.empty()) breaks(leak);
  std::string out;
  PutField(out, verdict);
  PutField(out, why);
  return out;
}

}  // namespace

namespace {

// A child forked while another thread is inside the allocator finds its lock taken for
// good and hangs: the notification thread, started with the first world of the process,
// is let reach its wait before any fork.
void SettleNotificationThread() {
  NotificationDispatcher& dispatcher = TheNotificationDispatcher();
  const bool synchronous = dispatcher.Synchronous();
  dispatcher.SetSynchronous(false);
  dispatcher.Post([] {});
  dispatcher.Drain();
  dispatcher.SetSynchronous(synchronous);
}

}  // namespace

MatrixCounts RunFaultMatrix(const WriteScenario& scenario) {
  MatrixCounts counts;
  SettleNotificationThread();
  ChildOutcome clean = FinishChild(StartChild([&] { return CleanRun(scenario); }));
  if (!clean.exited || clean.fields.size() != 5) {
    ADD_FAILURE() << scenario.name << ": the clean run "
                  << (clean.exited ? (clean.fields.empty() ? "gave nothing" : clean.fields[0])
                                   : clean.how);
    return counts;
  }
  if (clean.fields[0] != "0") {
    ADD_FAILURE() << scenario.name << ": the clean run fails: " << clean.fields[0];
    return counts;
  }
  const std::string& oldWorld = clean.fields[4];
  const std::string& newWorld = clean.fields[3];

  std::vector<Position> positions;
  std::map<std::string, int> seen;
  std::istringstream calls(clean.fields[2]);
  for (std::string call; std::getline(calls, call);) {
    if (GivesBack(call)) {
      ++counts.givingBack;
    } else {
      positions.push_back({call, seen[call]++});
    }
  }
  counts.calls = positions.size();
  counts.allocations = std::stoul(clean.fields[1]);
  for (size_t i = 0; i < counts.allocations; ++i) {
    positions.push_back({kAllocation, static_cast<int>(i)});
  }

  const char* full = std::getenv("VESK_MATRIX_FULL");
  const size_t stride =
      full != nullptr && std::string(full) == "1" ? 1 : std::max<size_t>(1, scenario.stride);
  if (stride > 1) {
    std::vector<Position> every = std::move(positions);
    positions.clear();
    for (size_t i = 0; i < every.size(); i += stride) positions.push_back(every[i]);
  }
  counts.tried = positions.size();

  std::map<std::string, size_t> allowedBy;
  // Faulted runs overlap; each sends back only a short verdict, so none waits for its
  // reader, and verdicts are taken in position order.
  std::deque<Started> running;
  size_t next = 0;
  for (const Position& position : positions) {
    while (next < positions.size() && running.size() < ParallelRuns()) {
      const Position& started = positions[next++];
      running.push_back(StartChild([&] { return FaultedRun(scenario, started, oldWorld, newWorld); }));
    }
    ChildOutcome run = FinishChild(running.front());
    running.pop_front();
    std::string verdict = run.exited && run.fields.size() == 2 ? run.fields[0] : "broken";
    std::string why = run.exited ? (run.fields.size() == 2 ? run.fields[1] : "no verdict")
                                 : run.how;
    const auto known = scenario.knownBreaks.find(position.Describe());
    if (known != scenario.knownBreaks.end()) {
      if (verdict == "broken") {
        ++counts.known;
        ++allowedBy["known to break (" + known->second + "): " + position.Describe()];
      } else {
        ++counts.held;
        ADD_FAILURE() << scenario.name << ", " << position.Describe()
                      << " failing now holds: take it off the known breaks (" << known->second << ")";
      }
    } else if (verdict == "held") {
      ++counts.held;
    } else if (verdict == "allowed") {
      ++counts.allowed;
      ++allowedBy[why];
    } else {
      ++counts.broken;
      ADD_FAILURE() << scenario.name << ", " << position.Describe() << " failing: " << why;
    }
  }
  std::cout << "[ matrix   ] " << scenario.name << ": " << counts.tried << " of "
            << counts.calls + counts.allocations << " positions (" << counts.calls << " calls, "
            << counts.allocations << " allocations; " << counts.givingBack
            << " release calls not failed): " << counts.held << " held, " << counts.allowed
            << " allowed, " << counts.known << " known to break, " << counts.broken << " broken\n";
  for (const auto& [rule, n] : allowedBy) {
    std::cout << "[ matrix   ]   " << (rule.rfind("known", 0) == 0 ? "" : "allowed ") << n << "x: " << rule
              << "\n";
  }
  return counts;
}

}  // namespace vesk::test
