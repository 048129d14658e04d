// A printer's driver on the workstation: reading its two names, installing a driver the
// resource service keeps (its file copied from the service's volume, never from outside it)
// and setting it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPPrtDrivers.h"
#include "printsvc/CvDPPrtInstalled.h"
#include "printsvc/CvDPRes.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Runs the driver calls against a sandboxed world in which one printer, Desk, is installed and the
// other, Remote, is not. The fixture opens refs to both printers and to broker B1's resource
// service, and writes real driver files under the sandbox for the service's volume. A test
// describes a listing entry with Chosen, installs it through Install, reads names back through
// Name, and then looks at the workstation's records and the copied files directly. Installing adds
// a driver record and its file, while setting changes one registration, so the two are checked
// apart.
vesk::World DriverWorld() {
  // The third text of a driver is appended to its name to form the key name: "Acme Laser" and "
  // (v2)" give "Acme Laser (v2)". Nothing creates gone.inf. The path of "Acme Escape" climbs out
  // of FS1/SYS to the sandbox root, where the fixture does put a file, so its refusal cannot come
  // from a missing file. Printer order matters too: the tests reach Remote as printers[1].
  return WorldBuilder()
      .Tree("T")
      .Org("Acme")
      .Broker("B1")
      .ResourceDriver("Acme Laser", 7, " (v2)", "FS1/SYS/RES/laser.inf")
      .ResourceDriver("Acme Plain", 0)
      .ResourceDriver("Acme Gone", 7, "", "FS1/SYS/RES/gone.inf")
      .ResourceDriver("Acme Escape", 7, "", "FS1/SYS/../../escape.inf")
      .ResourceDriver(std::string(70, 'L'), 7)
      .Printer("Desk")
      .InstalledOnWorkstation()
      .WithDriver("Old", "Old (v1)")
      .Printer("Remote")
      .FileServer("FS1")
      .Volume("SYS")
      .Build();
}

// A listing entry's three texts, as the drivers page hands them over.
struct Chosen {
  // The record below holds raw pointers into these strings, so a Chosen is used in place: a copy's
  // record would still point into the strings of the original.
  std::u16string name, platformText, file;
  CvDPResListDrvFiles2 record{};
  Chosen(std::u16string n, uint32_t platform, std::u16string f, uint32_t listedFor = 7)
      : name(std::move(n)), platformText(std::u16string(1, u'0' + platform % 10)), file(std::move(f)) {
    if (platform == 0) platformText = u"0";
    // The platform number and the platform text are set separately, so an entry can be listed for
    // 2 while its text says "7", which the failure cases use.
    record = {listedFor, name.data(), platformText.data(), file.data(), 0, nullptr};
  }
};

// Owns the three refs the tests share. The base class receives the world first, so the printers
// can already be looked up when this constructor's body runs.
class CvDPPrtDriversTest : public PrintsvcTest {
 protected:
  CvDPPrtDriversTest() : PrintsvcTest(DriverWorld()) {
    desk_ = PrinterByName(accessor_, u"Desk");
    remote_ = PrinterByName(accessor_, u"Remote");
    Text16 broker(u"B1");
    CvDPFullName full{0, broker.chars.data(), nullptr};
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and cannot be
    // used in a constructor.
    EXPECT_EQ(CvDPResCreateRefBasedOnFQN(accessor_, &full, &res_), 0);
    // The folders have to exist first, since opening an ofstream does not create them. Each
    // temporary stream closes at the end of its statement, so the files are complete before a test
    // reads them.
    fs::create_directories(scoped_.Sandbox() / "FS1/SYS/RES");
    std::ofstream(scoped_.Sandbox() / "FS1/SYS/RES/laser.inf") << "DriverName=Acme Laser\n";
    std::ofstream(scoped_.Sandbox() / "escape.inf") << "outside the volume\n";
  }
  // Runs before the base destructor, while the accessor is still there to release the refs
  // through.
  ~CvDPPrtDriversTest() override {
    CvDPResReleaseRef(accessor_, &res_);
    CvDPPrtReleaseRef(accessor_, &desk_);
    CvDPPrtReleaseRef(accessor_, &remote_);
  }

  // Works for both read calls, which share one signature. The size is in bytes, so the default 128
  // is the whole buffer of 64 characters. A failed call gives "(failed)", which matches no
  // expected name, and narrowing character by character is enough for the ASCII names used here.
  std::string Name(decltype(&CvDPPrtGetDriverName) get, CvDPRef_T printer, uint32_t size = 128) {
    char16_t buffer[64] = {};
    if (get(accessor_, printer, buffer, size) != 0) return "(failed)";
    std::string out;
    for (char16_t* c = buffer; *c != 0; ++c) out += static_cast<char>(*c);
    return out;
  }
  // Installs and, on success, frees the name; returns the status and the name.
  CvDPStatus Install(Chosen& c, std::string* name = nullptr, CvDPRef_T printer = nullptr) {
    // Starts as null so that a failed call that sets nothing is not mistaken for a returned name.
    // The text is copied into the caller's string before it is freed.
    char* out = nullptr;
    const CvDPStatus s = CvDPPrtDownloadAndAddDriver(accessor_, nullptr, printer ? printer : desk_, res_,
                                                     &c.record, 30, &out);
    if (out != nullptr && name != nullptr) *name = out;
    CvDPLibFree(accessor_, out);
    return s;
  }
  // Desk's one registration: the workstation's record of its driver.
  vesk::InstalledPrinter& Desk() { return scoped_.World().workstation.printers.at(0); }
  // Where a platform 7 driver's file is expected after an install, in the sandbox's copy of the
  // workstation.
  fs::path Installed(const char* file) { return scoped_.Sandbox() / "WORKSTATION/DRIVERS/7" / file; }

  CvDPRef_T desk_ = nullptr;
  // Not installed, so it has no registration to read a driver from or set one on; calls that need
  // one answer kCvDPErrNoSuchObject.
  CvDPRef_T remote_ = nullptr;
  CvDPRef_T res_ = nullptr;
};

TEST_F(CvDPPrtDriversTest, NamesAreReadIntoBoundedBuffers) {
  EXPECT_EQ(Name(CvDPPrtGetDriverName, desk_), "Old");
  EXPECT_EQ(Name(CvDPPrtGetDriverKeyName, desk_), "Old (v1)");
  // "Old (v1)" and its terminator need 18 bytes: 17 is too small and leaves the buffer.
  char16_t buffer[16] = {u'#'};
  EXPECT_EQ(CvDPPrtGetDriverKeyName(accessor_, desk_, buffer, 17), static_cast<CvDPStatus>(kCvDPErrBufferTooSmall));
  // The marker is still there, so the refused call did not write a cut name.
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(Name(CvDPPrtGetDriverKeyName, desk_, 18), "Old (v1)");
  EXPECT_EQ(CvDPPrtGetDriverName(accessor_, remote_, buffer, 64), static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
}

TEST_F(CvDPPrtDriversTest, InstallingCopiesTheFileAndSettingTakesItsKeyName) {
  Chosen laser(u"Acme Laser", 7, u"laser.inf");
  std::string name;
  ASSERT_EQ(Install(laser, &name), 0);
  EXPECT_EQ(name, "Acme Laser");
  // Reading the first line back shows that the content was copied, not just that a file of that
  // name was made.
  std::ifstream copied(Installed("laser.inf"));
  std::string line;
  std::getline(copied, line);
  EXPECT_EQ(line, "DriverName=Acme Laser");
  ASSERT_EQ(scoped_.World().workstation.drivers.size(), 1u);
  EXPECT_EQ(scoped_.World().workstation.drivers[0].keyName, "Acme Laser (v2)");
  EXPECT_EQ(scoped_.World().workstation.drivers[0].files.at(0), "WORKSTATION/DRIVERS/7/laser.inf");
  EXPECT_EQ(Desk().driver, "Old");  // installing sets nothing

  // The lower-case spelling finds the installed "Acme Laser", and the key name comes from that
  // driver's record, not from the text passed in.
  ASSERT_EQ(CvDPPrtSetDriver(accessor_, desk_, "acme laser"), 0);
  EXPECT_EQ(Desk().driverKeyName, "Acme Laser (v2)");
  // A driver the system has of its own is its own key.
  ASSERT_EQ(CvDPPrtSetDriver(accessor_, desk_, "Generic"), 0);
  EXPECT_EQ(Name(CvDPPrtGetDriverKeyName, desk_), "Generic");

  // Installed again: one record; a driver without a file copies nothing; a name longer than
  // a driver name may be is cut.
  ASSERT_EQ(Install(laser), 0);
  Chosen plain(u"Acme Plain", 0, u"");
  ASSERT_EQ(Install(plain, &name), 0);
  Chosen longer(std::u16string(70, u'L'), 7, u"");
  ASSERT_EQ(Install(longer, &name), 0);
  EXPECT_EQ(name, std::string(63, 'L'));
  // Acme Laser, Acme Plain and the name of L's make three; the second install of Acme Laser added
  // none.
  EXPECT_EQ(scoped_.World().workstation.drivers.size(), 3u);

  // Status 1 is still a success: the driver is installed, a restart is needed, and the name is
  // handed back. The string held the L's before, so "Acme Plain" has to come from this call.
  scoped_.World().workstation.driverInstallNeedsRestart = true;
  EXPECT_EQ(Install(plain, &name), 1);
  EXPECT_EQ(name, "Acme Plain");
}

TEST_F(CvDPPrtDriversTest, AFailedInstallOrSetLeavesEverythingAsItWas) {
  struct Case {
    const char* what;
    std::u16string name, file;
    uint32_t platform;
    // The error word expected; the install calls return it as their status.
    uint32_t word;
  } cases[] = {
      {"not on the service", u"Acme Other", u"", 7, kCvDPErrNoSuchObject},
      {"another platform's", u"Acme Laser", u"laser.inf", 2, kCvDPErrNoSuchObject},
      {"its file is missing", u"Acme Gone", u"gone.inf", 7, kCvDPErrResFileMissing},
      {"its file lies outside the volume", u"Acme Escape", u"escape.inf", 7, kCvDPErrResUploadFailed},
  };
  for (Case& c : cases) {
    // For the case with platform 2 the text stays "7" and just the listed number becomes 2, so the
    // name and file are right and the platform alone makes the lookup fail.
    Chosen chosen(c.name, c.platform == 2 ? 7 : c.platform, c.file, c.platform);
    EXPECT_EQ(Install(chosen), static_cast<CvDPStatus>(c.word)) << c.what;
  }
  Chosen laser(u"Acme Laser", 7, u"laser.inf");
  // The driver itself could be installed here; the call fails because Remote has no registration.
  EXPECT_EQ(Install(laser, nullptr, remote_), static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  EXPECT_TRUE(scoped_.World().workstation.drivers.empty());
  EXPECT_FALSE(fs::exists(Installed("escape.inf")));
  EXPECT_FALSE(fs::exists(Installed("laser.inf")));

  // The copy itself fails, then the world cannot be saved: nothing stays behind.
  TheFaults().FailNext("CvCopyFileFromServer", 34829, 0);
  // The copy's own code, 34829, is not passed on; the install reports it as
  // kCvDPErrResUploadFailed.
  EXPECT_EQ(Install(laser), static_cast<CvDPStatus>(kCvDPErrResUploadFailed));
  const fs::path blocker = scoped_.Sandbox() / "blocker";
  std::ofstream(blocker) << "a file where the state file's folder should be";
  vesk::SetStatePath(blocker / "world.json");  // every save fails
  // The injected fault is used up, so this install gets as far as saving. The checks after it show
  // that both the copied file and the new record are gone again.
  EXPECT_EQ(Install(laser), static_cast<CvDPStatus>(kCvDPErrNoConnection));
  EXPECT_FALSE(fs::exists(Installed("laser.inf")));
  EXPECT_TRUE(scoped_.World().workstation.drivers.empty());
  EXPECT_EQ(CvDPPrtSetDriver(accessor_, desk_, "Generic"), static_cast<CvDPStatus>(kCvDPErrNoConnection));
  // The blocked path is dropped here, so the refusals below come from the arguments and not from a
  // failed save.
  vesk::SetStatePath({});
  EXPECT_EQ(Desk().driver, "Old");
  EXPECT_EQ(Desk().driverKeyName, "Old (v1)");

  // One character more than the 63 a driver name may have. Installing cuts such a name, but
  // setting refuses it.
  const std::string tooLong(64, 'x');
  for (const char* bad : {static_cast<const char*>(nullptr), "", tooLong.c_str()}) {
    EXPECT_EQ(CvDPPrtSetDriver(accessor_, desk_, bad), static_cast<CvDPStatus>(kCvDPErrBadArgument));
  }
  EXPECT_EQ(CvDPPrtSetDriver(accessor_, remote_, "Generic"), static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
}

TEST_F(CvDPPrtDriversTest, TheResourceServiceIsFoundThroughTheRegistry) {
  CvDPRef_T sap = nullptr;
  // Starts from a printer instead of a broker name. Remote need not be installed for this; it
  // needs a broker whose registry can be asked.
  ASSERT_EQ(CvDPResCreateRefBasedOnSrsSAP(accessor_, remote_, &sap), 0);
  Chosen plain(u"Acme Plain", 0, u"");
  char* name = nullptr;
  EXPECT_EQ(CvDPPrtDownloadAndAddDriver(accessor_, nullptr, desk_, sap, &plain.record, 30, &name), 0);
  CvDPLibFree(accessor_, name);
  EXPECT_EQ(CvDPResReleaseRef(accessor_, &sap), 0);

  scoped_.World().brokers[0].registry.enabled = false;
  EXPECT_EQ(CvDPResCreateRefBasedOnSrsSAP(accessor_, remote_, &sap), static_cast<CvDPStatus>(kCvDPErrNoConnection));
  // The registry is still disabled, yet the answer changes from kCvDPErrNoConnection to
  // kCvDPErrNoSuchObject, so a printer without a broker is turned away before a registry is tried.
  scoped_.World().printers[1].broker.clear();
  EXPECT_EQ(CvDPResCreateRefBasedOnSrsSAP(accessor_, remote_, &sap), static_cast<CvDPStatus>(kCvDPErrNoSuchObject));
  EXPECT_EQ(sap, nullptr);
}

TEST_F(CvDPPrtDriversTest, EachRegistrationKeepsTheDriverItWasInstalledOrSetTo) {
  // Desk installed a second time with another driver, then set to a third: both read calls
  // give what was set, and the first registration keeps its own.
  Text16 second(u"Desk upstairs");
  CvDPRef_T upstairs = nullptr;
  // Both registrations stand for the same printer, so a driver kept per printer instead of per
  // registration would fail the checks below.
  ASSERT_EQ(CvDPPrtAddInstalledPrinter2(accessor_, desk_, "Acme Plain", nullptr, &second.record, &upstairs, 0), 0);
  EXPECT_EQ(Name(CvDPPrtGetDriverName, upstairs), "Acme Plain");
  ASSERT_EQ(CvDPPrtSetDriver(accessor_, upstairs, "Generic"), 0);
  EXPECT_EQ(Name(CvDPPrtGetDriverName, upstairs), "Generic");
  EXPECT_EQ(Name(CvDPPrtGetDriverKeyName, upstairs), "Generic");
  EXPECT_EQ(Name(CvDPPrtGetDriverName, desk_), "Old");
  EXPECT_EQ(Name(CvDPPrtGetDriverKeyName, desk_), "Old (v1)");
  // What the next run reads back from the saved world.
  const vesk::World saved = vesk::ParseWorld(vesk::WorldToText(scoped_.World()), "saved");
  ASSERT_EQ(saved.workstation.printers.size(), 2u);
  EXPECT_EQ(saved.workstation.printers[1].name, "Desk upstairs");
  EXPECT_EQ(saved.workstation.printers[1].driver, "Generic");
  EXPECT_EQ(saved.workstation.printers[0].driverKeyName, "Old (v1)");
  CvDPPrtReleaseRef(accessor_, &upstairs);
}

TEST(WorldDriverRecordTest, AnOlderFilesAgentDriverMovesIntoTheRegistry) {
  // Two entries of one agent, an agent installed under its own name only, one not installed.
  const vesk::World world = vesk::ParseWorld(R"json({
    "workstation": {"printers": [{"name": "A1", "printer": "A", "driver": "Stale"},
                                 {"name": "A2", "printer": "A"}]},
    "printers": [
      {"name": "A", "installedOnWorkstation": true, "driverName": "Jet", "driverKeyName": "Jet (v2)"},
      {"name": "B", "installedOnWorkstation": true, "driverName": "Mono"},
      {"name": "C", "driverName": "Lost"}]})json", "old");
  std::vector<std::string> got;
  for (const vesk::InstalledPrinter& e : world.workstation.printers) {
    got.push_back(e.name + "|" + e.printer + "|" + e.port + "|" + e.driver + "|" + e.driverKeyName);
  }
  // A1 and A2 both take the agent's driver, which replaces even A1's "Stale", and their empty
  // ports stay empty. B had no entry, so it gets one with the port VESK:B and no key name. C is
  // not installed and adds nothing.
  EXPECT_EQ(got, (std::vector<std::string>{"A1|A||Jet|Jet (v2)", "A2|A||Jet|Jet (v2)", "B|B|VESK:B|Mono|"}));
  const std::string text = vesk::WorldToText(world);
  EXPECT_EQ(text.find("\"driverName\""), std::string::npos);
  // Writing and reading once more gives an equal world, so the move does not add entries a second
  // time.
  EXPECT_EQ(vesk::ParseWorld(text, "again"), world);
}

}  // namespace
}  // namespace vesk::test
