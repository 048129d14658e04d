/*
 * Checks how PSMAPO reads and edits the names a manager stores for one of its agents. Each test
 * fills a VP record with an agent name, gives it to a PSMAPO with the fixture's accessor and
 * manager reference, and calls GetList before looking at names by index. Edits stay in the list as
 * pending item states, so the visible names and the raw items can differ.
 */
#include "services/PSMAPO.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

constexpr const char* kManagerDefaults = "1.3.6.1.4.1.32473.1.2.50.67";
constexpr const char* kApoList = "1.3.6.1.4.1.32473.1.2.3.2.67";

// The first object is stored as "laser" while the tests ask for "Laser", so the lookup must ignore
// case. One of its values lacks the leading period and the other has it. Plotter has the attribute
// with no values, which is a different case from having no stored object.
vesk::World ApoWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Manager("PSM1").Printer("Laser").Printer("Plotter");
  b.Raw().managers[0].defaultObjects.push_back(
      {kManagerDefaults,
       "laser",
       {{kApoList,
         {QualifiedNameValue("Q1.Sales.Acme"), QualifiedNameValue(".Q2.Sales.Acme", "T")}}}});
  b.Raw().managers[0].defaultObjects.push_back({kManagerDefaults, "Plotter", {{kApoList, {}}}});
  return b.Build();
}

class PSMAPOTest : public ManagerTest {
 protected:
  PSMAPOTest() : ManagerTest(ApoWorld(), u"PSM1") {}

  std::vector<std::string> Names(PSMAPO& apo) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < apo.GetCount(); ++i) out.push_back(apo.GetName(i));
    return out;
  }

  // A failed ASSERT here returns only from this helper; the calling test carries on.
  static void Named(VP& vp, const char* name) { ASSERT_EQ(HeySetString(&vp.name, name), 0); }
};

TEST_F(PSMAPOTest, NamesAreReadWithOneLeadingPeriodAndStored) {
  VP laser;
    Named(laser, "Laser");
  PSMAPO apo(accessor_, manager_, &laser);
  ASSERT_EQ(apo.GetList(), 0) << std::hex << accessor_->errorWord;
  // The values are stored as Q1, Q2 and come back as Q2, Q1, because the newest item stands first.
  EXPECT_EQ(Names(apo), (std::vector<std::string>{".Q2.Sales.Acme", ".Q1.Sales.Acme"}));
  for (const HeyListItem* item = apo.list.GetFirst(); item; item = item->next) {
    EXPECT_EQ(item->state, kHeyStateUnchanged);
  }
  EXPECT_EQ(apo.GetName(2), nullptr);
  EXPECT_EQ(apo.GetName(-1), nullptr);
  // Read again: the same names, not twice.
  ASSERT_EQ(apo.GetList(), 0);
  EXPECT_EQ(apo.GetCount(), 2);
}

TEST_F(PSMAPOTest, NoValuesOrNoStoredObjectGiveAnEmptyList) {
  for (const char* agent : {"Plotter", "PLOTTER"}) {
    VP vp;
    Named(vp, agent);
    PSMAPO apo(accessor_, manager_, &vp);
    EXPECT_EQ(apo.GetList(), 0) << agent;
    EXPECT_EQ(apo.GetCount(), 0) << agent;
  }
  scoped_.World().FindManager("PSM1")->defaultObjects.clear();
  VP plotter;
    Named(plotter, "Plotter");
  PSMAPO apo(accessor_, manager_, &plotter);
  EXPECT_EQ(apo.GetList(), 0);
  EXPECT_EQ(apo.GetCount(), 0);
}

TEST_F(PSMAPOTest, PendingRemovalsAreNotCountedAndAddsArePending) {
  VP laser;
    Named(laser, "Laser");
  PSMAPO apo(accessor_, manager_, &laser);
  ASSERT_EQ(apo.GetList(), 0);
  ASSERT_EQ(apo.Add(".Q3.Sales.Acme"), 0);
  // Matches the stored ".Q1.Sales.Acme" except for case, so it is a duplicate.
  EXPECT_EQ(apo.Add(".q1.sales.acme"), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  ASSERT_EQ(apo.list.DelayedRemove(".Q2.Sales.Acme", HeyItemAny), 0);
  // Three items are in the list at this point: Q3 pending, Q2 marked for removal and Q1 unchanged.
  // Counting and indexing both skip Q2.
  EXPECT_EQ(Names(apo), (std::vector<std::string>{".Q3.Sales.Acme", ".Q1.Sales.Acme"}));
}

TEST_F(PSMAPOTest, FailuresKeepTheListAsItWas) {
  VP laser;
    Named(laser, "Laser");
  PSMAPO apo(accessor_, manager_, &laser);
  ASSERT_EQ(apo.GetList(), 0);
  for (const char* call : {"CvDPOSCreateRef", "CvDPPsmGetMODObjectAttrSet", "CvDPASListAttrValues"}) {
    // The status 5 must come back unchanged, and the two names from the earlier read must survive
    // it.
    TheFaults().FailNext(call, 5, 0x42);
    EXPECT_EQ(apo.GetList(), 5) << call;
    EXPECT_EQ(apo.GetCount(), 2) << call;
  }
  // An agent the manager does not host has no object at all.
  VP stranger;
    Named(stranger, "Stranger");
  PSMAPO other(accessor_, manager_, &stranger);
  EXPECT_EQ(static_cast<uint32_t>(other.GetList()), kCvDPErrNoDefaultObject);
  // No agent record: an argument error of the wrappers.
  PSMAPO none(accessor_, manager_, nullptr);
  EXPECT_EQ(none.GetList(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  EXPECT_STREQ(accessor_->moduleName, "vesmguts");
}

}  // namespace
}  // namespace vesk::test
