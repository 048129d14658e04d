// The broker's service calls: listing and switching its services, the registry's servers
// and the notification service's delivery methods.
#include <fstream>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPNtfy.h"
#include "printsvc/CvDPSrs.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// The size is in bytes and covers the terminator, so the loop stops one unit early: "mail" in 10
// bytes is 5 units and gives 4 characters. A null text or a size below 4 gives an empty string.
std::string Local(const CvDPText& t) {
  std::string out;
  for (uint32_t i = 0; t.text != nullptr && i + 1 < t.size / 2; ++i) {
    out.push_back(static_cast<char>(t.text[i]));
  }
  return out;
}

// Tests address servers and methods by the position given here, so the order matters: servers[0]
// is PSM1 and methods[0] is Log File. The result must also be the same on each call, because one
// test compares the whole world with a fresh copy.
vesk::World BrokerWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Broker("B1", "Sales");
  b.RegistryServer("PSM1", 3, 7).RegistryServer("PSM2", 3, 8).RegistryServer("Other", 4);
  // A dotted key makes the listing report the method as kind 1, identified by OID, while a word
  // such as popup gives kind 2, identified by name.
  b.DeliveryMethod("1.3.6.1.4.1.32473.1.1.1.10.3", "Log File")
      .DeliveryMethod("popup", "Pop-up");
  vesk::World w = b.Build();
  w.brokers[0].registry.servers[0].addressKind = 1;
  w.brokers[0].registry.servers[0].address = {0, 0, 10, 1, 2, 3};
  w.brokers[0].notification.methods[0].secondText = "file";
  // Known to the service but not offered: with listed false it stays out of the listing until a
  // test adds it.
  vesk::DeliveryMethod spare;
  spare.key = "mail";
  spare.name = "Mail";
  spare.secondText = "smtp";
  spare.listed = false;
  w.brokers[0].notification.methods.push_back(spare);
  return w;
}

class BrkTest : public PrintsvcTest {
 protected:
  BrkTest() : PrintsvcTest(BrokerWorld()) {
    CvDPFullName fqn{0, name_.data(), nullptr};
    EXPECT_EQ(CvDPBrkCreateRefBasedOnFQN(accessor_, &fqn, &broker_), 0);
    EXPECT_EQ(CvDPSrsCreateRefBasedOnFQN(accessor_, &fqn, &registry_), 0);
    EXPECT_EQ(CvDPNtfyCreateRefBasedOnFQN(accessor_, &fqn, &noti_), 0);
  }
  ~BrkTest() override {
    CvDPBrkReleaseRef(accessor_, &broker_);
    CvDPSrsReleaseRef(accessor_, &registry_);
    CvDPNtfyReleaseRef(accessor_, &noti_);
  }
  vesk::Broker& B() { return scoped_.World().brokers[0]; }
  // A plain file sits where the state path needs a directory, so saving world.json beneath it
  // fails. The temporary stream closes at the end of its statement, so the file exists before the
  // path is set.
  void BlockSaving() {
    std::ofstream(scoped_.Sandbox() / "blocker") << "x";
    SetStatePath(scoped_.Sandbox() / "blocker" / "world.json");
  }

  std::u16string name_ = u"CN=B1.OU=Sales.O=Acme";
  CvDPRef_T broker_ = nullptr;
  CvDPRef_T registry_ = nullptr;
  CvDPRef_T noti_ = nullptr;
};

// Copies the item struct alone, so pointers inside it must not be followed after the callback
// returns. A call with index equal to count carries nothing to keep and is skipped.
template <class Item>
int32_t Collect(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index < count) static_cast<std::vector<Item>*>(context)->push_back(*static_cast<Item*>(item));
  return 0;
}

TEST_F(BrkTest, ServicesAreListedWithTheirStatusAndSwitchedOnAndOff) {
  std::vector<CvDPBrkServiceInfo> services;
  ASSERT_EQ(CvDPBrkDisableService(accessor_, broker_, kCvDPBrkServiceNotification), 0);
  ASSERT_EQ(CvDPBrkListServices(accessor_, broker_, 0, Collect<CvDPBrkServiceInfo>, &services), 0);
  ASSERT_EQ(services.size(), 3u);
  EXPECT_EQ(services[0].status, kCvDPBrkServiceEnabled);
  EXPECT_EQ(services[1].serviceType, kCvDPBrkServiceNotification);
  EXPECT_EQ(services[1].status, kCvDPBrkServiceDisabled);
  EXPECT_FALSE(B().notification.enabled);
  EXPECT_EQ(CvDPBrkEnableService(accessor_, broker_, kCvDPBrkServiceNotification), 0);
  EXPECT_TRUE(B().notification.enabled);
  EXPECT_EQ(CvDPBrkEnableService(accessor_, broker_, 3), static_cast<int32_t>(kCvDPErrBadArgument));

  // The references outlive the stop, but calls through them now report no connection. Service 0 is
  // the registry, so its flag shows that the refused call changed nothing.
  B().running = false;
  EXPECT_EQ(CvDPBrkListServices(accessor_, broker_, 0, Collect<CvDPBrkServiceInfo>, &services),
            static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_EQ(CvDPBrkDisableService(accessor_, broker_, 0), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_TRUE(B().registry.enabled);
}

TEST_F(BrkTest, ChangesTheWorldCannotKeepAreTakenBack) {
  BlockSaving();
  EXPECT_EQ(CvDPBrkDisableService(accessor_, broker_, 0), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_TRUE(B().registry.enabled);
  // The entry keyed mail exists but is unlisted, so adding it would set its flag; the comparison
  // at the end shows the flag was put back.
  Text16 mail(u"mail");
  CvDPNameOrOid* id = nullptr;
  EXPECT_EQ(CvDPNtfyAddMethod(accessor_, noti_, &mail.record, &id),
            static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_EQ(id, nullptr);
  Text16 popup(u"popup");
  // The key borrows the text pointer of popup, which therefore has to stay in scope until the call
  // is done.
  CvDPNameOrOid key{};
  key.kind = kCvDPNameOrOidName;
  key.name = popup.record;
  EXPECT_EQ(CvDPNtfyRemoveMethod(accessor_, noti_, &key), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_EQ(scoped_.World(), BrokerWorld());
}

TEST_F(BrkTest, RegistryListsTheServersOfOneTypeWithTheirAddresses) {
  // The texts live only for the callback: keep what is checked.
  struct Seen { std::string name; uint32_t number; uint32_t kind; std::vector<uint8_t> bytes; };
  std::vector<Seen> seen;
  auto keep = [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
    if (index == count) return 0;
    auto* info = static_cast<CvDPSrsServerInfo*>(item);
    static_cast<std::vector<Seen>*>(context)->push_back(
        {Local(info->name), info->number, info->address.type,
         std::vector<uint8_t>(info->address.bytes, info->address.bytes + info->address.length)});
    return 0;
  };
  // Type 3 matches PSM1 and PSM2, in the order they were built; Other has type 4 and is left out.
  ASSERT_EQ(CvDPSrsListServers(accessor_, registry_, 3, keep, &seen), 0);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].name, "PSM1");
  EXPECT_EQ(seen[0].number, 7u);
  EXPECT_EQ(seen[0].kind, 1u);
  EXPECT_EQ(seen[0].bytes, (std::vector<uint8_t>{0, 0, 10, 1, 2, 3}));
  EXPECT_EQ(seen[1].name, "PSM2");

  B().registry.enabled = false;
  EXPECT_EQ(CvDPSrsListServers(accessor_, registry_, 3, keep, &seen),
            static_cast<int32_t>(kCvDPErrNoConnection));
}

TEST_F(BrkTest, MethodsAreListedAddedDescribedAndRemoved) {
  std::vector<std::string> names;
  auto keep = [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
    if (index == count) return 0;
    auto* info = static_cast<CvDPNtfyMethodInfo*>(item);
    static_cast<std::vector<std::string>*>(context)->push_back(
        Local(info->name) + "/" + std::to_string(info->method.kind) + "/" + Local(info->secondText));
    return 0;
  };
  ASSERT_EQ(CvDPNtfyListMethods(accessor_, noti_, -1, keep, &names), 0);
  EXPECT_EQ(names, (std::vector<std::string>{"Log File/1/file", "Pop-up/2/"}));

  // A known but unoffered method comes back with its identifier and texts.
  Text16 mail(u"MAIL");
  CvDPNameOrOid* id = nullptr;
  // Lookup ignores case: MAIL finds the entry keyed mail, and the returned identifier carries the
  // stored spelling.
  ASSERT_EQ(CvDPNtfyAddMethod(accessor_, noti_, &mail.record, &id), 0);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->kind, kCvDPNameOrOidName);
  EXPECT_EQ(Local(id->name), "mail");
  // The same id is used further down, so this refused add has to leave it as it was.
  EXPECT_EQ(CvDPNtfyAddMethod(accessor_, noti_, &mail.record, &id),
            static_cast<int32_t>(kCvDPErrMethodOffered));

  CvDPRef_T info = nullptr;
  // The reference names the method and does not preserve its data: once the method is removed, the
  // same reference yields no such object, yet it still has to be released.
  ASSERT_EQ(CvDPNtfyCreateMethodInfoRef(accessor_, noti_, id, -1, &info), 0);
  CvDPNtfyMethodInfo* block = nullptr;
  ASSERT_EQ(CvDPNtfyGetDeliveryMethodInfo(accessor_, info, &block), 0);
  EXPECT_EQ(Local(block->name), "Mail");
  EXPECT_EQ(Local(block->secondText), "smtp");
  EXPECT_EQ(Local(block->method.name), "mail");
  CvDPLibFree(accessor_, block);

  ASSERT_EQ(CvDPNtfyRemoveMethod(accessor_, noti_, id), 0);
  EXPECT_EQ(CvDPNtfyRemoveMethod(accessor_, noti_, id), static_cast<int32_t>(kCvDPErrNoSuchObject));
  EXPECT_EQ(CvDPNtfyGetDeliveryMethodInfo(accessor_, info, &block),
            static_cast<int32_t>(kCvDPErrNoSuchObject));
  EXPECT_EQ(CvDPNtfyReleaseMethodInfoRef(accessor_, &info), 0);
  // The free call takes the address of a void pointer, hence the copy; id itself keeps the old
  // address until the next add overwrites it.
  void* payload = id;
  CvDPAUtilFreeDataType(accessor_, kCvDPTypeNameOrOid, &payload);

  // An OID method is found by its identifier; an unknown name becomes a new method.
  Text16 fax(u"Fax");
  ASSERT_EQ(CvDPNtfyAddMethod(accessor_, noti_, &fax.record, &id), 0);
  EXPECT_EQ(B().notification.methods.back().key, "Fax");
  payload = id;
  CvDPAUtilFreeDataType(accessor_, kCvDPTypeNameOrOid, &payload);

  CvDPOid logOid{};
  auto firstOid = [](AccessorRef_T, void* context, uint32_t index, uint32_t, void* item) -> int32_t {
    auto* info = static_cast<CvDPNtfyMethodInfo*>(item);
    // Copied by value because the item lasts for the callback alone. Index 0 is Log File, which
    // has an OID; the test keeps oid from being read for methods identified by name.
    if (index == 0) *static_cast<CvDPOid*>(context) = *info->method.oid.oid;
    return 0;
  };
  ASSERT_EQ(CvDPNtfyListMethods(accessor_, noti_, -1, firstOid, &logOid), 0);
  CvDPNameOrOid byOid{};
  byOid.kind = kCvDPNameOrOidOid;
  byOid.oid = {logOid.length + 2u, &logOid};
  ASSERT_EQ(CvDPNtfyRemoveMethod(accessor_, noti_, &byOid), 0);
  // Removing clears the flag and leaves the entry in the vector, so index 0 is still Log File.
  EXPECT_FALSE(B().notification.methods[0].listed);
}

TEST_F(BrkTest, EveryCallIsLoggedAndCanBeMadeToFail) {
  // Drops what the fixture's own reference calls logged, so the list at the end holds just the two
  // names, both from calls that failed.
  TheCallLog().Clear();
  TheFaults().FailNext("CvDPSrsListServers", 0x30001, 0x30001);
  std::vector<CvDPSrsServerInfo> servers;
  EXPECT_EQ(CvDPSrsListServers(accessor_, registry_, 3, Collect<CvDPSrsServerInfo>, &servers),
            0x30001);
  EXPECT_TRUE(servers.empty());
  TheFaults().FailNext("CvDPNtfyListMethods", 0x30001, 0x30001);
  std::vector<CvDPNtfyMethodInfo> methods;
  EXPECT_NE(CvDPNtfyListMethods(accessor_, noti_, -1, Collect<CvDPNtfyMethodInfo>, &methods), 0);
  EXPECT_EQ(TheCallLog().Names(),
            (std::vector<std::string>{"CvDPSrsListServers", "CvDPNtfyListMethods"}));
}

}  // namespace
}  // namespace vesk::test
