// Counters and their reset.
#include <gtest/gtest.h>

#include "PrinterFixture.h"
#include "printer/PrinterStatistics.h"
#include "runtime/Clock.h"

namespace vesk::test {
namespace {

class StatisticsTest : public PrinterTest {
 protected:
  StatisticsTest() {
    vesk::Printer& pd = Agent("PD");
    pd.attributes[OwnId(3, 0, 78)] = {NumberValue(9, 1200)};
    pd.attributes[OwnId(3, 2, 17)] = {NumberValue(13, 40)};
    pd.attributes[OwnId(3, 2, 18)] = {NumberValue(13, 2)};
    pd.attributes[OwnId(3, 2, 40)] = {NumberValue(9, 0)};
    // Stored as a point in time one hour back, while the wrapper reports elapsed seconds, so about
    // 3600 is expected.
    pd.attributes[OwnId(3, 2, 41)] = {
        NumberValue(9, static_cast<int64_t>(vesk::NowSeconds()) - 3600)};
  }
  uint32_t Number(const char* name, int a, int b, int c) {
    return static_cast<uint32_t>(Agent(name).attributes.at(OwnId(a, b, c)).at(0).number);
  }
};

TEST_F(StatisticsTest, ReadsCountersAndAZeroResetTimeAsZero) {
  PrinterStatistics stats(accessor_, Ref("PD"));
  ASSERT_EQ(stats.Get(), 0);
  EXPECT_EQ(stats.pagesPrinted, 1200u);
  EXPECT_EQ(stats.jobsPrinted, 40u);
  EXPECT_EQ(stats.jobsCancelled, 2u);
  EXPECT_EQ(stats.secondsSinceReset, 0u);
  EXPECT_GE(stats.secondsSincePagesReset, 3600u);
  // The 100 seconds of slack allow for time passing between the constructor and Get.
  EXPECT_LT(stats.secondsSincePagesReset, 3700u);
  // The time since a reset is read on the platform clock.
  scoped_.Clock().Advance(60 * 1000);
  // Advancing by 60 * 1000 milliseconds adds 60 seconds, which moves the lower bound from 3600 to
  // 3660.
  ASSERT_EQ(stats.Get(), 0);
  EXPECT_GE(stats.secondsSincePagesReset, 3660u);

  PrinterStatistics none(accessor_, Ref("PA"));
  ASSERT_EQ(none.Get(), 0);
  // A counter the agent does not hold reads as the largest uint32_t, which keeps it apart from a
  // real count of 0.
  EXPECT_EQ(none.pagesPrinted, static_cast<uint32_t>(-1));
}

TEST_F(StatisticsTest, ResetWritesOnlyTheCountersSetToZero) {
  PrinterStatistics stats(accessor_, Ref("PD"));
  ASSERT_EQ(stats.Get(), 0);
  // Setting a field to 0 after Get asks for that counter's reset. The untouched jobsPrinted stays
  // 40 on the agent, and pagesPrinted stays 1200 although its field is 0.
  stats.jobsCancelled = 0;
  stats.secondsSincePagesReset = 0;
  stats.pagesPrinted = 0;  // never reset
  ASSERT_EQ(stats.Reset(), 0);
  EXPECT_EQ(Number("PD", 3, 0, 78), 1200u);
  EXPECT_EQ(Number("PD", 3, 2, 17), 40u);
  EXPECT_EQ(Number("PD", 3, 2, 18), 0u);
  EXPECT_EQ(Number("PD", 3, 2, 41), 0u);

  // Even without a Get before it, Reset makes one modify call.
  PrinterStatistics untouched(accessor_, Ref("PD"));
  TheCallLog().Clear();
  EXPECT_EQ(untouched.Reset(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 1u);

  TheFaults().FailNext("CvDPPrtModifyAttrs", 77, 0x30001);
  stats.jobsPrinted = 0;
  EXPECT_EQ(stats.Reset(), 77);
  EXPECT_EQ(Number("PD", 3, 2, 17), 40u);
}

}  // namespace
}  // namespace vesk::test
