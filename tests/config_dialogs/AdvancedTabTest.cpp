// The job's advanced page: every attribute the record does not carry, as two columns that
// select and scroll together, and the two small dialogs that edit one value.
#include "config_dialogs/TAdvancedTabDialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ConfigDialogFixture.h"
#include "attributes/Property.h"
#include "attributes/PropertyList.h"
#include "config_dialogs/TFeaturesAttrModifyDialogs.h"
#include "config_dialogs/TMyListBox.h"
#include "config_dialogs/TProfilesDialog.h"
#include "controls/NIncDec.h"
#include "core/StringValue.h"
#include "owl/Edit.h"
#include "owl/Dialog.h"
#include "win/Help.h"
#include "printer/JobConfig.h"

namespace vesk::test {
namespace {

// Drives the job's advanced page through the whole profiles dialog, and the list boxes and edit
// dialogs also on their own. The fixture opens the dialog on that page, where list 681 holds
// names, list 680 holds values, and row data in both points at the same Property. An edit changes
// that Property first and reaches the job's stored attributes only when CanClose runs. Handlers
// for modal dialogs are queued with OnDialog before the call that opens them, because that call
// returns only once the dialog has ended.
Property* MakeProperty(const char* name, uint32_t kind, std::vector<PropertyValue*> values) {
  Property* p = HeyNewProperty();
  HeySetString(&p->name, name);
  p->valueKind = kind;
  // PutFirst prepends, so the values go in from last to first and the list ends up in the order
  // the caller gave.
  for (auto it = values.rbegin(); it != values.rend(); ++it) p->PutFirst(*it);
  return p;
}

class AdvancedTabTest : public ConfigDialogTest {
 protected:
  AdvancedTabTest() {
    // Set before the dialog exists, since the page shows what is stored when it opens. Three
    // values under one attribute give a property that is not single-valued.
    Agent("Jobs").jobs[0].attributes[EntryId(9)] = {TextValue(1, "Duplex"), TextValue(1, "Stapling"),
                                                    TextValue(1, "Folding")};
  }
  ~AdvancedTabTest() override {
    // The window goes first: the base destructor, which runs after this body, releases the
    // references the dialog was built with.
    if (dialog_) dialog_->Destroy();
  }
  TProfilesDialog& Open() {
    dialog_ = std::make_unique<TProfilesDialog>(nullptr, accessor_, Ref("Jobs"), job_, 0x2, "Report", 0);
    EXPECT_TRUE(dialog_->IsValid());
    EXPECT_TRUE(dialog_->Create());
    dialog_->ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog_->SelectPage(2));
    return *dialog_;
  }
  std::unique_ptr<TProfilesDialog> dialog_;
};

TEST_F(AdvancedTabTest, ValuesByKindAreShownBesideTheirNames) {
  Open();
  const std::vector<std::string> names = ui().Rows(681);
  const std::vector<std::string> values = ui().Rows(680);
  ASSERT_EQ(names.size(), values.size());
  ASSERT_GE(names.size(), 3u);
  // Both controls are hidden for a job, so there is no button to click and the edit test calls
  // IdbModify directly.
  EXPECT_FALSE(ui().IsVisible(TAdvancedTabDialog::kModify));
  EXPECT_FALSE(ui().IsVisible(TAdvancedTabDialog::kLock));
  // Every row carries its property in both columns.
  auto& left = ui().Get<TMyListBox>(681);
  auto& right = ui().Get<TMyListBox>(680);
  for (int i = 0; i < left.GetCount(); ++i) {
    // Row data is the Property's address stored as an integer, so the cast back is valid only
    // while the dialog's record lives.
    auto* p = reinterpret_cast<Property*>(left.GetItemData(i));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(right.GetItemData(i), left.GetItemData(i));
    EXPECT_EQ(values[static_cast<size_t>(i)], HeyPropertyValueText(*p));
  }

  // Kinds 1 and 3 print the 32 bits as signed, so 0xFFFFFFFB reads "-5"; kinds 2 and 4 print them
  // unsigned. Kinds 5 and 6 give a fixed text, and a property without values gives an empty one.
  struct Case {
    uint32_t kind;
    std::vector<PropertyValue*> values;
    std::string text;
  } cases[] = {
      {0, {HeyNewTextValue("Duplex"), HeyNewTextValue("Stapling"), HeyNewTextValue("Folding")},
       "Duplex; Stapling; Folding"},
      {1, {HeyNewNumberValue(1, static_cast<uint32_t>(-5), 0), HeyNewNumberValue(1, 7, 0)}, "-5; 7"},
      {2, {HeyNewNumberValue(2, 4000000000u, 0)}, "4000000000"},
      {3, {HeyNewNumberValue(3, static_cast<uint32_t>(-65535), 0)}, "-65535"},
      {4, {HeyNewNumberValue(4, 0xFFFFFFFFu, 0)}, "4294967295"},
      {5, {HeyNewNumberValue(5, 1, 0)}, "(Cannot be shown)"},
      {6, {HeyNewNumberValue(6, 1, 2)}, "(Cannot be shown)"},
      {0, {}, ""},
  };
  for (Case& c : cases) {
    Property* p = MakeProperty("x", c.kind, c.values);
    EXPECT_EQ(HeyPropertyValueText(*p), c.text) << c.kind;
    HeyFreeProperty(p);
  }
}

TEST_F(AdvancedTabTest, TheTwoColumnsSelectAndScrollTogether) {
  TemplateBuilder(9622, "Columns", 200, 100).List(1, 5, 5, 90, 60, LBS_NOTIFY).List(2, 100, 5, 90, 60, LBS_NOTIFY).Register();
  TDialog dialog(nullptr, TResId(9622));
  auto* names = new TMyListBox(&dialog, 1);
  auto* values = new TMyListBox(&dialog, 2);
  // Each list is given the other, as the checks below start changes from both sides.
  names->SetPartner(values);
  values->SetPartner(names);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  // Thirty rows do not fit the list's height, which leaves something to scroll.
  for (int i = 0; i < 30; ++i) {
    names->AddString(("name " + std::to_string(i)).c_str());
    values->AddString(("value " + std::to_string(i)).c_str());
  }
  ASSERT_TRUE(ui().SelectRow(*names, 2));
  ui().Pump();
  EXPECT_EQ(values->GetSelIndex(), 2);
  ASSERT_TRUE(ui().SelectRow(*values, 4));
  ui().Pump();
  EXPECT_EQ(names->GetSelIndex(), 4);
  ui().PressKey(VK_DOWN);  // the values list has the focus after the click
  ui().Pump();
  EXPECT_EQ(names->GetSelIndex(), 5);
  names->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  // Without this check the next one would also pass if nothing had scrolled and both lists still
  // stood at row 0.
  ASSERT_GT(names->GetTopIndex(), 0);
  EXPECT_EQ(values->GetTopIndex(), names->GetTopIndex());
  // A click lands on the row under the cursor counted from the top row.
  const int top = names->GetTopIndex();
  // Two row heights plus one pixel falls inside the third visible row. With a top row of 4 that is
  // row 6, not row 2.
  ASSERT_TRUE(ui().Click(*names, TPoint(10, names->GetItemHeight() * 2 + 1)));
  ui().Pump();
  EXPECT_EQ(names->GetSelIndex(), top + 2);
  EXPECT_EQ(values->GetSelIndex(), top + 2);
  values->SendMessage(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(names->GetTopIndex(), 0);
  dialog.Destroy();
}

TEST_F(AdvancedTabTest, ModifyEditsATextOrANumberAndJobModifyWritesIt) {
  TProfilesDialog& d = Open();
  // Find a single-valued text and a number row.
  int textRow = -1, numberRow = -1;
  // Rows are picked by content, not by a fixed index: the first with exactly one value of kind 0,
  // and the first with one value of kind 1 to 4. The index stays -1 if there is none.
  auto& names = ui().Get<TMyListBox>(681);
  for (int i = 0; i < names.GetCount(); ++i) {
    auto* p = reinterpret_cast<Property*>(names.GetItemData(i));
    if (p->values == nullptr || p->values->next != nullptr) continue;
    if (p->values->valueKind == 0 && textRow < 0) textRow = i;
    if (p->values->valueKind >= 1 && p->values->valueKind <= 4 && numberRow < 0) numberRow = i;
  }
  ASSERT_GE(textRow, 0);
  ASSERT_GE(numberRow, 0);

  names.SetSelIndex(textRow);
  ui().OnDialog(401, [](owl::UiDriver& u, TDialog& dlg) {
    // OK stays disabled until the text differs from the opened one and is not empty; a click on it
    // while disabled must not end the dialog.
    EXPECT_FALSE(u.IsEnabled(IDOK));
    u.ReplaceText(402, "");
    EXPECT_FALSE(u.IsEnabled(IDOK));
    u.Click(IDOK);
    EXPECT_FALSE(dlg.IsEnding());
    u.Type(402, "Edited");
    EXPECT_TRUE(u.IsEnabled(IDOK));
    u.Click(IDOK);
  });
  d.advancedPage->IdbModify();
  EXPECT_EQ(ui().Rows(680)[static_cast<size_t>(textRow)], "Edited");
  EXPECT_EQ(ui().SelIndex(680), textRow);

  names.SetSelIndex(numberRow);
  ui().OnDialog(400, [](owl::UiDriver& u, TDialog&) {
    EXPECT_FALSE(u.IsEnabled(IDOK));
    NIncDec& entry = u.Get<NIncDec>(402);
    // Selecting everything makes the typed digits replace the old number instead of extending it.
    entry.GetEdit()->SetSelection(0, -1);
    u.Type(*entry.GetEdit(), "42");
    EXPECT_TRUE(u.IsEnabled(IDOK));
    u.Click(IDOK);
  });
  d.advancedPage->IdbModify();
  EXPECT_EQ(ui().Rows(680)[static_cast<size_t>(numberRow)], "42");
  auto* edited = reinterpret_cast<Property*>(names.GetItemData(numberRow));
  // The edit is so far only in the page's record, flagged as changed for the later write.
  EXPECT_EQ(edited->changed, 1u);
  EXPECT_EQ(edited->values->number, 42u);

  // A cancelled edit changes nothing; the multi-valued row is not edited at all.
  names.SetSelIndex(textRow);
  ui().OnDialog(401, [](owl::UiDriver& u, TDialog&) {
    u.ReplaceText(402, "Dropped");
    u.Click(IDCANCEL);
  });
  d.advancedPage->IdbModify();
  EXPECT_EQ(ui().Rows(680)[static_cast<size_t>(textRow)], "Edited");
  // Zero pending answers shows that each queued handler ran, so each edit really opened its
  // dialog.
  EXPECT_EQ(ui().PendingAnswers(), 0u);

  // CanClose does the work of OK and writes the changed properties to the service.
  ASSERT_TRUE(d.CanClose());
  bool stored = false;
  const vesk::Job& job = Agent("Jobs").jobs[0];
  // The number row may come from the job or from its document, so both maps are searched. The
  // value must keep type 11, as in the fixture's NumberValue(11, 24), and not just hold 42.
  for (const vesk::AttributeMap* m : {&job.attributes, &job.documents[0].attributes}) {
    for (const auto& [id, values] : *m) {
      for (const vesk::Value& v : values) stored = stored || (v.type == 11 && v.number == 42);
    }
  }
  EXPECT_TRUE(stored);
}

TEST_F(AdvancedTabTest, EditDialogsBoundTheTextAndLeadToTheirHelpTopic) {
  // The module state is shared by the whole process, so it is copied whole and put back at the
  // end.
  ModuleState saved = TheModuleState();
  std::snprintf(TheModuleState().adminHelpPath, kModulePathSize, "/nls/VESKAW16.HLP>CvC32");
  std::string text = "old";
  TFeaturesAttrModifyTextDialog textDialog(nullptr, "Name", &text);
  ui().OnDialog(401, [](owl::UiDriver& u, TDialog& d) {
    u.ReplaceText(402, std::string(70, 'x'));
    EXPECT_EQ(u.Text(402).size(), 55u);
    // Emptied here so that the two calls counted below come from button 10 and message 0x539, one
    // each.
    ClearWinHelpCalls();
    u.Click(10);
    EXPECT_EQ(d.SendMessage(0x539), 1);
    ASSERT_EQ(WinHelpCalls().size(), 2u);
    EXPECT_EQ(WinHelpCalls()[0].data, 300u);
    EXPECT_EQ(WinHelpCalls()[1].data, 300u);
    u.Click(IDOK);
  });
  EXPECT_EQ(textDialog.Execute(), IDOK);
  EXPECT_EQ(text, std::string(55, 'x'));

  // The number dialog takes only values of its range.
  std::string number = "7";
  // The number travels as text: the dialog starts from the string and writes it back through the
  // pointer on OK.
  TFeaturesAttrModifyNumberDialog numberDialog(nullptr, "Count", &number, 0, 255);
  ui().OnDialog(400, [](owl::UiDriver& u, TDialog&) {
    TypeNumber(u, 402, "999");
    u.Click(IDOK);
  });
  EXPECT_EQ(numberDialog.Execute(), IDOK);
  EXPECT_EQ(number, "99");  // the third digit would have passed 255
  TheModuleState() = saved;
}

}  // namespace
}  // namespace vesk::test
