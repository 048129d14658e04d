/*
 * Exercises the search for .pc2 extension modules along PATH, the choice of one for a printer, and
 * the check whether a broker, manager or printer is running. The fixture builds a simulated world
 * with one accessor, and each test points PATH at scratch folders filled with copies of sample or
 * broken modules. PATH, the probe results, the problem list and the count of loaded libraries
 * belong to the whole process, so the fixture resets or measures them before each test. A module
 * that a lookup hands out stays loaded until the test frees it, and the count is then compared
 * with the starting value. The last test uses its own world.
 */
#include "module/ExtensionLoading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "core/Memory.h"
#include "directory/CvDSContext.h"
#include "module/ExtensionModule.h"
#include "module/ExtensionProbe.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPPsm.h"
#include "win/MessageBox.h"
#include "runtime/CallLog.h"
#include "support/WorldBuilder.h"

namespace fs = std::filesystem;
using namespace vesk::test;

namespace {

std::string OwnId(int a, int b, int c) {
  return "1.3.6.1.4.1.32473.1.2." + std::to_string(a) + "." + std::to_string(b) + "." +
         std::to_string(c);
}
// Attribute under which a printer remembers the file name of its extension; Remembered reads it
// back from the world.
const std::string kExtensionName = OwnId(3, 2, 26);
const std::string kPrinterIds = OwnId(3, 2, 29);
const std::string kDeviceId = OwnId(3, 2, 35);

// The octets are the characters of the id without a terminating null.
vesk::Value DeviceOctets(const std::string& id) {
  return OctetValue(56, std::vector<uint8_t>(id.begin(), id.end()));
}
// A platform of -1 stands for any platform and comes back from GetADeviceID as the unsigned
// 0xFFFFFFFF.
vesk::Value PrinterIdValue(const std::string& name, int64_t platform) {
  vesk::Value v;
  v.type = 99;
  v.text = name;
  v.text2 = "driver";
  v.text3 = "file";
  v.number = platform;
  return v;
}

// Printers: SAM (a sample maker's printer by device id), OTHER (another maker's), BARE (no
// device id), PID (a resource printer id for any platform after one for another),
// KEEP (remembers "sample.pc2"), STALE (remembers an extension that no longer serves it).
vesk::World LoadingWorld() {
  // Attribute calls apply to the printer named just before them. PID carries both kinds of id so
  // that a test can tell which one wins.
  WorldBuilder b;
  b.Tree("T").Org("Acme").Manager("PSM1");
  b.Printer("SAM").AgentAttributesWritable().Attribute(kDeviceId, DeviceOctets("SAMPLE-LASER-4"));
  b.Printer("OTHER").AgentAttributesWritable().Attribute(kDeviceId, DeviceOctets("ZETA-9"));
  b.Printer("BARE").AgentAttributesWritable();
  b.Printer("PID")
      .Attribute(kPrinterIds, PrinterIdValue("WINDOWS-ONLY", 2))
      .Attribute(kPrinterIds, PrinterIdValue("SAMPLE-PLOTTER", -1))
      .Attribute(kDeviceId, DeviceOctets("IGNORED"));
  b.Printer("KEEP").AgentAttributesWritable()
      .Attribute(kDeviceId, DeviceOctets("SAMPLE-KEEP"))
      .Attribute(kExtensionName, NameOrOidTextValue(90, "sample.pc2"));
  b.Printer("STALE").AgentAttributesWritable()
      .Attribute(kDeviceId, DeviceOctets("SAMPLE-STALE"))
      .Attribute(kExtensionName, NameOrOidTextValue(90, "gone.pc2"));
  return b.Build();
}

// Gives each test a fresh world, accessor and scratch folder. The folder name holds the process
// id, so test processes running side by side do not share files.
class ExtensionLoadingTest : public testing::Test {
 protected:
  ExtensionLoadingTest() : scoped_(LoadingWorld()) {
    const char* path = std::getenv("PATH");
    // getenv returns null when PATH is not set, and a std::string must not be built from null.
    savedPath_ = path ? path : "";
    scratch_ = fs::path(testing::TempDir()) / ("vesk-ext-" + std::to_string(::getpid()));
    fs::create_directories(scratch_);
    // Set explicitly because the umask shapes the mode of a new folder, and the search skips
    // folders that everybody may write to.
    fs::permissions(scratch_, fs::perms(0755));
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    VeskClearExtensionProblems();
    // Probe results outlive a test. Without this, a file tried by an earlier test could be judged
    // from its old result.
    vesk::module::ForgetProbes();
    // Tests compare against this baseline instead of zero, since libraries may already be loaded
    // when the test starts.
    loadedBefore_ = LoadedLibraryCount();
  }
  ~ExtensionLoadingTest() override {
    // The references need the accessor for their release, so they go before it is destroyed.
    for (auto& [name, ref] : refs_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
    setenv("PATH", savedPath_.c_str(), 1);
    fs::remove_all(scratch_);
    VeskClearExtensionProblems();
  }

  // A folder of the scratch area holding copies of the named extension files.
  fs::path Folder(const std::string& name, std::vector<std::pair<std::string, fs::path>> files) {
    fs::path dir = scratch_ / name;
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms(0755));
    for (auto& [as, from] : files) {
      fs::copy_file(from, dir / as, fs::copy_options::overwrite_existing);
      // Fixes the mode whatever the source file had, so that a copy is skipped for its mode only
      // where a test changes it afterwards.
      fs::permissions(dir / as, fs::perms(0755));
    }
    return dir;
  }
  void SetPath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

  // Creates the reference on first use and keeps it in refs_, from where the destructor releases
  // it once. Callers must not release it themselves. Widening is done char by char, which suits
  // the plain ASCII names used here.
  CvDPRef_T Ref(const std::string& name) {
    auto found = refs_.find(name);
    if (found != refs_.end()) return found->second;
    std::u16string n(name.begin(), name.end());
    CvDPFullName full{0, n.data(), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
    refs_[name] = ref;
    return ref;
  }
  // Looks into the world directly and not through the accessor, so it shows what was really
  // stored. A missing attribute gives an empty list; the printer itself must exist.
  std::vector<vesk::Value> Remembered(const char* printer) {
    auto& attrs = scoped_.World().FindPrinter(printer)->attributes;
    auto found = attrs.find(kExtensionName);
    return found == attrs.end() ? std::vector<vesk::Value>{} : found->second;
  }

  static fs::path Sample() { return VESK_SAMPLE_EXTENSION; }
  static fs::path Broken(const char* name) { return fs::path(VESK_TEST_EXTENSIONS) / name; }

  // Declared first, so the world is set up before the constructor body creates the accessor and is
  // torn down after the destructor body has released everything.
  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::map<std::string, CvDPRef_T> refs_;
  std::string savedPath_;
  fs::path scratch_;
  int loadedBefore_ = 0;
};

// Returns a set because the tests do not rely on the order in which the search finds files. Null
// entries are skipped, and a name found twice would count once.
std::set<std::string> Names(int count, char** names) {
  std::set<std::string> out;
  for (int i = 0; i < count; ++i) {
    if (names[i] != nullptr) out.insert(names[i]);
  }
  return out;
}

TEST_F(ExtensionLoadingTest, GetAllNPCFilesFillsUpToCountAndNullsTheRest) {
  fs::path dir = Folder("five", {{"a.pc2", Sample()}, {"b.pc2", Sample()}, {"c.pc2", Sample()},
                                 {"d.pc2", Sample()}, {"e.pc2", Sample()}, {"f.so", Sample()}});
  SetPath(dir.string());
  char* names[8];
  // Fills the array with a recognisable non-null pointer, so that both an entry wrongly written
  // past the count and one wrongly left without a null show up.
  std::fill(std::begin(names), std::end(names), reinterpret_cast<char*>(0x1));
  EXPECT_EQ(GetAllNPCFiles(3, names), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(names[i], nullptr);
    EXPECT_TRUE(std::string(names[i]).ends_with(".pc2"));
    EXPECT_EQ(std::string(names[i]).find('/'), std::string::npos);
    MyFree(names[i]);
  }
  EXPECT_EQ(names[3], reinterpret_cast<char*>(0x1)) << "an entry past count was written";

  // Five of the six files end in .pc2, so with room for eight the result is 5 and entries 5 to 7
  // become null; f.so is not counted.
  EXPECT_EQ(GetAllNPCFiles(8, names), 5);
  EXPECT_EQ(Names(5, names),
            (std::set<std::string>{"a.pc2", "b.pc2", "c.pc2", "d.pc2", "e.pc2"}));
  for (int i = 0; i < 5; ++i) MyFree(names[i]);
  for (int i = 5; i < 8; ++i) EXPECT_EQ(names[i], nullptr);
  EXPECT_EQ(GetAllNPCFiles(0, names), 0);
}

// A plugin path must not load what anybody could have put there.
TEST_F(ExtensionLoadingTest, SearchSkipsRelativeEmptyAndWorldWritablePlaces) {
  fs::path good = Folder("good", {{"good.pc2", Sample()}});
  fs::path open = Folder("open", {{"open.pc2", Sample()}});
  fs::permissions(open, fs::perms(0777));
  fs::path planted = Folder("planted", {{"planted.pc2", Sample()}});
  // The folder keeps mode 0755, so here the mode of the file alone must be enough to skip it.
  fs::permissions(planted / "planted.pc2", fs::perms(0666));
  fs::path cwd = Folder("cwd", {{"cwd.pc2", Sample()}});
  const fs::path before = fs::current_path();
  // The empty PATH entries and "." mean the current folder, so it is set to one that does hold a
  // module; otherwise skipping them would prove nothing.
  fs::current_path(cwd);
  SetPath(":" + good.string() + "::.:cwd:" + open.string() + ":" + planted.string() + ":");
  char* names[8] = {};
  const int found = GetAllNPCFiles(8, names);
  // Put back before the checks, because the current folder is shared by the whole process and the
  // fixture deletes this one.
  fs::current_path(before);
  EXPECT_EQ(Names(found, names), std::set<std::string>{"good.pc2"});
  for (int i = 0; i < found; ++i) MyFree(names[i]);
  // Looking up a single name follows the same rules as the listing: open.pc2 exists but lies in a
  // world-writable folder. A name with a path in it is refused even though it leads to a good
  // file.
  EXPECT_EQ(vesk::module::ResolveExtension("open.pc2"), std::nullopt);
  EXPECT_EQ(vesk::module::ResolveExtension("../good/good.pc2"), std::nullopt);
  EXPECT_EQ(vesk::module::ResolveExtension("good.pc2"), good / "good.pc2");
}

// Covers both forms of GetADeviceID. The text form falls back to kDefaultDeviceId for a printer
// without an id, while the other form returns 0 with both pointers null, so its callers must check
// the pointers as well as the result.
TEST_F(ExtensionLoadingTest, DeviceIdForms) {
  struct Case {
    const char* printer;
    const char* text;
  } cases[] = {
      {"SAM", "SAMPLE-LASER-4"},
      {"BARE", kDefaultDeviceId},
      {"PID", "SAMPLE-PLOTTER"},  // the id for any platform wins over the octet string
  };
  for (const Case& c : cases) {
    char* text = nullptr;
    EXPECT_EQ(GetADeviceID(accessor_, Ref(c.printer), &text), 0) << c.printer;
    EXPECT_STREQ(text, c.text) << c.printer;
    MyFree(text);
  }
  CvDPOctetString* octets = nullptr;
  CvDPResourcePrinterId* id = nullptr;
  EXPECT_EQ(GetADeviceID(accessor_, Ref("PID"), &octets, &id), 0);
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(octets, nullptr);
  EXPECT_EQ(id->platform, 0xFFFFFFFFu);
  EXPECT_EQ(accessor_->errorWord, 0xA0003u) << "the listing ends with its marker";
  // Frees whichever of the two was filled, before the same variables are used for the next call.
  HeyFreeDeviceId(&octets, &id);
  EXPECT_EQ(GetADeviceID(accessor_, Ref("BARE"), &octets, &id), 0);
  EXPECT_EQ(octets, nullptr);
  EXPECT_EQ(id, nullptr);
}

TEST_F(ExtensionLoadingTest, UserSideFindsTheMakersExtensionAndAsksOnlyItAgain) {
  SetPath(Folder("ext", {{"sample.pc2", Sample()}}).string());
  VeskUserSnapinProc_T proc = nullptr;
  HMODULE module = nullptr;
  char name[8] = "";
  uint32_t handle = 0;
  // The buffer holds 8 bytes, so "sample.pc2" is cut to seven characters and the terminating null.
  ASSERT_EQ(GetUserSnapin(accessor_, Ref("SAM"), &proc, &module, name, sizeof name,
                          kSnapinKindPrinterRow, &handle), 0);
  EXPECT_NE(proc, nullptr);
  EXPECT_NE(handle, 0u);
  EXPECT_STREQ(name, "sample.") << "the name is cut to the buffer";
  EXPECT_EQ(LoadedLibraryCount(), loadedBefore_ + 1);

  // With the module given, only it is asked; a printer it does not serve keeps it loaded.
  uint32_t second = 0;
  EXPECT_EQ(GetUserSnapin(accessor_, Ref("KEEP"), &proc, &module, nullptr, 0,
                          kSnapinKindPrinterRow, &second), 0);
  EXPECT_NE(second, handle);
  // The refusal returns -1 but leaves the given module loaded, because the caller still owns it.
  EXPECT_EQ(GetUserSnapin(accessor_, Ref("OTHER"), &proc, &module, nullptr, 0,
                          kSnapinKindPrinterRow, &second), -1);
  EXPECT_EQ(LoadedLibraryCount(), loadedBefore_ + 1);
  // One call is enough: the two later lookups reused the module without raising the count of
  // loaded libraries.
  FreeLibrary(module);

  // Another maker's printer: every candidate is unloaded again.
  proc = nullptr;
  // A module passed in limits the question to that module, so it must be null again for a full
  // search.
  module = nullptr;
  EXPECT_EQ(GetUserSnapin(accessor_, Ref("OTHER"), &proc, &module, nullptr, 0,
                          kSnapinKindPrinterRow, nullptr), -1);
  EXPECT_EQ(proc, nullptr);
  EXPECT_EQ(module, nullptr);
  EXPECT_EQ(LoadedLibraryCount(), loadedBefore_);
  // An extension that declines a printer is not a broken one and leaves no problem report.
  EXPECT_TRUE(VeskExtensionProblems().empty());
}

// Broken modules sit before the good one: each is reported by name and skipped, and the
// host goes on with the good one.
TEST_F(ExtensionLoadingTest, BrokenExtensionsAreReportedAndSkipped) {
  fs::path dir = Folder("mixed", {{"crash.pc2", Broken("CrashingSnapin.pc2")},
                                  {"noentry.pc2", Broken("NoEntrySnapin.pc2")}});
  // A readable text file with an acceptable mode passes the checks on place and permissions, so it
  // is turned down for its content.
  std::ofstream(dir / "text.pc2") << "not a shared object\n";
  fs::permissions(dir / "text.pc2", fs::perms(0644));
  fs::path good = Folder("good", {{"sample.pc2", Sample()}});
  // The broken modules' folder comes first, so the search meets them before it reaches the good
  // one.
  SetPath(dir.string() + ":" + good.string());

  VeskUserSnapinProc_T proc = nullptr;
  HMODULE module = nullptr;
  char name[64] = "";
  CvDPRef_T sam = Ref("SAM");
  vesk::TheCallLog().Clear();
  ASSERT_EQ(GetUserSnapin(accessor_, sam, &proc, &module, name, sizeof name,
                          kSnapinKindPrinterRow, nullptr), 0);
  EXPECT_STREQ(name, "sample.pc2");
  // Only the module that passed its trial was loaded into this process.
  std::vector<std::string> loaded;
  for (const vesk::CallEntry& call : vesk::TheCallLog().Entries()) {
    if (call.name == "LoadLibrary") loaded.push_back(fs::path(call.args).filename().string());
  }
  // Comparing the whole list also shows that the good module was loaded just once, and that the
  // broken ones were tried without a LoadLibrary call in this process.
  EXPECT_EQ(loaded, std::vector<std::string>{"sample.pc2"});
  FreeLibrary(module);
  EXPECT_EQ(LoadedLibraryCount(), loadedBefore_);

  std::vector<std::string> problems = VeskExtensionProblems();
  ASSERT_EQ(problems.size(), 3u);
  // File and reason must appear in the same message; a reason reported against another file does
  // not count.
  auto reported = [&](const char* file, const char* why) {
    for (const std::string& p : problems) {
      if (p.find(file) != std::string::npos && p.find(why) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(reported("crash.pc2", "crashed in its first call"));
  EXPECT_TRUE(reported("noentry.pc2", "does not export the entry point VeskUserSnapinProc"));
  EXPECT_TRUE(reported("text.pc2", "is not a loadable shared object"));

  // Tried once: asking again reports the same files again without running them again.
  VeskClearExtensionProblems();
  module = nullptr;
  proc = nullptr;
  // The problem list was emptied but ForgetProbes was not called, so the three reports checked
  // below come from the kept results.
  ASSERT_EQ(GetUserSnapin(accessor_, Ref("SAM"), &proc, &module, nullptr, 0,
                          kSnapinKindPrinterRow, nullptr), 0);
  FreeLibrary(module);
  EXPECT_EQ(VeskExtensionProblems().size(), 3u);
}

TEST_F(ExtensionLoadingTest, AdministratorSideFallsBackAndRemembersTheChoice) {
  // No extension anywhere: the fallback module, and nothing stored on the printer.
  SetPath(Folder("empty", {}).string());
  VeskSnapinProc_T proc = nullptr;
  HMODULE module = nullptr;
  // The 1 asks for a search. With no candidate at all the fallback is not stored, so an extension
  // installed later can still be found; compare OTHER below, where a candidate declined and the
  // fallback is stored.
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("BARE"), 1, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with(kVeskFallbackModule));
  EXPECT_TRUE(Remembered("BARE").empty());
  FreeLibrary(module);

  // A search finds the sample for its printer and stores its name there.
  SetPath(Folder("ext", {{"sample.pc2", Sample()}}).string());
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("SAM"), 1, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with("sample.pc2"));
  EXPECT_EQ(Remembered("SAM"), std::vector<vesk::Value>{NameOrOidTextValue(90, "sample.pc2")});
  FreeLibrary(module);

  // Another maker's printer goes on to the fallback, which is then remembered.
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("OTHER"), 1, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with(kVeskFallbackModule));
  EXPECT_EQ(Remembered("OTHER"),
            std::vector<vesk::Value>{NameOrOidTextValue(90, kVeskFallbackModule)});
  FreeLibrary(module);

  // A remembered extension that serves the printer is taken without a search.
  vesk::TheCallLog().Clear();
  // The log was cleared just before, so the count of zero below covers this call: taking the
  // remembered extension writes nothing back to the printer.
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("KEEP"), 1, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with("sample.pc2"));
  FreeLibrary(module);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtModifyAttrs"), 0);

  // One that is gone is forgotten and the search finds the sample instead.
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("STALE"), 1, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with("sample.pc2"));
  EXPECT_EQ(Remembered("STALE"), std::vector<vesk::Value>{NameOrOidTextValue(90, "sample.pc2")});
  FreeLibrary(module);

  // Without the search flag, the fallback at once.
  ASSERT_EQ(Get3rdPartyDllProcAddr(accessor_, Ref("SAM"), 0, &proc, &module), 0);
  EXPECT_TRUE(std::string(GetLibraryPath(module)).ends_with(kVeskFallbackModule));
  FreeLibrary(module);
  // Each successful lookup above was matched by one FreeLibrary, so the count is back at its
  // start.
  EXPECT_EQ(LoadedLibraryCount(), loadedBefore_);
}

// Brokers and managers run when their directory object and their service say so, and tell
// their host device; a printer whose protocol cannot be read is explained in a box.
TEST(ObjectRunningTest, BrokersManagersAndPrinters) {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales");
  b.Broker("UP", "Sales")
      .DirAttribute("Network Address", vesk::DirectoryValue{12, "", 1, {0, 0, 10, 1, 1, 1}})
      .DirAttribute("Host Device", DirText("CN=FS1.O=Acme", 1));
  b.Broker("DOWN", "Sales")
      .DirAttribute("Network Address", vesk::DirectoryValue{12, "", 1, {0, 0, 10, 1, 1, 2}});
  b.Broker("NOADDR", "Sales");
  b.Manager("PSM1", "Sales").DirAttribute("Host Device", DirText("CN=FS2.O=Acme", 1));
  b.Manager("PSM2", "Sales");
  b.Printer("P").WithDirectoryObject("Sales");
  vesk::World world = b.Build();
  // NOADDR's service runs but its directory object has no address, while DOWN has an address and a
  // stopped service. Each therefore fails for one reason, which shows that both conditions are
  // needed.
  for (vesk::Broker& broker : world.brokers) broker.running = broker.name != "DOWN";
  // Managers are kept in the order they were added, so the last one is PSM2.
  world.managers.back().state = "down";
  ScopedWorld scoped(world);
  ResourceModuleScope resources;  // the boxes' texts
  AccessorRef_T accessor = nullptr;
  ASSERT_EQ(CvDPCreateAccessor("WS1", &accessor), 0);
  CvDSContext_T context = kCvDSNoContext;
  ASSERT_EQ(CvDSCreateContext(&context), 0);
  const uint32_t flags = kCvDSFlagCanonicalNames;
  ASSERT_EQ(CvDSSetContext(context, kCvDSCtxFlags, &flags), 0);
  std::vector<MessageBoxCall> boxes;
  // The responder holds a reference to boxes, so the previous one must be put back before this
  // function ends.
  MessageBoxResponder previous = SetMessageBoxResponder([&](const MessageBoxCall& call) {
    boxes.push_back(call);
    return IDOK;
  });

  // The row with type 3 repeats the name of the running broker and still expects 0, so an unknown
  // type counts as not running. Host names are expected without their leading "CN=":
  // "CN=FS1.O=Acme" becomes "FS1.O=Acme".
  struct Case {
    uint32_t type;
    const char* name;
    std::u16string service;
    int32_t running;
    const char* host;
  } cases[] = {
      {kRunningBroker, "CN=UP.OU=Sales.O=Acme", u"UP", 1, "FS1.O=Acme"},
      {kRunningBroker, "CN=DOWN.OU=Sales.O=Acme", u"DOWN", 0, "unchanged"},
      {kRunningBroker, ".CN=NOADDR.OU=Sales.O=Acme", u"NOADDR", 0, "unchanged"},
      {kRunningManager, "CN=PSM1.OU=Sales.O=Acme", u"PSM1", 1, "FS2.O=Acme"},
      {kRunningManager, "CN=PSM2.OU=Sales.O=Acme", u"PSM2", 0, "unchanged"},
      {3, "CN=UP.OU=Sales.O=Acme", u"UP", 0, "unchanged"},
  };
  for (const Case& c : cases) {
    std::string service(c.service.begin(), c.service.end());
    // The full name takes a pointer to writable characters, so the constant case text is copied
    // first; the copy lives until the reference is made.
    std::u16string wide = c.service;
    CvDPFullName full{0, wide.data(), nullptr};
    CvDPRef_T ref = nullptr;
    if (c.type == kRunningManager) {
      ASSERT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor, &full, &ref), 0) << service;
    } else {
      ASSERT_EQ(CvDPBrkCreateRefBasedOnFQN(accessor, &full, &ref), 0) << service;
    }
    // Starts with a known text, so the rows that are not running can show that the buffer was left
    // alone.
    char host[8 + 12] = "unchanged";
    EXPECT_EQ(BPC_MyIsObjectRunning(accessor, context, c.type, c.name, ref, host,
                                    sizeof host), c.running) << c.name;
    EXPECT_STREQ(host, c.host) << c.name;
    // A reference goes back through the same family of calls that created it.
    if (c.type == kRunningManager) {
      CvDPPsmReleaseRef(accessor, &ref);
    } else {
      CvDPBrkReleaseRef(accessor, &ref);
    }
  }
  // A stopped broker or manager is an ordinary answer and must not bring up a box.
  EXPECT_TRUE(boxes.empty());

  // The printer's directory object says nothing of its protocol: a box, and not running.
  std::u16string printer = u"P";
  CvDPFullName full{0, printer.data(), nullptr};
  CvDPRef_T ref = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor, &full, &ref), 0);
  // Unlike for brokers and managers, the buffer is emptied here, and the starting "x" makes that
  // visible.
  char host[8] = "x";
  EXPECT_EQ(BPC_MyIsObjectRunning(accessor, context, kRunningPrinter, "CN=P.OU=Sales.O=Acme",
                                  ref, host, sizeof host), 0);
  EXPECT_STREQ(host, "");
  ASSERT_EQ(boxes.size(), 1u);
  // Looks for the resource text inside the message, so words around it do not matter.
  EXPECT_NE(boxes[0].text.find(VeskResourceModule()->LoadString(4694)), std::string::npos);
  CvDPPrtReleaseRef(accessor, &ref);
  CvDSFreeContext(context);
  SetMessageBoxResponder(std::move(previous));
  CvDPDestroyAccessor(&accessor);
}

}  // namespace
