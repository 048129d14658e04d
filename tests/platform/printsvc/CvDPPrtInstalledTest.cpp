// Installing printers on the workstation under names of their own, removing them, the
// default printer and ports, and that a change the world file cannot keep is taken back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPrtInstalled.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// Laser (installed under its own name, the default), Draft (installed), Color (not
// installed, two stored configurations).
vesk::World InstallWorld() {
  // The printers are added in the order the installed list later shows them, and the calls chained
  // after Printer describe that printer.
  WorldBuilder b;
  b.Tree("ACME").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales").Manager("PSM1", "Sales");
  b.Printer("Laser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  b.Printer("Draft").InstalledOnWorkstation();
  b.Printer("Color").WithDirectoryObject("Sales").JobConfig("Draft copies").JobConfig("Photo");
  vesk::World w = b.Build();
  // The default is kept as a registered name, not as a ref, so it has to match the name Laser is
  // installed under.
  w.workstation.defaultPrinter = "Laser";
  return w;
}

// Null gives an empty string. Each character is cut to a char, which is enough for the ASCII names
// here.
std::string Narrow(const char16_t* s) {
  std::string out;
  for (; s && *s; ++s) out.push_back(static_cast<char>(*s));
  return out;
}

// Holds a ref to Color, the printer to be installed, and the refs gathered by a test, which the
// destructor releases while the accessor still exists.
class PrtInstalledTest : public PrintsvcTest {
 protected:
  PrtInstalledTest() : PrintsvcTest(InstallWorld()) { color_ = PrinterByName(accessor_, u"Color"); }
  ~PrtInstalledTest() override {
    CvDPPrtReleaseRef(accessor_, &color_);
    for (CvDPRef_T& r : refs_) CvDPPrtReleaseRef(accessor_, &r);
  }
  vesk::World& W() { return scoped_.World(); }

  // Installs Color as `name` with configuration `config` (none when empty).
  CvDPStatus Install(const std::u16string& name, const std::u16string& config = {}) {
    Text16 n(name);
    Text16 c(config);
    CvDPRef_T added = nullptr;
    // A null configuration pointer, not an empty text, is what says that none is wanted.
    CvDPStatus s = CvDPPrtAddInstalledPrinter2(accessor_, color_, "VESKDRV",
                                               config.empty() ? nullptr : &c.record, &n.record,
                                               &added, 0);
    // A ref is kept whenever one was handed out, so after a successful install refs_.back() is the
    // new registration.
    if (added != nullptr) refs_.push_back(added);
    return s;
  }
  // The caller owns the ref: it either goes into refs_ or is used up by a successful removal.
  CvDPRef_T ByRegName(const std::u16string& name) {
    Text16 n(name);
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnRegName(accessor_, &n.record, &ref), 0);
    return ref;
  }
  // The installed list as "name=port" with "*" after the default.
  std::vector<std::string> Listed() {
    std::vector<std::string> out;
    // The lambda captures nothing, so it converts to the plain callback pointer; the vector
    // travels through the context argument instead.
    auto add = [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
      // The closing call has index equal to count and brings no item to read.
      if (index == count) return 0;
      auto* i = static_cast<CvDPPrtInstalledListItem2*>(item);
      static_cast<std::vector<std::string>*>(context)->push_back(
          Narrow(i->registeredName.text) + (i->isDefault ? "*" : "") + "=" + Narrow(i->port.text));
      return 0;
    };
    EXPECT_EQ(CvDPPrtListInstalledPrinters2(accessor_, add, &out), 0);
    return out;
  }
  void BlockSaving() {
    std::ofstream(scoped_.Sandbox() / "blocker") << "x";
    SetStatePath(scoped_.Sandbox() / "blocker" / "world.json");
  }

  CvDPRef_T color_ = nullptr;
  std::vector<CvDPRef_T> refs_;
};

TEST_F(PrtInstalledTest, AnInstallIsListedUnderItsNameAndPortAndReadBackFromTheFile) {
  // Set before the install, so that the change is written to a file the end of the test can load.
  SetStatePath(scoped_.Sandbox() / "world.json");
  ASSERT_EQ(Install(u"\\\\\\Color photo", u"photo"), 0);
  CvDPRef_T added = refs_.back();
  char16_t buffer[292];
  ASSERT_EQ(CvDPPrtGetRegName(accessor_, added, buffer, sizeof buffer), 0);
  EXPECT_EQ(Narrow(buffer), "\\\\\\Color photo");
  // The port follows the printer's own name, Color, and not the name it was registered under.
  ASSERT_EQ(CvDPPrtGetPort(accessor_, added, buffer, sizeof buffer), 0);
  EXPECT_EQ(Narrow(buffer), "VESK:Color");
  uint8_t flags = 0;
  // This ref was made before the install and still sees the new state.
  ASSERT_EQ(CvDPPrtGetRefType(accessor_, color_, &flags), 0);
  EXPECT_TRUE(flags & kCvDPRefTypeInstalled);

  // A second registration of an installed printer keeps the one under its own name.
  Text16 second(u"Laser upstairs");
  CvDPRef_T laser = ByRegName(u"laser");
  refs_.push_back(laser);
  CvDPRef_T added2 = nullptr;
  ASSERT_EQ(CvDPPrtAddInstalledPrinterWCfg(accessor_, laser, "VESKDRV", nullptr, nullptr,
                                           &second.record, &added2, 0), 0);
  refs_.push_back(added2);
  // The list goes printer by printer in the world's order, so "Laser upstairs" comes before Draft
  // although it was added last.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Laser*=VESK:Laser", "Laser upstairs=VESK:Laser",
                                                "Draft=VESK:Draft",
                                                "\\\\\\Color photo=VESK:Color"}));

  vesk::World saved = vesk::LoadWorld(scoped_.Sandbox() / "world.json");
  // Three records stand behind four listed printers: a printer can be listed because it is marked
  // as installed, without a record of its own.
  ASSERT_EQ(saved.workstation.printers.size(), 3u);
  EXPECT_EQ(saved.workstation.printers[0].name, "\\\\\\Color photo");
  // The configuration is found without regard to case, but "photo" is stored as the caller wrote
  // it, not as the stored "Photo".
  EXPECT_EQ(saved.workstation.printers[0].configuration, "photo");
  EXPECT_EQ(saved.workstation.printers[0].driver, "VESKDRV");
  EXPECT_TRUE(saved.FindPrinter("Color")->installedOnWorkstation);
}

TEST_F(PrtInstalledTest, NamesTheWindowSystemCannotTakeAreRefusedAndNothingChanges) {
  const struct {
    std::u16string name;
    std::u16string config;
    uint32_t word;
  } cases[] = {
      {u"", u"", kCvDPErrBadPrinterName},
      {std::u16string(257, u'x'), u"", kCvDPErrBadPrinterName},
      {u"Color, upstairs", u"", kCvDPErrBadPrinterName},
      {u"Color\tupstairs", u"", kCvDPErrBadPrinterName},
      {u"\\\\ACME\\", u"", kCvDPErrBadPrinterName},
      {u"LASER", u"", kCvDPErrPrinterNameInUse},
      {u"Color", u"No such", kCvDPErrNoSuchConfig},
  };
  // One snapshot serves for all the refused names, since none of them may leave a trace.
  const vesk::World before = W();
  for (const auto& c : cases) {
    EXPECT_NE(Install(c.name, c.config), 0) << Narrow(c.name.c_str());
    EXPECT_EQ(accessor_->errorWord, c.word) << Narrow(c.name.c_str());
  }
  EXPECT_TRUE(W() == before);
  // The limit from the other side: 256 characters are taken, where 257 were refused above.
  EXPECT_EQ(Install(std::u16string(256, u'x')), 0);  // the longest name there is
}

TEST_F(PrtInstalledTest, RemovingTheDefaultMakesTheNextPrinterTheDefaultAndTheLastLeavesNone) {
  ASSERT_EQ(Install(u"Color"), 0);
  CvDPRef_T laser = ByRegName(u"Laser");
  ASSERT_EQ(CvDPPrtRemoveInstalledPrinter(accessor_, &laser), 0);
  EXPECT_EQ(laser, nullptr);
  // Draft follows Laser in the list, so it becomes the default.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Draft*=VESK:Draft", "Color=VESK:Color"}));
  // Laser had one registration, and removing it also clears the mark on the printer.
  EXPECT_FALSE(W().FindPrinter("Laser")->installedOnWorkstation);

  for (const char16_t* name : {u"Draft", u"color"}) {
    CvDPRef_T ref = ByRegName(name);
    ASSERT_EQ(CvDPPrtRemoveInstalledPrinter(accessor_, &ref), 0);
  }
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(W().workstation.defaultPrinter, "");
  EXPECT_TRUE(W().workstation.printers.empty());
  CvDPRef_T none = nullptr;
  EXPECT_NE(CvDPPrtGetDefaultPrinter(accessor_, &none), 0);
  // Color still exists as a printer but has no registration left. The refused call leaves the ref
  // in place, so the destructor can still release it.
  EXPECT_NE(CvDPPrtRemoveInstalledPrinter(accessor_, &color_), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoSuchObject);
  EXPECT_NE(color_, nullptr);
}

TEST_F(PrtInstalledTest, SettingTheDefaultSaysWhenTheWorkstationListChangedWithIt) {
  ASSERT_EQ(Install(u"Color"), 0);
  CvDPRef_T added = refs_.back();
  // Status 1 means the default was set and the short list changed with it; the error word says
  // which change it was.
  EXPECT_EQ(CvDPPrtSetDefaultPrinter(accessor_, added), 1);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrShortListChanged);
  EXPECT_EQ(W().workstation.shortList, (std::vector<std::string>{"Laser", "Draft", "Color"}));
  EXPECT_EQ(W().workstation.defaultPrinter, "Color");
  CvDPRef_T draft = ByRegName(u"Draft");
  refs_.push_back(draft);
  // The short list already holds all three printers, so this time the call has nothing more to
  // report and returns 0.
  EXPECT_EQ(CvDPPrtSetDefaultPrinter(accessor_, draft), 0);
  EXPECT_EQ(Listed()[1], "Draft*=VESK:Draft");

  CvDPRef_T fromDefault = nullptr;
  ASSERT_EQ(CvDPPrtGetDefaultPrinter(accessor_, &fromDefault), 0);
  refs_.push_back(fromDefault);
  // "VESK:Draft" has 10 characters and needs 22 bytes with its terminator; this buffer has 12.
  char16_t port[6];
  EXPECT_NE(CvDPPrtGetPort(accessor_, fromDefault, port, sizeof port), 0);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrBufferTooSmall);
}

TEST_F(PrtInstalledTest, AChangeTheWorldFileCannotKeepIsTakenBack) {
  // Each write makes the refs it needs inside the lambda, because a removal may take its ref away.
  const std::vector<std::pair<const char*, std::function<CvDPStatus()>>> writes = {
      {"add", [&] { return Install(u"Color"); }},
      {"remove", [&] {
         CvDPRef_T ref = ByRegName(u"Laser");
         CvDPStatus s = CvDPPrtRemoveInstalledPrinter(accessor_, &ref);
         // A failed removal leaves the ref with the caller, so it still has to be released.
         if (ref != nullptr) refs_.push_back(ref);
         return s;
       }},
      {"default", [&] {
         CvDPRef_T ref = ByRegName(u"Draft");
         refs_.push_back(ref);
         return CvDPPrtSetDefaultPrinter(accessor_, ref);
       }},
  };
  BlockSaving();
  const vesk::World before = W();
  for (const auto& [name, write] : writes) {
    EXPECT_NE(write(), 0) << name;
    EXPECT_EQ(accessor_->errorWord, kCvDPErrNoConnection) << name;
    // Compared with the same snapshot each time, so something left by one write would also show up
    // after the next.
    EXPECT_TRUE(W() == before) << name;
  }
}

}  // namespace
}  // namespace vesk::test
