// The driver list of the resource service and its dialog: listing with row records, choosing
// a driver, browsing to a workstation folder and uploading its files with an annotation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "core/Memory.h"
#include "dialogs/UploadState.h"
#include "install/ResourceInstallDlg.h"
#include "install/ResourceListBox.h"
#include "module/ModuleState.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPRes.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"
#include "win/Help.h"
#include "win/MessageBox.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Keeps the low byte of each UTF-16 unit, which is enough for the plain ASCII texts compared here.
// A null pointer gives an empty string, so a missing text shows up as a mismatch and not as a
// crash.
std::string Narrow(const char16_t* text) {
  std::string out;
  for (size_t i = 0; text != nullptr && text[i] != 0; ++i) out += static_cast<char>(text[i]);
  return out;
}

vesk::World DriverWorld() {
  vesk::World w = WorldBuilder().Tree("T").Org("Acme").Broker("B1").FileServer("FS1").Volume("SYS").Build();
  vesk::ResourceService& service = w.brokers.at(0).resource;
  service.folder = "\\\\FS1\\SYS\\RESOURCES";
  // The dialogs ask for platform 7. Acme Laser matches it, Acme Jet is for 2 and must be left out,
  // and Acme Any names no platform and is listed as well, so two of the three appear.
  service.resources = {
      {.name = "Acme Laser", .kind = "driver", .annotation = " (v1)", .file = "FS1/SYS/RESOURCES/laser.inf", .platform = 7},
      {.name = "Acme Jet", .kind = "driver", .file = "FS1/SYS/RESOURCES/jet.inf", .platform = 2},
      {.name = "Acme Any", .kind = "driver", .file = "FS1/SYS/RESOURCES/any.inf"},
  };
  return w;
}

// Holds a broker reference and a workstation folder for the tests to fill. The reference is made
// through the accessor, so the destructor releases it first and destroys the accessor after it.
class ResourceInstallTest : public UiTest {
 protected:
  // The folder stands next to the world's sandbox, not inside it, so the files a test writes there
  // are not part of the file server's contents.
  ResourceInstallTest() : scoped_(DriverWorld()), local_(scoped_.Sandbox().string() + "-workstation") {
    EXPECT_TRUE(resources_.Loaded());
    fs::create_directories(local_);
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    // The full name takes a pointer to changeable text, so the name lives in a local string that
    // lasts until the reference has been made.
    std::u16string broker = u"B1";
    CvDPFullName full{0, broker.data(), nullptr};
    EXPECT_EQ(CvDPResCreateRefBasedOnFQN(accessor_, &full, &ref_), 0);
    savedOs_ = TheModuleState().osCode;
    TheModuleState().osCode = kOsWindowsNt4;
    // Both are kept by the module between dialogs. Clearing them stops a folder or annotation left
    // by one test from reaching the next.
    LastBrowsedDirectory().clear();
    ResourceAnnotation().clear();
  }
  ~ResourceInstallTest() override {
    TheModuleState().osCode = savedOs_;
    CvDPResReleaseRef(accessor_, &ref_);
    CvDPDestroyAccessor(&accessor_);
    // With an error code remove_all reports failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(local_, ec);
  }

  // Builds the dialog for platform 7 with its list at control 16. Pass 0 for `listAtSetup` when
  // the test fills the list itself or through Browse; with 1 the dialog lists its resources as it
  // opens.
  std::unique_ptr<ResourceInstallDlg> Dialog(int mode, const char* path = nullptr,
                                             CvDPResourceListTypeEnum type = kCvDPResListDrivers,
                                             int listAtSetup = 1) {
    return std::make_unique<ResourceInstallDlg>(nullptr, TResId("DRIVER_INST_LIST_DIALOG"), accessor_, ref_,
                                                mode, path, type, 7, nullptr, nullptr,
                                                "Printer: Sales", "Choose the driver for Windows NT 4.",
                                                16, listAtSetup);
  }
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // dialog reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(local_ / name) << text; }
  // Each name is joined with its annotation, so a test can tell from one string whether an upload
  // carried one.
  std::vector<std::string> StoredNames() {
    std::vector<std::string> out;
    for (const vesk::Resource& r : scoped_.World().brokers[0].resource.resources) out.push_back(r.name + r.annotation);
    return out;
  }
  std::string Render(TWindow& w, const std::string& name) {
    fs::create_directories(VESK_TEST_RENDER_DIR);
    const std::string path = std::string(VESK_TEST_RENDER_DIR) + "/" + name + ".png";
    EXPECT_TRUE(owl::RenderToPng(w, path));
    return path;
  }

  ResourceModuleScope resources_;
  ScopedWorld scoped_;
  fs::path local_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T ref_ = nullptr;
  int32_t savedOs_ = 0;
};

TEST_F(ResourceInstallTest, ListingKeepsARecordPerRowAndADamagedEntryEndsIt) {
  // Created but not executed, so the listing functions can be called directly on its list without
  // a user session.
  auto dialog = Dialog(ResourceInstallDlg::kChooseDriver, nullptr, kCvDPResListDrivers, 0);
  ASSERT_TRUE(dialog->Create());
  ResourceListBox& list = *dialog->GetList();
  ASSERT_EQ(listResources(&list, accessor_, ref_, kCvDPResListDrivers, nullptr, 7), 0);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetStringAt(0), "Acme Laser (v1)");
  EXPECT_EQ(list.SelectedRow(), 0);
  const ResourceRowRecord* record = list.RecordAt(1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Narrow(record->textA), "Acme Any");
  EXPECT_EQ(Narrow(record->textB), "0");
  EXPECT_EQ(Narrow(record->textC), "any.inf");
  EXPECT_STREQ(record->localName, "Acme Any");

  // The printer id of the selected row: its local name as a new text, A and B its record's.
  CvDPResourcePrinterId id{};
  ASSERT_TRUE(list.GetSelResourcePrinterID(accessor_, &id));
  EXPECT_EQ(Narrow(id.name.text), "Acme Laser (v1)");
  // This compares addresses, not contents: the id borrows the record's text. Only the name is a
  // new allocation, which is why it alone is freed below.
  EXPECT_EQ(id.first.text, list.RecordAt(0)->textA);
  MyFree(id.name.text);

  // A damaged entry after the first one: the rows so far stay, the listing fails. Listing
  // again frees the records of the rows it replaces (the leak checker watches).
  auto& stored = scoped_.World().brokers[0].resource.resources;
  // Placed between the two drivers that match, the damaged entry stops the listing after Acme
  // Laser. Acme Any is not reached, hence a count of 1.
  stored.insert(stored.begin() + 1, vesk::Resource{.name = "bad", .kind = "damaged"});
  EXPECT_EQ(listResources(&list, accessor_, ref_, kCvDPResListDrivers, nullptr, 7), -1);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(destroyResList(&list), 0);
  EXPECT_EQ(list.GetCount(), 0);

  // With no row selected the platform is still filled in, while the texts stay null.
  CvDPResListDrvFiles2 none{};
  list.GetSelectedDriverInfo(&none);
  EXPECT_EQ(none.platform, 7u);
  EXPECT_EQ(none.textA, nullptr);
  EXPECT_FALSE(list.GetSelResourcePrinterID(accessor_, &id));
  dialog->Destroy();
}

TEST_F(ResourceInstallTest, ChooseModeHandsBackTheSelectedDriver) {
  auto dialog = Dialog(ResourceInstallDlg::kChooseDriver);
  ui().OnDialog("DRIVER_INST_LIST_DIALOG", [&](owl::UiDriver& u, TDialog& d) {
    EXPECT_EQ(u.Rows(16), (std::vector<std::string>{"Acme Laser (v1)", "Acme Any"}));
    EXPECT_EQ(u.Text(103), "Printer: Sales");
    EXPECT_TRUE(u.IsEnabled(IDOK));
    u.SelectRow(16, 1);
    Render(d, "driver_choose");
    u.Click(IDOK);
  });
  ASSERT_EQ(dialog->Execute(), IDOK);
  CvDPResListDrvFiles2 info{};
  // Starts at -1 so that the 0 expected below proves the value was written.
  int browsed = -1;
  EXPECT_EQ(dialog->GetDriverInfo(&info, &browsed), 0u);
  EXPECT_EQ(browsed, 0);
  EXPECT_EQ(info.platform, 7u);
  EXPECT_STREQ(info.localName, "Acme Any");
  EXPECT_EQ(Narrow(info.textC), "any.inf");
  // The four texts belong to the caller once GetDriverInfo has returned, so each is freed here.
  for (void* p : {static_cast<void*>(info.textA), static_cast<void*>(info.textB),
                  static_cast<void*>(info.textC), static_cast<void*>(info.localName)}) {
    MyFree(p);
  }
}

TEST_F(ResourceInstallTest, AnEmptyListKeepsOkDisabledAndSaysSo) {
  scoped_.World().brokers[0].resource.resources.clear();
  auto dialog = Dialog(ResourceInstallDlg::kChooseDriver);
  // The box is answered before the dialog runs because the empty listing is reported while the
  // dialog is being set up.
  ui().AnswerMessageBox(IDOK, "No resources could be listed.");
  ui().OnDialog("DRIVER_INST_LIST_DIALOG", [&](owl::UiDriver& u, TDialog&) {
    EXPECT_FALSE(u.IsEnabled(IDOK));
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog->Execute(), IDCANCEL);
}

TEST_F(ResourceInstallTest, BrowsingListsTheFolderAndCancellingTheSecondAnnotationUploadsOnlyTheFirst) {
  Write("a.inf", "DriverName=Acme Alpha\n");
  Write("b.inf", "DriverName=Acme Beta\n");
  Write("c.inf", "DriverName=Acme Gamma\n");
  auto dialog = Dialog(2, nullptr, kCvDPResListDrivers, 0);
  ui().OnDialog("DRIVER_INST_LIST_DIALOG", [&](owl::UiDriver& u, TDialog& d) {
    // Picking a single file stands for its folder: all three .inf files are listed, each under the
    // DriverName read from the file.
    ui().AnswerFileDialog((local_ / "b.inf").string());
    u.Click(ResourceInstallDlg::kBrowse);
    EXPECT_EQ(u.Rows(16), (std::vector<std::string>{"Acme Alpha", "Acme Beta", "Acme Gamma"}));
    // Index -1 addresses every row, so IDOK below starts three uploads, each asking for an
    // annotation first.
    u.Get<ResourceListBox>(16).SetSel(-1, true);
    Render(d, "driver_add");
    // The two answers for dialog 225 are used in the order they are registered: the first
    // annotates Acme Alpha, the second cancels at Acme Beta. The cancel ends the run, so Acme
    // Gamma is not asked about.
    ui().OnDialog(225, [](owl::UiDriver& a, TDialog& d) {
      a.Type(a.Get(226, &d), "second tray");
      a.Click(a.Get(IDOK, &d));
    });
    ui().OnDialog(225, [](owl::UiDriver& a, TDialog& d) { a.Click(a.Get(IDCANCEL, &d)); });
    u.Click(IDOK);  // the second cancel keeps this dialog open, silently
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog->Execute(), IDCANCEL);
  // The typed text is stored as " (second tray)", with the space and the parentheses added by the
  // upload. The three drivers of the world and this one make four.
  EXPECT_EQ(StoredNames().back(), "Acme Alpha (second tray)");
  EXPECT_EQ(StoredNames().size(), 4u);
  EXPECT_EQ(LastBrowsedDirectory(), local_.string());
  EXPECT_STREQ(dialog->GetPath(), local_.c_str());
  int browsed = 0;
  CvDPResListDrvFiles2 info{};
  dialog->GetDriverInfo(&info, &browsed);
  EXPECT_EQ(browsed, 1);

  // "No Annotation" clears the module's annotation for the next upload; a failed upload says
  // why and keeps the dialog open.
  auto again = Dialog(2, local_.c_str());
  ui().OnDialog("DRIVER_INST_LIST_DIALOG", [&](owl::UiDriver& u, TDialog&) {
    u.SelectRow(16, 2);
    EXPECT_EQ(u.SelIndexes(16), std::vector<int>{2});
    // Control 3 is the "No Annotation" button. The stored name must then be plain "Acme Gamma",
    // with nothing left over from the earlier annotation.
    ui().OnDialog(225, [](owl::UiDriver& a, TDialog& d) { a.Click(a.Get(3, &d)); });
    u.Click(IDOK);
  });
  EXPECT_EQ(again->Execute(), IDOK);
  EXPECT_EQ(StoredNames().back(), "Acme Gamma");
  fs::remove(local_ / "a.inf");
  auto failing = Dialog(2, local_.c_str());
  ui().OnDialog("DRIVER_INST_LIST_DIALOG", [&](owl::UiDriver& u, TDialog&) {
    // a.inf was missing when the dialog listed the folder on opening. It has to be back before
    // Browse lists the folder again, so that row 0 is Acme Alpha and not Acme Beta.
    Write("a.inf", "DriverName=Acme Alpha\n");
    ui().AnswerFileDialog((local_ / "b.inf").string());
    u.Click(ResourceInstallDlg::kBrowse);  // the same folder, listed again
    u.SelectRow(16, 0);
    EXPECT_EQ(u.SelIndexes(16), std::vector<int>{0});
    fs::remove(local_ / "a.inf");          // gone before it is uploaded
    ui().OnDialog(225, [](owl::UiDriver& a, TDialog& d) {
      a.Type(a.Get(226, &d), "late");
      a.Click(a.Get(IDOK, &d));
    });
    ui().AnswerMessageBox(IDOK, "a.inf");
    u.Click(IDOK);
    u.Click(IDCANCEL);
  });
  EXPECT_EQ(failing->Execute(), IDCANCEL);
  // Three drivers from the world plus the uploaded Alpha and Gamma; the failed upload must not
  // leave an entry behind.
  EXPECT_EQ(StoredNames().size(), 5u);
}

TEST_F(ResourceInstallTest, FontUploadsTryEveryRowAndOtherKindsOnlyBeep) {
  Write("x.ttf", "x");
  Write("y.ttf", "y");
  auto dialog = Dialog(2, local_.c_str(), kCvDPResListFonts, 0);
  ASSERT_TRUE(dialog->Create());
  ResourceListBox& list = *dialog->GetList();
  ASSERT_EQ(listResources(&list, accessor_, ref_, kCvDPResListFonts, local_.string().data(), 7), 0);
  list.SetSel(-1, true);
  EXPECT_EQ(list.GetSelIndexes(), (std::vector<int>{0, 1}));
  // The first selected font is gone before the upload. The call has to return -1 for it and still
  // store y.ttf, unlike the driver upload, where a cancelled annotation stops the remaining rows.
  fs::remove(local_ / "x.ttf");
  EXPECT_EQ(addResources(&list, accessor_, ref_, kCvDPResListFonts, local_.string().data(), 7), -1);
  EXPECT_EQ(StoredNames().back(), "y.ttf");
  dialog->Destroy();

  // List type 6 has nothing to browse for, so the button just beeps.
  auto other = Dialog(2, nullptr, 6, 0);
  ASSERT_TRUE(other->Create());
  const int beeps = MessageBeepCount();
  other->idbBrowse();  // no file dialog: the driver would fail the test if one were asked
  EXPECT_EQ(MessageBeepCount(), beeps + 1);
  other->Destroy();
}

TEST_F(ResourceInstallTest, HelpFollowsTheHelpFileAndTheListType) {
  // The fixture does not restore the help paths, so this test keeps its own copies and writes them
  // back at the end.
  char saved[3][kModulePathSize];
  std::memcpy(saved[0], TheModuleState().adminHelpPath, kModulePathSize);
  std::memcpy(saved[1], TheModuleState().userHelpPath, kModulePathSize);
  std::memcpy(saved[2], TheModuleState().migrationHelpPath, kModulePathSize);
  std::snprintf(TheModuleState().adminHelpPath, kModulePathSize, "/nls/ADMIN.HLP");
  std::snprintf(TheModuleState().userHelpPath, kModulePathSize, "/nls/USER.HLP");
  std::snprintf(TheModuleState().migrationHelpPath, kModulePathSize, "/nls/MIGRATE.HLP");
  // The help context depends on both numbers: list type 11 opens 156 with help type 1 but 365 with
  // help type 2. List type 4 has no topic of its own under help type 1 and gives 0.
  struct Case {
    int helpType;
    CvDPResourceListTypeEnum listType;
    ULONG_PTR context;
  } cases[] = {{1, 1, 175}, {1, 6, 175}, {1, 3, 155}, {1, 11, 156}, {1, 12, 156},
               {1, 4, 0},   {2, 11, 365}, {3, 1, 156}};
  for (const Case& c : cases) {
    auto dialog = Dialog(1, nullptr, c.listType, 0);
    dialog->SetHelpFileType(c.helpType);
    ASSERT_TRUE(dialog->Create());
    // Cleared after the dialog has been created, so that the single call counted is the one made
    // by idbHelp.
    ClearWinHelpCalls();
    dialog->idbHelp();
    ASSERT_EQ(WinHelpCalls().size(), 1u);
    EXPECT_EQ(WinHelpCalls()[0].data, c.context) << c.helpType << " " << c.listType;
    dialog->Destroy();
  }
  std::memcpy(TheModuleState().adminHelpPath, saved[0], kModulePathSize);
  std::memcpy(TheModuleState().userHelpPath, saved[1], kModulePathSize);
  std::memcpy(TheModuleState().migrationHelpPath, saved[2], kModulePathSize);
}

}  // namespace
}  // namespace vesk::test
