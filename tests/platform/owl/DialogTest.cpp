// Dialogs from templates, modal and modeless, driven end to end through the UI driver:
// set-up, typing, OK refused by CanClose and accepted, Cancel, the dialog keys, nested
// dialogs, file dialogs and the watchdog that turns an unanswered dialog into a failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include "owl/Button.h"
#include "owl/CheckBox.h"
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "owl/ComboBox.h"
#include "owl/DC.h"
#include "owl/Edit.h"
#include "owl/Module.h"
#include "owl/Render.h"
#include "owl/Static.h"
#include "owl/MessageQueue.h"
#include "owl/OpenSaveDialog.h"
#include "owl/WindowApi.h"
#include "support/ui/UiTest.h"
#include "win/MessageBox.h"

namespace {

using vesk::test::TemplateBuilder;

constexpr int kNameDialog = 9001;
constexpr int kInnerDialog = 9002;
constexpr int kIdName = 101;
constexpr int kIdShared = 102;
constexpr int kIdMore = 103;

void RegisterTemplates() {
  TemplateBuilder(kNameDialog, "Printer Name", 200, 80)
      .Label(-1, "&Name:", 8, 10, 40)
      .Edit(kIdName, 50, 8, 140)
      .CheckBox(kIdShared, "&Shared", 50, 26)
      .Button(kIdMore, "&More...", 8, 58)
      .Button(IDOK, "OK", 86, 58, 50, 14, true)
      .Button(IDCANCEL, "Cancel", 142, 58)
      .Register();
  TemplateBuilder(kInnerDialog, "More Settings", 120, 40).Button(IDOK, "OK", 35, 20, 50, 14, true).Register();
}

// A dialog as the library's own dialogs are written: control objects made with their
// resource constructors, set-up fills them, CanClose checks and stores.
class TNameDialog : public TDialog {
 public:
  explicit TNameDialog(TWindow* parent = nullptr) : TDialog(parent, kNameDialog) {
    name_ = new TEdit(this, kIdName, 21);
    shared_ = new TCheckBox(this, kIdShared);
  }
  void SetupWindow() override {
    TDialog::SetupWindow();
    name_->SetText("draft");
    shared_->Check();
  }
  bool CanClose() override {
    if (name_->GetText().empty()) {
      MessageBox(GetHandle(), "A name is needed.", "Printer Name", MB_OK | MB_ICONEXCLAMATION);
      name_->SetFocus();
      return false;
    }
    result = name_->GetText();
    sharedResult = shared_->IsChecked();
    return true;
  }
  void IdbMore() { innerResult = TDialog(this, kInnerDialog).Execute(); }

  TEdit* name_;
  TCheckBox* shared_;
  std::string result;
  bool sharedResult = false;
  int innerResult = 0;
  DECLARE_RESPONSE_TABLE(TNameDialog);
};
DEFINE_RESPONSE_TABLE1(TNameDialog, TDialog)
  EV_BN_CLICKED(kIdMore, IdbMore),
END_RESPONSE_TABLE;

class DialogTest : public vesk::test::UiTest {
 protected:
  DialogTest() {
    RegisterTemplates();
    ClearMessageBoxCalls();
  }
};

TEST_F(DialogTest, ModalEndToEndOkRefusedByCanCloseThenAccepted) {
  TNameDialog dlg;
  HWND shown = nullptr;
  ui().OnDialog(kNameDialog, [&shown](owl::UiDriver& d, TDialog& self) {
    shown = self.GetHandle();
    // Set-up ran before the dialog was shown.
    EXPECT_EQ(d.Text(kIdName), "draft");
    EXPECT_TRUE(d.IsChecked(kIdShared));
    d.ReplaceText(kIdName, "");
    EXPECT_TRUE(d.Click(IDOK));  // refused: the message box below answers it
    EXPECT_EQ(d.Text(kIdName), "");
    d.Type(kIdName, "Printer 7");
    d.Click(kIdShared);
    d.PressKey(VK_RETURN);  // the default button
  });
  ui().AnswerMessageBox(IDOK, "name is needed");
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.result, "Printer 7");
  EXPECT_FALSE(dlg.sharedResult);
  EXPECT_FALSE(dlg.IsWindow());
  ui().ExpectAllAnswered();
  ASSERT_EQ(MessageBoxCalls().size(), 1u);
  EXPECT_EQ(MessageBoxCalls()[0].owner, shown);
  EXPECT_EQ(MessageBoxCalls()[0].answer, IDOK);
}

TEST_F(DialogTest, CancelAndEscapeEndWithoutAskingCanClose) {
  for (UINT how : {0u, VK_ESCAPE}) {
    TNameDialog dlg;
    ui().OnDialog(kNameDialog, [how](owl::UiDriver& d, TDialog&) {
      d.ReplaceText(kIdName, "");  // CanClose would refuse, but it is not asked
      if (how == 0) {
        d.Click(IDCANCEL);
      } else {
        d.PressKey(how);
      }
    });
    EXPECT_EQ(dlg.Execute(), IDCANCEL);
    EXPECT_EQ(dlg.result, "");
  }
  EXPECT_TRUE(MessageBoxCalls().empty());
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRunsAndComesBackAfter) {
  TDialog owner(nullptr, TemplateBuilder(9010, "Owner", 100, 50).Button(7, "Owner button", 5, 5).Build());
  owner.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(owner.Create());
  TNameDialog dlg(&owner);
  ui().OnDialog(kNameDialog, [&owner](owl::UiDriver& d, TDialog&) {
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_FALSE(d.Click(d.Get(7, &owner)));  // input behind a modal dialog goes nowhere
    d.Click(IDOK);
  });
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, UnansweredDialogFailsLoudlyAndLeavesNothingBehind) {
  TDialog owner(nullptr, TemplateBuilder(9011, "Owner", 100, 50).Build());
  ASSERT_TRUE(owner.Create());
  TNameDialog dlg(&owner);
  try {
    dlg.Execute();
    FAIL() << "an unanswered modal dialog returned";
  } catch (const owl::TModalHang& e) {
    EXPECT_NE(std::string(e.what()).find("Printer Name"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(dlg.IsWindow());
  EXPECT_TRUE(owner.IsWindowEnabled());
  // A script answer for another dialog is refused just as loudly.
  ui().OnDialog(kInnerDialog, [](owl::UiDriver& d, TDialog&) { d.Click(IDOK); });
  EXPECT_THROW(dlg.Execute(), owl::TModalHang);
}

TEST_F(DialogTest, NestedDialogTakesTheNextAnswer) {
  TNameDialog dlg;
  ui().OnDialog(kNameDialog, [](owl::UiDriver& d, TDialog&) {
        d.Click(kIdMore);
        d.Click(IDOK);
      })
      .OnDialogCaption("More", [](owl::UiDriver& d, TDialog& inner) {
        EXPECT_EQ(d.ActiveWindow(), &inner);
        d.PressKey(VK_RETURN);
      });
  EXPECT_EQ(dlg.Execute(), IDOK);
  EXPECT_EQ(dlg.innerResult, IDOK);
  ui().ExpectAllAnswered();
}

TEST_F(DialogTest, TemplateGivesControlsTheirPlaceAndAliasesResourceObjects) {
  TNameDialog dlg;
  ASSERT_TRUE(dlg.Create());
  // The resource-constructed edit is the template's control 101; the others were made.
  EXPECT_EQ(dlg.ChildWithId(kIdName), dlg.name_);
  auto* ok = dynamic_cast<TButton*>(dlg.ChildWithId(IDOK));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->IsDefault());
  EXPECT_EQ(dlg.GetDefaultId(), IDOK);
  // Dialog units: x * 6 / 4, y * 13 / 8, rounded.
  EXPECT_EQ(dlg.name_->GetBounds(), TRect(75, 13, 285, 33));
  EXPECT_EQ(dlg.GetClientRect(), TRect(0, 0, 300, 130));
  EXPECT_EQ(dlg.name_->GetTextLimit(), 21u);
  // Children come in template order (the unnamed label first).
  EXPECT_EQ(dlg.GetChildren().front()->GetText(), "&Name:");
  dlg.Destroy();
  TDialog missing(nullptr, 424242);
  EXPECT_EQ(missing.Execute(), -1);
  // A dialog only borrows its owner: one whose owner has no window yet still runs.
  TWindow unopened(nullptr, "not created");
  TDialog owned(&unopened, kInnerDialog);
  ui().OnDialog(kInnerDialog, [](owl::UiDriver& d, TDialog&) { d.Click(IDOK); });
  EXPECT_EQ(owned.Execute(), IDOK);
}

TEST_F(DialogTest, TabMovesThroughTabStopsAndEnterPressesTheFocusedButton) {
  TNameDialog dlg;
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  // Focus starts on the first tab stop.
  EXPECT_EQ(TWindow::GetFocus(), dlg.GetDlgItem(kIdName));
  std::vector<int> order;
  for (int i = 0; i < 5; ++i) {
    ui().PressKey(VK_TAB);
    order.push_back(TWindow::GetWindowPtr(TWindow::GetFocus())->GetId());
  }
  EXPECT_EQ(order, (std::vector<int>{kIdShared, kIdMore, IDOK, IDCANCEL, kIdName}));
  ui().PressKey(VK_TAB, MK_SHIFT);
  EXPECT_EQ(TWindow::GetFocus(), dlg.GetDlgItem(IDCANCEL));
  ui().PressKey(VK_RETURN);  // Cancel has the focus: enter presses it, not OK
  EXPECT_FALSE(dlg.IsWindow());
  EXPECT_EQ(dlg.GetReturnValue(), IDCANCEL);
}

TEST_F(DialogTest, FileDialogAnswersComeFromTheScript) {
  TOpenSaveDialog::TData data(OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, "Drivers|*.drv|", nullptr, "/tmp", nullptr, 16);
  ui().AnswerFileDialog("/srv/a.drv").CancelFileDialog().AnswerFileDialog("/a/path/longer/than/sixteen");
  EXPECT_EQ(TFileOpenDialog(nullptr, data, 0, "Pick a driver").Execute(), IDOK);
  EXPECT_EQ(data.FileName, "/srv/a.drv");
  EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDCANCEL);
  EXPECT_EQ(data.FileName, "/srv/a.drv");
  // A choice longer than the caller's buffer is refused, not cut.
  EXPECT_EQ(TFileOpenDialog(nullptr, data).Execute(), IDCANCEL);
  EXPECT_NE(data.Error, 0u);
  EXPECT_EQ(data.FileName, "/srv/a.drv");
  EXPECT_THROW(TFileOpenDialog(nullptr, data).Execute(), owl::TModalHang);
  ASSERT_EQ(ui().Transcript().size(), 3u);
  EXPECT_EQ(ui().Transcript()[0], "file dialog \"Pick a driver\" -> /srv/a.drv");
}

TEST_F(DialogTest, ModelessDialogClosesThroughCanClose) {
  TNameDialog dlg;
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  ui().ReplaceText(kIdName, "");
  ui().AnswerMessageBox(IDOK);
  ui().Click(IDOK);
  EXPECT_TRUE(dlg.IsWindow());
  ui().Type(kIdName, "x");
  ui().Click(IDOK);
  EXPECT_FALSE(dlg.IsWindow());
  EXPECT_EQ(dlg.result, "x");
}

TEST_F(DialogTest, TemplatesAndPicturesComeFromTheResourceModule) {
  // A 4x4 picture as PNG bytes.
  TRasterDC art(4, 4, TColor::LtGreen);
  std::string path = (std::filesystem::temp_directory_path() /
                      ("vesk-owl-pic-" + std::to_string(::getpid()) + ".png"))
                         .string();
  ASSERT_TRUE(art.SaveAsPng(path));
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::remove(path.c_str());

  const VeskResControl controls[] = {
      {-1, "Static", "#5", 4, 4, 8, 8, WS_CHILD | WS_VISIBLE | SS_BITMAP, 0},
      {IDOK, "Button", "OK", 20, 4, 40, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
  };
  const VeskResDialog dialogs[] = {
      {77, nullptr, "From the module", "", "", 0, 0, 10, 10, 80, 30, WS_POPUP | WS_CAPTION, 0, 0, controls, 2},
  };
  const VeskResPicture pictures[] = {
      {5, nullptr, kVeskResBitmap, 4, 4, png.data(), static_cast<uint32_t>(png.size())},
  };
  const VeskResourceTable table{kVeskResourceMagic, kVeskResourceVersion, "TEST", nullptr, 0, dialogs, 1,
                                pictures, 1};
  TModule module("TEST", &table);
  ASSERT_TRUE(module.IsLoaded());

  TDialog dlg(nullptr, 77, &module);
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetText(), "From the module");
  auto* ok = dynamic_cast<TButton*>(dlg.ChildWithId(IDOK));
  ASSERT_NE(ok, nullptr) << "class names match whatever their case";
  EXPECT_TRUE(ok->IsDefault());
  ASSERT_NE(dynamic_cast<TStatic*>(dlg.GetChildren().front()), nullptr);
  TRecordingDC rec;
  owl::PaintWindowTree(dlg, rec);
  bool drewPicture = false;
  for (const TDrawRecord& r : rec.GetRecords()) {
    if (r.kind == TDrawRecord::Kind::Bitmap && r.pictureWidth == 4 && r.pictureHeight == 4) drewPicture = true;
  }
  EXPECT_TRUE(drewPicture) << "the picture static drew resource #5";
  ui().Click(IDOK);
  EXPECT_FALSE(dlg.IsWindow());
}

}  // namespace

namespace {

// Replacing a field's text replaces all of it, whether the field has the focus or not,
// in an edit and in an editable combo box's field.
TEST_F(DialogTest, ReplaceTextReplacesWhatTheFieldHolds) {
  constexpr int kFields = 9003, kCombo = 201;
  TemplateBuilder(kFields, "Fields", 200, 60)
      .Edit(kIdName, 8, 8, 140)
      .Combo(kCombo, 8, 24, 140, 60, CBS_DROPDOWN)
      .Button(IDCANCEL, "Cancel", 142, 44)
      .Register();
  TDialog dlg(nullptr, kFields);
  TEdit* edit = new TEdit(&dlg, kIdName, 21);
  TComboBox* combo = new TComboBox(&dlg, kCombo, 21);
  ui().OnDialog(kFields, [&](owl::UiDriver& d, TDialog&) {
    edit->SetText("draft");
    combo->AddString("Letter");
    combo->SetSelIndex(0);
    for (int id : {kIdName, kCombo}) {
      d.ReplaceText(id, "Printer 8");
      EXPECT_EQ(d.Text(id), "Printer 8") << id;
      d.ReplaceText(id, "Printer 9");  // the field has the focus now
      EXPECT_EQ(d.Text(id), "Printer 9") << id;
    }
    d.ReplaceText(kIdName, "Printer 10");  // focus elsewhere again
    EXPECT_EQ(d.Text(kIdName), "Printer 10");
    d.Click(IDCANCEL);
  });
  dlg.Execute();
}

}  // namespace
