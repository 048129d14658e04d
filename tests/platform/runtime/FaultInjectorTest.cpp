/*
 * Checks how armed faults are spent. A table of arming recipes runs through one parameterized
 * body, which asks for a fault six times and compares the pattern of failures with the expected
 * one. Separate tests cover clearing and the call counter, which makes an injector non-empty even
 * when nothing is armed to fail. Each test has its own injector, so no armed state carries over.
 */
#include "runtime/FaultInjector.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Which of the first six calls fail after arming a fault a given way.
struct ArmCase {
  // Doubles as the failure message and, once cleaned up, as the test name, so two cases must still
  // differ after that cleanup.
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*arm)(FaultInjector&);
  std::vector<bool> fails;
};

// Must match the codes that the recipes below arm, since the test body compares each fault taken
// with it.
const Fault kFault{-5, 0x150001};

class FaultInjectorArmTest : public ::testing::TestWithParam<ArmCase> {};

TEST_P(FaultInjectorArmTest, FailsTheCallsItWasToldTo) {
  FaultInjector faults;
  GetParam().arm(faults);
  std::vector<bool> fails;
  for (int i = 0; i < 6; ++i) {
    std::optional<Fault> fault = faults.Take("CvDPPrtGetJobConfig");
    if (fault) {
      EXPECT_EQ(*fault, kFault);
    }
    fails.push_back(fault.has_value());
    EXPECT_FALSE(faults.Take("CvDPPrtAddJobConfig")) << "other calls are untouched";
  }
  EXPECT_EQ(fails, GetParam().fails) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FaultInjectorArmTest,
    ::testing::Values(
        ArmCase{"once",
                [](FaultInjector& f) { f.FailNext("CvDPPrtGetJobConfig", -5, 0x150001); },
                {true, false, false, false, false, false}},
        ArmCase{"three times",
                [](FaultInjector& f) { f.FailNext("CvDPPrtGetJobConfig", -5, 0x150001, 3); },
                {true, true, true, false, false, false}},
        ArmCase{"always",
                [](FaultInjector& f) { f.FailAlways("CvDPPrtGetJobConfig", -5, 0x150001); },
                {true, true, true, true, true, true}},
        ArmCase{"after two successes, twice",
                [](FaultInjector& f) { f.FailLater("CvDPPrtGetJobConfig", 2, -5, 0x150001, 2); },
                {false, false, true, true, false, false}},
        ArmCase{"zero times arms nothing",
                [](FaultInjector& f) { f.FailNext("CvDPPrtGetJobConfig", -5, 0x150001, 0); },
                {false, false, false, false, false, false}},
        ArmCase{"arming again replaces",
                [](FaultInjector& f) {
                  // This fault carries other codes, so if it survived the second arming, the
                  // comparison with kFault would fail as well as the pattern.
                  f.FailAlways("CvDPPrtGetJobConfig", -1, 1);
                  f.FailNext("CvDPPrtGetJobConfig", -5, 0x150001);
                },
                {true, false, false, false, false, false}},
        ArmCase{"disarmed",
                [](FaultInjector& f) {
                  f.FailAlways("CvDPPrtGetJobConfig", -5, 0x150001);
                  f.Disarm("CvDPPrtGetJobConfig");
                },
                {false, false, false, false, false, false}}),
    [](const auto& info) {
      // Parameterized test names may hold only letters, digits and underscores, so "after two
      // successes, twice" becomes "after_two_successes__twice".
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

TEST(FaultInjectorTest, ClearRemovesEveryFault) {
  FaultInjector faults;
  faults.FailAlways("A", -1, 1);
  faults.FailNext("B", -2, 2);
  EXPECT_FALSE(faults.Empty());
  faults.Clear();
  EXPECT_TRUE(faults.Empty());
  EXPECT_FALSE(faults.Take("A"));
  EXPECT_FALSE(faults.Take("B"));
}

// Counting sees every asking call, also the ones an armed fault fails, and fails none itself.
TEST(FaultInjectorTest, CountsCallsWithoutFailingThem) {
  FaultInjector faults;
  faults.StartCounting("GlobalAlloc");
  EXPECT_FALSE(faults.Empty());
  EXPECT_FALSE(faults.Take("GlobalAlloc"));
  EXPECT_FALSE(faults.Take("Other"));
  // Lets one more call pass and fails the one after it. Arming keeps the count gathered so far, so
  // the Take before this line and the two after it add up to three.
  faults.FailLater("GlobalAlloc", 1, 0, 0);
  EXPECT_FALSE(faults.Take("GlobalAlloc"));
  EXPECT_TRUE(faults.Take("GlobalAlloc"));
  EXPECT_EQ(faults.Counted("GlobalAlloc"), 3u);
  EXPECT_EQ(faults.Counted("Other"), 0u);
  faults.Clear();
  EXPECT_TRUE(faults.Empty());
  EXPECT_EQ(faults.Counted("GlobalAlloc"), 0u);
}

}  // namespace
}  // namespace vesk
