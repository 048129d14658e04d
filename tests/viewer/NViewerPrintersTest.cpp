// The three printer lists on small worlds: what is listed, what survives a relist, the gray
// rule, the transports, the status cells and the row questions the host asks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ViewerFixture.h"
#include "core/StringValue.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::test {
namespace {

const std::string kIdle = "1.3.6.1.4.1.32473.1.1.9.41";
const std::string kLong = "1.3.6.1.4.1.32473.1.1.9.42";
const std::string kPsm1 = "CN=PSM1.OU=Sales.O=Acme";
const std::string kPsm2 = "CN=PSM2.OU=Sales.O=Acme";
const std::string kLongText(150, 'x');

// Laser (PSM1, in the directory, the default printer) and Plotter (PSM2, no directory
// object, a state level but no state text) are installed; Remote (PSM2, in the directory)
// is only advertised. Every printer is advertised by BRK1's registry: Laser over IP,
// Plotter over IPX, Remote over both. The directory objects name their managers; Plotter's
// agent names its own.
vesk::World PrinterWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales");
  b.Manager("PSM1", "Sales");
  b.Printer("Laser").InstalledOnWorkstation().WithDirectoryObject("Sales")
      .DirAttribute("Manager Name", DirText(kPsm1, 1))
      .Attribute(Entry(17), TextValue(6, "Colour laser"))
      .Attribute(Entry(18), TextValue(6, "Floor 2"))
      .Attribute(Entry(108), NumberValue(9, 1))
      .Attribute(Entry(109), OidValue(36, kIdle));
  Advertise(b, "Laser", 1, IpBytes(10, 0, 0, 5));
  b.Manager("PSM2", "Sales");
  b.Printer("Plotter").InstalledOnWorkstation().Attribute(Entry(17), TextValue(6, "Wide"))
      .Attribute(Entry(4), QualifiedNameValue(kPsm2, "T"))
      .Attribute(Entry(108), NumberValue(9, 1));
  Advertise(b, "Plotter", 0, IpxBytes(1));
  b.Printer("Remote").WithDirectoryObject("Sales").DirAttribute("Manager Name", DirText(kPsm2, 1))
      .Attribute(Entry(108), NumberValue(9, 2))
      .Attribute(Entry(109), OidValue(36, kLong));
  Advertise(b, "Remote", 0, IpxBytes(2));
  Advertise(b, "Remote", 1, IpBytes(10, 0, 0, 7));
  b.Raw().workstation.defaultPrinter = "Laser";
  b.Raw().identifierNames[kIdle] = "Idle";
  b.Raw().identifierNames[kLong] = kLongText;
  return b.Build();
}

class NViewerPrintersTest : public ViewerTest {
 protected:
  NViewerPrintersTest() : ViewerTest(PrinterWorld()) {}
  int RowOf(NViewer& v, const std::string& label) {
    std::vector<std::string> labels = Column(v, 1);
    auto it = std::find(labels.begin(), labels.end(), label);
    return it == labels.end() ? -1 : static_cast<int>(it - labels.begin());
  }
};

TEST_F(NViewerPrintersTest, InstalledPrintersShowTheirTextsStatusAndDirectoryName) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  ASSERT_EQ(Column(v, 1), (std::vector<std::string>{"Laser", "Plotter"}));
  EXPECT_EQ(Column(v, 2), (std::vector<std::string>{"Idle", "Unknown"}));  // string 2025
  EXPECT_EQ(Column(v, 3), (std::vector<std::string>{"Colour laser", "Wide"}));
  EXPECT_EQ(Cell(v, 0, 4), "Floor 2");
  EXPECT_EQ(Cell(v, 0, 5), "CN=Laser.OU=Sales.O=Acme");
  EXPECT_EQ(Cell(v, 1, 5), ViewerString(4646));  // known by address only
  EXPECT_EQ(v.GetDefaultRow(), 0);
  EXPECT_EQ(v.IsDefaultSelected(0), kNVOk);
  EXPECT_EQ(v.IsDefaultSelected(1), kNVWrongKind);
  EXPECT_EQ(v.GetTable()->GetSelectedRow(), 0);
  EXPECT_FALSE(owner_.Of(kNVMsgSelChange).empty());
}

TEST_F(NViewerPrintersTest, RelistKeepsListedItemsAndReplacesARenamedPrinter) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  ASSERT_EQ(v.SetHandle(41, 0), kNVOk);
  ASSERT_EQ(v.SetHandle(42, 1), kNVOk);
  ItemInfo* laser = v.GetItemInfoPtr(0);
  size_t refsBefore = TheCallLog().Count("CvDPPrtCreateRefBasedOnRegName");
  size_t profilesBefore = TheCallLog().Count("CvDPNtfyAddProfile");

  v.Refresh(1);
  EXPECT_EQ(v.GetItemInfoPtr(0), laser);
  unsigned long handle = 0;
  EXPECT_EQ(v.GetHandle(&handle, 0), kNVOk);
  EXPECT_EQ(handle, 41u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtCreateRefBasedOnRegName"), refsBefore);
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyAddProfile"), profilesBefore);

  // Plotter is known under a new name now.
  vesk::Printer renamed = *World().FindPrinter("Plotter");
  renamed.name = "Plotter2";
  World().FindPrinter("Plotter")->installedOnWorkstation = false;
  World().printers.push_back(renamed);
  v.Refresh(1);
  ASSERT_EQ(Column(v, 1), (std::vector<std::string>{"Laser", "Plotter2"}));
  EXPECT_EQ(v.GetHandle(&handle, 1), kNVOk);
  EXPECT_EQ(handle, 0u);  // a new item
  EXPECT_EQ(TheCallLog().Count("CvDPNtfyRemoveProfile"), 1u);  // the old item's profile
}

// Every kind of printer list takes each row listed again over from the previous listing:
// installed printers by label, agents by label and manager, directory printers by name and
// the agents among them by address.
TEST_F(NViewerPrintersTest, EveryListKeepsTheItemsOfPrintersListedAgain) {
  for (NVItemType kind : {NVInstalled, NVAgents, NVDirectory}) {
    SCOPED_TRACE(static_cast<int>(kind));
    NViewer& v = Make(kind);
    v.Refresh(1);
    ASSERT_GT(v.GetCount(), 0);
    std::vector<ItemInfo*> before;
    for (int row = 0; row < v.GetCount(); ++row) before.push_back(v.GetItemInfoPtr(row));
    v.Refresh(1);
    std::vector<ItemInfo*> after;
    for (int row = 0; row < v.GetCount(); ++row) after.push_back(v.GetItemInfoPtr(row));
    EXPECT_EQ(after, before);
  }
}

TEST_F(NViewerPrintersTest, PreferredManagerGraysOtherInstalledPrintersAndHidesOtherAgents) {
  NViewer& installed = Make(NVInstalled);
  ASSERT_EQ(installed.SetPSMName(PrinterRef(u"Laser")), 0);
  installed.Refresh(1);
  ASSERT_EQ(installed.GetCount(), 2);
  EXPECT_EQ(installed.IsItemGray(0), 0);
  EXPECT_NE(installed.IsItemGray(1), 0);
  EXPECT_TRUE(installed.GetTable()->IsCellGray(1, 1));
  EXPECT_FALSE(installed.GetTable()->IsCellGray(0, 1));

  NViewer& agents = Make(NVAgents);
  agents.Refresh(1);
  EXPECT_EQ(agents.GetCount(), 3);
  agents.SetPSMName(PrinterRef(u"Laser"));
  agents.Refresh(1);
  EXPECT_EQ(Column(agents, 1), (std::vector<std::string>{"Laser"}));
  EXPECT_EQ(agents.IsItemGray(0), 0);
}

TEST_F(NViewerPrintersTest, AgentsAreListedOnlyOverAUsableTransport) {
  struct Case {
    uint32_t transports;
    std::vector<std::string> labels;
    std::string remoteAddress;
  };
  const Case cases[] = {
      {kTransportIpx, {"Plotter", "Remote"}, "C0A80001:000000000002:0451 (IPX)"},
      {kTransportIp, {"Laser", "Remote"}, "10.0.0.7"},
      {kTransportIpx | kTransportIp, {"Laser", "Plotter", "Remote"}, "C0A80001:000000000002:0451 (IPX)"},
      {0, {}, ""},
  };
  for (const Case& c : cases) {
    TheModuleState().transportFlags = c.transports;
    NViewer& v = Make(NVAgents);
    v.Refresh(1);
    EXPECT_EQ(Column(v, 1), c.labels) << "transports " << c.transports;
    int remote = RowOf(v, "Remote");
    if (remote >= 0) {
      EXPECT_EQ(Cell(v, remote, 5), c.remoteAddress);
      ItemInfo* item = v.GetItemInfoPtr(remote);
      EXPECT_EQ(item->printer.families, kFamilyIpx | kFamilyIp);
      EXPECT_EQ(Cell(v, remote, 2), kLongText);  // longer than 127: read again, shown whole
    }
    Destroy(v);
  }
}

TEST_F(NViewerPrintersTest, TreeFilterKeepsAgentsOfThatTreeAndAgentsWithoutManager) {
  World().printers.back().manager.clear();  // Remote has no manager: empty texts
  NViewer& v = Make(NVAgents);
  v.SetTreeFilter("OTHER");
  v.Refresh(1);
  EXPECT_EQ(Column(v, 1), (std::vector<std::string>{"Remote"}));
  v.SetTreeFilter("t");  // the tree's name, compared case-blind
  v.Refresh(1);
  EXPECT_EQ(v.GetCount(), 3);
  v.SetTreeFilter(nullptr);
  v.Refresh(1);
  EXPECT_EQ(v.GetCount(), 3);
}

TEST_F(NViewerPrintersTest, DirectoryViewerListsPublishedPrintersAndAdvertisedAgents) {
  World().FindPrinter("Remote")->attributes.erase(Entry(109));
  NViewer& v = Make(NVDirectory);
  v.Refresh(1);
  // The published printers first (kind 2), then the agents the registry advertises.
  ASSERT_EQ(v.GetCount(), 5);
  EXPECT_EQ(v.GetItemInfoPtr(0)->kind, kItemGlobalPrinter);
  EXPECT_EQ(v.GetItemInfoPtr(1)->kind, kItemGlobalPrinter);
  EXPECT_EQ(v.GetItemInfoPtr(4)->kind, kItemAgentPrinter);
  int remote = RowOf(v, "Remote");
  ASSERT_GE(remote, 0);
  EXPECT_EQ(Cell(v, remote, 2), "");  // no status text: directory printers show nothing
  EXPECT_STREQ(GetItemText(v.GetItemInfoPtr(remote), kSlotManager), kPsm2.c_str());

  ItemInfo* first = v.GetItemInfoPtr(0);
  v.Refresh(1);
  EXPECT_EQ(v.GetItemInfoPtr(0), first);  // same directory name: the item is kept
}

TEST_F(NViewerPrintersTest, FailedRegistrationShowsTheNoNotificationImages) {
  World().FindPrinter("Plotter")->notificationAvailable = false;
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  EXPECT_EQ(v.GetItemInfoPtr(0)->printer.state, kPrinterStateNormal);
  EXPECT_EQ(v.GetItemInfoPtr(1)->printer.state, kPrinterStateNoNotify);
  EXPECT_EQ(v.GetItemInfoPtr(1)->jobIdOrRegistered, 0u);
  EXPECT_NE(v.GetTable()->GetCellBitmap(1, 0), v.GetTable()->GetCellBitmap(0, 0));
  EXPECT_NE(v.GetTable()->GetCellBitmap(1, 0), nullptr);
}

TEST_F(NViewerPrintersTest, StatusLevelAndReadyFlagGiveTheRowState) {
  NViewer& v = Make(NVInstalled);
  v.Refresh(1);
  ItemInfo* item = v.GetItemInfoPtr(0);
  vesk::AttributeMap& attributes = World().FindPrinter("Laser")->attributes;
  struct Case {
    int level;  // 0: no level
    int ready;  // -1: no ready flag
    int32_t before;
    int32_t state;
  };
  const Case cases[] = {
      {3, 0, 1, 3},   // shut down stays shut down, not ready or not
      {2, -1, 1, 2},
      {1, 0, 1, 2},   // running but not ready: shown as paused
      {5, 1, 2, 1},   // any other level is normal
      {0, 0, 3, 3},   // no level keeps the state; not ready does not override 3
      {0, -1, 2, 2},
  };
  for (const Case& c : cases) {
    attributes.erase(Entry(108));
    attributes.erase(Entry(120));
    if (c.level != 0) attributes[Entry(108)] = {NumberValue(9, c.level)};
    if (c.ready >= 0) attributes[Entry(120)] = {NumberValue(34, c.ready)};
    item->printer.state = c.before;
    EXPECT_EQ(v.GetStatus(accessor_, item), 0);
    EXPECT_EQ(item->printer.state, c.state) << c.level << "/" << c.ready;
  }
  // A status that cannot be read leaves the row as it was.
  TheFaults().FailNext("CvDPPrtGetStatus", kCvDPErrNoConnection, kCvDPErrNoConnection);
  EXPECT_NE(v.GetStatus(accessor_, item), 0);
  EXPECT_EQ(item->printer.state, 2);
  EXPECT_EQ(Cell(v, 0, 2), "Idle");
}

TEST_F(NViewerPrintersTest, RowQuestionsAnswerWithTheViewerCodes) {
  NViewer& installed = Make(NVInstalled);
  installed.Refresh(1);
  NViewer& agents = Make(NVAgents);
  agents.Refresh(1);
  NViewer& jobs = Make(NVJobs, PrinterRef(u"Laser"));

  void* ref = nullptr;
  EXPECT_EQ(installed.GetPrinterRef(&ref, 0), kNVOk);
  EXPECT_EQ(ref, installed.GetItemInfoPtr(0)->ref);
  EXPECT_EQ(installed.GetPrinterRef(&ref, 9), kNVNoRow);
  EXPECT_EQ(jobs.GetPrinterRef(&ref, 0), kNVWrongKind);

  char label[5];
  EXPECT_EQ(installed.GetPrinterLabel(label, 0, sizeof(label)), kNVOk);
  EXPECT_STREQ(label, "Lase");  // cut to size - 1
  EXPECT_EQ(agents.GetPrinterLabel(label, 0, sizeof(label)), kNVWrongKind);

  CvDPNSrvFQNBuffer fqn;
  EXPECT_EQ(installed.GetPrinterFQN(&fqn, 0), kNVOk);
  EXPECT_EQ(std::u16string(fqn.record.name), u"CN=Laser.OU=Sales.O=Acme");
  EXPECT_EQ(fqn.record.name >= fqn.characters && fqn.record.name < fqn.characters + kCvDPFQNChars, true);
  EXPECT_EQ(installed.GetPrinterFQN(&fqn, 1), kNVNoDirectoryName);

  CvDPNetAddress* address = nullptr;
  EXPECT_EQ(agents.GetPrinterAddr(&address, 0), kNVOk);
  ASSERT_NE(address, nullptr);
  EXPECT_EQ(address->type, 1u);
  EXPECT_EQ(installed.GetPrinterAddr(&address, 0), kNVWrongKind);

  // A reference made on first use: a failed creation answers 3 and keeps nothing.
  ItemInfo* item = agents.GetItemInfoPtr(1);
  CvDPPrtReleaseRef(accessor_, &item->ref);
  TheFaults().FailNext("CvDPPrtCreateRefBasedOnAddr", kCvDPErrNoSuchObject, kCvDPErrNoSuchObject);
  EXPECT_EQ(agents.GetPrinterRef(&ref, 1), kNVRefused);
  EXPECT_EQ(item->ref, nullptr);
  EXPECT_EQ(agents.GetPrinterRef(&ref, 1), kNVOk);
  EXPECT_NE(item->ref, nullptr);
}

TEST_F(NViewerPrintersTest, SortKeyIsSharedByEveryViewerAndResetByANewOne) {
  World().FindPrinter("Laser")->name = "b-laser";
  World().workstation.defaultPrinter = "b-laser";
  World().FindPrinter("Plotter")->name = "A-plotter";
  NViewer& first = Make(NVInstalled);
  first.Refresh(1);
  NViewer& second = Make(NVInstalled);
  second.Refresh(1);
  EXPECT_EQ(Column(second, 1), (std::vector<std::string>{"b-laser", "A-plotter"}));

  first.SetPrinterSort(1);
  EXPECT_EQ(Column(first, 1), (std::vector<std::string>{"A-plotter", "b-laser"}));
  EXPECT_EQ(first.GetDefaultRow(), 1);
  second.Refresh(1);
  EXPECT_EQ(Column(second, 1), (std::vector<std::string>{"A-plotter", "b-laser"}));

  Make(NVInstalled);
  EXPECT_EQ(NVSortItem, 0);
  // Re-sorting under key 0 walks the rows from the last: they come out reversed.
  second.Refresh(0);
  EXPECT_EQ(Column(second, 1), (std::vector<std::string>{"b-laser", "A-plotter"}));
}

TEST_F(NViewerPrintersTest, HostFilledViewerKeepsTheRowsTheHostAdded) {
  NViewer& v = Make(NVHostFilled);
  std::u16string name = u"Laser";
  CvDPPrtInstalledListItem2 entry{1, {static_cast<uint32_t>((name.size() + 1) * 2), name.data()}, {0, nullptr}};
  EXPECT_EQ(v.AddLocalPrinter(&entry), kNVOk);
  size_t listings = TheCallLog().Count("CvDPPrtListInstalledPrinters2");
  v.Refresh(1);
  EXPECT_EQ(v.GetCount(), 1);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtListInstalledPrinters2"), listings);
  EXPECT_EQ(v.GetItemInfoPtr(0)->isDefault, 1);
}

TEST_F(NViewerPrintersTest, SyncShortListTellsEveryoneOnlyWhenTheListChanged) {
  EXPECT_EQ(SyncShortList(accessor_), 0);
  EXPECT_EQ(TheCallLog().Count("BroadcastSettingsChange"), 1u);
  EXPECT_EQ(World().workstation.shortList, (std::vector<std::string>{"Laser", "Plotter"}));
  EXPECT_EQ(SyncShortList(accessor_), 0);
  EXPECT_EQ(TheCallLog().Count("BroadcastSettingsChange"), 1u);
}

}  // namespace
}  // namespace vesk::test
