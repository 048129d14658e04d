// UI scripts: which lines are read and which are refused with their line number, and a
// script driving a real dialog: typing, check boxes, lists, a message box, a nested dialog,
// OK refused and accepted, and failures that name the line, show the windows and cancel.
#include "owl/UiScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "owl/Button.h"
#include "owl/CheckBox.h"
#include "owl/Dialog.h"
#include "owl/Edit.h"
#include "owl/ListBox.h"
#include "support/ui/UiTest.h"
#include "win/MessageBox.h"

namespace {

using owl::UiScript;
using owl::UiScriptError;
using vesk::test::TemplateBuilder;

// Checks script parsing on strings alone, then runs scripts against a small dialog built from
// templates the fixture registers. Parse turns text into steps that keep their line numbers; Run
// then hands an `open` line to a callback that executes the dialog modally, and the lines after it
// act on the dialog while it runs. Results are read from the dialog object after its window has
// closed. The last test leaves scripts aside and calls MessageBox directly, to pin down what a
// closed box returns.
TEST(UiScriptParse, ReadsEveryActionAndSkipsCommentsAndBlankLines) {
  UiScript s = UiScript::Parse(
      "# a comment\n"
      "\n"
      "open notify \"alice.Sales.Acme\" SalesLaser\n"
      "click 244\n"
      "click \"Cancel\"\n"
      "type \"some text\"\n"
      "type 239 \"say \\\"hi\\\" \\\\ there\"\n"
      "key Enter\n"
      "key shift+tab\n"
      "select 3\n"
      "select 619 \"Log file\"\n"
      "check 302 on\n"
      "tab 2\n"
      "answer \"Grant Rights\" OK\n"
      "expect 239 \"\"\n"
      "snap out.png\n"
      "OK\n"
      "cancel\r\n");
  const std::vector<owl::UiScriptStep>& steps = s.Steps();
  ASSERT_EQ(steps.size(), 16u);
  EXPECT_EQ(steps[0].line, 3);
  EXPECT_EQ(steps[0].args, (std::vector<std::string>{"notify", "alice.Sales.Acme", "SalesLaser"}));
  EXPECT_EQ(steps[4].args[1], "say \"hi\" \\ there");
  EXPECT_EQ(steps[14].action, "ok");
  EXPECT_TRUE(s.HasOpen());
}

TEST(UiScriptParse, RefusesABadLineNamingIt) {
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"frobnicate 1", "unknown action"},
      {"\"click\" 1", "unknown action"},
      {"click", "usage: click"},
      {"click 1 2", "usage: click"},
      {"click OK", "control id"},
      {"click 70000", "control id"},
      {"type 239 \"a\" \"b\"", "usage: type"},
      {"type abc \"x\"", "control id before"},
      {"type \"unclosed", "unclosed quote"},
      {"type \"glued\"x", "space must follow"},
      {"key Hyper", "unknown key"},
      {"select", "usage: select"},
      {"select 619 two", "row number"},
      {"check 302 maybe", "on or off"},
      {"check x on", "control id first"},
      {"tab -1", "tab number"},
      {"answer \"Box\" Perhaps", "unknown button"},
      {"answer \"Box\"", "usage: answer"},
      {"expect \"239\" x", "control id first"},
      {"snap", "usage: snap"},
      {"ok now", "usage: ok"},
      {"open", "usage: open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    try {
      UiScript::Parse(std::string("# first\nok\n") + c.line + "\n", "t.ui");
      ADD_FAILURE() << "accepted";
    } catch (const UiScriptError& e) {
      EXPECT_EQ(e.Line(), 3);
      EXPECT_NE(std::string(e.what()).find("t.ui:3: "), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST(UiScriptParse, AFileThatCannotBeReadIsNamed) {
  try {
    UiScript::Load("/nonexistent/x.ui");
    ADD_FAILURE();
  } catch (const UiScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/x.ui"), std::string::npos);
  }
}

constexpr int kDialog = 9101;
constexpr int kInner = 9102;
// The scripts below spell these ids as numbers, so `type 101` means kName and `select 104` means
// kList; a change here must be made there too.
constexpr int kName = 101;
constexpr int kShared = 102;
constexpr int kMore = 103;
constexpr int kList = 104;

// A dialog that refuses an empty name with a box and opens an inner dialog from More.
class TScriptedDialog : public TDialog {
 public:
  TScriptedDialog() : TDialog(nullptr, kDialog) {
    name_ = new TEdit(this, kName, 21);
    shared_ = new TCheckBox(this, kShared);
    list_ = new TListBox(this, kList);
  }
  void SetupWindow() override {
    TDialog::SetupWindow();
    for (const char* row : {"Pop-up", "Mail", "Log file"}) list_->AddString(row);
  }
  // Asked when OK is pressed; false keeps the dialog open. The fields are filled only on the
  // accepting path, so an empty `name` afterwards means the dialog was never closed with OK.
  bool CanClose() override {
    if (name_->GetText().empty()) {
      boxAnswer = MessageBox(GetHandle(), "A name is needed.", "Name", MB_OK);
      return false;
    }
    name = name_->GetText();
    shared = shared_->GetCheck() == BST_CHECKED;
    row = list_->GetSelIndex();
    return true;
  }
  void IdbMore() {
    TDialog inner(this, kInner);
    // Blocks until the inner dialog closes; the script's next lines meanwhile act on it, and
    // `cancel` there leaves IDCANCEL here with the outer dialog still open.
    innerResult = inner.Execute();
  }
  std::string name;
  bool shared = false;
  int row = -1;
  int innerResult = 0;
  int boxAnswer = 0;
  DECLARE_RESPONSE_TABLE(TScriptedDialog);

 private:
  TEdit* name_;
  TCheckBox* shared_;
  TListBox* list_;
};

DEFINE_RESPONSE_TABLE1(TScriptedDialog, TDialog)
  EV_COMMAND(kMore, IdbMore),
END_RESPONSE_TABLE;

class UiScriptRunTest : public vesk::test::UiTest {
 protected:
  UiScriptRunTest() {
    TemplateBuilder(kDialog, "Printer Name", 200, 110)
        .Edit(kName, 50, 8, 140)
        .CheckBox(kShared, "&Shared", 50, 26)
        .List(kList, 50, 40, 100, 40)
        .Button(kMore, "&More...", 8, 90)
        .Button(IDOK, "OK", 86, 90, 50, 14, true)
        .Button(IDCANCEL, "Cancel", 142, 90)
        .Register();
    TemplateBuilder(kInner, "More Settings", 120, 40)
        .Button(IDOK, "OK", 10, 20, 50, 14, true)
        .Button(IDCANCEL, "Cancel", 62, 20)
        .Register();
  }
  ~UiScriptRunTest() override {
    owl::UnregisterDialogTemplate(TResId(kDialog));
    owl::UnregisterDialogTemplate(TResId(kInner));
  }

  // Runs `text` with an open handler that runs the test dialog.
  int Run(const std::string& text) {
    UiScript script = UiScript::Parse(text, "t.ui");
    // The callback gets the words after `open`. Execute does not return until the dialog closes,
    // so the lines that drive it are played while this callback is still running.
    script.Run(ui(), [&](const std::vector<std::string>& words) {
      EXPECT_EQ(words[0], "name");
      dialog_ = std::make_unique<TScriptedDialog>();
      result = dialog_->Execute();
    });
    return result;
  }
  TScriptedDialog& Dialog() { return *dialog_; }
  // Made up front so that Dialog() is valid even when a script fails before any `open`, as `click
  // 101` does. Run replaces it at each `open`.
  std::unique_ptr<TScriptedDialog> dialog_ = std::make_unique<TScriptedDialog>();
  int result = 0;
};

TEST_F(UiScriptRunTest, DrivesTheDialogAsAPersonWould) {
  std::filesystem::path png = std::filesystem::temp_directory_path() / "uiscript-snap.png";
  // A picture left by an earlier run would let the exists check pass without `snap` writing one.
  std::filesystem::remove(png);
  // The `answer` line stands before the `ok` that brings the box up, since the box needs its
  // answer as soon as it appears.
  Run("open name\n"
      "answer \"Name\" OK\n"
      "ok\n"                      // refused: the box is answered, the dialog stays
      "type 101 \"Front desk\"\n"
      "expect 101 \"Front desk\"\n"
      "check 102 on\n"
      "check 102 on\n"            // already on: stays on
      "select 104 \"Log file\"\n"
      "expect 104 \"Log file\"\n"
      "click \"More...\"\n"       // the inner dialog takes the lines up to its own ok
      "cancel\n"
      "snap " + png.string() + "\n"
      "ok\n");
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(Dialog().name, "Front desk");
  EXPECT_TRUE(Dialog().shared);
  EXPECT_EQ(Dialog().row, 2);
  EXPECT_EQ(Dialog().innerResult, IDCANCEL);
  EXPECT_TRUE(std::filesystem::exists(png));
  ui().ExpectAllAnswered();
}

TEST_F(UiScriptRunTest, AFailureNamesItsLineShowsTheWindowsAndCancelsTheDialog) {
  struct Case {
    std::string script;
    int line;
    const char* says;
  } cases[] = {
      {"open name\ntype 101 \"x\"\nclick 999\nok\n", 3, "no control 999"},
      {"open name\nexpect 101 \"draft\"\n", 2, "shows \"\", not \"draft\""},
      {"open name\ntype 101 \"x\"\n", 2, "ends while \"Printer Name\" is open"},
      {"open name\nok\n", 2, "message box"},                 // nobody answers the box
      {"open name\ntab 1\n", 2, "no tabs"},
      {"open name\ntype 101 \"x\"\nopen name\n", 3, "a dialog is open already"},
      {"click 101\n", 1, "no dialog is open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Dialog().name.clear();
    try {
      Run(c.script);
      ADD_FAILURE() << "ran";
    } catch (const UiScriptError& e) {
      EXPECT_EQ(e.Line(), c.line) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      if (c.line > 1) {
        EXPECT_NE(e.WindowTree().find("EDIT 101"), std::string::npos) << e.WindowTree();
      }
    }
    // Some cases have already typed `x` into the edit; had the dialog closed through CanClose,
    // `name` would hold it.
    EXPECT_EQ(Dialog().name, "") << "a failed script must not end with OK";
    EXPECT_FALSE(Dialog().IsWindow());
    EXPECT_EQ(ui().PendingAnswers(), 0u);
  }
}

// The code that shows a box is the library's, written for a box that always returns: a box
// no answer line is for returns as closed, and the script fails at the line that brought it.
TEST_F(UiScriptRunTest, ABoxNoLineAnswersIsClosedAndFailsTheScriptAtItsLine) {
  try {
    Run("open name\nok\ntype 101 \"x\"\nok\n");
    ADD_FAILURE() << "ran";
  } catch (const UiScriptError& e) {
    EXPECT_EQ(e.Line(), 2) << e.what();
    EXPECT_NE(std::string(e.what()).find("message box \"Name\": \"A name is needed.\" came up"), std::string::npos)
        << e.what();
  }
  // The field starts at 0, so IDOK proves that MessageBox returned to CanClose rather than being
  // unwound by an exception.
  EXPECT_EQ(Dialog().boxAnswer, IDOK) << "the box returned to the dialog";
  EXPECT_FALSE(Dialog().IsWindow());
}

TEST_F(UiScriptRunTest, ClosedBoxesGetWhatClosingGivesAndLeaveTheAnswersForTheBoxesTheyFit) {
  const struct {
    uint32_t flags;
    // What closing gives: Cancel where there is such a button, else OK for a lone OK, No for
    // Yes/No and Abort for Abort/Retry/Ignore.
    int closed;
  } cases[] = {{MB_OK, IDOK},          {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO},
               {MB_YESNOCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDCANCEL}};
  ui().CloseUnansweredBoxes();
  for (const auto& c : cases) EXPECT_EQ(MessageBox(nullptr, "Replace it?", "Box", c.flags), c.closed) << c.flags;
  EXPECT_EQ(ui().TakeClosedBoxes().size(), std::size(cases));
  // An answer waiting for another box stays queued for it.
  ui().AnswerMessageBox(IDYES, "Remove");
  // Both boxes have the caption `Box`, so the queued answer is matched on the text: `Replace it?`
  // does not contain `Remove` and is closed with No, leaving IDYES for the next one.
  EXPECT_EQ(MessageBox(nullptr, "Replace it?", "Box", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "Remove it?", "Box", MB_YESNO), IDYES);
  // The `Replace it?` box just closed is on record and makes the first call throw; that uses the
  // record up, so the second call is quiet.
  EXPECT_THROW(ui().ThrowIfBoxesClosed(), MessageBoxUnanswered);
  EXPECT_NO_THROW(ui().ThrowIfBoxesClosed());
  EXPECT_EQ(ui().PendingAnswers(), 0u);
}

}  // namespace
