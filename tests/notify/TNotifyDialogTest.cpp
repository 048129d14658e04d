#include "notify/TNotifyDialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "NotifyDialogWorld.h"
#include "controls/NTree.h"
#include "notify/NotiProfileList.h"
#include "notify/TNotifyOtherDialog.h"
#include "notify/TNotifyOtherPropPage.h"
#include "owl/Edit.h"
#include "owl/Render.h"
#include "owl/UiScript.h"
#include "win/MessageBox.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/ui/UiTest.h"

namespace {

using namespace vesk::test;

// Where the pictures of the dialogs go for people to look at.
std::filesystem::path PictureDir() {
  const char* dir = std::getenv("VESK_TEST_PNG_DIR");
  std::filesystem::path p = dir != nullptr ? dir : std::filesystem::temp_directory_path() / "vesk-notify";
  std::filesystem::create_directories(p);
  return p;
}

class TNotifyDialogTest : public UiTest {
 protected:
  TNotifyDialogTest() : world_(NotifyDialogWorld()) {
    std::filesystem::create_directories(world_.Sandbox() / "FS1" / "SYS");
  }
  ~TNotifyDialogTest() override { vesk::TheFaults().Clear(); }


  // Runs the dialog with `script` (UI script lines) inside it; returns the end code.
  int RunScript(TNotifyDialog& dialog, const std::string& script) {
    owl::UiScript s = owl::UiScript::Parse(script, "test.ui");
    ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog& dlg) { s.RunIn(d, dlg); });
    int rc = dialog.Execute();
    s.ThrowIfFailed();
    return rc;
  }
  // The row of the event tree of `editor` that shows `text`, or -1.
  static int RowOf(TNotifyOtherDialog& editor, const std::string& text) {
    NTree* tree = editor.GetEventTree();
    for (int row = 0; row < tree->GetCount(); ++row) {
      char buffer[128] = {};
      tree->GetItemInfo(reinterpret_cast<void*>(tree->GetItemData(row)), buffer, nullptr);
      if (text == buffer) return row;
    }
    return -1;
  }
  TNotifyOtherDialog& Editor(TNotifyDialog& dialog, int tab) {
    return *static_cast<TNotifyOtherPropPage*>(dialog.GetPage(tab))->GetEditor();
  }
  std::vector<vesk::NotificationProfile>& Stored() { return world_.World().FindPrinter("SalesLaser")->profiles; }
  const vesk::NotificationProfile* StoredFor(const std::string& method) {
    for (const auto& p : Stored()) {
      if (p.method == method) return &p;
    }
    return nullptr;
  }
  // alice's stored mail profile: an address, 3 retries, and the job events of class 2.
  void StoreMailProfile() {
    NotiProfileList list(printer_.Accessor(), printer_.Printer());
    ASSERT_EQ(list.GetUserProfile(user_), 0);
    Key mail(kMailMethod);
    ASSERT_EQ(list.SetParameterText(&mail.key, 0, 0, "alice@acme.example"), 0);
    ASSERT_EQ(list.SetNotify(&mail.key, "Job events", 2, 1), 0);
    ASSERT_EQ(list.ModifyUserProfile(), 0);
  }

  ScopedWorld world_;
  NotifyResources resources_;
  NotifyPrinter printer_;
  char user_[32] = "alice.Sales.Acme";
};

TEST_F(TNotifyDialogTest, RendersEveryMethodTabWithTheUsersData) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ASSERT_FALSE(dialog.IsFailed());
  ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
    for (int i = 0; i < dialog.GetPageCount(); ++i) {
      ASSERT_TRUE(dialog.SelectPage(i));
      d.Pump();
      EXPECT_TRUE(owl::RenderToPng(dialog, (PictureDir() / ("notify-tab" + std::to_string(i) + ".png")).string()));
    }
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
}


TEST_F(TNotifyDialogTest, ShowsTheStoredProfileAndOkStaysDisabledUntilSomethingChanges) {
  StoreMailProfile();
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
    ASSERT_TRUE(dialog.SelectPage(1));
    TNotifyOtherDialog& mail = Editor(dialog, 1);
    EXPECT_EQ(mail.ChildWithId(239)->GetText(), "alice@acme.example");
    EXPECT_EQ(mail.ChildWithId(240)->GetText(), "0");
    NTree* tree = mail.GetEventTree();
    auto state = [&](const char* text) {
      CheckedState st = Greyed;
      tree->GetCheckState(reinterpret_cast<void*>(tree->GetItemData(RowOf(mail, text))), &st);
      return st;
    };
    EXPECT_EQ(state("Job held"), Checked);
    EXPECT_EQ(state("Job cancelled"), Checked);
    EXPECT_EQ(state("Job completed"), Cleared);
    EXPECT_EQ(state("Job events"), Greyed);
    EXPECT_FALSE(d.IsEnabled(IDOK));
    EXPECT_TRUE(owl::RenderToPng(dialog, (PictureDir() / "notify-stored-mail.png").string()));
    // The space bar on an event is a change.
    ASSERT_TRUE(d.SelectRow(*tree, RowOf(mail, "Job completed")));
    d.PressKey(VK_SPACE);
    d.Pump();
    EXPECT_TRUE(d.IsEnabled(IDOK));
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  const vesk::NotificationProfile* mail = StoredFor(kMailMethod);
  ASSERT_NE(mail, nullptr);
  EXPECT_EQ(mail->owner, "alice.Sales.Acme");
  ASSERT_EQ(mail->address.size(), 4u);
}

TEST_F(TNotifyDialogTest, CancelWritesNothing) {
  StoreMailProfile();
  const auto before = Stored();
  vesk::TheCallLog().Clear();
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  EXPECT_EQ(RunScript(dialog, "tab 1\n"
                              "type 239 \"bob@acme.example\"\n"
                              "select 620 0\n"
                              "key Space\n"
                              "cancel\n"),
            IDCANCEL);
  EXPECT_EQ(Stored(), before);
  for (const char* write : {"CvDPNtfyAddProfile", "CvDPNtfyModifyProfile", "CvDPNtfyRemoveProfile"}) {
    EXPECT_EQ(vesk::TheCallLog().Count(write), 0u) << write;
  }
}

// The number a stored numeric parameter (kinds 13, 14) holds: its first word.
uint32_t FirstWord(const vesk::DeliveryParameter& p) {
  uint32_t word = 0xDEADBEEF;
  if (p.bytes.size() >= sizeof word) std::memcpy(&word, p.bytes.data(), sizeof word);
  return word;
}

// What each parameter kind stores from what the user typed.
TEST_F(TNotifyDialogTest, EachParameterKindStoresWhatWasTypedItsOwnWay) {
  struct Case {
    const char* retries;
    const char* urgent;
    const char* folder;
    uint32_t storedRetries;
    uint32_t storedUrgent;
    const char* storedFolder;
  } cases[] = {
      {"5", "0", "mail\\in", 5, 0, "mail/in"},
      {"-1", "No", "a\\b\\c", 0xFFFFFFFF, 1, "a/b/c"},
      {"4294967295", "1", "plain", 0xFFFFFFFF, 1, "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.retries);
    TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
    EXPECT_EQ(RunScript(dialog, std::string("tab 1\n") +
                                    "type 239 \"ops@acme.example\"\n"
                                    "type 240 \"" + c.retries + "\"\n"
                                    "type 241 \"" + c.urgent + "\"\n"
                                    "type 242 \"" + c.folder + "\"\n"
                                    "select 620 0\n"
                                    "key Space\n"
                                    "ok\n"),
              IDOK);
    const vesk::NotificationProfile* mail = StoredFor(kMailMethod);
    ASSERT_NE(mail, nullptr);
    ASSERT_EQ(mail->address.size(), 4u);
    std::string address(mail->address[0].bytes.begin(), mail->address[0].bytes.end());
    EXPECT_EQ(address, "ops@acme.example");
    EXPECT_EQ(FirstWord(mail->address[1]), c.storedRetries);
    EXPECT_EQ(FirstWord(mail->address[2]), c.storedUrgent);
    std::string folder(mail->address[3].bytes.begin(), mail->address[3].bytes.end());
    EXPECT_EQ(folder, c.storedFolder);
  }
}

TEST_F(TNotifyDialogTest, ABadNumberIsRefusedAndEverythingTypedStays) {
  const auto before = Stored();
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  for (const char* bad : {"many", "12x", "4294967296", "-2147483649", "3 "}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(RunScript(dialog, std::string("tab 1\n"
                                            "type 239 \"ops@acme.example\"\n"
                                            "type 240 \"") + bad + "\"\n"
                                "answer \"Retries\" OK\n"
                                "ok\n"
                                "expect 239 \"ops@acme.example\"\n"
                                "expect 240 \"" + bad + "\"\n"
                                "cancel\n"),
              IDCANCEL);
  }
  EXPECT_EQ(Stored(), before);
}

TEST_F(TNotifyDialogTest, ClearingAGroupStoresZeroForEachOfItsEvents) {
  StoreMailProfile();
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
    ASSERT_TRUE(dialog.SelectPage(1));
    TNotifyOtherDialog& mail = Editor(dialog, 1);
    // Job events is greyed: a first toggle checks it all, a second clears it all.
    ASSERT_TRUE(d.SelectRow(*mail.GetEventTree(), RowOf(mail, "Job events")));
    d.PressKey(VK_SPACE);
    d.PressKey(VK_SPACE);
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  NotiProfileList list(printer_.Accessor(), printer_.Printer());
  ASSERT_EQ(list.GetUserProfile(user_), 0);
  Key mail(kMailMethod);
  NotiMethod* m = list.Get(&mail.key);
  ASSERT_NE(m, nullptr);
  for (int32_t i = 0; i < m->eventCount; ++i) EXPECT_EQ(m->selection[i], 0u) << i;
}

class TNotifyDialogProgrammaticTest : public UiTest {
 protected:
  ScopedWorld world_{NotifyDialogWorld(true)};
  NotifyResources resources_;
  NotifyPrinter printer_;
  char user_[32] = "alice.Sales.Acme";
};

TEST_F(TNotifyDialogProgrammaticTest, OnlyTheProgrammaticMethodIsToldAndGetsNoDialog) {
  ui().AnswerMessageBox(IDOK, "no notification settings");
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  EXPECT_TRUE(dialog.IsFailed());
  EXPECT_EQ(dialog.GetPageCount(), 0);
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  ui().ExpectAllAnswered();
}

}  // namespace
