/*
 * Checks BrokerSRS, which lists the servers of one type from a broker's service registry and
 * switches that registry on and off. GetList creates a registry reference, reads the servers,
 * turns each address into text and destroys the reference again, also when the read fails. Results
 * are compared by list order, by the joined name and number, and by address text. The last test
 * covers the status functions, which write their output only when they find a service to report
 * on.
 */
#include "services/BrokerSRS.h"

#include <string>
#include <vector>

#include "BrokerTest.h"
#include "core/ErrorRecord.h"
#include "printsvc/CvDPErrors.h"
#include "services/ResStatus.h"

namespace vesk::test {
namespace {

// Four servers have type 3 and one has type 4, which a wrapper made for type 3 must leave out.
// Between them the addresses cover two printable kinds and one that has no text form.
vesk::World RegistryWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Broker("B1", "Sales");
  b.RegistryServer("PSM1", 3, 7).RegistryServer("PSM1", 3, 7).RegistryServer("PSM2", 3, 12)
      .RegistryServer("ATALK", 3, 1).RegistryServer("Other", 4, 1);
  vesk::World w = b.Build();
  auto& servers = w.brokers[0].registry.servers;
  servers[0].addressKind = 1;
  servers[0].address = {0, 0, 192, 168, 1, 20};
  // Makes the second entry an exact repeat of the first, to show that duplicates are kept.
  servers[1] = servers[0];
  servers[2].addressKind = 0;
  // Kind 0 is twelve bytes, printed in hex as groups of four, six and two:
  // 01020304:001B21AABBCC:900C.
  servers[2].address = {1, 2, 3, 4, 0, 0x1B, 0x21, 0xAA, 0xBB, 0xCC, 0x90, 0x0C};
  servers[3].addressKind = 9;
  servers[3].address = {1};
  return w;
}

class BrokerSRSTest : public BrokerTest {
 protected:
  BrokerSRSTest() : BrokerTest(RegistryWorld()) {}

  // Gives the list's item names, which join a server's name and number: PSM2 with 12 becomes
  // "PSM212". The server's own name stays separate, as the test below checks for PSM1 and 7.
  static std::vector<std::string> Names(BrokerSRS& srs) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < srs.GetServiceCount(); ++i) {
      HeyListItem* item = srs.list.GetItem(i, HeyItemServer);
      out.push_back(item->name);
      EXPECT_EQ(item->state, 0);
    }
    return out;
  }
};

TEST_F(BrokerSRSTest, GetListNamesEachServerByNameAndNumberAndKeepsRepeats) {
  BrokerSRS srs(accessor_, broker_, 3);
  ASSERT_EQ(srs.GetList(), 0) << std::hex << accessor_->errorWord;
  // Newest first: the registry's last server heads the list.
  EXPECT_EQ(Names(srs), (std::vector<std::string>{"ATALK1", "PSM212", "PSM17", "PSM17"}));
  EXPECT_EQ(srs.GetService(0)->address, nullptr);  // an address kind without a text form
  EXPECT_STREQ(srs.GetService(1)->address, "01020304:001B21AABBCC:900C");
  EXPECT_STREQ(srs.GetService(2)->address, "192.168.1.20");
  EXPECT_STREQ(srs.GetService(3)->name, "PSM1");
  EXPECT_EQ(srs.GetService(3)->number, 7u);
  EXPECT_EQ(srs.GetService(4), nullptr);

  ASSERT_EQ(srs.GetList(), 0);  // read again: replaced, not added to
  EXPECT_EQ(srs.GetServiceCount(), 4);
}

TEST_F(BrokerSRSTest, AnEntryThatCannotBeStoredGivesMinusSevenAndKeepsTheRest) {
  // Index 2 is PSM2, so "PSM212" is the one name missing from the result while the other three
  // stay.
  B().registry.servers[2].address.resize(5);  // too short for an IPX address
  BrokerSRS srs(accessor_, broker_, 3);
  EXPECT_EQ(srs.GetList(), -7);
  EXPECT_EQ(Names(srs), (std::vector<std::string>{"ATALK1", "PSM17", "PSM17"}));
}

TEST_F(BrokerSRSTest, TheRegistryReferenceIsDestroyedOnEveryPath) {
  BrokerSRS srs(accessor_, broker_, 3);
  // Fills the list first, so the count of 0 after the failed read shows that old entries are
  // dropped.
  ASSERT_EQ(srs.GetList(), 0);
  TheFaults().FailNext("CvDPSrsListServers", 0x30001, 0x30001);
  TheCallLog().Clear();
  EXPECT_EQ(srs.GetList(), 0x30001);
  EXPECT_EQ(srs.GetServiceCount(), 0);
  EXPECT_EQ(TheCallLog().NamesStartingWith("CvDPSrs"),
            (std::vector<std::string>{"CvDPSrsCreateRefBasedOnFQN", "CvDPSrsListServers",
                                      "CvDPSrsDestroyRef"}));
  // When the reference cannot be created, that call's own error is what GetList returns.
  TheFaults().FailNext("CvDPSrsCreateRefBasedOnFQN", 0xA0009, 0xA0009);
  EXPECT_EQ(srs.GetList(), 0xA0009);
}

TEST_F(BrokerSRSTest, EnableDisableAndStatusUseTheRegistrysServiceType) {
  BrokerSRS srs(accessor_, broker_, 3);
  ASSERT_EQ(srs.Disable(), 0);
  EXPECT_FALSE(B().registry.enabled);
  uint32_t status = 77;
  ASSERT_EQ(srs.GetStatus(&status), 0);
  EXPECT_EQ(status, kCvDPBrkServiceDisabled);
  ASSERT_EQ(srs.Enable(), 0);
  ASSERT_EQ(srs.GetStatus(&status), 0);
  EXPECT_EQ(status, kCvDPBrkServiceEnabled);

  // When the change cannot be saved, the call fails and the registry stays enabled, as the line
  // before last had left it.
  BlockSaving();
  EXPECT_EQ(srs.Disable(), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_TRUE(B().registry.enabled);
}

TEST_F(BrokerSRSTest, StatusIsLeftAloneWhenNoSuchServiceIsListed) {
  uint32_t status = 77;
  // Type 7 is not listed, yet the call returns 0 and leaves 77 in place. A caller must therefore
  // set the variable beforehand to notice that nothing was found.
  EXPECT_EQ(HeyGetBrokerServiceStatus(accessor_, broker_, 7, &status), 0);
  EXPECT_EQ(status, 77u);
  // A broker that does not run gives an error instead, again with the output untouched.
  B().running = false;
  EXPECT_EQ(HeyGetResStatus(accessor_, broker_, &status), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_EQ(status, 77u);
  B().running = true;
  B().resource.enabled = false;
  EXPECT_EQ(HeyGetResStatus(accessor_, broker_, &status), 0);
  EXPECT_EQ(status, kCvDPBrkServiceDisabled);
}

}  // namespace
}  // namespace vesk::test
