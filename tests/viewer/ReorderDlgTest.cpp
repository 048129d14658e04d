// The queue position dialog on its own: the range it offers, OK only for a new position,
// typed positions outside the range, and what it leaves in the caller's variable.
#include "viewer/ReorderDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../controls/OwnerRecorder.h"
#include "controls/NDesignerButton.h"
#include "controls/NIncDec.h"
#include "owl/Render.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

class ReorderDlgTest : public UiTest {
 protected:
  ReorderDlgTest() { EXPECT_TRUE(resources_.Loaded()); }

  static NIncDec& Position(owl::UiDriver& d) { return d.Get<NIncDec>(ReorderDlg::kPositionId); }
  static uint32_t Value(owl::UiDriver& d) {
    uint32_t value = 0;
    Position(d).GetValue(&value);
    return value;
  }
  // Types `text` over the whole value and leaves the field, as a person tabbing on.
  static void TypeAndLeave(owl::UiDriver& d, const std::string& text) {
    NNumericEdit& edit = *Position(d).GetEdit();
    edit.SetFocus();
    edit.SetSelection(0, -1);
    for (char c : text) edit.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
    d.Get(IDCANCEL).SetFocus();
    d.Pump();
  }

  ResourceModuleScope resources_;
  char label_[32] = "report.pdf (alice)";
};

TEST_F(ReorderDlgTest, OkOnlyForANewPositionAndTheChoiceComesBack) {
  int position = 3;
  ReorderDlg dialog(nullptr, label_, &position, 1, 5);
  ui().OnDialog(ReorderDlg::kTemplateId, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(ReorderDlg::kLabelId), "report.pdf (alice)");
    EXPECT_EQ(Value(d), 3u);
    EXPECT_FALSE(d.IsEnabled(IDOK));
    d.Click(*Position(d).GetUpButton());
    EXPECT_EQ(Value(d), 4u);
    EXPECT_TRUE(d.IsEnabled(IDOK));
    d.Click(*Position(d).GetDownButton());  // back where it was: OK off again
    EXPECT_FALSE(d.IsEnabled(IDOK));
    d.Click(*Position(d).GetDownButton());
    d.Click(*Position(d).GetDownButton());
    d.Click(*Position(d).GetDownButton());  // past the lowest: stays at 1
    EXPECT_EQ(Value(d), 1u);
    EXPECT_TRUE(d.IsEnabled(IDOK));
    std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
    EXPECT_TRUE(owl::RenderToPng(dlg, std::string(VESK_TEST_RENDER_DIR) + "/reorder.png"));
    d.Click(IDOK);
  });
  EXPECT_EQ(dialog.Execute(), IDOK);
  EXPECT_EQ(position, 1);
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

TEST_F(ReorderDlgTest, TypedPositionsOutsideTheRangeNeverLeaveIt) {
  const struct {
    const char* typed;
    uint32_t shown;
  } cases[] = {{"4", 4}, {"9", 2}, {"0", 2}, {"", 2}, {"45", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    int position = 2;
    ReorderDlg dialog(nullptr, label_, &position, 2, 4);
    ui().OnDialog(ReorderDlg::kTemplateId, [&](owl::UiDriver& d, TDialog&) {
      TypeAndLeave(d, c.typed);
      EXPECT_EQ(Value(d), c.shown);
      EXPECT_EQ(d.IsEnabled(IDOK), c.shown != 2);
      d.Click(c.shown != 2 ? IDOK : IDCANCEL);
    });
    const int result = dialog.Execute();
    EXPECT_EQ(result, c.shown != 2 ? IDOK : IDCANCEL);
    EXPECT_EQ(position, static_cast<int>(c.shown));  // cancel leaves it as it was
  }
}

}  // namespace
}  // namespace vesk::test
