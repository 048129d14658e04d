// The directory printer objects associated with an agent: read with a leading ".",
// changed locally, and applied.
#include <gtest/gtest.h>

#include "PrinterFixture.h"
#include "printer/APO.h"

namespace vesk::test {
namespace {

// Checks that an APO loads an agent's names, edits them in memory and sends the edits only on
// Apply. Each test starts from the two names stored for PD, and a second APO then reads back what
// the agent holds.
class APOTest : public PrinterTest {
 protected:
  APOTest() {
    // One name is stored without a leading dot and one with it, so the read must give both the
    // same form.
    Agent("PD").attributes[OwnId(3, 2, 67)] = {QualifiedNameValue("CN=P1.O=Acme"),
                                               QualifiedNameValue(".CN=P2.O=Acme")};
  }
};

std::vector<std::string> Shown(APO& apo) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < apo.GetCount(); ++i) names.push_back(apo.GetName(i));
  return names;
}

TEST_F(APOTest, AssociatedObjectsReadWithLeadingDotAndApplyPendingChanges) {
  APO apo(accessor_, Ref("PD"));
  ASSERT_EQ(apo.GetList(), 0);
  // The last stored name comes first, and Shown keeps index order, so these comparisons depend on
  // order.
  EXPECT_EQ(Shown(apo), (std::vector<std::string>{".CN=P2.O=Acme", ".CN=P1.O=Acme"}));
  ASSERT_EQ(apo.Add(".CN=P3.O=Acme"), 0);
  // The lower-case spelling must still match P1.
  ASSERT_EQ(apo.Remove(".cn=p1.o=acme"), 0);
  EXPECT_EQ(Shown(apo), (std::vector<std::string>{".CN=P3.O=Acme", ".CN=P2.O=Acme"}));
  // One addition and one removal leave two entries, so index 2 is just past the end.
  EXPECT_EQ(apo.GetName(2), nullptr);
  ASSERT_EQ(apo.Apply(), 0);

  APO again(accessor_, Ref("PD"));
  ASSERT_EQ(again.GetList(), 0);
  EXPECT_EQ(Shown(again), (std::vector<std::string>{".CN=P3.O=Acme", ".CN=P2.O=Acme"}));
  // Applied changes are not sent a second time.
  TheCallLog().Clear();
  EXPECT_EQ(apo.Apply(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtAddPrinterObjToPA"), 0u);

  APO none(accessor_, Ref("PA"));
  EXPECT_EQ(none.GetList(), 0);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(APOTest, FailedApplyKeepsEveryPendingChange) {
  APO apo(accessor_, Ref("PD"));
  ASSERT_EQ(apo.GetList(), 0);
  ASSERT_EQ(apo.Add(".CN=P3.O=Acme"), 0);
  ASSERT_EQ(apo.Remove(".CN=P1.O=Acme"), 0);
  TheFaults().FailNext("CvDPPrtRemovePrinterObjFromPA", 77, 0x30001);
  EXPECT_EQ(apo.Apply(), 77);
  EXPECT_EQ(Shown(apo), (std::vector<std::string>{".CN=P3.O=Acme", ".CN=P2.O=Acme"}));
  // The retry must finish the refused removal without adding P3 twice.
  ASSERT_EQ(apo.Apply(), 0);
  APO again(accessor_, Ref("PD"));
  ASSERT_EQ(again.GetList(), 0);
  EXPECT_EQ(Shown(again), Shown(apo));
}

}  // namespace
}  // namespace vesk::test
