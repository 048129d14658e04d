/*
 * Runs the helpers that derive one print service reference from another, and those that check
 * directory names, remove notification profiles, move identity texts and query roles. The world
 * holds four printers that differ in where their attributes live, and the fixture keeps a
 * reference to each, with printers_[i] standing for P1 to P4. Tests choose a printer to force a
 * certain lookup path, sometimes fail one service call, and then check the result, the output
 * reference and the error record. References a test obtains must be released before the fixture
 * closes the accessor.
 */
#include "attributes/RefHelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "directory/CvDSContext.h"
#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace {

using vesk::test::DirText;
using vesk::test::QualifiedNameValue;
using vesk::test::TextValue;

std::string EntryId(int index) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index); }
const std::string kBrokerName = "1.3.6.1.4.1.32473.1.2.3.2.20";

// P1 has a directory object that names its manager; P2's attributes live on the agent;
// P3 sits on the workstation without a directory object; P4 names no manager.
vesk::World RefWorld() {
  vesk::test::WorldBuilder b;
  // Placement decides the roles later: alice sits inside OU=Sales and belongs to Ops, while bob is
  // directly under the organization.
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob")
      .Group("Ops", {}, {"alice"})
      .Manager("PSM1", "Sales").Broker("BRK1", "Sales");
  // For alice these entries give user through the container and operator through the group. The
  // manager entry names bob, so she is not a manager.
  b.Printer("P1").WithDirectoryObject("Sales")
      .DirAttribute("Manager Name", DirText("CN=PSM1.OU=Sales.O=Acme", 1))
      .DirAttribute("Users", DirText("OU=Sales.O=Acme", 1))
      .DirAttribute("Operators", DirText("CN=Ops.O=Acme", 1))
      .DirAttribute("Managers", DirText("CN=bob.O=Acme", 1));
  // Names are given in short form ("PSM1") and in full form with a tree, so the lookups have to
  // cope with both.
  b.Printer("P2").AgentAttributesWritable()
      .Attribute(EntryId(4), QualifiedNameValue("PSM1"))
      .Attribute(kBrokerName, QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme", "T"))
      .Attribute(EntryId(103), QualifiedNameValue("BRK1"))
      .Attribute(EntryId(89), TextValue(3, "Colour laser"))
      .Attribute(EntryId(98), TextValue(1, "Room 12"));
  // Unlike P2, this printer has no EntryId(103), so a request for its resource service finds no
  // name.
  b.Printer("P3").InstalledOnWorkstation()
      .Attribute(EntryId(4), QualifiedNameValue("PSM1"))
      .Attribute(kBrokerName, QualifiedNameValue("BRK1"));
  b.Printer("P4").AgentAttributesWritable().EmptyAttribute(EntryId(4));
  b.LoggedIn("alice");
  return b.Build();
}

class RefHelpersTest : public ::testing::Test {
 protected:
  RefHelpersTest() : scoped_(RefWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    for (int i = 0; i < 4; ++i) {
      // The digit is computed from the index: 0 gives "P1" and 3 gives "P4". The string must stay
      // alive during the call because the full name only points to it.
      std::u16string name = u"P" + std::u16string(1, static_cast<char16_t>(u'1' + i));
      CvDPFullName full{0, name.data(), nullptr};
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printers_[i]), 0);
    }
  }
  ~RefHelpersTest() override {
    // The printer references are released while the accessor they need is still open.
    for (CvDPRef_T& p : printers_) CvDPPrtReleaseRef(accessor_, &p);
    CvDPDestroyAccessor(&accessor_);
    vesk::TheFaults().Clear();
  }

  // Starting from 0 gives a defined result even when the query fails, and the failure itself is
  // reported without ending the test.
  uint32_t KindOf(CvDPRef_T ref) {
    uint32_t kind = 0;
    EXPECT_EQ(CvDPRefGetKind(accessor_, ref, &kind), 0);
    return kind;
  }
  // The module is compared along with the line because a line identifies a check only within its
  // own module.
  void ExpectRecord(uint32_t word, uint32_t line, const char* module) {
    EXPECT_EQ(accessor_->errorWord, word);
    EXPECT_EQ(accessor_->line, line);
    EXPECT_STREQ(accessor_->moduleName, module);
  }
  // The name must belong to an existing object, as the pointer is not tested. The result refers to
  // the live world, so later writes are visible through it.
  vesk::DirectoryObject& Dir(const char* name) {
    return *scoped_.World().FindDirectoryObject(name);
  }

  vesk::test::ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printers_[4] = {};
};

TEST_F(RefHelpersTest, ManagerIsFoundWhereThePrinterKeepsItsAttributes) {
  for (int i : {0, 1, 2}) {
    CvDPRef_T manager = nullptr;
    ASSERT_EQ(HeyCreatePsmRefBasedOnPrtRef(accessor_, printers_[i], &manager), 0) << i;
    ASSERT_NE(manager, nullptr) << i;
    EXPECT_EQ(KindOf(manager), kCvDPRefManager);
    EXPECT_EQ(CvDPPsmReleaseRef(accessor_, &manager), 0);
  }
  // The directory object was read only for P1; P3's unreadable one led to its agent.
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvObjGetAttributeSet"), 2u);

  // No value: no reference, no failure.
  CvDPRef_T none = nullptr;
  EXPECT_EQ(HeyCreatePsmRefBasedOnPrtRef(accessor_, printers_[3], &none), 0);
  // A return of 0 does not promise a reference, so callers have to test the reference as well.
  EXPECT_EQ(none, nullptr);

  // A directory failure of a printer not on the workstation is passed on.
  vesk::TheFaults().FailNext("CvDPNSrvObjGetAttributeSet", 0xA0008, 0xA0008);
  EXPECT_EQ(HeyCreatePsmRefBasedOnPrtRef(accessor_, printers_[0], &none), 0xA0008);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(HeyCreatePsmRefBasedOnPrtRef(accessor_, printers_[0], nullptr), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
}

TEST_F(RefHelpersTest, BrokerAndItsServicesComeFromThePrinterAgent) {
  const struct {
    HeyRefTypesEnum type;
    uint32_t kind;
  } cases[] = {{kHeyRefRegistry, kCvDPRefRegistry},
               {kHeyRefNotification, kCvDPRefNotification},
               {kHeyRefResource, kCvDPRefResource},
               {kHeyRefBroker, kCvDPRefBroker}};
  for (const auto& c : cases) {
    CvDPRef_T ref = nullptr;
    ASSERT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[1], c.type, &ref), 0);
    EXPECT_EQ(KindOf(ref), c.kind);
    // The general release call fits any reference kind, which spares the loop a separate call for
    // each type.
    EXPECT_EQ(CvDPRefRelease(accessor_, &ref), 0);
  }
  CvDPRef_T ref = nullptr;
  // A type the helper does not know is not reported as an error: it returns 0 and leaves the
  // reference null.
  EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[1], HeyRefTypesEnum(9), &ref), 0);
  EXPECT_EQ(ref, nullptr);

  // P3 has no resource service name.
  EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[2], kHeyRefResource, &ref), -1);
  // This is the record for a name absent after a normal first read. The same lack after a repeated
  // read is recorded at 2763, so the two paths can be told apart.
  ExpectRecord(kErrNoValue, 2722, "heyguts");
  // A workstation printer is read once more when the first read fails.
  vesk::TheFaults().FailNext("CvDPPrtGetAttributeSet", 0xA0008, 0xA0008);
  // The fault hits a single call, so the second read gets through and the broker is found.
  ASSERT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[2], kHeyRefBroker, &ref), 0);
  EXPECT_EQ(CvDPBrkReleaseRef(accessor_, &ref), 0);
  vesk::TheFaults().FailNext("CvDPPrtGetAttributeSet", 0xA0008, 0xA0008);
  EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[2], kHeyRefResource, &ref), -1);
  ExpectRecord(kErrNoValue, 2763, "heyguts");
  // Not on the workstation: the failure is the answer.
  vesk::TheFaults().FailNext("CvDPPrtGetAttributeSet", 0xA0008, 0xA0008);
  // P2 is not on the workstation, so there is no second read and the service's code comes back
  // unchanged.
  EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[1], kHeyRefBroker, &ref), 0xA0008);
  EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, nullptr, kHeyRefBroker, &ref), -1);
  ExpectRecord(kErrArgument, 2676, "heyguts");
  // The successful release above reset the reference to null, and none of the failures since has
  // put anything in it.
  EXPECT_EQ(ref, nullptr);
}

TEST_F(RefHelpersTest, NameServiceReferenceFollowsTheObjectsFullName) {
  CvDPRef_T ns = nullptr;
  ASSERT_EQ(HeyCreateNSrvRefBasedOnOtherRef(accessor_, printers_[0], kCvDPNSrvPrinter, &ns), 0);
  EXPECT_EQ(KindOf(ns), kCvDPRefNameService);
  uint32_t user = 0;
  // Null is passed for the two roles that are not wanted. The user role of 1 shows that the new
  // reference really leads to P1's directory object.
  EXPECT_EQ(CvDPNSrvQueryRoleMembership(accessor_, ns, 0, nullptr, nullptr, &user), 0);
  EXPECT_EQ(user, 1u);
  EXPECT_EQ(CvDPNSrvReleaseRef(accessor_, &ns), 0);
  EXPECT_EQ(HeyCreateNSrvRefBasedOnOtherRef(accessor_, printers_[0], 3, &ns), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
}

TEST_F(RefHelpersTest, AclMembersAreUsersContainersAndGroupsInTheirNormalForm) {
  char* name = nullptr;
  // A typed name comes back in dotted form without its types, while a name already in that form is
  // returned unchanged.
  ASSERT_EQ(IsValidACLObject(accessor_, &name, "CN=alice.OU=Sales.O=Acme"), 0);
  EXPECT_STREQ(name, ".alice.Sales.Acme");
  ASSERT_EQ(IsValidACLObject(accessor_, &name, ".Ops.Acme"), 0);
  EXPECT_STREQ(name, ".Ops.Acme");

  // P1 exists but is neither a user, a container nor a group, so it is recorded as not found. A
  // name with no object at all is a directory error instead.
  EXPECT_EQ(IsValidACLObject(accessor_, &name, "CN=P1.OU=Sales.O=Acme"), -1);
  ExpectRecord(kErrNotFound, 2984, "heyguts");
  EXPECT_EQ(IsValidACLObject(accessor_, &name, "CN=nobody.O=Acme"), -1);
  ExpectRecord(kErrDirectory, 2992, "heyguts");
  vesk::TheFaults().FailNext("CvDSCanonicalizeName", kCvDSErrBadName, 0);
  EXPECT_EQ(IsValidACLObject(accessor_, &name, ".alice.Sales.Acme"), -1);
  ExpectRecord(kErrDirectory, 2966, "heyguts");
  // The directory's own code is kept in the detail word, since the return value is just -1.
  EXPECT_EQ(accessor_->detailWord1, kCvDSErrBadName);
  EXPECT_STREQ(name, ".Ops.Acme");  // failures leave the output alone

  // The context's flags are put back on every path.
  CvDSContext_T context = kCvDSNoContext;
  // The helper works on the accessor's context, so a flag left set there would alter the names
  // that later calls receive.
  ASSERT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &context), 0);
  uint32_t flags = 1;
  ASSERT_EQ(CvDSGetContext(context, kCvDSCtxFlags, &flags), 0);
  EXPECT_EQ(flags & kCvDSFlagCanonicalNames, 0u);
  EXPECT_EQ(IsValidACLObject(accessor_, &name, nullptr), -1);
  // The caller owns the returned text, and setting it to null frees it.
  HeySetString(&name, nullptr);
}

TEST_F(RefHelpersTest, RemovingAUsersProfilesLeavesOthersAlone) {
  // These are references into the live world, so removals show up in them without another lookup.
  auto& p1 = scoped_.World().FindPrinter("P1")->profiles;
  auto& p2 = scoped_.World().FindPrinter("P2")->profiles;
  // Owners are stored as typed names while the request uses the dotted form, so matching has to
  // see both as the same user. Profiles 90 and 92 are alice's and 91 is bob's.
  p1 = {{.id = 90, .owner = "CN=alice.OU=Sales.O=Acme", .method = "mail"},
        {.id = 91, .owner = "CN=bob.O=Acme", .method = "mail"}};
  p2 = {{.id = 92, .owner = "CN=alice.OU=Sales.O=Acme", .method = "1.3.6.1.4.1.32473.1.1.10.1"}};
  CvDPRef_T notification = nullptr;
  ASSERT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, printers_[1], kHeyRefNotification,
                                           &notification), 0);

  vesk::TheFaults().FailNext("CvDPNtfyRemoveProfile", 0x30001, 0x30001);
  EXPECT_EQ(RemoveUserProfile(accessor_, notification, ".alice.Sales.Acme"), 0x30001);
  // The first removal failed, so its code was returned and all three profiles are still there.
  EXPECT_EQ(p1.size() + p2.size(), 3u);

  // Repeating the call after the failure completes the job, and it reaches alice's profiles on
  // both printers although the reference came from P2.
  ASSERT_EQ(RemoveUserProfile(accessor_, notification, ".alice.Sales.Acme"), 0);
  ASSERT_EQ(p1.size(), 1u);
  EXPECT_EQ(p1.front().id, 91u);
  EXPECT_TRUE(p2.empty());
  EXPECT_EQ(RemoveUserProfile(accessor_, notification, ""), -1);
  ExpectRecord(kErrArgument, 3166, "heyguts");
  CvDPNtfyReleaseRef(accessor_, &notification);
}

TEST_F(RefHelpersTest, IdentityTextsMoveToTheNewDirectoryObject) {
  ASSERT_EQ(MigrateMODInfoForNewPO(accessor_, printers_[1], printers_[0]), 0);
  vesk::DirectoryObject& object = Dir("CN=P1.OU=Sales.O=Acme");
  // The two texts come from P2's agent, attributes 89 and 98, and are stored under the directory's
  // own attribute names.
  EXPECT_EQ(object.attributes.at("Description").front().text, "Colour laser");
  EXPECT_EQ(object.attributes.at("Location").front().text, "Room 12");

  // An agent with neither text sends nothing.
  vesk::TheCallLog().Clear();
  EXPECT_EQ(MigrateMODInfoForNewPO(accessor_, printers_[3], u"CN=P1.OU=Sales.O=Acme"), 0);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);

  // The target may be a name or a reference, so a bare nullptr would be ambiguous. The cast picks
  // the overload, and each records its own line.
  EXPECT_EQ(MigrateMODInfoForNewPO(accessor_, printers_[1], static_cast<const char16_t*>(nullptr)),
            -1);
  ExpectRecord(kErrArgument, 120, "prtguts");
  EXPECT_EQ(MigrateMODInfoForNewPO(accessor_, printers_[1], static_cast<CvDPRef_T>(nullptr)), -1);
  ExpectRecord(kErrArgument, 271, "prtguts");
  // Without an accessor there is no error record to write to, so the return value alone reports
  // the failure.
  EXPECT_EQ(MigrateMODInfoForNewPO(nullptr, printers_[1], u"x"), -3);
  // A printer without a directory object cannot take the texts.
  EXPECT_EQ(MigrateMODInfoForNewPO(accessor_, printers_[1], printers_[2]),
            static_cast<int32_t>(kCvDPErrDirectoryRead));
}

TEST_F(RefHelpersTest, RolesFollowNamesContainersAndGroups) {
  // The outputs start at 9, a value the query does not give, so a 0 afterwards must have been
  // written by it.
  uint32_t manager = 9, operatorRole = 9, user = 9;
  ASSERT_EQ(HeyQueryRoleMembership(accessor_, &manager, &operatorRole, &user,
                                   ".P1.Sales.Acme", kCvDPNSrvPrinter), 0);
  EXPECT_EQ(manager, 0u);
  EXPECT_EQ(operatorRole, 1u);  // through the group
  EXPECT_EQ(user, 1u);          // through the container

  scoped_.World().workstation.user.clear();
  ASSERT_EQ(HeyQueryRoleMembership(accessor_, &manager, &operatorRole, &user,
                                   "CN=P1.OU=Sales.O=Acme", kCvDPNSrvPrinter),
            0);
  // Without a logged-in user the query still succeeds but grants nothing. The sum of two unsigned
  // values is 0 here only when both are 0.
  EXPECT_EQ(operatorRole + user, 0u);
  // P3 is a known printer without a directory object, which gives a read error, while an unknown
  // name gives the "no such object" code.
  EXPECT_EQ(HeyQueryRoleMembership(accessor_, &manager, &operatorRole, &user, "P3",
                                   kCvDPNSrvPrinter),
            static_cast<int32_t>(kCvDPErrDirectoryRead));
  EXPECT_EQ(HeyQueryRoleMembership(accessor_, &manager, &operatorRole, &user, "nothing",
                                   kCvDPNSrvPrinter),
            static_cast<int32_t>(kCvDPErrNoSuchObject));
}

}  // namespace
