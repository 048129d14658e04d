// The printer lists a viewer shows: installed printers, agents in the registry, directory
// printers, a printer's information and its job list with the owner filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPFlt.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPSrs.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// Checks the listing calls and the job calls on a world with three printers that differ in how
// they can be found: installed, in the directory, or known to the registry alone. The fixture
// keeps refs in refs_ and releases them at the end. Listings arrive through a callback: Collect
// turns a test's lambda into one, and the lambda builds short strings that are compared as a
// whole. The last tests make calls fail, by injected faults or by a state file that cannot be
// saved, and compare the world with a snapshot taken before.
const std::string kAlice = "CN=alice.OU=Sales.O=Acme";
const std::string kBob = "CN=bob.OU=Sales.O=Acme";

// Laser (installed, default, in the directory, registered twice), Draft (installed, no
// directory object, one IPX address), Spare (an agent only, without a manager).
vesk::World ListWorld() {
  WorldBuilder b;
  b.Tree("ACME").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales")
      .LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation()
      .Attribute("1.3.6.1.4.1.32473.1.2.50.17", TextValue(3, "Second floor laser"))
      .Attribute("1.3.6.1.4.1.32473.1.2.50.18", TextValue(1, "Room 201"));
  // Jobs go to the printer added last, so these have to stand before Draft is added. Their
  // positions become 1 to 4 in this order, the completed job included.
  b.Job("mine", kAlice).Job("bobs", kBob).Job("done", kAlice, "completed").Job("also", kAlice);
  b.Printer("Draft").InstalledOnWorkstation();
  b.Printer("Spare");
  vesk::World w = b.Build();
  // Spare is the third printer. Without a manager, its registry entry later shows an empty manager
  // and an empty tree.
  w.printers[2].manager.clear();
  // Written in lower case on purpose: the lists must still mark "Laser" as the default.
  w.workstation.defaultPrinter = "laser";
  // Builds one registry entry for one address. Two entries with the same name, as for Laser, are
  // later listed as one agent with two addresses.
  auto server = [](std::string name, uint32_t kind, std::vector<uint8_t> address) {
    vesk::RegistryServer s;
    s.name = std::move(name);
    s.type = 2;
    s.addressKind = kind;
    s.address = std::move(address);
    return s;
  };
  auto& servers = w.brokers[0].registry.servers;
  servers.push_back(server("Laser", 1, {0, 0, 10, 0, 0, 5}));
  servers.push_back(server("Laser", 0, std::vector<uint8_t>(12, 0xAB)));
  // The 12 bytes of 0x11 are what the printer information test reads back and then uses to find
  // Draft again.
  servers.push_back(server("Draft", 0, std::vector<uint8_t>(12, 0x11)));
  servers.push_back(server("Spare", 1, {0, 0, 10, 0, 0, 9}));
  return w;
}

// Null gives an empty string, and characters are cut to char, which is enough for the ASCII texts
// here.
std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}
std::string Narrow(const CvDPText& t) { return Narrow(t.text); }

// Neither parameter can be deduced, so a test names both. F has to be exactly the type of the
// object passed as context, because the cast from void* is not checked.
template <class Item, class F>
CvDPListCallback_T Collect() {
  return [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
    // The closing call has index equal to count and no item, so it must not reach the cast below.
    if (index == count) return 0;
    (*static_cast<F*>(context))(*static_cast<Item*>(item));
    return 0;
  };
}

// Refs made through ByName and ByService belong to the fixture, so tests do not release them.
class PrtListsTest : public PrintsvcTest {
 protected:
  PrtListsTest() : PrintsvcTest(ListWorld()) {}
  ~PrtListsTest() override {
    for (CvDPRef_T& r : refs_) CvDPPrtReleaseRef(accessor_, &r);
  }
  // Finds a printer by its registered name, so it works for installed printers; Spare has to be
  // reached through ByService.
  CvDPRef_T ByName(const char16_t* name) {
    Text16 t(name);
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor_, &t.record, &ref), 0);
    refs_.push_back(ref);
    return ref;
  }
  CvDPRef_T ByService(const char16_t* name) {
    refs_.push_back(PrinterByName(accessor_, name));
    return refs_.back();
  }
  // The listed jobs as "name@position".
  std::vector<std::string> Jobs(CvDPRef_T printer, uint32_t flags, CvDPRef_T filter = nullptr) {
    std::vector<std::string> out;
    // The lambda captures out by reference and is itself the context, so it has to live until the
    // listing call returns, which it does here.
    auto add = [&](const CvDPPrtJobListItem& j) {
      out.push_back(Narrow(j.jobName) + "@" + std::to_string(j.position));
    };
    EXPECT_EQ(CvDPPrtListJobs(accessor_, printer, flags, filter,
                              Collect<CvDPPrtJobListItem, decltype(add)>(), &add),
              0);
    return out;
  }
  std::vector<CvDPRef_T> refs_;
};

TEST_F(PrtListsTest, InstalledPrintersWithTheDefaultAndTheirRegisteredNames) {
  std::vector<std::string> listed;
  auto add = [&](const CvDPPrtInstalledListItem2& i) {
    listed.push_back(Narrow(i.registeredName) + (i.isDefault ? "*" : "") + "|" +
                     Narrow(i.port));
  };
  ASSERT_EQ(CvDPPrtListInstalledPrinters2(accessor_, Collect<CvDPPrtInstalledListItem2,
                                                             decltype(add)>(), &add),
            0);
  EXPECT_EQ(listed, (std::vector<std::string>{"Laser*|VESK:Laser", "Draft|VESK:Draft"}));

  char16_t name[292];
  // Found without regard to case, but the name comes back as it was registered.
  ASSERT_EQ(CvDPPrtGetRegName(accessor_, ByName(u"LASER"), name, sizeof name), 0);
  EXPECT_EQ(Narrow(name), "Laser");
  // "Laser" and its terminator need 12 bytes, two more than the 10 offered.
  EXPECT_NE(CvDPPrtGetRegName(accessor_, ByName(u"Laser"), name, 10), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrBufferTooSmall);
  // Spare exists as an agent but is not installed, so it has no registered name to give.
  EXPECT_NE(CvDPPrtGetRegName(accessor_, ByService(u"Spare"), name, sizeof name), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoSuchObject);
  Text16 notInstalled(u"Spare");
  CvDPRef_T ref = nullptr;
  EXPECT_NE(CvDPPrtCreateRefBasedOnRegName(accessor_, &notInstalled.record, &ref), 0);

  CvDPRef_T def = nullptr;
  // The world stores the default as "laser"; the ref leads to the registration spelled "Laser".
  ASSERT_EQ(CvDPPrtGetDefaultPrinter(accessor_, &def), 0);
  refs_.push_back(def);
  ASSERT_EQ(CvDPPrtGetRegName(accessor_, def, name, sizeof name), 0);
  EXPECT_EQ(Narrow(name), "Laser");
  scoped_.World().workstation.defaultPrinter.clear();
  EXPECT_NE(CvDPPrtGetDefaultPrinter(accessor_, &def), 0);
}

TEST_F(PrtListsTest, SyncingTheShortListSaysWhenItChanged) {
  // The short list starts out different from the installed printers, so the first sync fills it
  // and returns 1. The second finds nothing to change and returns 0.
  EXPECT_EQ(CvDPPrtSyncInstalledPrinters(accessor_, 0), 1);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrShortListChanged);
  EXPECT_EQ(scoped_.World().workstation.shortList, (std::vector<std::string>{"Laser", "Draft"}));
  EXPECT_EQ(CvDPPrtSyncInstalledPrinters(accessor_, 0), 0);
  // Changed directly in the world, so it is the sync that has to notice that Draft is gone.
  scoped_.World().FindPrinter("Draft")->installedOnWorkstation = false;
  EXPECT_EQ(CvDPPrtSyncInstalledPrinters(accessor_, 0), 1);
  EXPECT_EQ(scoped_.World().workstation.shortList, (std::vector<std::string>{"Laser"}));
}

TEST_F(PrtListsTest, PrinterInformationByDirectoryNameOrByAddress) {
  CvDPPrtPrinterInfo info;
  ASSERT_EQ(CvDPPrtGetPrinterInfo(accessor_, ByName(u"Laser"), &info, sizeof info), 0);
  EXPECT_EQ(Narrow(info.name), "Laser");
  EXPECT_EQ(Narrow(info.description), "Second floor laser");
  EXPECT_EQ(Narrow(info.location), "Room 201");
  // The name kind says which part of id was filled, so it is asserted before that part is read.
  ASSERT_EQ(info.nameKind, kCvDPNameKindDirectory);
  EXPECT_EQ(Narrow(info.id.fqn.record.name), "CN=Laser.OU=Sales.O=Acme");
  EXPECT_EQ(Narrow(info.id.fqn.record.secondPart), "ACME");
  EXPECT_EQ(info.id.fqn.record.name, info.id.fqn.characters);  // aimed into the record

  // Draft has no directory object, so its registry address stands in for a directory name.
  ASSERT_EQ(CvDPPrtGetPrinterInfo(accessor_, ByName(u"Draft"), &info, sizeof info), 0);
  ASSERT_EQ(info.nameKind, kCvDPNameKindAddress);
  EXPECT_EQ(info.id.address.address.type, 0u);
  ASSERT_EQ(info.id.address.address.length, 12u);
  // The address points at the bytes inside the same record, so info has to stay where it is while
  // the address is in use.
  EXPECT_EQ(info.id.address.address.bytes, info.id.address.bytes);
  EXPECT_EQ(info.id.address.bytes[11], 0x11);
  // One byte less than 1236 is refused. The address read before is still used below, so the
  // refused call must leave info as it was.
  EXPECT_NE(CvDPPrtGetPrinterInfo(accessor_, ByName(u"Draft"), &info, 1236 - 1), 0);

  // The address gives the same printer back.
  CvDPRef_T byAddress = nullptr;
  Text16 label(u"Draft");
  ASSERT_EQ(CvDPPrtCreateRefBasedOnAddr(accessor_, &info.id.address.address, &label.record,
                                        &byAddress),
            0);
  refs_.push_back(byAddress);
  char16_t name[64];
  ASSERT_EQ(CvDPPrtGetRegName(accessor_, byAddress, name, sizeof name), 0);
  EXPECT_EQ(Narrow(name), "Draft");
  // The address still points at these bytes, so the change reaches the next lookup. No registry
  // entry begins with 0x99, and the lookup fails.
  info.id.address.bytes[0] = 0x99;
  EXPECT_NE(CvDPPrtCreateRefBasedOnAddr(accessor_, &info.id.address.address, &label.record,
                                        &byAddress),
            0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoSuchObject);
}

TEST_F(PrtListsTest, DirectoryPrintersAndRegisteredAgents) {
  std::vector<std::string> global;
  auto addGlobal = [&](const CvDPPrtGlobalListItem& i) {
    global.push_back(Narrow(i.name) + " " + Narrow(i.id.fqn.record.name));
  };
  ASSERT_EQ(CvDPPrtListGlobalPrinters(accessor_, 0, 2,
                                      Collect<CvDPPrtGlobalListItem, decltype(addGlobal)>(),
                                      &addGlobal),
            0);
  // Laser is the one printer with a directory object; Draft and Spare are left out.
  EXPECT_EQ(global, (std::vector<std::string>{"Laser CN=Laser.OU=Sales.O=Acme"}));

  CvDPRef_T registry = nullptr;
  ASSERT_EQ(CvDPSrsCreateRefBasedOnSAP(accessor_, &registry), 0);
  std::vector<std::string> agents;
  auto addAgent = [&](const CvDPServerListItem2& s) {
    std::string text = Narrow(s.name) + " addresses=" + std::to_string(s.addressCount);
    // The attribute values are UTF-16 texts handed over as bytes, hence the cast. For these agents
    // they come as broker, manager and tree.
    for (uint32_t a = 0; a < s.attributeCount; ++a) {
      text += " [" + Narrow(reinterpret_cast<const char16_t*>(s.attributes[a].bytes)) + "]";
    }
    agents.push_back(text);
  };
  ASSERT_EQ(CvDPSrsListServers2(accessor_, registry, 1,
                                Collect<CvDPServerListItem2, decltype(addAgent)>(), &addAgent),
            0);
  EXPECT_EQ(agents, (std::vector<std::string>{
                        "Laser addresses=2 [BRK1] [CN=PSM1.OU=Sales.O=Acme] [ACME]",
                        "Draft addresses=1 [BRK1] [CN=PSM1.OU=Sales.O=Acme] [ACME]",
                        "Spare addresses=1 [BRK1] [] []"}));
  CvDPSrsDestroyRef(accessor_, &registry);

  // With the broker stopped there is no registry to reach, so not even the ref can be made.
  scoped_.World().brokers[0].running = false;
  EXPECT_NE(CvDPSrsCreateRefBasedOnSAP(accessor_, &registry), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoConnection);
}

TEST_F(PrtListsTest, JobListsInQueueOrderWithRetainedJobsAndTheOwnerFilter) {
  CvDPRef_T laser = ByName(u"Laser");
  // "also" keeps position 4: the completed job is left out of the list but still counts in the
  // numbering.
  EXPECT_EQ(Jobs(laser, kCvDPListJobsQueued),
            (std::vector<std::string>{"mine@1", "bobs@2", "also@4"}));
  EXPECT_EQ(Jobs(laser, kCvDPListJobsRetained),
            (std::vector<std::string>{"mine@1", "bobs@2", "done@3", "also@4"}));

  // The owner filter the viewer builds, with the name typeless and with a leading ".".
  for (const char16_t* owner : {u".CN=alice.OU=Sales.O=Acme", u"alice.Sales.Acme"}) {
    CvDPASRef_T set = nullptr;
    ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &set), 0);
    // The value below points into these two strings, so they have to outlive the calls that read
    // it.
    std::u16string name = owner, tree = u"ACME";
    CvDPAttributeValue value{};
    value.type = kCvDPTypeQualifiedName;
    value.qualifiedName.kind = 2;
    // Lengths are in bytes and include the terminator: "alice.Sales.Acme" has 16 characters and
    // gives 34, "ACME" gives 10.
    value.qualifiedName.first = {static_cast<uint32_t>((name.size() + 1) * 2), name.data()};
    value.qualifiedName.second = {static_cast<uint32_t>((tree.size() + 1) * 2), tree.data()};
    // The attribute has to be in the set before a value can be added to it.
    ASSERT_EQ(CvDPASAddAttribute(accessor_, set, Entry(91), 0), 0);
    ASSERT_EQ(CvDPASAddAttrValue(accessor_, set, Entry(91), &value), 0);
    CvDPRef_T filter = nullptr;
    ASSERT_EQ(CvDPFltCreateRef(accessor_, &filter), 0);
    // A filter is built in order: open, match, close, end. Until the end delimiter is appended the
    // list call refuses it with kCvDPErrBadFilter.
    ASSERT_EQ(CvDPFltAppendDelimiter(accessor_, filter, kCvDPFltOpen), 0);
    ASSERT_EQ(CvDPFltAppendAttrSetMatch(accessor_, filter, set, 0), 0);
    ASSERT_EQ(CvDPFltAppendDelimiter(accessor_, filter, kCvDPFltClose), 0);
    // Not complete yet: refused.
    EXPECT_NE(CvDPPrtListJobs(accessor_, laser, 0, filter,
                              [](AccessorRef_T, void*, uint32_t, uint32_t, void*) { return 0; },
                              nullptr),
              0);
    EXPECT_EQ(accessor_->errorWord, kCvDPErrBadFilter);
    ASSERT_EQ(CvDPFltAppendDelimiter(accessor_, filter, kCvDPFltEnd), 0);
    // bob's job drops out, and alice's keep the positions they have in the full queue.
    EXPECT_EQ(Jobs(laser, kCvDPListJobsQueued, filter),
              (std::vector<std::string>{"mine@1", "also@4"}));
    CvDPFltDestroyRef(accessor_, &filter);
    EXPECT_EQ(filter, nullptr);
    CvDPASReleaseRef(accessor_, &set);
  }
}

TEST_F(PrtListsTest, DirectoryNamesCompareAsTheDirectoryDoes) {
  struct Case {
    const char16_t* tree;
    const char16_t* first;
    const char16_t* second;
    // 0 for the same object, -1 for different ones, and an error word when a name is empty.
    CvDPStatus expected;
  };
  const Case cases[] = {
      {nullptr, u"CN=alice.OU=Sales.O=Acme", u".cn=ALICE.ou=sales.o=acme", 0},
      {nullptr, u"CN=alice.OU=Sales.O=Acme", u"alice.Sales.Acme", 0},
      {u"ACME", u"alice.Sales.Acme", u"alice.Sales.Acme", 0},
      {u"OTHER", u"alice.Sales.Acme", u"alice.Sales.Acme", -1},
      {nullptr, u"alice.Sales.Acme", u"bob.Sales.Acme", -1},
      {nullptr, u"alice.Sales.Acme", u"", static_cast<CvDPStatus>(kCvDPErrBadArgument)},
  };
  for (const Case& c : cases) {
    // The tree text is built in each round, but its record is passed just when the case names a
    // tree; otherwise the call gets null.
    Text16 first(c.first), second(c.second), tree(c.tree ? c.tree : u"");
    EXPECT_EQ(CvDPNSrvCompareLodeObjectNames(accessor_, c.tree ? &tree.record : nullptr,
                                             &first.record, &second.record),
              c.expected)
        << std::string(Narrow(c.first)) << " / " << Narrow(c.second);
  }
}

// Every call of the lists and the job family can be made to fail, and then changes nothing.
TEST_F(PrtListsTest, EveryCallFailsWhenToldAndChangesNothing) {
  CvDPRef_T laser = ByName(u"Laser");
  // The target for the copy and move cases. It is a different printer from Laser, so a job
  // arriving there would show in the comparison.
  CvDPRef_T spare = ByService(u"Spare");
  CvDPRef_T job = nullptr;
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, laser,
                                         scoped_.World().printers[0].jobs[0].id, &job),
            0);
  // Captures nothing and so converts to the callback pointer. It does no work, because the listing
  // calls here are meant to fail.
  auto none = [](AccessorRef_T, void*, uint32_t, uint32_t, void*) -> int32_t { return 0; };
  Text16 name(u"Laser");
  char16_t buffer[64];
  CvDPPrtPrinterInfo info;
  CvDPRef_T out = nullptr;
  CvDPASRef_T set = nullptr;
  struct Case {
    // The fault is set under this name, so it has to match the call made in run; otherwise the
    // real call would go through and not return 7.
    const char* call;
    std::function<CvDPStatus()> run;
  };
  const Case cases[] = {
      {"CvDPPrtListInstalledPrinters2",
       [&] { return CvDPPrtListInstalledPrinters2(accessor_, none, nullptr); }},
      {"CvDPPrtCreateRefBasedOnRegName",
       [&] { return CvDPPrtCreateRefBasedOnRegName(accessor_, &name.record, &out); }},
      {"CvDPPrtGetRegName",
       [&] { return CvDPPrtGetRegName(accessor_, laser, buffer, sizeof buffer); }},
      {"CvDPPrtGetDefaultPrinter", [&] { return CvDPPrtGetDefaultPrinter(accessor_, &out); }},
      {"CvDPPrtSyncInstalledPrinters", [&] { return CvDPPrtSyncInstalledPrinters(accessor_, 0); }},
      {"CvDPPrtGetPrinterInfo",
       [&] { return CvDPPrtGetPrinterInfo(accessor_, laser, &info, sizeof info); }},
      {"CvDPPrtListGlobalPrinters",
       [&] { return CvDPPrtListGlobalPrinters(accessor_, 0, 2, none, nullptr); }},
      {"CvDPPrtListJobs",
       [&] { return CvDPPrtListJobs(accessor_, laser, 0, nullptr, none, nullptr); }},
      {"CvDPSrsCreateRefBasedOnSAP", [&] { return CvDPSrsCreateRefBasedOnSAP(accessor_, &out); }},
      {"CvDPFltCreateRef", [&] { return CvDPFltCreateRef(accessor_, &out); }},
      {"CvDPJobGetStatus", [&] { return CvDPJobGetStatus(accessor_, job, &set); }},
      {"CvDPJobPause", [&] { return CvDPJobPause(accessor_, job); }},
      {"CvDPJobResume", [&] { return CvDPJobResume(accessor_, job); }},
      {"CvDPJobCancel", [&] { return CvDPJobCancel(accessor_, &job, 1, 0); }},
      {"CvDPJobCopy", [&] { return CvDPJobCopy(accessor_, spare, job, nullptr); }},
      {"CvDPJobMove", [&] { return CvDPJobMove(accessor_, spare, &job); }},
      {"CvDPJobReorder", [&] { return CvDPJobReorder(accessor_, job, kCvDPJobFirst); }},
      {"CvDPJobPromote", [&] { return CvDPJobPromote(accessor_, job); }},
      {"CvDPJobInterrupt", [&] { return CvDPJobInterrupt(accessor_, job); }},
  };
  for (const Case& c : cases) {
    // Taken afresh for each case, before the fault is set. Jobs are part of their printers, so
    // this covers changes to the queues as well.
    const std::vector<vesk::Printer> before = scoped_.World().printers;
    const vesk::Workstation workstation = scoped_.World().workstation;
    TheFaults().FailNext(c.call, 7, 0xBEEF);
    // Several cases write to the same variable, so it is cleared to make sure that a ref seen
    // afterwards came from this call.
    out = nullptr;
    EXPECT_EQ(c.run(), 7) << c.call;
    EXPECT_EQ(accessor_->errorWord, 0xBEEFu) << c.call;
    EXPECT_EQ(out, nullptr) << c.call;
    EXPECT_EQ(scoped_.World().printers, before) << c.call;
    EXPECT_EQ(scoped_.World().workstation, workstation) << c.call;
    // Cancel and Move take the address of the ref. When they fail they must leave it alone, and
    // the cases after them still need it.
    EXPECT_NE(job, nullptr) << c.call;
  }
  CvDPJobReleaseRef(accessor_, &job);
}

// A change the state file cannot keep is taken back whole.
TEST_F(PrtListsTest, AJobChangeTheFileCannotKeepIsTakenBack) {
  CvDPRef_T laser = ByName(u"Laser");
  CvDPRef_T job = nullptr;
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, laser,
                                         scoped_.World().printers[0].jobs[0].id, &job),
            0);
  std::filesystem::path blocker = scoped_.Sandbox() / "blocker";
  { std::ofstream(blocker) << "x"; }
  // The blocker is a plain file, so nothing can be created beneath it and each save fails.
  SetStatePath(blocker / "world.json");  // a folder that cannot be made
  const std::vector<vesk::Printer> before = scoped_.World().printers;
  EXPECT_NE(CvDPJobCancel(accessor_, &job, 1, 0), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoConnection);
  // The ref has to survive the failed cancel, because the move below uses it again.
  EXPECT_NE(job, nullptr);
  EXPECT_NE(CvDPJobMove(accessor_, ByService(u"Spare"), &job), 0);
  // Compared after both calls, so a job lost from Laser or left behind on Spare would show here.
  EXPECT_EQ(scoped_.World().printers, before);
  SetStatePath({});
  CvDPJobReleaseRef(accessor_, &job);
}

}  // namespace
}  // namespace vesk::test
