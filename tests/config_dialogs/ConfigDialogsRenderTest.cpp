// Every dialog and page of the configuration dialogs, rendered from its own class with the
// fixture's printers into PNG files for people to look at (build/.../renders), and checked
// for what a person would see as broken: a control drawn as a class-name placeholder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDialogFixture.h"
#include "RenderCheck.h"
#include "attributes/Property.h"
#include "config_dialogs/TAdvancedTabDialog.h"
#include "config_dialogs/TMyListBox.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "printer/PrinterConfig.h"

namespace vesk::test {
namespace {

class ConfigDialogsRenderTest : public ConfigDialogTest {};

TEST_F(ConfigDialogsRenderTest, EveryModeAndPage) {
  // Keep gets a job list choice, a medium, messages and a kept period to show.
  vesk::JobConfiguration& keep = *Agent("Sales").FindJobConfiguration("Keep");
  keep.jobAttributes[kListChoice] = {TextValue(1, "Letterhead")};
  keep.jobAttributes[kFirstMessage] = {NameOrOidTextValue(4, "Your report is ready")};
  keep.jobAttributes[OwnId(1, 0, 30)] = {NumberValue(34, 1)};  // the first message is sent
  keep.jobAttributes[OwnId(3, 2, 22)] = {OctetValue(56, {'P', 'C', 'L', 0x1B, 'E'})};
  keep.jobAttributes[kPeriod] = {NumberValue(9, 5400)};
  Agent("Jobs").jobs[0].attributes[EntryId(9)] = {TextValue(1, "Duplex"), TextValue(1, "Stapling")};
  ui().AnswerMessageBox(IDOK, "changed to fit");  // Desk, while opening
  struct Case {
    const char* name;
    std::function<std::unique_ptr<TProfilesDialog>()> make;
  } cases[] = {
      {"profiles_named",
       [&] { return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Sales"), 0x2, "Keep", nullptr, 0, 0); }},
      {"profiles_defaults",
       [&] { return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Sales"), 0x2, nullptr, 0); }},
      {"profiles_single",
       [&] { return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Desk"), 0x2, "Only", nullptr, 0, 0); }},
      {"profiles_notifications",
       [&] { return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Notes"), 0x2, "Mail", nullptr, 0, 0); }},
      {"profiles_job",
       [&] { return std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Jobs"), job_, 0x2, "Report", 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = c.make();
    ASSERT_TRUE(d->IsValid());
    ASSERT_TRUE(d->Create());
    d->ShowWindow(SW_SHOW);
    for (int tab = 0; tab < d->GetPageCount(); ++tab) {
      ASSERT_TRUE(d->SelectPage(tab));
      RenderChecked(*d, std::string(c.name) + "_tab" + std::to_string(tab));
    }
    if (d->advancedPage != nullptr) {
      for (int id : {401, 400}) {
        // The first single-valued text row, then the first number row.
        auto& names = ui().Get<TMyListBox>(681);
        int wanted = -1;
        for (int i = 0; i < names.GetCount() && wanted < 0; ++i) {
          auto* p = reinterpret_cast<Property*>(names.GetItemData(i));
          if (p->values != nullptr && p->values->next == nullptr &&
              ((id == 401 && p->values->valueKind == 0) ||
               (id == 400 && p->values->valueKind >= 1 && p->values->valueKind <= 4))) {
            wanted = i;
          }
        }
        ASSERT_GE(wanted, 0) << id;
        names.SetSelIndex(wanted);
        ui().OnDialog(id, [id](owl::UiDriver& u, TDialog& dlg) {
          RenderChecked(dlg, id == 401 ? "features_text" : "features_number");
          u.Click(IDCANCEL);
        });
        d->advancedPage->IdbModify();
      }
    }
    d->Destroy();
  }
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

}  // namespace
}  // namespace vesk::test
