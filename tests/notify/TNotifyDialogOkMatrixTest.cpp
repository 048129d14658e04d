// The notification dialog's OK, failing at each client call and allocation it makes in turn:
// the dialog says so and stays open with what the user typed, and a second OK in the same
// dialog stores it all. Adding a method's profile, changing one, clearing its events, and
// adding one while changing another in the same OK.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "NotifyDialogWorld.h"
#include "controls/NTree.h"
#include "notify/NotiProfileList.h"
#include "notify/TNotifyDialog.h"
#include "notify/TNotifyOtherDialog.h"
#include "notify/TNotifyOtherPropPage.h"
#include "support/FaultMatrix.h"
#include "support/ui/DialogOkWrite.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

char gUser[32] = "alice.Sales.Acme";

TNotifyOtherDialog& Editor(TDialog& dialog, int tab) {
  auto& notify = dynamic_cast<TNotifyDialog&>(dialog);
  return *static_cast<TNotifyOtherPropPage*>(notify.GetPage(tab))->GetEditor();
}

// Toggles the event row showing `text` on method tab `tab`, as the space bar does.
void Toggle(owl::UiDriver& d, TDialog& dialog, int tab, const std::string& text, int times = 1) {
  ASSERT_TRUE(dynamic_cast<TNotifyDialog&>(dialog).SelectPage(tab));
  NTree* tree = Editor(dialog, tab).GetEventTree();
  int row = -1;
  for (int r = 0; r < tree->GetCount() && row < 0; ++r) {
    char buffer[128] = {};
    tree->GetItemInfo(reinterpret_cast<void*>(tree->GetItemData(r)), buffer, nullptr);
    if (text == buffer) row = r;
  }
  ASSERT_GE(row, 0) << text;
  ASSERT_TRUE(d.SelectRow(*tree, row));
  for (int i = 0; i < times; ++i) d.PressKey(VK_SPACE);
  d.Pump();
}

void TypeAddress(owl::UiDriver& d, TDialog& dialog, const char* address) {
  ASSERT_TRUE(dynamic_cast<TNotifyDialog&>(dialog).SelectPage(1));
  // Cleared from its end, as a person holding backspace does.
  TWindow& edit = *Editor(dialog, 1).ChildWithId(239);
  d.Click(edit);
  d.PressKey(VK_END);
  for (size_t n = edit.GetText().size(); n > 0; --n) d.PressKey(VK_BACK);
  d.Type(edit, address);
}

void ExpectAddress(TDialog& dialog, const char* address) {
  EXPECT_EQ(Editor(dialog, 1).ChildWithId(239)->GetText(), address);
}

class TNotifyDialogOkMatrixTest : public UiTest {
 protected:
  // The dialog's world with what `store` keeps for alice beforehand.
  static vesk::World Stored(const std::function<void(NotiProfileList&)>& store) {
    ScopedWorld scoped(NotifyDialogWorld());
    {
      NotifyPrinter printer;
      NotiProfileList list(printer.Accessor(), printer.Printer());
      EXPECT_EQ(list.GetUserProfile(gUser), 0);
      store(list);
      EXPECT_EQ(list.ModifyUserProfile(), 0);
    }
    return scoped.World();
  }

  WriteScenario Scenario(std::string name, vesk::World world, std::function<void(owl::UiDriver&, TDialog&)> edit,
                         std::function<void(owl::UiDriver&, TDialog&)> expect) {
    DialogOkSteps steps{TResId(254),
                        [](ClientWrite& w) -> std::unique_ptr<TDialog> {
                          return std::make_unique<TNotifyDialog>(nullptr, w.Accessor(), w.Printer(u"SalesLaser"),
                                                                 gUser, nullptr);
                        },
                        std::move(edit), std::move(expect)};
    WriteScenario s{"notification dialog OK, " + name, [world] { return world; },
                    [this, steps] { return std::make_unique<DialogOkWrite>(ui(), steps); }};
    // The service numbers each profile it adds: one taken back and added again has another
    // number, which no user sees.
    s.unordered = [](vesk::World& w) {
      for (vesk::Printer& p : w.printers) {
        for (vesk::NotificationProfile& profile : p.profiles) profile.id = 0;
      }
      w.nextId = 0;
    };
    s.stride = 6;  // each run opens the whole dialog; VESK_MATRIX_FULL=1 tries every position
    return s;
  }

  // alice's mail profile: an address and the job events of class 2.
  static vesk::World WithMail() {
    return Stored([](NotiProfileList& list) {
      Key mail(kMailMethod);
      ASSERT_EQ(list.SetParameterText(&mail.key, 0, 0, "alice@acme.example"), 0);
      ASSERT_EQ(list.SetNotify(&mail.key, "Job events", 2, 1), 0);
    });
  }

  static void Holds(const WriteScenario& s) {
    OpenOnceBeforeTheRuns(s);
    EXPECT_GT(RunFaultMatrix(s).tried, 0u);
  }

  NotifyResources resources_;
};

// Each scenario is a test of its own, so that they run side by side.
TEST_F(TNotifyDialogOkMatrixTest, AddingAProfileHoldsAtEveryPosition) {
  Holds(Scenario("adding a profile", NotifyDialogWorld(),
                 [](owl::UiDriver& d, TDialog& dlg) {
                   TypeAddress(d, dlg, "ops@acme.example");
                   Toggle(d, dlg, 1, "Job events");
                 },
                 [](owl::UiDriver&, TDialog& dlg) { ExpectAddress(dlg, "ops@acme.example"); }));
}

TEST_F(TNotifyDialogOkMatrixTest, ChangingAProfileHoldsAtEveryPosition) {
  Holds(Scenario("changing a profile", WithMail(),
                 [](owl::UiDriver& d, TDialog& dlg) {
                   TypeAddress(d, dlg, "bob@acme.example");
                   Toggle(d, dlg, 1, "Job completed");
                 },
                 [](owl::UiDriver&, TDialog& dlg) { ExpectAddress(dlg, "bob@acme.example"); }));
}

TEST_F(TNotifyDialogOkMatrixTest, ClearingAProfilesEventsHoldsAtEveryPosition) {
  Holds(Scenario("clearing a profile's events", WithMail(),
                 [](owl::UiDriver& d, TDialog& dlg) { Toggle(d, dlg, 1, "Job events", 2); },
                 [](owl::UiDriver&, TDialog& dlg) { ExpectAddress(dlg, "alice@acme.example"); }));
}

TEST_F(TNotifyDialogOkMatrixTest, AddingOneProfileAndChangingAnotherHoldsAtEveryPosition) {
  const vesk::World withPopup = Stored([](NotiProfileList& list) {
    Key popup(kPopupMethod);
    ASSERT_EQ(list.SetNotify(&popup.key, "Printer events", 1, 1), 0);
  });
  Holds(Scenario("adding one profile and changing another", withPopup,
                 [](owl::UiDriver& d, TDialog& dlg) {
                   TypeAddress(d, dlg, "ops@acme.example");
                   Toggle(d, dlg, 1, "Job events");
                   Toggle(d, dlg, 2, "Paper out");
                 },
                 [](owl::UiDriver&, TDialog& dlg) { ExpectAddress(dlg, "ops@acme.example"); }));
}

}  // namespace
}  // namespace vesk::test
