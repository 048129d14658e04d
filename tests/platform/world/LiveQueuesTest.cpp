// Printers working through their queues on the platform clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/WorldBuilder.h"
#include "world/LiveQueues.h"
#include "world/WorldChanges.h"

namespace vesk::test {
namespace {

// The first two keys work as a pair: the unit decides how the speed is converted, and either one
// alone leaves the default speed.
constexpr const char* kSpeedUnit = "1.3.6.1.4.1.32473.1.2.50.10";
constexpr const char* kSpeed = "1.3.6.1.4.1.32473.1.2.50.11";
constexpr const char* kResolution = "1.3.6.1.4.1.32473.1.2.50.12";
constexpr const char* kMaximumResolution = "1.3.6.1.4.1.32473.1.2.3.2.61";
constexpr const char* kRetention = "1.3.6.1.4.1.32473.1.2.1.0.38";
constexpr const char* kPagesPrinted = "1.3.6.1.4.1.32473.1.2.3.0.78";
constexpr const char* kJobsPrinted = "1.3.6.1.4.1.32473.1.2.3.2.17";
// The virtual clock's start in milliseconds. The seconds are widened before the multiplication
// because the product does not fit in 32 bits. Expected times below are offsets from this.
constexpr int64_t kWall0 = int64_t{VirtualClock::kDefaultWallSeconds} * 1000;

// P prints 60 pages a minute (a page a second): a (2 pages), b (held), c (3 pages).
vesk::World QueueWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Broker("BRK1");
  b.Printer("P").State("idle").PagesPerHour(3600);
  b.Job("a").Job("b", {}, "held").Job("c");
  // Page counts go straight into the builder's world, so they must be set before Build.
  vesk::Printer& p = b.Raw().printers.back();
  p.jobs[0].pages = 2;
  p.jobs[1].pages = 1;
  p.jobs[2].pages = 3;
  return b.Build();
}

// Records every published change as "kind printer id" texts.
class ChangeLog {
 public:
  // The listener holds this object's address, so the destructor has to remove it before the object
  // is gone.
  ChangeLog()
      : id_(AddWorldChangeListener([this](const std::vector<WorldChange>& changes) {
          for (const WorldChange& c : changes) {
            // Indexed by the number of the change kind, so the order here must match
            // WorldChangeKind.
            const char* kinds[] = {"added", "removed", "changed", "reordered", "printer"};
            std::string text = kinds[static_cast<int>(c.kind)];
            text += " " + (c.kind == WorldChangeKind::kPrinterStateChanged ? c.state
                                                                          : std::to_string(c.jobId));
            texts.push_back(text);
          }
        })) {}
  ~ChangeLog() { RemoveWorldChangeListener(id_); }
  // Hands over the texts and empties the log, so each check sees only what came since the last
  // one.
  std::vector<std::string> Take() { return std::exchange(texts, {}); }
  std::vector<std::string> texts;

 private:
  uint64_t id_;
};

// Runs the queues over a fresh world for each test. The world is made current first, then the log
// starts listening, and only then do the queues start, so no change is missed. The destructor
// stops the queues before the log and the world go away.
class LiveQueuesTest : public ::testing::Test {
 protected:
  LiveQueuesTest() : scoped_(QueueWorld()) { LiveQueues::Start(); }
  ~LiveQueuesTest() override { LiveQueues::Stop(); }
  vesk::Printer& P() { return scoped_.World().printers.front(); }
  // Lists the jobs in queue order and ends with the printer's own state, as in "b:held c:printing
  // printing".
  std::string States() {
    std::string out;
    for (const vesk::Job& j : P().jobs) out += j.name + ":" + j.state + " ";
    return out + P().state;
  }
  uint32_t Id(size_t i) { return P().jobs[i].id; }

  ScopedWorld scoped_;
  ChangeLog log_;
};

TEST_F(LiveQueuesTest, APrinterWorksThroughItsQueueOnTheVirtualClock) {
  const uint32_t a = Id(0), c = Id(2);
  // The first tick starts job a at kWall0 + 1, which is why the later times end in 1.
  scoped_.Clock().Advance(1);
  EXPECT_EQ(States(), "a:printing b:held c:pending printing");
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"changed " + std::to_string(a), "printer printing"}));

  scoped_.Clock().Advance(1000);
  EXPECT_EQ(LiveQueues::PagesPrinted(P(), P().jobs[0], kWall0 + 1001), 1u);
  // Finishing a page publishes nothing; only changes of state and of the queue do.
  EXPECT_TRUE(log_.Take().empty());

  // a completes 2 s after it started; c starts at that moment, not when the clock was read.
  scoped_.Clock().Advance(1500);
  EXPECT_EQ(States(), "b:held c:printing printing");
  // The clock stands at 2501, but a's 2 pages took from 1 to 2001, so c is dated 2001.
  EXPECT_EQ(P().jobs[1].printingSinceMs, kWall0 + 2001);
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"removed " + std::to_string(a),
                                                   "changed " + std::to_string(c)}));
  EXPECT_EQ(P().attributes.at(kPagesPrinted).at(0).number, 2);
  EXPECT_EQ(P().attributes.at(kJobsPrinted).at(0).number, 1);

  // This brings the clock to 5501. c ran its 3 pages from 2001 to 5001, and the held b is passed
  // over, so the printer goes idle with 2 + 3 = 5 pages counted.
  scoped_.Clock().Advance(3000);
  EXPECT_EQ(States(), "b:held idle");
  EXPECT_EQ(log_.Take(), (std::vector<std::string>{"removed " + std::to_string(c), "printer idle"}));
  EXPECT_EQ(P().attributes.at(kPagesPrinted).at(0).number, 5);

  // Stopped queues stay where they are.
  LiveQueues::Stop();
  // A pending job on an idle printer would start at the next tick if the queues still ran.
  P().jobs[0].state = "pending";
  scoped_.Clock().Advance(10000);
  EXPECT_EQ(States(), "b:pending idle");
}

TEST_F(LiveQueuesTest, PausedShutDownAndDisabledPrintersPrintNothing) {
  for (const char* state : {"paused", "shut down", "disabled"}) {
    P().state = state;
    // A minute is ample: the two pending jobs need only 5 seconds together.
    scoped_.Clock().Advance(60000);
    EXPECT_EQ(States(), std::string("a:pending b:held c:pending ") + state);
  }
  EXPECT_TRUE(log_.Take().empty());
}

TEST_F(LiveQueuesTest, ARetainedJobStaysCompletedForItsPeriod) {
  vesk::Value tenSeconds;
  tenSeconds.type = 9;
  tenSeconds.number = 10;
  // Retention counts in seconds from completion: a completes at 2001 and may go at 12001. The
  // steps below stop at 10001, where it is still there, and at 12001 exactly, where it is gone.
  P().jobs[0].attributes[kRetention] = {tenSeconds};
  scoped_.Clock().Advance(1);
  scoped_.Clock().Advance(2000);
  EXPECT_EQ(P().jobs[0].state, "completed");
  EXPECT_EQ(P().jobs[0].completedAtMs, kWall0 + 2001);
  scoped_.Clock().Advance(8000);
  EXPECT_EQ(P().jobs[0].name, "a");
  scoped_.Clock().Advance(2000);
  EXPECT_EQ(P().jobs[0].name, "b");
}

// Two processes that load the same world at different times see the same queue: working it
// out in one step or in many gives the same result.
TEST(LiveQueuesAdvanceTest, OneStepAndManyStepsGiveTheSameQueue) {
  vesk::World stepwise = QueueWorld();
  vesk::World once = QueueWorld();
  for (vesk::World* w : {&stepwise, &once}) {
    w->printers[0].jobs[1].state = "pending";
    // Starting both at 1000 fixes the schedule: a runs to 3000, b to 4000 and c to 7000, so at
    // 5500 only c is left.
    LiveQueues::Advance(*w, 1000);  // both start at the same moment
  }
  // The first pass repeats time 1000, so advancing to the same moment twice must change nothing.
  for (int64_t t = 1000; t <= 5500; t += 250) LiveQueues::Advance(stepwise, t);
  LiveQueues::Advance(once, 5500);
  EXPECT_EQ(stepwise.printers, once.printers);
  ASSERT_EQ(once.printers[0].jobs.size(), 1u);
  EXPECT_EQ(once.printers[0].jobs[0].name, "c");
  EXPECT_EQ(once.printers[0].jobs[0].printingSinceMs, 4000);  // a 2 s, b 1 s
}

TEST(LiveQueuesAdvanceTest, PagesComeFromTheSize) {
  vesk::Job job;
  EXPECT_EQ(LiveQueues::JobPages(job), 1u);
  // One byte over three pages counts as a fourth page; a job without a size counts as one page.
  job.attributes["1.3.6.1.4.1.32473.1.2.50.119"] = {NumberValue(9, LiveQueues::kBytesPerPage * 3 + 1)};
  EXPECT_EQ(LiveQueues::JobPages(job), 4u);
}

// The speed is the print speed in its unit; the resolutions are no speed at all.
TEST(LiveQueuesAdvanceTest, TheSpeedComesFromThePrintSpeedInItsUnit) {
  constexpr uint32_t kDefault = LiveQueues::kDefaultPagesPerHour;
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, int64_t>> attributes;
    uint32_t pagesPerHour;
  };
  // Speeds are converted to pages an hour and cut to a whole number: 24 pages a minute is 24 * 60
  // = 1440, 44 inches is 44 * 60 / 11 = 240, and 1 inch is 60 / 11 = 5.45, so 5. An unknown unit,
  // or a speed of 0 or less, gives the default, and a huge speed stops at 6000000.
  const Case cases[] = {
      {"nothing", {}, kDefault},
      {"pages per hour", {{kSpeedUnit, 8}, {kSpeed, 1440}}, 1440},
      {"pages per minute", {{kSpeedUnit, 1}, {kSpeed, 24}}, 1440},
      {"inches per minute, 11 inches a page", {{kSpeedUnit, 2}, {kSpeed, 44}}, 240},
      {"lines per minute, 60 lines a page", {{kSpeedUnit, 3}, {kSpeed, 600}}, 600},
      {"the slowest plotter still moves", {{kSpeedUnit, 2}, {kSpeed, 1}}, 5},
      {"a speed without its unit", {{kSpeed, 1440}}, kDefault},
      {"a unit without a speed", {{kSpeedUnit, 8}}, kDefault},
      {"a unit the queues do not know", {{kSpeedUnit, 5}, {kSpeed, 1440}}, kDefault},
      {"a speed of 0", {{kSpeedUnit, 8}, {kSpeed, 0}}, kDefault},
      {"a negative speed", {{kSpeedUnit, 1}, {kSpeed, -24}}, kDefault},
      {"resolutions only", {{kResolution, 600}, {kMaximumResolution, 1200}}, kDefault},
      {"resolutions beside a speed", {{kResolution, 600}, {kSpeedUnit, 8}, {kSpeed, 90}}, 90},
      {"a speed beyond any printer's", {{kSpeedUnit, 1}, {kSpeed, int64_t{1} << 40}}, 6000000},
  };
  for (const Case& c : cases) {
    vesk::Printer p;
    for (const auto& [key, number] : c.attributes) p.attributes[key] = {NumberValue(11, number)};
    EXPECT_EQ(LiveQueues::PagesPerHour(p), c.pagesPerHour) << c.what;
  }

  // Durations are whole milliseconds, rounded up: 90 pages an hour is 40 s a page, 7 an
  // hour 514285.7 ms.
  vesk::Printer p;
  p.attributes[kSpeedUnit] = {NumberValue(11, 8)};
  p.attributes[kSpeed] = {NumberValue(11, 90)};
  vesk::Job job;
  job.pages = 3;
  EXPECT_EQ(LiveQueues::JobDurationMs(p, job), 120000);
  job.state = "printing";
  job.printingSinceMs = 1000;
  // A page counts only once it is complete: at 40000 ms each, the second is done at 80000 and not
  // a millisecond earlier.
  EXPECT_EQ(LiveQueues::PagesPrinted(p, job, 1000 + 79999), 1u);
  EXPECT_EQ(LiveQueues::PagesPrinted(p, job, 1000 + 80000), 2u);
  job.state = "pending";
  p.attributes[kSpeed] = {NumberValue(11, 7)};
  job.pages = 1;
  // 3600000 / 7 is 514285.7, and rounding up keeps the job from ending before its page is done.
  EXPECT_EQ(LiveQueues::JobDurationMs(p, job), 514286);
}

}  // namespace
}  // namespace vesk::test
