// vesk-printers setup, failing at each of the client calls and allocations of one run in
// turn. The shipped world has no printer whose driver library exists here, so the world is
// built for it: Laser's driver is the test driver beside this program (TESTDRV90.DRV, the
// extended device-mode entry), and its device id is one the sample maker's extension
// serves, so that the window the command runs in attaches that extension to Laser's row
// (its menu command and configuration procedure) from an extension folder on PATH.
//
// What the command itself makes is the saved state and its call of the driver's entry;
// what the driver then does with its own settings is the driver's, outside what the host
// can take back or report. So a run is seen as the saved state and the driver's record of
// its calls: a run that reports success left the state as the clean run did (the set-up
// changes nothing the host keeps) and called the driver once, with Laser's registered name
// and port; one that reports a failure saved nothing and never called it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminWrite.h"
#include "support/PrintersRun.h"
#include "support/WorldBuilder.h"
#include "win/DynamicLibrary.h"
#include "world/WorldFile.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using Words = std::vector<std::string>;

constexpr const char* kDeviceIdEntry = "1.3.6.1.4.1.32473.1.2.3.2.35";

// The driver, held open by the test so that its record of calls outlives each run's own
// load and free of it; a run is judged by what it adds to the record.
HMODULE& HeldDriver() {
  static HMODULE driver = nullptr;
  return driver;
}

std::string DriverCalls() {
  using Calls = const char* (*)();
  auto calls = reinterpret_cast<Calls>(GetProcAddress(HeldDriver(), "TestDriverCalls"));
  return calls != nullptr ? calls() : "(the driver's record cannot be read)";
}

// The command line on the built world, seen with the driver's calls made since it was set up.
// Every run says what became of it: success in one line on standard output, a failure with
// exit status 1 and its reason on standard error.
class SetupWrite : public AdminWrite {
 public:
  SetupWrite(Words words, fs::path world)
      : AdminWrite(std::move(words), std::move(world), [](const Words& args) { return Reported(args); }),
        callsBefore_(DriverCalls().size()) {}
  std::string Observe() override {
    return AdminWrite::Observe() + "\n--- driver calls\n" + DriverCalls().substr(callsBefore_);
  }

 private:
  static int Reported(const Words& args) {
    const AdminRun run = RunPrintersLine(args);
    if (run.status == 0) {
      EXPECT_EQ(run.out, "Ran the driver set-up of Laser\n");
    } else {
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(run.err.starts_with("vesk-printers: ") && run.err.size() > 20) << run.err;
    }
    return run.status;
  }

  size_t callsBefore_;
};

class SetupWriteMatrixTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("vesk-matrix-setup-" + std::to_string(::getpid())));
    fs::remove_all(*dir_);
    fs::create_directories(*dir_);
    WorldBuilder b;
    b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
        .Broker("BRK", "Sales").Manager("PSM", "Sales");
    b.Printer("Desk").InstalledOnWorkstation().WithDriver("NODRIVER", "None");
    b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation().State("idle")
        .WithDriver("TESTDRV90", "Test driver")
        .Attribute(kDeviceIdEntry, OctetValue(56, {'S', 'A', 'M', 'P', 'L', 'E', '-', '1'}));
    b.Raw().workstation.defaultPrinter = "Desk";
    SaveWorld(b.Build(), World());

    const fs::path extensions = *dir_ / "extensions";
    fs::create_directories(extensions);
    fs::permissions(extensions, fs::perms(0755));
    fs::copy_file(VESK_SAMPLE_EXTENSION, extensions / "sample.pc2");
    const char* path = std::getenv("PATH");
    savedPath_ = new std::string(path != nullptr ? path : "");
    ::setenv("PATH", extensions.c_str(), 1);

    HeldDriver() = LoadLibrary("TESTDRV90.DRV");
  }
  static void TearDownTestSuite() {
    if (HeldDriver() != nullptr) FreeLibrary(HeldDriver());
    HeldDriver() = nullptr;
    ::setenv("PATH", savedPath_->c_str(), 1);
    fs::remove_all(*dir_);
    delete savedPath_;
    delete dir_;
  }
  void SetUp() override { ASSERT_NE(HeldDriver(), nullptr) << LoadLibraryError(); }

  static fs::path World() { return *dir_ / "world.json"; }

  static fs::path* dir_;
  static std::string* savedPath_;
};

fs::path* SetupWriteMatrixTest::dir_ = nullptr;
std::string* SetupWriteMatrixTest::savedPath_ = nullptr;

TEST_F(SetupWriteMatrixTest, TheCleanRunCallsTheDriverOnceAndTheExtensionServesTheRow) {
  const fs::path state = *dir_ / "clean-state.json";
  const size_t callsBefore = DriverCalls().size();
  const AdminRun run = RunPrintersLine({"--world=" + World().string(), "--state=" + state.string(), "setup", "Laser"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Ran the driver set-up of Laser\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(DriverCalls().substr(callsBefore),
            "90 window=set driver=set device=Laser port=VESK:Laser look=3d out=null in=null profile=null mode=7\n");
  // The set-up changes nothing the host keeps, so nothing is saved.
  EXPECT_FALSE(fs::exists(state));
  const AdminRun listed = RunPrintersLine({"--world=" + World().string(), "--state=" + state.string()});
  EXPECT_NE(listed.out.find("Laser  Sample Status"), std::string::npos) << listed.out << listed.err;
}

// The positions that decide the command, whatever the matrix's sampling skips: the driver
// cannot be read or its library cannot be loaded. Each is reported with its reason, and the
// driver is not called.
TEST_F(SetupWriteMatrixTest, ADriverThatCannotBeReadOrLoadedIsReportedAndNotCalled) {
  const fs::path state = *dir_ / "refused-state.json";
  const Words line{"--world=" + World().string(), "--state=" + state.string(), "setup", "Laser"};
  TheCallLog().Clear();
  ASSERT_EQ(RunPrintersLine(line).status, 0);
  // The driver's is the last library the run loads, after the extensions.
  const int loads = static_cast<int>(TheCallLog().Count("LoadLibrary"));
  ASSERT_GE(loads, 1);
  struct Case {
    const char* call;
    int skip;
    const char* says;
  };
  for (const Case& c : {Case{"CvDPPrtGetDriverName", 0, "reading the driver of Laser failed"},
                        Case{"CvDPPrtGetPort", 0, "reading the driver of Laser failed"},
                        Case{"CvDPPrtGetRegName", 0, "reading the driver of Laser failed"},
                        Case{"LoadLibrary", loads - 1, "the driver of Laser offers no set-up here"}}) {
    SCOPED_TRACE(c.call);
    const size_t callsBefore = DriverCalls().size();
    TheFaults().FailLater(c.call, c.skip, 77, 0x30001);
    const AdminRun run = RunPrintersLine(line);
    TheFaults().Clear();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(DriverCalls().size(), callsBefore);
    EXPECT_FALSE(fs::exists(state));
  }
}

TEST_F(SetupWriteMatrixTest, EveryPositionHolds) {
  const Words words{"setup", "Laser"};
  const fs::path world = World();
  WriteScenario scenario = HostScenario("vesk-printers", words, {}, {}, world);
  scenario.start = [words, world] { return std::make_unique<SetupWrite>(words, world); };
  // Each run loads the world, attaches the extension and loads the driver: the suite
  // samples every eighth position (VESK_MATRIX_FULL=1 tries them all).
  scenario.stride = 8;
  RunFaultMatrix(scenario);
}

}  // namespace
}  // namespace vesk::test
