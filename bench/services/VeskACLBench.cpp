// A printer's user role as the administrator's tool handles it: reading the role (each
// value checked against the directory and put into the change-tracking list) and applying
// a batch of additions. Roles of 500 and 5,000 members.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "services/VeskACL.h"
#include "support/Scaling.h"
#include "world/WorldRegistry.h"

namespace {

// The benchmarks pair this role number with the printer object's "Users" attribute: the fixture
// stores members there and the apply checks count them there.
constexpr int32_t kUsersRole = 2;

// Builds a directory of `members` users and printer P1, installs it and opens a reference to P1.
// With `stored` the printer's "Users" attribute already names every user, for the reading
// benchmarks; without it the role starts empty, for the ones that add. The destructor releases the
// reference before the accessor and removes the world last.
struct Fixture {
  explicit Fixture(int64_t members, bool stored) {
    CvDPCreateAccessor("bench", &accessor);
    world = std::make_shared<vesk::World>();
    world->tree = "T";
    world->directory.push_back({.name = "O=Acme", .className = "Organization", .id = 1});
    for (int64_t i = 0; i < members; ++i) {
      world->directory.push_back({.name = "CN=u" + std::to_string(i) + ".O=Acme",
                                  .className = "User",
                                  .id = static_cast<uint32_t>(i + 2)});
    }
    vesk::DirectoryObject printerObject{.name = "CN=P1.O=Acme", .className = "Vesk Printer",
                                        .id = static_cast<uint32_t>(members + 2)};
    if (stored) {
      auto& users = printerObject.attributes["Users"];
      for (int64_t i = 0; i < members; ++i) {
        users.push_back({.syntax = 1, .text = "CN=u" + std::to_string(i) + ".O=Acme"});
      }
    }
    // The printer object has to go in last, since the apply benchmarks reach it as
    // directory.back().
    world->directory.push_back(std::move(printerObject));
    world->nextId = static_cast<uint32_t>(members + 3);
    // The logged-in user is u0, which is in the directory only when there is at least one member.
    world->workstation.user = "CN=u0.O=Acme";
    world->workstation.context = "O=Acme";
    vesk::Printer printer;
    printer.name = "P1";
    printer.directoryName = "CN=P1.O=Acme";
    world->printers.push_back(std::move(printer));
    vesk::InstallWorld(world);
    char16_t name[] = u"P1";
    CvDPFullName full{0, name, nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref);
  }
  ~Fixture() {
    CvDPPrtReleaseRef(accessor, &ref);
    CvDPDestroyAccessor(&accessor);
    vesk::InstallWorld(nullptr);
  }

  // Kept so that the benchmarks can reset and inspect the directory after it was installed; they
  // look for the result of Apply in this same object.
  std::shared_ptr<vesk::World> world;
  AccessorRef_T accessor = nullptr;
  CvDPRef_T ref = nullptr;
};

void BM_GetList(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  Fixture f(state.range(0), true);
  VeskACL acl(f.accessor, f.ref, kCvDPNSrvPrinter, kUsersRole);
  for (auto _ : state) {
    if (acl.GetList() != 0 || acl.GetMemberCount() != state.range(0)) {
      state.SkipWithError("GetList failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}

// Every member is new: one write of all the additions.
void BM_Apply(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  Fixture f(state.range(0), false);
  for (auto _ : state) {
    // Only Apply is timed. Emptying the role, building the batch and destroying the object all
    // happen while the clock is stopped.
    state.PauseTiming();
    // Without this the second pass would find the members that the first one wrote, and the
    // additions would no longer be new.
    f.world->directory.back().attributes.erase("Users");
    // A fresh object per pass starts with no pending changes. It sits on the heap so that reset()
    // can destroy it at a chosen point, outside the timed part.
    auto acl = std::make_unique<VeskACL>(f.accessor, f.ref, kCvDPNSrvPrinter, kUsersRole);
    for (int64_t i = 0; i < state.range(0); ++i) {
      // Members are added as dotted names without types, such as ".u7.Acme", while the directory
      // holds "CN=u7.O=Acme".
      acl->Add((".u" + std::to_string(i) + ".Acme").c_str());
    }
    state.ResumeTiming();
    if (acl->Apply() != 0) state.SkipWithError("Apply failed");
    state.PauseTiming();
    acl.reset();
    state.ResumeTiming();
  }
  // Each pass empties the role first, so the size found here is what the last Apply wrote. If
  // nothing was written, operator[] creates an empty entry and the check fails with size 0.
  if (f.world->directory.back().attributes["Users"].size() !=
      static_cast<size_t>(state.range(0))) {
    state.SkipWithError("not every member was written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  vesk::TheCallLog().SetEnabled(true);
}

// Reading a role of n members: growth from range(0) to range(1) members.
void BM_GetListGrowth(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  // Every call of the lambda builds its own fixture, and only GetList runs inside Seconds, so the
  // setup does not count. The 1.1 is an exponent reported as goal_max, not enforced: from 500 to
  // 5,000 members it allows the time to grow by 10^1.1, about 12.6 times.
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t members) {
        Fixture f(members, true);
        VeskACL acl(f.accessor, f.ref, kCvDPNSrvPrinter, kUsersRole);
        int32_t status = 0;
        const double seconds = vesk::bench::Seconds([&] { status = acl.GetList(); });
        if (status != 0 || acl.GetMemberCount() != members) state.SkipWithError("GetList failed");
        return seconds;
      },
      1.1);
  vesk::TheCallLog().SetEnabled(true);
}

// Applying n additions: growth from range(0) to range(1) members.
void BM_ApplyGrowth(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  vesk::bench::MeasureGrowth(
      state, state.range(0), state.range(1),
      [&](int64_t members) {
        // The role needs no emptying here, because each measurement has a new world.
        Fixture f(members, false);
        VeskACL acl(f.accessor, f.ref, kCvDPNSrvPrinter, kUsersRole);
        for (int64_t i = 0; i < members; ++i) acl.Add((".u" + std::to_string(i) + ".Acme").c_str());
        int32_t status = 0;
        const double seconds = vesk::bench::Seconds([&] { status = acl.Apply(); });
        if (status != 0 || f.world->directory.back().attributes["Users"].size() !=
                               static_cast<size_t>(members)) {
          state.SkipWithError("Apply failed");
        }
        return seconds;
      },
      1.1);
  vesk::TheCallLog().SetEnabled(true);
}

// Manual time is needed because MeasureGrowth reports its own seconds, the sum of the small and
// the large run. With three iterations its median is the middle value, so one slow run does not
// set the exponent.
BENCHMARK(BM_GetListGrowth)->Args({500, 5000})->Args({5000, 50000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
// The first pair only doubles the input, where an exponent of 1.1 means about 2.14 times the time;
// the second pair is tenfold.
BENCHMARK(BM_ApplyGrowth)->Args({5000, 10000})->Args({5000, 50000})->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GetList)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Apply)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace
