// The volume selection dialog against a world with file servers: what it lists and shows,
// what OK hands back, and a server it cannot read.
#include "dialogs/TSelectVolumeDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../controls/OwnerRecorder.h"
#include "directory/CvDSContext.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

// FS1 carries the two volumes the listing shows; FS2 has none, which gives the failure test a
// server that exists but lists nothing.
vesk::World VolumeWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("Admin", "Sales").LoggedIn("Admin", "Sales");
  b.FileServer("FS1", "Sales").Volume("SYS").Volume("DATA");
  b.FileServer("FS2", "Sales");
  vesk::World w = b.Build();
  vesk::FileServer& fs1 = w.fileServers.at(0);
  // SYS: 4096-byte clusters, 2 GiB, 100 MiB free in three parts.
  vesk::Volume& sys = fs1.volumes.at(0);
  // At 512 bytes a sector, 8 sectors make the 4096-byte cluster, so 524288 clusters are 2048 MiB.
  // Free space is 20480 clusters (80 MiB) plus 5120 freeable ones (20 MiB) plus no limbo sectors:
  // the 100.0 the dialog shows.
  sys.sectorsPerCluster = 8;
  sys.totalClusters = 524288;
  sys.freeClusters = 20480;
  sys.subAllocFreeableClusters = 5120;
  sys.limboSectors = 0;
  // DATA: 6 GiB, past what 32 bits of bytes hold; 1.5 MiB free, half of it in limbo.
  vesk::Volume& data = fs1.volumes.at(1);
  // A cluster is 32 KiB here, so 196608 of them are 6144 MiB. The 24 free clusters give 768 KiB
  // and the 1536 limbo sectors, counted in sectors and not clusters, another 768 KiB, hence 1.5.
  data.sectorsPerCluster = 64;
  data.totalClusters = 196608;
  data.freeClusters = 24;
  data.limboSectors = 1536;
  return w;
}

class SelectVolumeDialogTest : public UiTest {
 protected:
  SelectVolumeDialogTest() : scoped_(VolumeWorld()) {
    EXPECT_TRUE(resources_.Loaded());
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    EXPECT_EQ(CvDSCreateContext(&context_), 0);
  }
  // Context and accessor are released in the body, before the members go, so the world in scoped_
  // is still in place for both calls.
  ~SelectVolumeDialogTest() override {
    CvDSFreeContext(context_);
    CvDPDestroyAccessor(&accessor_);
  }

  ScopedWorld scoped_;
  ResourceModuleScope resources_;
  AccessorRef_T accessor_ = nullptr;
  CvDSContext_T context_ = 0;
  // Starts with a marker so that a cancelled dialog can be shown to leave the caller's buffer
  // alone.
  char output_[TSelectVolumeDialog::kOutputChars] = "untouched";
};

TEST_F(SelectVolumeDialogTest, ListsVolumesWithSizesAndHandsBackTheChosenOne) {
  char16_t before[kCvDSMaxDNBuffer] = {};
  ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxNameContext, before), 0);
  // Typed components after the first: the volumes are those of the server named by CN=.
  TSelectVolumeDialog dialog(nullptr, context_, accessor_, "CN=FS1.OU=Sales.O=Acme", output_, 7);
  ASSERT_TRUE(dialog.IsValid());
  // Registered first because Execute does not return until the dialog has ended; these checks run
  // during that call.
  ui().OnDialog(TSelectVolumeDialog::kTemplateId, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Rows(1501), (std::vector<std::string>{"FS1_SYS.Sales.Acme", "FS1_DATA.Sales.Acme"}));
    EXPECT_EQ(d.SelIndex(1501), 0);
    EXPECT_EQ(d.Text(1504), "CN=FS1.OU=Sales.O=Acme");
    EXPECT_EQ(d.Text(1502), "2048.0");
    EXPECT_EQ(d.Text(1503), "100.0");
    EXPECT_TRUE(d.IsEnabled(IDOK));
    // The sizes follow the selection: moving to the second row must replace both figures.
    d.SelectRow(1501, 1);
    EXPECT_EQ(d.Text(1502), "6144.0");
    EXPECT_EQ(d.Text(1503), "1.5");
    std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(dlg, std::string(VESK_TEST_RENDER_DIR) + "/select_volume.png"));
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  // The result has a leading period that the rows lack.
  EXPECT_STREQ(output_, ".FS1_DATA.Sales.Acme");
  EXPECT_EQ(dialog.GetValue(), 7);
  // The listing runs from the root and puts the caller's name context back.
  char16_t after[kCvDSMaxDNBuffer] = {};
  ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxNameContext, after), 0);
  EXPECT_EQ(std::u16string(after), std::u16string(before));
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(SelectVolumeDialogTest, DoubleClickChoosesTheRow) {
  TSelectVolumeDialog dialog(nullptr, context_, accessor_, ".FS1.Sales.Acme", output_, 0);
  ui().OnDialog(TSelectVolumeDialog::kTemplateId,
                [](owl::UiDriver& d, TDialog&) { d.DoubleClickRow(1501, 0); });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_STREQ(output_, ".FS1_SYS.Sales.Acme");
}

TEST_F(SelectVolumeDialogTest, ServerWithoutReadableVolumesSaysSoAndOffersNoOk) {
  // A server without volumes and one that does not exist must look the same to the user.
  for (const char* server : {"CN=FS2.OU=Sales.O=Acme", "CN=NOSUCH.O=Acme"}) {
    SCOPED_TRACE(server);
    TSelectVolumeDialog dialog(nullptr, context_, accessor_, server, output_, 0);
    // Queued ahead of the dialog. The expected text holds the name just as the caller passed it,
    // and the zero pending answers below prove the message appeared.
    ui().AnswerMessageBox(IDOK, std::string("on server ") + server);
    ui().OnDialog(TSelectVolumeDialog::kTemplateId, [](owl::UiDriver& d, TDialog&) {
      EXPECT_EQ(d.Rows(1501), std::vector<std::string>{});
      EXPECT_FALSE(d.IsEnabled(IDOK));
      EXPECT_EQ(d.Text(1502), "");
      d.PressKey(VK_RETURN);  // the disabled default button does nothing
      d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.Execute(), IDCANCEL);
    EXPECT_STREQ(output_, "untouched");
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

// An escaped period does not end the component, so FS\.1.Acme gives FS\.1 with its backslash. Only
// the first equals sign ends a type, so CN=A=B gives A=B.
TEST(SelectVolumeServerName, FirstComponentWithoutPeriodOrType) {
  const struct {
    const char* directoryName;
    const char* server;
  } cases[] = {
      {"CN=FS1.OU=Sales.O=Acme", "FS1"}, {".FS1.Sales.Acme", "FS1"},  {"FS1", "FS1"},
      {".CN=FS1.O=Acme", "FS1"},         {"FS\\.1.Acme", "FS\\.1"},   {"", ""},
      {"CN=A=B.O=Acme", "A=B"},
  };
  for (const auto& c : cases) EXPECT_EQ(TSelectVolumeDialog::ServerOf(c.directoryName), c.server) << c.directoryName;
  EXPECT_EQ(TSelectVolumeDialog::ServerOf(nullptr), "");
}

}  // namespace
}  // namespace vesk::test
