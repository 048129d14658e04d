/*
 * Checks VeskACL, which holds one role list of a printer, through its whole cycle: GetList reads
 * the members, Add and Remove mark edits locally, and Apply writes them to the directory. Lists
 * can also be linked in threes, and then Apply removes a user's notification profiles once that
 * user is in none of the roles. The tests compare three views of the same state: the list in
 * memory, a fresh read through a second VeskACL, and the profiles kept in the world. The call log
 * and the fault injector show which service calls were made and what a failed one leaves behind.
 */
#include "services/VeskACL.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/ErrorRecord.h"
#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace {

using vesk::test::DirText;
using vesk::test::QualifiedNameValue;

const std::string kBrokerName = "1.3.6.1.4.1.32473.1.2.3.2.20";
// These are the valid role numbers; -1 and 3, just outside them, are refused.
constexpr int32_t kManagers = 0, kOperators = 1, kUsers = 2;

// P1's users are alice, the Sales unit and (not a member) the printer P2; alice also
// operates it through her own name, bob manages it. P2 has no role values at all.
vesk::World AclWorld(const std::string& loggedIn = "alice") {
  // The Users attribute gets four values but yields two members: alice appears twice and P2 is
  // dropped as a printer. Ops in the Operators attribute is a group and does count as a member.
  vesk::test::WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob").User("carol")
      .Group("Ops", {}, {"alice"}).Broker("BRK1", "Sales");
  b.Printer("P2").WithDirectoryObject("Sales");
  b.Printer("P1").WithDirectoryObject("Sales")
      .Attribute(kBrokerName, QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme", "T"))
      .DirAttribute("Users", DirText("CN=alice.OU=Sales.O=Acme", 1))
      .DirAttribute("Users", DirText("OU=Sales.O=Acme", 1))
      .DirAttribute("Users", DirText("CN=P2.OU=Sales.O=Acme", 1))
      .DirAttribute("Users", DirText("CN=alice.OU=Sales.O=Acme", 1))
      .DirAttribute("Operators", DirText("CN=alice.OU=Sales.O=Acme", 1))
      .DirAttribute("Operators", DirText("CN=Ops.O=Acme", 1))
      .DirAttribute("Managers", DirText("CN=bob.O=Acme", 1));
  b.LoggedIn(loggedIn);  // the name context is the user's container
  vesk::World w = b.Build();
  return w;
}

// A printer's three role lists, read and linked.
struct Linked {
  // The members are read first and linked afterwards. One call on the managers list links all
  // three, in both directions. The lists then point at each other, so they must live equally long;
  // keeping them in one struct ensures that.
  Linked(AccessorRef_T accessor, CvDPRef_T printer)
      : users(accessor, printer, kCvDPNSrvPrinter, kUsers),
        operators(accessor, printer, kCvDPNSrvPrinter, kOperators),
        managers(accessor, printer, kCvDPNSrvPrinter, kManagers) {
    for (VeskACL* acl : {&users, &operators, &managers}) EXPECT_EQ(acl->GetList(), 0);
    EXPECT_EQ(managers.SetCheckRemovalOfMemberFromLists(&users, &operators), 0);
  }
  VeskACL users, operators, managers;
};

class VeskACLTest : public ::testing::Test {
 protected:
  // The world is a parameter so that a derived fixture can log in another user. It is installed by
  // scoped_ before the accessor and the printer references are created against it.
  explicit VeskACLTest(vesk::World world = AclWorld()) : scoped_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    for (int i = 0; i < 2; ++i) {
      // CvDPFullName takes a pointer to writable characters, so the name needs a string of its own
      // that lives through the call.
      std::u16string name = i == 0 ? u"P1" : u"P2";
      CvDPFullName full{0, name.data(), nullptr};
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printers_[i]), 0);
    }
    // One profile for alice (90) and one for bob (91), written straight into the world. The tests
    // tell from these two ids whether Apply removed a user's profiles.
    auto& profiles = scoped_.World().FindPrinter("P1")->profiles;
    profiles = {{.id = 90, .owner = "CN=alice.OU=Sales.O=Acme", .method = "mail"},
                {.id = 91, .owner = "CN=bob.O=Acme", .method = "mail"}};
    // Drops the calls made during setup, so the tests count only their own.
    vesk::TheCallLog().Clear();
  }
  // The references go back while their accessor still exists. The fault injector is shared by all
  // tests, so a fault that never fired would otherwise hit the next one.
  ~VeskACLTest() override {
    for (CvDPRef_T& p : printers_) CvDPPrtReleaseRef(accessor_, &p);
    CvDPDestroyAccessor(&accessor_);
    vesk::TheFaults().Clear();
  }

  // The members a fresh read of P1's role finds.
  std::set<std::string> Stored(int32_t role) {
    // Uses a separate, unlinked list, so the result shows what the directory holds and not the
    // pending edits of the list under test.
    VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, role);
    EXPECT_EQ(acl.GetList(), 0);
    return Members(acl);
  }
  // A set hides order and duplicates; where those matter, the tests use GetMember or
  // GetMemberCount.
  static std::set<std::string> Members(VeskACL& acl) {
    std::set<std::string> out;
    for (int32_t i = 0; i < acl.GetMemberCount(); ++i) out.insert(acl.GetMember(i));
    return out;
  }
  std::set<uint32_t> ProfileIds() {
    std::set<uint32_t> ids;
    for (const auto& p : scoped_.World().FindPrinter("P1")->profiles) ids.insert(p.id);
    return ids;
  }
  // Walks the raw items, so entries pending removal show up here although GetMemberCount leaves
  // them out.
  static std::vector<int32_t> States(VeskACL& acl) {
    std::vector<int32_t> out;
    for (HeyListItem* i = acl.list.GetFirst(); i != nullptr; i = i->next) out.push_back(i->state);
    return out;
  }

  vesk::test::ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printers_[2] = {};
};

TEST_F(VeskACLTest, ReadsEachRoleKeepingOnlyUsersAndContainersOnce) {
  EXPECT_EQ(Stored(kUsers), (std::set<std::string>{".alice.Sales.Acme", ".Sales.Acme"}));
  EXPECT_EQ(Stored(kOperators), (std::set<std::string>{".alice.Sales.Acme", ".Ops.Acme"}));
  EXPECT_EQ(Stored(kManagers), (std::set<std::string>{".bob.Acme"}));

  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(acl.GetList(), 0);
  for (int32_t state : States(acl)) EXPECT_EQ(state, kHeyStateUnchanged);
  // With two members the valid indexes are 0 and 1; one past the end and a negative index both
  // give null.
  EXPECT_EQ(acl.GetMember(2), nullptr);
  EXPECT_EQ(acl.GetMember(-1), nullptr);
  // Reading again replaces the list rather than adding to it.
  ASSERT_EQ(acl.Add(".bob.Acme"), 0);
  ASSERT_EQ(acl.GetList(), 0);
  EXPECT_EQ(acl.GetMemberCount(), 2);

  // A role nobody holds is an empty list.
  VeskACL empty(accessor_, printers_[1], kCvDPNSrvPrinter, kManagers);
  EXPECT_EQ(empty.GetList(), 0);
  EXPECT_EQ(empty.GetMemberCount(), 0);
}

TEST_F(VeskACLTest, InvalidRoleNumbersFailWithoutAskingOrRecording) {
  for (int32_t role : {-1, 3, 53}) {
    VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, role);
    // Editing is local and does not look at the role number, so this works even for a role that
    // cannot be read or written.
    ASSERT_EQ(acl.Add(".bob.Acme"), 0);
    // A marker value: if either call recorded an error, the word would no longer be 0x1234.
    accessor_->errorWord = 0x1234;
    EXPECT_EQ(acl.GetList(), -1) << role;
    EXPECT_EQ(acl.Apply(), -1) << role;
    EXPECT_EQ(accessor_->errorWord, 0x1234u) << role;
    EXPECT_EQ(acl.GetMemberCount(), 1) << role;  // the local edit is kept
  }
  EXPECT_EQ(vesk::TheCallLog().NamesStartingWith("CvDPNSrv").size(), 0u);
}

TEST_F(VeskACLTest, ApplyWritesAdditionsAndRemovalsOnly) {
  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(acl.GetList(), 0);
  ASSERT_EQ(acl.Add(".bob.Acme"), 0);
  ASSERT_EQ(acl.Remove(".SALES.Acme"), 0);  // names are case-blind
  // Two members were read, bob was added and Sales is pending removal: 2 + 1 - 1.
  EXPECT_EQ(acl.GetMemberCount(), 2);
  EXPECT_EQ(std::string(acl.GetMember(0)), ".bob.Acme");  // newest first
  ASSERT_EQ(acl.Apply(), 0);
  // Additions and removals go out as separate modifications, one call for each.
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvModifyAttrs"), 2u);
  EXPECT_EQ(Stored(kUsers), (std::set<std::string>{".alice.Sales.Acme", ".bob.Acme"}));
  EXPECT_EQ(Stored(kOperators).size(), 2u);  // other roles untouched

  // Cancelled edits send nothing: removed and added back, added and removed again.
  VeskACL again(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(again.GetList(), 0);
  // Removing a stored member only marks it, and adding it again clears the mark. Removing an item
  // that was only pending addition takes it out of the list altogether. That leaves alice and bob,
  // both in state 0, and nothing to write.
  ASSERT_EQ(again.Remove(".alice.Sales.Acme"), 0);
  ASSERT_EQ(again.Add(".alice.Sales.Acme"), 0);
  ASSERT_EQ(again.Add(".carol.Acme"), 0);
  ASSERT_EQ(again.Remove(".carol.Acme"), 0);
  EXPECT_EQ(States(again), (std::vector<int32_t>{0, 0}));
  vesk::TheCallLog().Clear();
  ASSERT_EQ(again.Apply(), 0);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);
  EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90, 91}));
}

TEST_F(VeskACLTest, BadEditsGetTheListsErrorsWithoutAService) {
  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(acl.GetList(), 0);
  // Sets up the second case below: an item already marked for removal can no longer be found by
  // Remove.
  ASSERT_EQ(acl.Remove(".Sales.Acme"), 0);
  vesk::TheCallLog().Clear();
  const struct {
    bool add;
    const char* name;
    uint32_t word;
  } cases[] = {
      {false, ".carol.Acme", kErrNotFound},        // not a member
      {false, ".Sales.Acme", kErrNotFound},        // already pending removal
      {true, ".ALICE.Sales.Acme", kErrExistsOrPending},
      {true, "", kErrArgument},
      {false, nullptr, kErrArgument},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.add ? acl.Add(c.name) : acl.Remove(c.name), -1) << (c.name ? c.name : "null");
    EXPECT_EQ(accessor_->errorWord, c.word);
    EXPECT_STREQ(accessor_->moduleName, "heyguts");
  }
  // The log was cleared before the loop, so zero calls shows that bad edits are turned down
  // locally.
  EXPECT_EQ(vesk::TheCallLog().Size(), 0u);
  EXPECT_EQ(acl.GetMemberCount(), 1);

  // A change a role list cannot write is refused before anything is written.
  ASSERT_EQ(acl.list.DelayedRename(".alice.Sales.Acme", ".alice2.Sales.Acme", HeyItemAny), 0);
  EXPECT_EQ(acl.Apply(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrUnhandledKind);
  EXPECT_STREQ(accessor_->moduleName, "heyguts");
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);
}

TEST_F(VeskACLTest, ProfilesGoOnlyWhenTheUserLeavesTheLastRole) {
  Linked roles(accessor_, printers_[0]);
  VeskACL& users = roles.users;
  VeskACL& operators = roles.operators;
  VeskACL& managers = roles.managers;
  // The two array positions differ from list to list, but managers and users are reachable from
  // their siblings although only managers was asked to link.
  EXPECT_EQ(users.otherLists[0], &managers);
  EXPECT_EQ(operators.otherLists[1], &users);

  // alice still operates the printer: her profiles stay.
  ASSERT_EQ(users.Remove(".alice.Sales.Acme"), 0);
  ASSERT_EQ(users.Apply(), 0);
  EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90, 91}));

  // bob held only the manager role.
  ASSERT_EQ(managers.Remove(".bob.Acme"), 0);
  ASSERT_EQ(managers.Apply(), 0);
  EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90}));

  // Pending removal elsewhere (alice's item in `users` keeps state 2) counts as not
  // holding the role.
  ASSERT_EQ(operators.Remove(".alice.Sales.Acme"), 0);
  ASSERT_EQ(operators.Apply(), 0);
  EXPECT_TRUE(ProfileIds().empty());
}

TEST_F(VeskACLTest, UnlinkedListsKeepProfiles) {
  // The same removal of bob that deletes profile 91 for linked lists. Without links the list
  // cannot tell whether he holds another role, so nothing is deleted.
  VeskACL managers(accessor_, printers_[0], kCvDPNSrvPrinter, kManagers);
  ASSERT_EQ(managers.GetList(), 0);
  ASSERT_EQ(managers.Remove(".bob.Acme"), 0);
  ASSERT_EQ(managers.Apply(), 0);
  EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90, 91}));
}

TEST_F(VeskACLTest, LinkingNeedsAPrinterAndTwoOtherLists) {
  VeskACL a(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  VeskACL b(accessor_, printers_[0], kCvDPNSrvPrinter, kOperators);
  VeskACL c(accessor_, printers_[0], kCvDPNSrvPrinter, kManagers);
  VeskACL broker(accessor_, printers_[0], kCvDPNSrvBroker, kUsers);
  // Covers a list that is not a printer's, a null in either position, the list itself in either
  // position, and one list given twice.
  const struct {
    VeskACL* self;
    VeskACL* second;
    VeskACL* third;
  } cases[] = {{&broker, &b, &c}, {&a, nullptr, &c}, {&a, &b, nullptr},
               {&a, &a, &c},      {&a, &b, &b},      {&a, &b, &a}};
  for (const auto& k : cases) {
    accessor_->errorWord = 0;
    EXPECT_EQ(k.self->SetCheckRemovalOfMemberFromLists(k.second, k.third), -1);
    EXPECT_EQ(accessor_->errorWord, kErrArgument);
  }
  // A refused call must not leave a half-made link on any of the lists.
  EXPECT_EQ(a.otherLists[0], nullptr);
  EXPECT_EQ(b.otherLists[0], nullptr);
}

TEST_F(VeskACLTest, AFailedWriteKeepsEveryEditAndEveryProfile) {
  // The skip number says how many calls of that name succeed before one fails. With 0 the addition
  // is hit; with 1 the addition gets through that call and the removal is hit.
  const struct {
    const char* call;
    int skip;
  } faults[] = {
      {"CvDPNSrvCreateRef", 0},     {"CvDPASCreateRef", 0},     {"CvDPASCreateRef", 1},
      {"CvDPASAddAttrValue", 0},    {"CvDPASAddAttrValue", 1},  {"CvDPNSrvModifyAttrs", 0},
      {"CvDPNSrvModifyAttrs", 1},
  };
  for (const auto& f : faults) {
    Linked roles(accessor_, printers_[0]);
    VeskACL& managers = roles.managers;
    // One edit of each kind, so that Apply has to make both modifications and every entry in the
    // table is reached.
    ASSERT_EQ(managers.Add(".carol.Acme"), 0);
    ASSERT_EQ(managers.Remove(".bob.Acme"), 0);
    const std::vector<int32_t> before = States(managers);
    vesk::TheFaults().FailLater(f.call, f.skip, 0x30001, 0x30001);
    EXPECT_EQ(managers.Apply(), 0x30001) << f.call << " " << f.skip;
    // The checks below make some of the same service calls, so no fault may still be armed.
    vesk::TheFaults().Clear();
    EXPECT_EQ(States(managers), before) << f.call;
    EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90, 91})) << f.call << " " << f.skip;
    // Only the additions may have reached the directory; the removal did not.
    EXPECT_TRUE(Stored(kManagers).contains(".bob.Acme")) << f.call;
    // Put the stored role back for the next case.
    VeskACL undo(accessor_, printers_[0], kCvDPNSrvPrinter, kManagers);
    ASSERT_EQ(undo.GetList(), 0);
    // Carol is stored only if the failure came after the additions were written. In the other
    // cases Remove returns -1 and there is nothing to undo.
    if (undo.Remove(".carol.Acme") == 0) {
      ASSERT_EQ(undo.Apply(), 0);
    }
  }

  // A refused profile removal is reported once the user is out of the role.
  Linked roles(accessor_, printers_[0]);
  ASSERT_EQ(roles.managers.Remove(".bob.Acme"), 0);
  // Here both role writes succeed and only the step after them fails, so Apply returns that status
  // and profile 91 stays.
  vesk::TheFaults().FailNext("CvDPNtfyRemoveProfile", 0x30001, 0x30001);
  EXPECT_EQ(roles.managers.Apply(), 0x30001);
  EXPECT_EQ(ProfileIds(), (std::set<uint32_t>{90, 91}));
}

TEST_F(VeskACLTest, AFailedReadIsPassedOn) {
  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  // These are two separate steps of a read, and the status of either must reach the caller
  // unchanged.
  for (const char* call : {"CvDPNSrvCreateRef", "CvDPNSrvObjGetAttributeSet"}) {
    vesk::TheFaults().FailNext(call, 0x30001, 0x30001);
    EXPECT_EQ(acl.GetList(), 0x30001) << call;
  }
}

// bob's name context is the organisation rather than alice's unit.
class VeskACLContextTest : public VeskACLTest {
 protected:
  VeskACLContextTest() : VeskACLTest(AclWorld("bob")) {}
};

TEST_F(VeskACLTest, FindByFQNTakesNamesWithOrWithoutALeadingPeriod) {
  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(acl.GetList(), 0);
  HeyListItem* with = nullptr;
  HeyListItem* without = nullptr;
  ASSERT_EQ(acl.FindByFQN(".alice.Sales.Acme", &with), 0);
  ASSERT_EQ(acl.FindByFQN("alice.Sales.Acme", &without), 0);
  ASSERT_NE(with, nullptr);
  // Both spellings must lead to the very same item, not just to equal names.
  EXPECT_EQ(with, without);
  EXPECT_STREQ(with->name, ".alice.Sales.Acme");
  EXPECT_EQ(acl.FindByFQN(".carol.Acme", &with), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(acl.FindByFQN(nullptr, &with), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
}

TEST_F(VeskACLContextTest, FindByFQNWorksInAnotherNameContext) {
  VeskACL acl(accessor_, printers_[0], kCvDPNSrvPrinter, kUsers);
  ASSERT_EQ(acl.GetList(), 0);
  HeyListItem* item = nullptr;
  for (const char* name : {".alice.Sales.Acme", "alice.Sales.Acme"}) {
    // Reset on each pass, so a pointer left from the first name cannot satisfy the check for the
    // second.
    item = nullptr;
    ASSERT_EQ(acl.FindByFQN(name, &item), 0) << name;
    EXPECT_STREQ(item->name, ".alice.Sales.Acme");
  }
}

}  // namespace
