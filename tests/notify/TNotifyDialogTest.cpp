/*
 * Runs the notification dialog against a simulated printer world and checks which delivery
 * profiles the printer holds afterwards. A test puts stored profiles or faults in place, hands a
 * callback or a UI script to the driver for dialog 254, and then calls Execute, which plays that
 * input while the dialog is open. Answers to message boxes are queued before the click that raises
 * the box, because the box holds up the click until it is answered. Results are read back either
 * straight from the world's SalesLaser printer or through a freshly loaded NotiProfileList.
 */
#include "notify/TNotifyDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "printsvc/CvDPErrors.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/ui/UiTest.h"

namespace {

using namespace vesk::test;

// Where the pictures of the dialogs go for people to look at.
std::filesystem::path PictureDir() {
  // VESK_TEST_PNG_DIR picks the folder; without it a vesk-notify folder under the system's
  // temporary directory is used. The folder is created on each call, so callers can write into the
  // returned path at once.
  const char* dir = std::getenv("VESK_TEST_PNG_DIR");
  std::filesystem::path p = dir != nullptr ? dir : std::filesystem::temp_directory_path() / "vesk-notify";
  std::filesystem::create_directories(p);
  return p;
}

// Members are built in declaration order, so the world is in place before the printer is opened
// and is torn down after it. The constructor body then adds the FS1/SYS folder to the world's
// sandbox.
class TNotifyDialogTest : public UiTest {
 protected:
  TNotifyDialogTest() : world_(NotifyDialogWorld()) {
    std::filesystem::create_directories(world_.Sandbox() / "FS1" / "SYS");
  }
  // Faults are global. One armed with FailAlways would still be active in the next test if it were
  // not cleared here.
  ~TNotifyDialogTest() override { vesk::TheFaults().Clear(); }


  // Runs the dialog with `script` (UI script lines) inside it; returns the end code.
  int RunScript(TNotifyDialog& dialog, const std::string& script) {
    // The script has to be registered before Execute, since Execute does not return until the
    // dialog ends. It is captured by reference, which holds because `s` outlives that call. A
    // script line that failed inside the dialog surfaces here through ThrowIfFailed, before the
    // end code is handed back.
    owl::UiScript s = owl::UiScript::Parse(script, "test.ui");
    ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog& dlg) { s.RunIn(d, dlg); });
    int rc = dialog.Execute();
    s.ThrowIfFailed();
    return rc;
  }
  // The row of the event tree of `editor` that shows `text`, or -1.
  static int RowOf(TNotifyOtherDialog& editor, const std::string& text) {
    // A row's item data doubles as the item handle that GetItemInfo takes. The whole text must
    // match, and with duplicate texts the first row from the top wins.
    NTree* tree = editor.GetEventTree();
    for (int row = 0; row < tree->GetCount(); ++row) {
      char buffer[128] = {};
      tree->GetItemInfo(reinterpret_cast<void*>(tree->GetItemData(row)), buffer, nullptr);
      if (text == buffer) return row;
    }
    return -1;
  }
  TNotifyOtherDialog& Editor(TNotifyDialog& dialog, int tab) {
    // The cast is unchecked, so `tab` must be the index of a page that really is a
    // TNotifyOtherPropPage.
    return *static_cast<TNotifyOtherPropPage*>(dialog.GetPage(tab))->GetEditor();
  }
  // Hands out the world's own vector: assigning to it rewrites what the service holds, while
  // `const auto before = Stored()` takes a copy to compare with later.
  std::vector<vesk::NotificationProfile>& Stored() { return world_.World().FindPrinter("SalesLaser")->profiles; }
  const vesk::NotificationProfile* StoredFor(const std::string& method) {
    // The result points into the stored vector, so fetch it again after anything that writes
    // profiles. Null means the user has no profile for that method.
    for (const auto& p : Stored()) {
      if (p.method == method) return &p;
    }
    return nullptr;
  }
  // alice's stored mail profile: an address, 3 retries, and the job events of class 2.
  void StoreMailProfile() {
    // The list is loaded, edited in memory and written by ModifyUserProfile; nothing reaches the
    // service before that last call. Parameter 0, the address, is the only one set here. A failing
    // ASSERT leaves this helper but not the test that called it.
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
  // Written without a leading dot, as the profile's owner is stored; the user fields of the dialog
  // show the same name as ".alice.Sales.Acme".
  char user_[32] = "alice.Sales.Acme";
};

TEST_F(TNotifyDialogTest, RendersEveryMethodTabWithTheUsersData) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ASSERT_FALSE(dialog.IsFailed());
  ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
    for (int i = 0; i < dialog.GetPageCount(); ++i) {
      ASSERT_TRUE(dialog.SelectPage(i));
      // Pending messages are handled first, so that the picture shows the page just selected.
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
    // `st` starts as Greyed, so an answer of Checked or Cleared can only have come from the tree.
    auto state = [&](const char* text) {
      CheckedState st = Greyed;
      tree->GetCheckState(reinterpret_cast<void*>(tree->GetItemData(RowOf(mail, text))), &st);
      return st;
    };
    EXPECT_EQ(state("Job held"), Checked);
    EXPECT_EQ(state("Job cancelled"), Checked);
    EXPECT_EQ(state("Job completed"), Cleared);
    // The group line sums up its events: held and cancelled are on while completed is off, and
    // such a mixture shows as greyed.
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
  // The mail method keeps one entry per parameter, including those the user left alone: fields 239
  // to 243 correspond to address[0] to address[4].
  ASSERT_EQ(mail->address.size(), 5u);
}

TEST_F(TNotifyDialogTest, CancelWritesNothing) {
  StoreMailProfile();
  const auto before = Stored();
  // StoreMailProfile has just written through the same service, so the log is emptied here to keep
  // its calls out of the counts below.
  vesk::TheCallLog().Clear();
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Both an address and an event are changed before the cancel, so there is something to throw
  // away.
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
  // The marker value survives when fewer than four bytes are stored, so a parameter that is too
  // short fails the comparison instead of passing as 0. Copying avoids reading a word from bytes
  // that may not be aligned.
  uint32_t word = 0xDEADBEEF;
  if (p.bytes.size() >= sizeof word) std::memcpy(&word, p.bytes.data(), sizeof word);
  return word;
}

// What each parameter kind stores from what the user typed.
TEST_F(TNotifyDialogTest, EachParameterKindStoresWhatWasTypedItsOwnWay) {
  // The texts show the conversions: "-1" and "4294967295" both become the word 0xFFFFFFFF; for the
  // urgent field "0" gives 0, while "1" and even "No" give 1; and the folder a\b\c is stored as
  // a/b/c.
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
  // The world is not reset between cases, so the second and third dialogs open on the profile the
  // previous one stored. The fields checked below are typed afresh each time and so do not depend
  // on it.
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
    ASSERT_EQ(mail->address.size(), 5u);
    // The string is built from all stored bytes. A terminating zero would make it one character
    // longer than the literal, so this also checks that the mail address is stored without one,
    // unlike field 243.
    std::string address(mail->address[0].bytes.begin(), mail->address[0].bytes.end());
    EXPECT_EQ(address, "ops@acme.example");
    EXPECT_EQ(FirstWord(mail->address[1]), c.storedRetries);
    EXPECT_EQ(FirstWord(mail->address[2]), c.storedUrgent);
    std::string folder(mail->address[3].bytes.begin(), mail->address[3].bytes.end());
    EXPECT_EQ(folder, c.storedFolder);
  }
}

// An address typed as text is stored as type 0 with its terminating zero, and shown again
// as it was typed.
TEST_F(TNotifyDialogTest, ATypedAddressIsStoredWithItsZeroAndShownAsTyped) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ASSERT_EQ(RunScript(dialog, "tab 1\ntype 243 \"0BC60A01:010A\"\nselect 620 0\nkey Space\nok\n"), IDOK);
  const vesk::NotificationProfile* mail = StoredFor(kMailMethod);
  ASSERT_NE(mail, nullptr);
  ASSERT_EQ(mail->address.size(), 5u);
  const std::string typed = "0BC60A01:010A";
  // The end pointer lies one past the text to take in the zero: 13 characters typed, 14 bytes
  // expected.
  EXPECT_EQ(mail->address[4].bytes, std::vector<uint8_t>(typed.c_str(), typed.c_str() + typed.size() + 1));
  TNotifyDialog again(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  EXPECT_EQ(RunScript(again, "tab 1\nexpect 243 \"0BC60A01:010A\"\ncancel\n"), IDCANCEL);
}

TEST_F(TNotifyDialogTest, ABadNumberIsRefusedAndEverythingTypedStays) {
  const auto before = Stored();
  // One dialog object serves all the cases, so it must also be able to run again after a cancel.
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Besides plain words, this covers trailing characters, even a single space, and the values just
  // outside both limits: 4294967296 is one more than 32 unsigned bits hold, and -2147483649 is one
  // less than 32 signed bits hold.
  for (const char* bad : {"many", "12x", "4294967296", "-2147483649", "3 "}) {
    SCOPED_TRACE(bad);
    // The refusal box is answered and the dialog stays open, so the two expect lines read the same
    // fields again, and the closing cancel is what ends the run.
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
  // Reading back through a new list gives the selection per event as the service now has it, not
  // as the dialog remembers it. Only job events were on before, so once that group is cleared no
  // event of the method may be left at 1.
  NotiProfileList list(printer_.Accessor(), printer_.Printer());
  ASSERT_EQ(list.GetUserProfile(user_), 0);
  Key mail(kMailMethod);
  NotiMethod* m = list.Get(&mail.key);
  ASSERT_NE(m, nullptr);
  for (int32_t i = 0; i < m->eventCount; ++i) EXPECT_EQ(m->selection[i], 0u) << i;
}

// Every call OK makes to write fails once in turn: the box says so, the dialog stays open
// with what was typed, the service keeps what it had (a profile added before the failure
// is taken back), and a second OK then writes everything.
TEST_F(TNotifyDialogTest, AFailedWriteKeepsTheDialogAndTheServiceAsTheyWere) {
  {
    // Stores a popup profile but no mail profile. The OK below then has one method to add and one
    // to modify, which is what brings both CvDPNtfyAddProfile and CvDPNtfyModifyProfile into play.
    NotiProfileList list(printer_.Accessor(), printer_.Printer());
    ASSERT_EQ(list.GetUserProfile(user_), 0);
    Key popup(kPopupMethod);
    ASSERT_EQ(list.SetNotify(&popup.key, "Printer events", 1, 1), 0);
    ASSERT_EQ(list.ModifyUserProfile(), 0);
  }
  const std::vector<vesk::NotificationProfile> before = Stored();
  struct Case {
    const char* call;
    // With 1, the first call of that name goes through and the second fails, so the failure comes
    // after part of the work is already done.
    int skip;  // calls of that name that succeed first
  } cases[] = {
      {"CvDPNtfyCreateProfileRef", 0},     {"CvDPNtfyCreateProfileRef", 1},
      {"CvDPNtfyAddDetailEventObject", 0}, {"CvDPNtfySetDeliveryAddress", 0},
      {"CvDPNtfyAddProfile", 0},           {"CvDPNtfyModifyProfile", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.skip));
    // Armed before the dialog is built, yet meant for the writes of OK: if loading the dialog made
    // the named call, the fault would be spent before the box is expected.
    vesk::TheFaults().FailLater(c.call, c.skip, kCvDPErrNoConnection, kCvDPErrNoConnection);
    TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
    ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
      ASSERT_TRUE(dialog.SelectPage(1));
      TNotifyOtherDialog& mail = Editor(dialog, 1);
      d.ReplaceText(239, "ops@acme.example");
      ASSERT_TRUE(d.SelectRow(*mail.GetEventTree(), RowOf(mail, "Job events")));
      d.PressKey(VK_SPACE);
      ASSERT_TRUE(dialog.SelectPage(2));
      TNotifyOtherDialog& popup = Editor(dialog, 2);
      ASSERT_TRUE(d.SelectRow(*popup.GetEventTree(), RowOf(popup, "Paper out")));
      d.PressKey(VK_SPACE);
      // Queued ahead of the click, with a piece of the text that the box must contain.
      d.AnswerMessageBox(IDOK, "could not be saved");
      d.Click(IDOK);
      EXPECT_FALSE(dialog.IsEnding());
      EXPECT_EQ(Stored(), before);
      EXPECT_EQ(mail.ChildWithId(239)->GetText(), "ops@acme.example");
      // The fault was used up: the same OK now writes both methods.
      d.Click(IDOK);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
    ui().ExpectAllAnswered();
    const vesk::NotificationProfile* mail = StoredFor(kMailMethod);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(std::string(mail->address[0].bytes.begin(), mail->address[0].bytes.end()), "ops@acme.example");
    // Inequality is enough here: the popup profile existed before, and toggling "Paper out" must
    // have altered it. The search always finds an entry, because the block at the top stored one.
    EXPECT_NE(*StoredFor(kPopupMethod), *std::find_if(before.begin(), before.end(), [](const auto& p) {
      return p.method == kPopupMethod;
    }));
    // Puts the service back to a popup profile and no mail profile, so the next case again has one
    // to add and one to modify.
    Stored() = before;
    vesk::TheFaults().Clear();
  }
}

TEST_F(TNotifyDialogTest, ARightsRefusalAsksOnceGrantsAndTellsWhenTheGrantFails) {
  const auto before = Stored();
  // -1268: the broker may not write the log file. The grant fails: no volume is set.
  vesk::TheFaults().FailAlways("CvDPNtfyAddProfile", kCvDPErrNoConnection, static_cast<uint32_t>(-1268));
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Each OK that is refused asks again, so there are two questions here. Mail has no stored
  // profile in this test, which is why the save goes through the add call that the fault covers.
  EXPECT_EQ(RunScript(dialog, "tab 1\n"
                              "select 620 0\n"
                              "key Space\n"
                              "answer \"Grant them now\" Cancel\n"
                              "ok\n"                  // asked, and the user says no
                              "answer \"Grant them now\" OK\n"
                              "answer \"could not be given rights\" OK\n"
                              "ok\n"                  // asked, granted, the grant fails
                              "cancel\n"),
            IDCANCEL);
  ui().ExpectAllAnswered();
  EXPECT_EQ(Stored(), before);
}

TEST_F(TNotifyDialogTest, BrowsingPicksAUserOrContainerAndNothingPickedClearsTheEdit) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // A user-or-container parameter starts as the dialog's user.
  EXPECT_EQ(RunScript(dialog, "tab 2\n"
                              "expect 239 \".alice.Sales.Acme\"\n"
                              "click 244\n"                // the browser, in alice's container
                              "select 104 \"bob (User)\"\n"
                              "ok\n"
                              "expect 239 \".bob.Sales.Acme\"\n"
                              "select 620 0\n"
                              "key Space\n"
                              "ok\n"),
            IDOK);
  // The picked name is joined with the container the browser opened in: bob in Sales.Acme becomes
  // ".bob.Sales.Acme", leading dot included.
  const vesk::NotificationProfile* popup = StoredFor(kPopupMethod);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->address.size(), 1u);
  EXPECT_EQ(popup->address[0].text, ".bob.Sales.Acme");
  EXPECT_EQ(popup->address[0].word, 2u);
  const auto before = Stored();
  // The first cancel closes the browser and empties the field, the second closes the dialog.
  // Although bob was stored above, the field is expected to open on alice again, the user the
  // dialog was made for.
  TNotifyDialog again(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  EXPECT_EQ(RunScript(again, "tab 2\nexpect 239 \".alice.Sales.Acme\"\nclick 244\ncancel\nexpect 239 \"\"\ncancel\n"),
            IDCANCEL);
  EXPECT_EQ(Stored(), before);
}

// The log file on FS1's SYS volume is set up; the broker is refused the write (-1268) every
// time: the user is asked once, the grant works, and the refused retry is only reported.
TEST_F(TNotifyDialogTest, AGrantedRetryRefusedAgainIsReportedWithoutAskingTwice) {
  {
    // The log profile has to exist beforehand so that OK modifies it; the fault below is set on
    // the modify call and would not be met by an add.
    NotiProfileList list(printer_.Accessor(), printer_.Printer());
    ASSERT_EQ(list.GetUserProfile(user_), 0);
    Key log(kLogMethod);
    ASSERT_EQ(list.SetParameterText(&log.key, 0, 2, "CN=FS1_SYS.OU=Sales.O=Acme"), 0);
    ASSERT_EQ(list.SetParameterText(&log.key, 1, 0, "logs/laser.log"), 0);
    ASSERT_EQ(list.SetNotify(&log.key, "Printer events", 1, 1), 0);
    ASSERT_EQ(list.ModifyUserProfile(), 0);
  }
  const auto before = Stored();
  // FailAlways rather than a single failure: the retry after the grant must be refused as well.
  vesk::TheFaults().FailAlways("CvDPNtfyModifyProfile", kCvDPErrNoConnection, static_cast<uint32_t>(-1268));
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Just one answer to "Grant them now" is queued, followed by one for the closing report,
  // matching the single question that is allowed.
  EXPECT_EQ(RunScript(dialog, "tab 0\n"
                              "expect 239 \"CN=FS1_SYS.OU=Sales.O=Acme\"\n"
                              "expect 240 \"logs/laser.log\"\n"
                              "snap " + (PictureDir() / "notify-log.png").string() + "\n"
                              "select 620 0\n"
                              "key Space\n"
                              "answer \"Grant them now\" OK\n"
                              "answer \"could not be given rights\" OK\n"
                              "ok\n"
                              "expect 240 \"logs/laser.log\"\n"
                              "cancel\n"),
            IDCANCEL);
  ui().ExpectAllAnswered();
  int asked = 0;
  // Each comparison adds 0 or 1, so this counts the transcript lines containing "Grant" with a
  // capital G; a second question would bring it to 2.
  for (const std::string& line : ui().Transcript()) asked += line.find("Grant") != std::string::npos;
  EXPECT_EQ(asked, 1);
  // The grant itself went through: the broker is a trustee of the log's folder.
  const auto& trustees = world_.World().fileServers[0].volumes[0].trustees;
  ASSERT_EQ(trustees.size(), 1u);
  EXPECT_EQ(trustees[0].rights, 251u);
  EXPECT_EQ(Stored(), before);
}

TEST_F(TNotifyDialogTest, TheFocusTrapsLeadOutToTheButtonsAndBackIntoTheEvents) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
    // The editor and the dialog each have a control 839, so the window that ChildWithId is called
    // on decides which trap receives the focus.
    TNotifyOtherDialog& editor = Editor(dialog, 0);
    // The editor's trap: out to Cancel while nothing changed, to OK after a change.
    editor.ChildWithId(839)->SetFocus();
    EXPECT_TRUE(dialog.ChildWithId(IDCANCEL)->HasFocus());
    dialog.ChildWithId(839)->SetFocus();  // the dialog's own trap: into the shown editor
    EXPECT_TRUE(editor.GetEventTree()->HasFocus());
    // The focus is on the event tree at this point, so the space bar toggles an event there. That
    // is the change which sends the next trip through the trap to OK instead of Cancel.
    d.PressKey(VK_SPACE);
    editor.ChildWithId(839)->SetFocus();
    EXPECT_TRUE(dialog.ChildWithId(IDOK)->HasFocus());
    d.Click(IDCANCEL);
  });
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
}

TEST_F(TNotifyDialogTest, EnterAndEscapeInAnEditorActOnTheDialog) {
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Escape is pressed while the address edit has the focus, and the typed address must not reach
  // the service.
  EXPECT_EQ(RunScript(dialog, "tab 1\ntype 239 \"x@acme.example\"\nkey Escape\n"), IDCANCEL);
  EXPECT_EQ(StoredFor(kMailMethod), nullptr);
  TNotifyDialog again(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  // Toggling the event moves the focus to the tree, so the click on 239 brings it back and Enter
  // is pressed inside an edit field.
  EXPECT_EQ(RunScript(again, "tab 1\ntype 239 \"x@acme.example\"\nselect 620 0\nkey Space\nclick 239\nkey Enter\n"),
            IDOK);
  EXPECT_NE(StoredFor(kMailMethod), nullptr);
}

class TNotifyDialogProgrammaticTest : public UiTest {
 protected:
  ScopedWorld world_{NotifyDialogWorld(true)};
  NotifyResources resources_;
  NotifyPrinter printer_;
  char user_[32] = "alice.Sales.Acme";
};

TEST_F(TNotifyDialogProgrammaticTest, OnlyTheProgrammaticMethodIsToldAndGetsNoDialog) {
  // Queued before the dialog is constructed, because the constructor itself raises the box.
  ui().AnswerMessageBox(IDOK, "no notification settings");
  TNotifyDialog dialog(nullptr, printer_.Accessor(), printer_.Printer(), user_, nullptr);
  EXPECT_TRUE(dialog.IsFailed());
  EXPECT_EQ(dialog.GetPageCount(), 0);
  // No callback is registered for this run: a failed dialog must return from Execute by itself.
  EXPECT_EQ(dialog.Execute(), IDCANCEL);
  ui().ExpectAllAnswered();
}

}  // namespace
