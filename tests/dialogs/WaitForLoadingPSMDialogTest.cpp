// The wait for a started manager, on the virtual clock: what each poll makes of the state
// the directory shows, the question at the time limit, and the user's cancel.
#include "dialogs/TWaitForLoadingPSMDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../controls/OwnerRecorder.h"
#include "owl/Render.h"
#include "printsvc/CvDPAccessor.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"
#include "support/ui/UiTest.h"

namespace vesk::test {
namespace {

constexpr char16_t kManager[] = u"CN=PSM1.OU=Sales.O=Acme";

vesk::World ManagerWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  vesk::World w = b.Build();
  w.managers.at(0).state = "loading";
  return w;
}

class WaitForLoadingPSMDialogTest : public UiTest {
 protected:
  WaitForLoadingPSMDialogTest() : scoped_(ManagerWorld()) {
    EXPECT_TRUE(resources_.Loaded());
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
  }
  ~WaitForLoadingPSMDialogTest() override { CvDPDestroyAccessor(&accessor_); }

  void SetState(const char* state) { scoped_.World().managers.at(0).state = state; }

  // Runs the dialog with `limit`; `during` moves the clock and changes the world inside it;
  // `answer`, when not 0, answers the keep-waiting question.
  int Run(int32_t limit, const std::function<void(owl::UiDriver&, TDialog&)>& during, int answer = 0) {
    TWaitForLoadingPSMDialog dialog(nullptr, accessor_, kManager, limit);
    EXPECT_TRUE(dialog.IsValid());
    ui().OnDialog(TWaitForLoadingPSMDialog::kTemplateId,
                  [&](owl::UiDriver& d, TDialog& dlg) { during(d, dlg); });
    if (answer != 0) ui().AnswerMessageBox(answer, "Keep waiting?");
    const int result = dialog.Execute();
    EXPECT_EQ(ui().PendingAnswers(), 0u);
    return result;
  }

  ScopedWorld scoped_;
  ResourceModuleScope resources_;
  AccessorRef_T accessor_ = nullptr;
};

TEST_F(WaitForLoadingPSMDialogTest, RunningAtTheFirstTickEndsWithOneAfterFiveSeconds) {
  SetState("running");
  bool endedEarly = true;
  const int result = Run(60, [&](owl::UiDriver& d, TDialog& dlg) {
    EXPECT_EQ(d.Text(TWaitForLoadingPSMDialog::kMessageId),
              "Waiting up to 60 seconds for the print service manager to start.");
    d.Advance(4999);
    endedEarly = dlg.IsEnding();
    d.Advance(1);
  });
  EXPECT_FALSE(endedEarly);
  EXPECT_EQ(result, TWaitForLoadingPSMDialog::kRunning);
}

TEST_F(WaitForLoadingPSMDialogTest, KeepsPollingUntilTheManagerComesUp) {
  const int result = Run(60, [&](owl::UiDriver& d, TDialog&) {
    d.Advance(5000);
    SetState("down");  // another state before the limit: still waiting
    d.Advance(5000);
    SetState("running");
    d.Advance(5000);
  });
  EXPECT_EQ(result, TWaitForLoadingPSMDialog::kRunning);
}

TEST_F(WaitForLoadingPSMDialogTest, AtTheLimit) {
  const struct {
    const char* name;
    int32_t limit;
    const char* state;
    int answer;  // to the keep-waiting question; 0 when none is asked
    int result;
  } cases[] = {
      {"limit 0 asks at once, cancel", 0, "loading", IDCANCEL, TWaitForLoadingPSMDialog::kStillStarting},
      {"past the limit, cancel", 7, "loading", IDCANCEL, TWaitForLoadingPSMDialog::kStillStarting},
      {"another state at the limit", 7, "down", 0, TWaitForLoadingPSMDialog::kFailed},
      {"running at the limit", 0, "running", 0, TWaitForLoadingPSMDialog::kRunning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetState(c.state);
    EXPECT_EQ(Run(c.limit, [](owl::UiDriver& d, TDialog&) { d.Advance(10000); }, c.answer), c.result);
  }
}

TEST_F(WaitForLoadingPSMDialogTest, KeepWaitingRestartsTheLimit) {
  const int result = Run(7, [&](owl::UiDriver& d, TDialog&) {
    d.Advance(10000);  // 10 s past 7: asked once, OK, and the wait starts again
    d.Advance(5000);   // 5 s since the restart: within the limit, nothing asked
    SetState("running");
    d.Advance(5000);
  }, IDOK);
  EXPECT_EQ(result, TWaitForLoadingPSMDialog::kRunning);
}

TEST_F(WaitForLoadingPSMDialogTest, CancelAndAnUnreadableState) {
  EXPECT_EQ(Run(60, [](owl::UiDriver& d, TDialog&) { d.Click(TWaitForLoadingPSMDialog::kCancelId); }),
            TWaitForLoadingPSMDialog::kCancelled);
  // The manager's directory object is gone: the state cannot be read.
  EXPECT_EQ(Run(60, [&](owl::UiDriver& d, TDialog&) {
              scoped_.World().directory.clear();
              d.Advance(5000);
            }),
            TWaitForLoadingPSMDialog::kFailed);
}

TEST_F(WaitForLoadingPSMDialogTest, UnknownManagerIsInvalid) {
  TWaitForLoadingPSMDialog dialog(nullptr, accessor_, u"CN=NOSUCH.O=Acme", 10);
  EXPECT_FALSE(dialog.IsValid());
}

TEST_F(WaitForLoadingPSMDialogTest, Renders) {
  TWaitForLoadingPSMDialog dialog(nullptr, accessor_, kManager, 120);
  ASSERT_TRUE(dialog.Create());
  dialog.ShowWindow(SW_SHOW);
  std::filesystem::create_directories(VESK_TEST_RENDER_DIR);
  EXPECT_TRUE(owl::RenderToPng(dialog, std::string(VESK_TEST_RENDER_DIR) + "/wait_for_manager.png"));
  dialog.Destroy();
}

}  // namespace
}  // namespace vesk::test
