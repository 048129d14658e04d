/*
 * Exercises notification through a printer and its broker: listing supported events and delivery
 * prompts, and building, storing and modifying profiles. Listing calls hand their items to
 * callbacks, which copy what they need into a container passed as context, and the tests compare
 * that container. A profile starts as a draft that takes its event selections and address step by
 * step, and it reaches the printer's stored list only when it is added. The fixture keeps the
 * accessor, the printer reference and the delivery method that the drafts share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNtfy.h"
#include "support/WorldBuilder.h"

namespace {

using vesk::test::ScopedWorld;
using vesk::test::WorldBuilder;

// Ends in a dot so that the remaining arcs can be appended directly.
const std::string kArc = "1.3.6.1.4.1.32473.1.1.";

// The event object has three lists, one per class: two events in class 1, none in class 2 and one
// in class 3. The gap is there for the listing test.
vesk::World EventsWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Broker("BRK1")
      .DeliveryMethod(kArc + "10.1", "Pop-up",
                      {vesk::Prompt{"User", {7, 0, 0, 256}, 0}, vesk::Prompt{"Volume", {2}, 2}});
  b.Printer("P1");
  b.Events({kArc + "11.1", "Printer", {{kArc + "11.11", "a"}, {kArc + "11.12", "b"}}, {},
            {{kArc + "11.13", "c"}}});
  return b.Build();
}

// Cuts the text at each dot and turns the pieces into numbers: "1.3.6" becomes 1, 3, 6. The last
// piece has no dot after it, so its end is the end of the text, and start then passes the size and
// ends the loop. An empty or non-numeric piece makes std::stoul throw.
CvDPOid Oid(const std::string& dotted) {
  std::vector<uint32_t> arcs;
  for (size_t start = 0; start < dotted.size();) {
    size_t end = dotted.find('.', start);
    if (end == std::string::npos) end = dotted.size();
    arcs.push_back(static_cast<uint32_t>(std::stoul(dotted.substr(start, end - start))));
    start = end + 1;
  }
  CvDPOid oid{};
  CvDPOidFromArcs(arcs.data(), static_cast<uint32_t>(arcs.size()), &oid);
  return oid;
}

class CvDPNtfyEventsTest : public ::testing::Test {
 protected:
  CvDPNtfyEventsTest() : scoped_(EventsWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &printer_), 0);
    method_.kind = kCvDPNameOrOidOid;
    // This points into the fixture's own methodOid_, which is already initialised here, so method_
    // and each record copied from it are good only as long as the fixture lives.
    method_.oid = {methodOid_.length + 2u, &methodOid_};
  }
  ~CvDPNtfyEventsTest() override {
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
  }

  // Makes an unstored profile that the caller must release. The number given as first is the id a
  // later modify looks for; the default 0 serves for a profile that is to be added.
  CvDPRef_T Draft(uint32_t first = 0) {
    CvDPNtfyProfileRecord record{};
    record.first = first;
    record.language = -1;
    record.method = method_;
    CvDPRef_T profile = nullptr;
    EXPECT_EQ(CvDPNtfyCreateProfileRef(accessor_, printer_, &record, &profile), 0);
    return profile;
  }

  // Returns the printer's live list, so each call sees what the library has stored so far.
  std::vector<vesk::NotificationProfile>& Stored() {
    return scoped_.World().FindPrinter("P1")->profiles;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
  CvDPOid methodOid_ = Oid(kArc + "10.1");
  CvDPNameOrOid method_{};
};

// A copy of one listed group in plain strings, with a defaulted comparison so that whole vectors
// can be checked at once.
struct Group {
  std::string object;
  uint32_t eventClass;
  std::vector<std::string> events;
  bool operator==(const Group&) const = default;
};

int32_t CollectEvent(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  // A call with index equal to count carries no item and must not touch the pointer; the other
  // callbacks here keep the same rule.
  if (index == count) return 0;
  char dotted[256];
  CvDPOidFormatDotted(static_cast<CvDPASAVPStruct*>(item)->attributeId, dotted, sizeof dotted);
  static_cast<Group*>(context)->events.push_back(dotted);
  return 0;
}

int32_t CollectGroup(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                     void* item) {
  if (index == count) return 0;
  auto* g = static_cast<CvDPNtfySupportedEvents*>(item);
  char dotted[256];
  CvDPOidFormatDotted(g->eventObject, dotted, sizeof dotted);
  Group group{dotted, g->eventClass, {}};
  // The events are gathered by a nested listing into the local group, which is pushed only once it
  // is complete. Both levels copy their data, so nothing points at the items after the callback
  // returns.
  CvDPASListAttributes(accessor, g->events, &CollectEvent, &group);
  static_cast<std::vector<Group>*>(context)->push_back(group);
  return 0;
}

TEST_F(CvDPNtfyEventsTest, SupportedEventsComeByObjectAndClassSkippingEmptyClasses) {
  std::vector<Group> groups;
  ASSERT_EQ(CvDPNtfyGetSupportedEvents(accessor_, printer_, &CollectGroup, &groups), 0);
  // Class 2 has no events and yields no group, so the object appears twice, with classes 1 and 3,
  // and not three times.
  EXPECT_EQ(groups, (std::vector<Group>{{kArc + "11.1", 1, {kArc + "11.11", kArc + "11.12"}},
                                        {kArc + "11.1", 3, {kArc + "11.13"}}}));
  // With notification switched off for the printer the call reports a missing connection rather
  // than an empty list.
  scoped_.World().FindPrinter("P1")->notificationAvailable = false;
  EXPECT_EQ(CvDPNtfyGetSupportedEvents(accessor_, printer_, &CollectGroup, &groups),
            static_cast<CvDPStatus>(kCvDPErrNoConnection));
}

// Packs the kind and the first word into one number, kind * 1000 + word. The "User" prompt gives 0
// * 1000 + 7 = 7 and "Volume" gives 2 * 1000 + 2 = 2002, so the vector shows order, kind and word
// together.
int32_t CountPrompt(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count) return 0;
  auto* p = static_cast<CvDPNtfyPrompt*>(item);
  static_cast<std::vector<uint32_t>*>(context)->push_back(p->parameterKind * 1000 + p->words[0]);
  return 0;
}

TEST_F(CvDPNtfyEventsTest, PromptsComeInOrderWithTheirKindAndWords) {
  CvDPRef_T ntfy = nullptr;
  std::u16string broker = u"BRK1";
  CvDPFullName fqn{0, broker.data(), nullptr};
  ASSERT_EQ(CvDPNtfyCreateRefBasedOnFQN(accessor_, &fqn, &ntfy), 0);
  CvDPRef_T info = nullptr;
  // The method is looked up at the broker, where the world defines it, and not at the printer.
  ASSERT_EQ(CvDPNtfyCreateMethodInfoRef(accessor_, ntfy, &method_, -1, &info), 0);
  std::vector<uint32_t> prompts;
  ASSERT_EQ(CvDPNtfyListPrompts(accessor_, info, &CountPrompt, &prompts), 0);
  EXPECT_EQ(prompts, (std::vector<uint32_t>{7, 2002}));
  CvDPNtfyReleaseMethodInfoRef(accessor_, &info);
  CvDPNtfyReleaseRef(accessor_, &ntfy);
}

TEST_F(CvDPNtfyEventsTest, ADraftIsStoredOnlyWhenAddedAndModifiedByItsId) {
  CvDPRef_T profile = Draft();
  CvDPOSRef_T events = nullptr;
  ASSERT_EQ(CvDPOSCreateRef(accessor_, -1, &events), 0);
  CvDPOid object = Oid(kArc + "11.1");
  EXPECT_EQ(CvDPNtfyAddDetailEventObject(accessor_, profile, 1, &object, events, nullptr),
            static_cast<CvDPStatus>(kCvDPErrBadArgument));  // an empty set
  CvDPOid event = Oid(kArc + "11.12");
  // The same set object is filled after its refusal, so the next two calls differ only in the
  // class: 4 is refused and 1 accepted.
  ASSERT_EQ(CvDPOSAddOid(accessor_, events, &event), 0);
  EXPECT_EQ(CvDPNtfyAddDetailEventObject(accessor_, profile, 4, &object, events, nullptr),
            static_cast<CvDPStatus>(kCvDPErrBadArgument));
  ASSERT_EQ(CvDPNtfyAddDetailEventObject(accessor_, profile, 1, &object, events, nullptr), 0);
  std::u16string user = u"alice";
  CvDPNtfyParameter bad{};
  // An address with an unaccepted parameter kind is refused as a whole, and the draft can still be
  // given a good one.
  bad.kind = 18;
  EXPECT_EQ(CvDPNtfySetDeliveryAddress(accessor_, profile, &bad, 1),
            static_cast<CvDPStatus>(kCvDPErrBadArgument));
  CvDPNtfyParameter address{};
  // The length is passed explicitly: 5 characters for "alice". The leading 3 comes back as the
  // second field of the stored parameter.
  address.text = {3, 5, user.data()};
  ASSERT_EQ(CvDPNtfySetDeliveryAddress(accessor_, profile, &address, 1), 0);
  // Selections and address live in the draft alone until CvDPNtfyAddProfile.
  EXPECT_TRUE(Stored().empty());

  uint32_t id = 0;
  ASSERT_EQ(CvDPNtfyAddProfile(accessor_, profile, &id), 0);
  ASSERT_EQ(Stored().size(), 1u);
  // The id handed back is the stored profile's own, and the checks below use it to find that
  // profile again.
  EXPECT_EQ(Stored()[0].id, id);
  EXPECT_EQ(Stored()[0].method, kArc + "10.1");
  EXPECT_EQ(Stored()[0].address, (std::vector<vesk::DeliveryParameter>{{0, 3, "alice", {}}}));
  EXPECT_EQ(Stored()[0].selections[0].events, std::vector<std::string>{kArc + "11.12"});

  // No stored profile has this id, so the modification is refused instead of adding a new one.
  CvDPRef_T other = Draft(id + 100);
  EXPECT_EQ(CvDPNtfyModifyProfile(accessor_, other),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  CvDPNtfyReleaseProfileRef(accessor_, &other);
  // This draft has the right id but no selections and no address. Modifying replaces the stored
  // profile rather than merging into it, so both lists end up empty.
  CvDPRef_T same = Draft(id);
  ASSERT_EQ(CvDPNtfyModifyProfile(accessor_, same), 0);
  EXPECT_TRUE(Stored()[0].selections.empty());
  EXPECT_TRUE(Stored()[0].address.empty());
  // A stored profile's reference is read, never built on.
  CvDPRef_T stored = nullptr;
  ASSERT_EQ(CvDPNtfyCreateProfileRefBOP(accessor_, printer_, id, &stored), 0);
  EXPECT_EQ(CvDPNtfyAddProfile(accessor_, stored, &id),
            static_cast<CvDPStatus>(kCvDPErrBadArgument));
  CvDPNameOrOid* method = nullptr;
  ASSERT_EQ(CvDPNtfyGetProfileMethod(accessor_, stored, &method), 0);
  EXPECT_EQ(method->kind, kCvDPNameOrOidOid);
  // The method is allocated for the caller, who frees it with CvDPLibFree.
  CvDPLibFree(accessor_, method);
  CvDPNtfyReleaseProfileRef(accessor_, &stored);
  CvDPNtfyReleaseProfileRef(accessor_, &same);
  CvDPNtfyReleaseProfileRef(accessor_, &profile);
  CvDPOSReleaseRef(accessor_, &events);
}

int32_t CountAddress(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count) return 0;
  auto* p = static_cast<CvDPNtfyParameter*>(item);
  // Appends exactly count characters and so does not depend on a terminator.
  static_cast<std::u16string*>(context)->append(p->text.chars, p->text.count);
  return 0;
}

TEST_F(CvDPNtfyEventsTest, AProfileValueInASetReadsWhatItsMakerBuilt) {
  CvDPRef_T profile = Draft();
  std::u16string user = u"bob";
  CvDPNtfyParameter address{};
  address.text = {0, 3, user.data()};
  ASSERT_EQ(CvDPNtfySetDeliveryAddress(accessor_, profile, &address, 1), 0);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &set), 0);
  const CvDPOid attribute = CvDPOwnOid(0, 2, 0);
  ASSERT_EQ(CvDPASAddAttribute(accessor_, set, &attribute, kCvDPASOpSetValues), 0);
  CvDPAttributeValue value{};
  value.type = kCvDPTypeProfile;
  value.ref = profile;
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, set, &attribute, &value), 0);
  // The test's own reference is given up before the value is read, so the read below succeeds only
  // if the set keeps the profile alive by itself.
  CvDPNtfyReleaseProfileRef(accessor_, &profile);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, &attribute, &avp), 0);
  std::u16string read;
  // The reference is borrowed from the set through the cursor: it is not released separately, and
  // it is used before the set goes.
  ASSERT_EQ(CvDPNtfyListDeliveryAddress(accessor_, avp.value->ref, &CountAddress, &read), 0);
  EXPECT_EQ(read, u"bob");
  CvDPASReleaseRef(accessor_, &set);
}

}  // namespace
