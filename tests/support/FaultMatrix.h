// A fault matrix over one write: the write is run once clean, which tells the client calls
// (from the call log) and the allocations (global memory) it makes, and then once more for
// every such position with exactly that one call or allocation failing, each run in a
// forked child that starts from a fresh world. A position holds when the run neither
// crashes nor trips a sanitizer nor leaks, and either
//   - the write reported success and the world is the new one, or
//   - the write reported a failure, the user's record still holds what the user set, and
//     one more write without faults succeeds and reaches the new world (so the failure left
//     the old world, the new one, or a state that a retry completes). A write that starts
//     afresh each time (a host command) must leave what it saves as it was when it fails,
//     and may have its retry refuse what the failed run already made, as long as the retry
//     reaches the new world.
// Calls that give something back (release, destroy, free) are not failed: no caller can
// do more about their failure than carry on. A write may report success after a failing call only where the scenario declares that
// call's failure tolerated, with the rule that says so; such a position counts as allowed
// when the retry still reaches the new world.
//
//   RunFaultMatrix({"profile list modify", NotifyWorld, [] { return std::make_unique<...>(); }});
//
// The same harness serves any write a user starts: a wrapper's Set, a list's Apply, a
// host command line (AdminWrite.h), a dialog's OK.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "world/World.h"

namespace vesk::test {

// One user's write, made afresh for every run: the objects the user holds, read and
// changed as the user changed them, ready for Write. Made with the scenario's world
// installed and no fault armed; may use EXPECT/ASSERT (a failure breaks the position).
class WriteUnderTest {
 public:
  virtual ~WriteUnderTest() = default;
  // Sends the user's changes; 0 on success, anything else is a reported failure.
  virtual int32_t Write() = 0;
  // After a failed write: the record or list still holds what the user set (EXPECT_...).
  virtual void ExpectUserValues() {}
  // What the write changes, as text; by default the whole installed world.
  virtual std::string Observe();
  // True when every Write starts afresh from what Observe shows (a host command reads the
  // saved state each run): a retry from the old world is then the clean run itself and
  // need not be made again, and a retry that reaches the new world may report a refusal.
  virtual bool StartsAfresh() const { return false; }
  // Runs `steps` (the write, what it changed, the retry) where the user makes them: by
  // default at once; a dialog's OK runs them inside the dialog's modal loop, so a retry is
  // a second OK in the same dialog.
  virtual void Within(const std::function<void()>& steps) { steps(); }
};

// A write made through the client library: an accessor for the installed world and the
// references the write needs, opened on first use and released with the write.
class ClientWrite : public WriteUnderTest {
 public:
  ClientWrite();
  ~ClientWrite() override;

  AccessorRef_T Accessor() const { return accessor_; }
  // By full name (as the client library takes it, e.g. u"P1" or u"CN=B1.OU=Sales.O=Acme").
  CvDPRef_T Printer(const std::u16string& name);
  CvDPRef_T Manager(const std::u16string& name);
  CvDPRef_T Broker(const std::u16string& name);

 protected:
  AccessorRef_T accessor_ = nullptr;

 private:
  struct Opened {
    CvDPRef_T ref;
    CvDPStatus (*release)(AccessorRef_T, CvDPRef_T*);
  };
  std::map<std::u16string, Opened> refs_;
};

// A call whose failure the write may report as success, because the system's rule says so.
struct ToleratedFailure {
  std::string call;  // the client call's name
  std::string rule;  // the rule, in words
};

struct WriteScenario {
  std::string name;
  std::function<vesk::World()> world;                       // the world before the write
  std::function<std::unique_ptr<WriteUnderTest>()> start;  // the user's objects, set up
  std::vector<ToleratedFailure> tolerated;
  // Puts into one order what the service keeps without order (stored configurations, the
  // values of a directory attribute), so that a retry adding things in another order than
  // the clean run still counts as the new world. Applies to a copy of the installed world,
  // in place of the write's own Observe.
  std::function<void(vesk::World&)> unordered;
  // Tries every stride-th position only (1: all), for writes whose runs are slow (a host
  // command loads and saves the whole world). VESK_MATRIX_FULL=1 in the environment tries
  // every position of every scenario.
  size_t stride = 1;
  // Positions (as the summary names them: "CvDPNtfyAddProfile #1", "allocation #3") known
  // to break, each with what breaks there: a fault found and not mended yet, or a rule that
  // lets the write accept without a retry the harness can make. They are counted apart and
  // do not fail the test; one that holds does, so that the list is kept true.
  std::map<std::string, std::string> knownBreaks;
};

struct MatrixCounts {
  size_t calls = 0;        // call positions of the clean run
  size_t allocations = 0;  // allocation positions of the clean run
  size_t tried = 0;        // positions run with a failure (all of them unless strided)
  size_t givingBack = 0;   // release, destroy and free calls, not failed
  size_t held = 0;
  size_t allowed = 0;  // success reported at a tolerated failure, the retry completing
  size_t broken = 0;
  size_t known = 0;  // broken at a position of knownBreaks
};

// Runs the matrix, reports every broken position as a test failure naming the position and
// what broke, prints one summary line, and returns the counts.
MatrixCounts RunFaultMatrix(const WriteScenario& scenario);

// A write on one wrapper object: `make` builds it on the client write's references and
// makes the user's read and changes; `write` sends them; `expectUserValues`, when given,
// checks after a failed write that the wrapper still holds the user's changes.
template <class Wrapper>
struct WrapperSteps {
  std::function<std::unique_ptr<Wrapper>(ClientWrite&)> make;
  std::function<int32_t(Wrapper&)> write;
  std::function<void(Wrapper&)> expectUserValues;
};

template <class Wrapper>
class WrapperWrite : public ClientWrite {
 public:
  explicit WrapperWrite(const WrapperSteps<Wrapper>& steps)
      : steps_(steps), wrapper_(steps_.make(*this)) {}
  int32_t Write() override { return wrapper_ != nullptr ? steps_.write(*wrapper_) : -1; }
  void ExpectUserValues() override {
    if (steps_.expectUserValues && wrapper_ != nullptr) steps_.expectUserValues(*wrapper_);
  }

 private:
  WrapperSteps<Wrapper> steps_;
  std::unique_ptr<Wrapper> wrapper_;  // released before the references it borrows
};

template <class Wrapper>
WriteScenario WrapperScenario(std::string name, std::function<vesk::World()> world,
                              WrapperSteps<Wrapper> steps,
                              std::vector<ToleratedFailure> tolerated = {},
                              std::function<void(vesk::World&)> unordered = {}) {
  return {std::move(name), std::move(world),
          [steps] { return std::make_unique<WrapperWrite<Wrapper>>(steps); },
          std::move(tolerated), std::move(unordered)};
}

}  // namespace vesk::test
