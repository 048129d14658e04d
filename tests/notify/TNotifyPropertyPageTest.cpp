/*
 * Exercises the notification tab of a printer's properties, hosted in a small tabbed dialog made
 * for the purpose. RunTab builds the dialog and page, lets the test act on the open page and then
 * presses OK, after which the choices are looked up in the PrinterConfig and not in the printer's
 * stored profiles. The restricted flag is checked both for what the page lists and for whether the
 * page can be used at all.
 */
#include "notify/TNotifyPropertyPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "NotifyDialogWorld.h"
#include "controls/VeskTPropertyDialog.h"
#include "controls/NIconView.h"
#include "controls/NTree.h"
#include "notify/TNotifyOtherDialog.h"
#include "owl/Render.h"
#include "printer/PrinterConfig.h"
#include "support/ui/UiTest.h"
#include "win/MessageBox.h"

namespace {

using namespace vesk::test;

class TNotifyPropertyPageTest : public UiTest {
 protected:
  // Runs the tab in a tabbed dialog of its own; `action` runs inside it.
  void RunTab(int32_t restricted, const std::function<void(owl::UiDriver&, TNotifyPropertyPage&)>& action) {
    // OK is clicked here after `action` returns. A failing ASSERT inside the action leaves only
    // the action, so the click still happens and Execute still comes back. Since the page is used
    // by reference, the action must not keep it beyond the run.
    VeskTPropertyDialog dialog(nullptr, TResId(254));
    auto* page = new TNotifyPropertyPage(&dialog, printer_.Accessor(), &config_, nullptr, restricted);
    ASSERT_TRUE(page->IsUsable());
    dialog.AddPage(page, "Notification");
    ui().OnDialog(TResId(254), [&](owl::UiDriver& d, TDialog&) {
      action(d, *page);
      d.Click(IDOK);
    });
    EXPECT_EQ(dialog.Execute(), IDOK);
  }
  std::string Caption(NIconView& view, int row) {
    char buffer[64] = {};
    view.GetItemInfo(row, buffer, nullptr);
    return buffer;
  }

  ScopedWorld world_{NotifyDialogWorld()};
  NotifyResources resources_;
  NotifyPrinter printer_;
  // Declared after printer_, whose accessor and handle its initializer reads; moving it up would
  // use them before they exist.
  PrinterConfig config_{printer_.Accessor(), printer_.Printer(), nullptr};
};

TEST_F(TNotifyPropertyPageTest, ListsEveryMethodAndItsChoicesGoIntoTheConfiguration) {
  RunTab(0, [&](owl::UiDriver& d, TNotifyPropertyPage& page) {
    NIconView& methods = *page.GetMethodList();
    // All four methods are counted, whereas the notification dialog gives no page to the
    // programmatic one.
    ASSERT_EQ(methods.GetCount(), 4);
    // Sorted by caption; the programmatic method is listed here too.
    EXPECT_EQ(Caption(methods, 0), "Electronic mail");
    EXPECT_EQ(Caption(methods, 3), "Programmatic");
    const char* dir = std::getenv("VESK_TEST_PNG_DIR");
    std::filesystem::path png = std::filesystem::path(dir != nullptr ? dir : "/tmp") / "notify-page.png";
    EXPECT_TRUE(owl::RenderToPng(*page.GetPropertyDialog(), png.string()));
    // Choose the mail method and deliver every event by it.
    ASSERT_TRUE(d.SelectRow(methods, 0));
    EXPECT_EQ(page.GetShownMethod(), 0);
    // Entries of the editor list can be null, so they are skipped; the visible editor is the one
    // belonging to the selected method.
    TNotifyOtherDialog* mail = nullptr;
    for (TNotifyOtherDialog* e : page.GetEditors()) {
      if (e != nullptr && e->IsWindowVisible()) mail = e;
    }
    ASSERT_NE(mail, nullptr);
    EXPECT_STREQ(mail->GetEntry()->displayName, "Electronic mail");
    EXPECT_TRUE(owl::RenderToPng(*page.GetPropertyDialog(), (png.parent_path() / "notify-page-mail.png").string()));
    // Toggling row 0 carries over to everything beneath it, which is why each event is expected to
    // be 1 further down.
    ASSERT_TRUE(d.SelectRow(*mail->GetEventTree(), 0));
    d.PressKey(VK_SPACE);
  });
  Key mail(kMailMethod);
  NotiMethod* m = config_.notifications.Get(&mail.key);
  ASSERT_NE(m, nullptr);
  for (int32_t i = 0; i < m->eventCount; ++i) EXPECT_EQ(m->selection[i], 1u) << i;
  EXPECT_GT(config_.notifications.GetEventObjectCount(m), 0);
}

TEST_F(TNotifyPropertyPageTest, RestrictedListsOnlyTheMessageMethodsWithoutParameters) {
  RunTab(1, [&](owl::UiDriver&, TNotifyPropertyPage& page) {
    NIconView& methods = *page.GetMethodList();
    ASSERT_EQ(methods.GetCount(), 1);
    EXPECT_EQ(Caption(methods, 0), "Programmatic");
    // No row is selected first: with a single method listed, its editor must already be showing.
    // at() throws if the list is empty instead of reading past its end.
    TNotifyOtherDialog* shown = page.GetEditors().at(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->IsWindowVisible());
    for (int id : TNotifyOtherDialog::kEditIds) EXPECT_FALSE(shown->ChildWithId(id)->IsWindowVisible()) << id;
    EXPECT_FALSE(shown->ChildWithId(TNotifyOtherDialog::kGroupId)->IsWindowVisible());
  });
}

TEST_F(TNotifyPropertyPageTest, RestrictedWithoutMessageMethodsIsNotUsable) {
  // A second world is set up inside the test while the fixture's own still exists. The printer and
  // configuration below are created after it so that they belong to this world, and being locals
  // they go away before it does.
  ScopedWorld other{[] {
    vesk::World w = NotifyDialogWorld();
    auto& methods = w.brokers.back().notification.methods;
    methods.erase(std::remove_if(methods.begin(), methods.end(),
                                 [](const auto& m) { return m.key == kProgramMethod; }),
                  methods.end());
    return w;
  }()};
  NotifyPrinter printer;
  PrinterConfig config(printer.Accessor(), printer.Printer(), nullptr);
  VeskTPropertyDialog dialog(nullptr, TResId(254));
  // Both pages get the same configuration and differ only in the last argument, so the missing
  // programmatic method matters to the restricted page alone.
  EXPECT_FALSE((new TNotifyPropertyPage(&dialog, printer.Accessor(), &config, nullptr, 1))->IsUsable());
  EXPECT_TRUE((new TNotifyPropertyPage(&dialog, printer.Accessor(), &config, nullptr, 0))->IsUsable());
}

}  // namespace
