/*
 * Drives the notification calls against a small in-memory world and checks which profiles they
 * list, select and remove. A test opens a reference to a broker's service or to a printer, then
 * passes it to the listing call, which hands profiles to a callback that gathers them into a
 * struct. The world can be changed directly between calls, so a test can stop a broker or look at
 * what a removal left behind. References are released through the same accessor that created them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PrintsvcFixture.h"

namespace vesk::test {
namespace {

// Profile ids are unique across printers, so a list of ids shows where its entries came from: 1
// and 2 sit on P1, 3 on P2, and 4 on P3, which belongs to the other broker.
vesk::World NotifyWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").User("ann").Broker("BRK1", "").Manager("PSM1");
  b.Printer("P1").Printer("P2");
  b.Broker("BRK2").Printer("P3");
  auto& printers = b.Raw().printers;
  printers[0].profiles = {{.id = 1, .owner = "CN=ann.O=Acme", .method = "mail"},
                          {.id = 2, .owner = "", .method = "1.3.6.1.4.1.32473.1.1.10.1"}};
  printers[1].profiles = {{.id = 3, .owner = "CN=ann.O=Acme", .method = "mail"}};
  printers[2].profiles = {{.id = 4, .owner = "CN=ann.O=Acme", .method = "mail"}};
  return b.Build();
}

struct Seen {
  std::vector<uint32_t> ids;
  std::vector<uint32_t> methodKinds;
};

// The closing call comes with index equal to count and carries no profile, so it must return
// before item is cast and read.
int32_t Collect(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count) return 0;
  auto* seen = static_cast<Seen*>(context);
  auto* profile = static_cast<CvDPProfileListItem*>(item);
  seen->ids.push_back(profile->profileId);
  seen->methodKinds.push_back(profile->method.kind);
  return 0;
}

class CvDPNtfyTest : public PrintsvcTest {
 protected:
  CvDPNtfyTest() : PrintsvcTest(NotifyWorld()) {}

  CvDPRef_T Service(const char16_t* broker) {
    CvDPFullName full{0, const_cast<char16_t*>(broker), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPNtfyCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
    return ref;
  }
};

TEST_F(CvDPNtfyTest, ListingCoversTheBrokersPrintersAndFollowsTheSelection) {
  CvDPRef_T service = Service(u"BRK1");
  Seen all;
  ASSERT_EQ(CvDPNtfyListProfiles(accessor_, service, nullptr, Collect, &all), 0);
  EXPECT_EQ(all.ids, (std::vector<uint32_t>{1, 2, 3}));
  // A method stored as a plain name such as "mail" arrives as kind 2, one stored as dotted arcs as
  // kind 1.
  EXPECT_EQ(all.methodKinds, (std::vector<uint32_t>{2, 1, 2}));

  // Stored as "CN=ann.O=Acme", yet found through a leading dot, no type prefixes and other case.
  Text16 owner(u".ann.acme");
  CvDPProfileSelection byOwner{kCvDPProfileSelectOwner, kCvDPProfileOwnerName, owner.record, {}};
  Seen owned;
  ASSERT_EQ(CvDPNtfyListProfiles(accessor_, service, &byOwner, Collect, &owned), 0);
  EXPECT_EQ(owned.ids, (std::vector<uint32_t>{1, 3}));
  // An owner selection whose name form is 0 asks for profiles with an empty owner, which is
  // profile 2.
  CvDPProfileSelection withoutOwner{kCvDPProfileSelectOwner, 0, {}, {}};
  Seen ownerless;
  ASSERT_EQ(CvDPNtfyListProfiles(accessor_, service, &withoutOwner, Collect, &ownerless), 0);
  EXPECT_EQ(ownerless.ids, (std::vector<uint32_t>{2}));

  // A stopped broker or a disabled service does not answer.
  scoped_.World().brokers[0].notification.enabled = false;
  EXPECT_EQ(CvDPNtfyListProfiles(accessor_, service, nullptr, Collect, &all),
            static_cast<CvDPStatus>(kCvDPErrNoConnection));
  // Switched back on so that the next refusal can come only from the stopped broker.
  scoped_.World().brokers[0].notification.enabled = true;
  scoped_.World().brokers[0].running = false;
  EXPECT_EQ(CvDPNtfyListProfiles(accessor_, service, nullptr, Collect, &all),
            static_cast<CvDPStatus>(kCvDPErrNoConnection));
  EXPECT_EQ(CvDPNtfyReleaseRef(accessor_, &service), 0);
  CvDPFullName unknown{0, const_cast<char16_t*>(u"BRK9"), nullptr};
  EXPECT_EQ(CvDPSrsCreateRefBasedOnFQN(accessor_, &unknown, &service),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
}

TEST_F(CvDPNtfyTest, ProfilesByPrinterAreRemovedOneByOne) {
  Text16 name(u"P1");
  CvDPFullName full{0, name.chars.data(), nullptr};
  CvDPRef_T printer = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printer), 0);
  Seen seen;
  ASSERT_EQ(CvDPNtfyListProfiles(accessor_, printer, nullptr, Collect, &seen), 0);
  EXPECT_EQ(seen.ids, (std::vector<uint32_t>{1, 2}));

  CvDPRef_T profile = nullptr;
  // Profile 3 exists, but on P2, so a reference to P1 does not reach it.
  EXPECT_EQ(CvDPNtfyCreateProfileRefBOP(accessor_, printer, 3, &profile),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  ASSERT_EQ(CvDPNtfyCreateProfileRefBOP(accessor_, printer, 2, &profile), 0);
  uint32_t id = 0;
  ASSERT_EQ(CvDPNtfyGetProfileId(accessor_, profile, &id), 0);
  EXPECT_EQ(id, 2u);
  ASSERT_EQ(CvDPNtfyRemoveProfile(accessor_, profile), 0);
  EXPECT_EQ(scoped_.World().printers[0].profiles.size(), 1u);
  // The profile reference outlives the profile: a second removal reports a missing object, and the
  // reference still has to be released.
  EXPECT_EQ(CvDPNtfyRemoveProfile(accessor_, profile),
            static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  EXPECT_EQ(CvDPNtfyReleaseProfileRef(accessor_, &profile), 0);
  CvDPPrtReleaseRef(accessor_, &printer);
}

}  // namespace
}  // namespace vesk::test
