/*
 * Drives the module's start-up and shutdown through its library entry point or directly, and
 * checks what each leaves in the module state, the administration library and the sockets library.
 * Inputs come from a language folder, the process-wide settings and injected faults, while message
 * boxes are captured instead of shown. Because all of that is shared by the whole process, each
 * test starts from the fixture's set-up and its tear-down puts the shared parts back, shutting the
 * module down first.
 */
#include "module/ModuleStartUp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "admin/CvAdmin.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "owl/Window.h"
#include "win/Broadcast.h"
#include "runtime/FaultInjector.h"
#include "win/MessageBox.h"
#include "win/Settings.h"
#include "win/Sockets.h"

namespace fs = std::filesystem;
using vesk::win::Settings;

namespace {

class ModuleStartUpTest : public testing::Test {
 protected:
  void SetUp() override {
    // Answers every message box with OK and records it, so a refused load can't block the run and
    // tests can compare its text. The lambda captures this, which is why TearDown must put the
    // previous responder back before the fixture is gone.
    previous_ = SetMessageBoxResponder([this](const MessageBoxCall& call) {
      boxes_.push_back(call);
      return IDOK;
    });
    CvASetNLSRoot(VESK_TEST_NLS_ROOT);
    CvASetNLSLanguage(nullptr);
  }
  void TearDown() override {
    // Runs even after a test that already detached or was refused the load, so a detach of a
    // stopped module has to be harmless.
    VeskLibMain(nullptr, DLL_PROCESS_DETACH);
    CvASetNLSRoot(nullptr);
    CvASetNLSLanguage(nullptr);
    SetMessageBoxResponder(std::move(previous_));
    vesk::TheFaults().Clear();
    Settings::The().LoadDefault();
    // scratch_ is empty unless the test called ScratchLanguage; the check keeps remove_all away
    // from an empty path.
    if (!scratch_.empty()) fs::remove_all(scratch_);
    // Applies to every test here: a socket opened by the transport probe and left open fails
    // whichever test ran it.
    EXPECT_EQ(winsock::OpenSocketCount(), 0);
  }

  // A language folder of its own under a scratch root, holding what the test puts there.
  std::string ScratchLanguage(const char* language) {
    // The process id keeps test processes running side by side out of each other's folders.
    scratch_ = testing::TempDir() + "vesk-nls-" + std::to_string(::getpid());
    fs::create_directories(fs::path(scratch_) / language);
    CvASetNLSRoot(scratch_.c_str());
    CvASetNLSLanguage(language);
    return (fs::path(scratch_) / language).string();
  }

  // Needs a started module: VeskResourceModule() is null after shutdown, and this dereferences it.
  static std::string Text(uint32_t id) { return VeskResourceModule()->LoadString(id); }

  MessageBoxResponder previous_;
  std::vector<MessageBoxCall> boxes_;
  std::string scratch_;
};

}  // namespace

TEST_F(ModuleStartUpTest, StartUpFillsTheModuleStateAndShutdownReleasesIt) {
  // Set before the attach and different from the attach argument, so the checks below can tell the
  // two handles apart: 0x99 must end up in hookInstance and 0x42 in ownInstance.
  SetHInstance(reinterpret_cast<HINSTANCE>(0x99));
  ASSERT_EQ(VeskLibMain(reinterpret_cast<HINSTANCE>(0x42), DLL_PROCESS_ATTACH), 1);
  EXPECT_TRUE(boxes_.empty());
  // A reference to the live state, not a copy; the checks after the detach rely on seeing it
  // change.
  const ModuleState& state = TheModuleState();
  EXPECT_EQ(state.ownInstance, reinterpret_cast<HINSTANCE>(0x42));
  EXPECT_EQ(state.hookInstance, reinterpret_cast<HINSTANCE>(0x99));
  ASSERT_NE(VeskResourceModule(), nullptr);
  EXPECT_TRUE(VeskResourceModule()->IsLoaded());

  std::string english = std::string(VESK_TEST_NLS_ROOT) + "/english";
  EXPECT_EQ(std::string(state.nlsDirectory), english);
  EXPECT_EQ(std::string(VeskHelpFile(1)), english + "/VESKAW16.HLP>CvC32");
  EXPECT_EQ(std::string(VeskHelpFile(2)), english + "/VESKUW16.HLP>CvC32");
  // Types 1 and 2 have files of their own; 0, 3 and 7 stand for the other values, which share one
  // file.
  for (int type : {0, 3, 7}) EXPECT_EQ(std::string(VeskHelpFile(type)), english + "/DPMIGW3x.HLP>CvC32");

  ASSERT_EQ(CvAGetClassCount(), 3);
  const char* classes[] = {"Vesk Printer", "Vesk Broker", "Vesk Manager"};
  HBITMAP reals[] = {state.realPrinterBitmap, state.realBrokerBitmap, state.realVesmBitmap};
  // The two arrays above are matched by index to the order of registration. Only the real bitmap
  // differs per class; the alias and read-only bitmaps are the printer's for all three.
  for (int i = 0; i < 3; ++i) {
    CvAClassData data{};
    ASSERT_EQ(CvAGetClassDataAt(i, &data), 0);
    EXPECT_STREQ(data.className, classes[i]);
    EXPECT_STREQ(data.className2, classes[i]);
    EXPECT_NE(reals[i], nullptr);
    EXPECT_EQ(data.real, reals[i]);
    EXPECT_EQ(data.alias, state.aliasPrinterBitmap);
    EXPECT_EQ(data.readOnly, state.roPrinterBitmap);
  }

  EXPECT_EQ(VeskLibMain(nullptr, DLL_THREAD_ATTACH), 1);  // other reasons change nothing
  EXPECT_TRUE(state.started);
  EXPECT_EQ(VeskLibMain(nullptr, DLL_PROCESS_DETACH), 1);
  EXPECT_FALSE(state.started);
  EXPECT_EQ(VeskResourceModule(), nullptr);
  EXPECT_EQ(state.realPrinterBitmap, nullptr);
  EXPECT_EQ(state.aliasPrinterBitmap, nullptr);
  EXPECT_STREQ(VeskHelpFile(1), "");
  EXPECT_EQ(CvAGetClassCount(), 0);  // the administration library was stopped
}

namespace {

// A top-level window that remembers the settings-changed sections it is told about.
class SettingsListener : public TWindow {
 public:
  SettingsListener() : TWindow(nullptr, "listener") {}
  std::vector<std::string> sections;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Copies the text out of lParam at once, so the record doesn't depend on how long the sender
    // keeps its buffer.
    if (message == WM_SETTINGCHANGE) sections.emplace_back(reinterpret_cast<const char*>(lParam));
    return TWindow::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

TEST_F(ModuleStartUpTest, SettingsBroadcastReachesTopLevelWindowsWhileStarted) {
  SettingsListener listener;
  ASSERT_TRUE(listener.Create());
  ASSERT_EQ(VeskModuleStartUp(nullptr), 1);
  BroadcastSettingsChange("windows");
  VeskModuleShutDown();
  BroadcastSettingsChange("intl");  // recorded, but no window library to deliver it
  EXPECT_EQ(listener.sections, std::vector<std::string>{"windows"});
  listener.Destroy();
}

TEST_F(ModuleStartUpTest, ComposedTransportTexts) {
  ASSERT_EQ(VeskModuleStartUp(nullptr), 1);
  // Expected texts are built from the same resources, so the test holds no wording. The argument
  // is a set of bits: 1 is the first text, 2 the second, 4 the third. So 6 = 2 + 4 gives the
  // second, the joining text and the third.
  const std::string ipx = Text(4680), ip = Text(4681), third = Text(4682), join = Text(4684);
  EXPECT_EQ(std::string(VeskTransportText(0)), Text(4683));
  EXPECT_EQ(std::string(VeskTransportText(1)), ipx);
  EXPECT_EQ(std::string(VeskTransportText(3)), ipx + join + ip);
  EXPECT_EQ(std::string(VeskTransportText(6)), ip + join + third);
  EXPECT_EQ(std::string(VeskTransportText(7)), ipx + join + ip + join + third);
  // 8 lies just past the highest combination, 7. It must give an empty string, not be cut down to
  // its low bits, which would give the text for 0.
  EXPECT_STREQ(VeskTransportText(8), "");
  EXPECT_STREQ(VeskTransportText(-1), "");
}

TEST_F(ModuleStartUpTest, TransportFlagsAndOperatingSystemCodes) {
  struct Case {
    const char* version;
    const char* ipx;
    const char* failingSocket;  // fault injected into this socket family, or null
    uint32_t flags;
    int32_t os;
  } cases[] = {
      {"nt4", "unusable", nullptr, kTransportIp, kOsWindowsNt4},
      {"2000", "usable", nullptr, kTransportIp | kTransportIpx, kOsWindows2000},
      {"95", "usable", "socket.inet", kTransportIpx, kOsWindows9x},
      {"98", "unusable", "socket.inet", 0, kOsWindows9x},
      {"nt3", "usable", "socket.ipx", kTransportIp, kOsWindowsNt4},
      {"xp", "unusable", nullptr, kTransportIp, kOsWindows2000},  // NT 5.1 is still 5
      {"vista", "unusable", nullptr, kTransportIp, kOsUnknown},
      {"win32s", "unusable", nullptr, kTransportIp, kOsUnknown},
      {"unheard-of", "unusable", nullptr, kTransportIp, kOsUnknown},
  };
  for (const Case& c : cases) {
    Settings::The().Set("system", "version", c.version);
    Settings::The().Set("system", "ipx", c.ipx);
    // A transport needs its socket to open, and IPX also needs its setting. Row "nt3" has IPX
    // usable but its socket failing, so only the IP flag remains; row "98" loses both and expects
    // 0.
    if (c.failingSocket) vesk::TheFaults().FailAlways(c.failingSocket, 0, 0);
    ASSERT_EQ(VeskModuleStartUp(nullptr), 1) << c.version;  // runs shutdown first
    EXPECT_EQ(TheModuleState().transportFlags, c.flags) << c.version;
    EXPECT_EQ(TheModuleState().osCode, c.os) << c.version;
    // FailAlways stays armed until cleared and would otherwise spoil the next row.
    vesk::TheFaults().Clear();
  }
  // The probe started the sockets library itself and cleaned it up again.
  EXPECT_EQ(winsock::socket(winsock::kAfInet, winsock::kSockStream, 0), winsock::kInvalidSocket);
  // The error code matters: an invalid socket alone could have another cause, but this one says
  // the library is not running.
  EXPECT_EQ(winsock::WSAGetLastError(), winsock::kWsaNotInitialised);

  // A sockets library the host started stays started.
  winsock::WSADATA data;
  ASSERT_EQ(winsock::WSAStartup(winsock::MakeWord(2, 2), &data), 0);
  ASSERT_EQ(VeskModuleStartUp(nullptr), 1);
  EXPECT_EQ(TheModuleState().transportFlags & kTransportIp, kTransportIp);
  winsock::SOCKET s = winsock::socket(winsock::kAfInet, winsock::kSockStream, 0);
  EXPECT_NE(s, winsock::kInvalidSocket);
  winsock::closesocket(s);
  // Succeeds only if the host's own start is still counted, so the probe's clean-up must not have
  // used it up.
  EXPECT_EQ(winsock::WSACleanup(), 0);
}

TEST_F(ModuleStartUpTest, MissingOrBrokenResourceModuleRefusesTheLoad) {
  CvASetNLSLanguage("nosuchlanguage");
  EXPECT_EQ(VeskLibMain(nullptr, DLL_PROCESS_ATTACH), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Could Not load resources.");
  EXPECT_EQ(boxes_[0].caption, "Corvane Distributed Print Services");
  EXPECT_EQ(boxes_[0].owner, nullptr);
  EXPECT_FALSE(TheModuleState().started);
  EXPECT_EQ(VeskResourceModule(), nullptr);

  // A file of that name that is no resource module is refused the same way.
  std::string folder = ScratchLanguage("broken");
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the load tries it.
  std::ofstream(folder + "/DPRWIN32.DLL") << "not a library";
  EXPECT_EQ(VeskLibMain(nullptr, DLL_PROCESS_ATTACH), 0);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[1].text, "Could Not load resources.");

  // A refused load undid its own start-up of the administration library.
  EXPECT_EQ(CvAGetClassCount(), 0);
  // A count of 0 could also mean a running library with no classes; the refused add shows that it
  // is stopped.
  EXPECT_EQ(CvAAddClassData("X", nullptr, reinterpret_cast<HBITMAP>(1), nullptr, nullptr), -1);
}

TEST_F(ModuleStartUpTest, OutOfMemoryRefusesTheLoad) {
  // Fails one allocation only, the first GlobalAlloc after this point.
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  EXPECT_EQ(VeskLibMain(nullptr, DLL_PROCESS_ATTACH), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "Out of memory.");
  EXPECT_EQ(boxes_[0].caption, "Error");
  EXPECT_EQ(boxes_[0].flags, MB_OK);
  EXPECT_FALSE(TheModuleState().started);
}

TEST_F(ModuleStartUpTest, MissingHelpFilesStayEmptyAndTheLoadGoesOn) {
  std::string folder = ScratchLanguage("bare");
  // Links the real resource module into the otherwise bare folder, so the load gets past the
  // resources and meets the missing help files.
  fs::create_symlink(fs::path(VESK_TEST_NLS_ROOT) / "english" / "DPRWIN32.DLL",
                     fs::path(folder) / "DPRWIN32.DLL");
  std::ofstream(folder + "/VESKUW16.HLP") << "[1] user\n";
  ASSERT_EQ(VeskLibMain(nullptr, DLL_PROCESS_ATTACH), 1);
  EXPECT_STREQ(VeskHelpFile(1), "");
  EXPECT_STREQ(TheModuleState().nlsDirectory, "");  // it comes from the administrator file
  EXPECT_EQ(std::string(VeskHelpFile(2)), folder + "/VESKUW16.HLP>CvC32");
  EXPECT_STREQ(VeskHelpFile(3), "");
  EXPECT_TRUE(boxes_.empty());
}
