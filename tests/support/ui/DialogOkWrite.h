// A write that is a dialog's OK, for the fault matrix (FaultMatrix.h): the dialog is made
// on the write's references and run modally with the UI driver; inside it the user makes
// the changes, and each Write is one click on OK. A failed OK shows an error box (answered
// here) and leaves the dialog open, so the retry is a second OK in the same dialog; the
// dialog is cancelled when the steps leave it open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "owl/Dialog.h"
#include "owl/UiDriver.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

struct DialogOkSteps {
  TResId id;  // the dialog's template
  std::function<std::unique_ptr<TDialog>(ClientWrite&)> make;
  std::function<void(owl::UiDriver&, TDialog&)> edit;  // what the user changes before OK
  // After a failed OK: the dialog's controls still hold what the user entered (EXPECT_...).
  std::function<void(owl::UiDriver&, TDialog&)> expectUserValues;
};

class DialogOkWrite : public ClientWrite {
 public:
  DialogOkWrite(owl::UiDriver& ui, const DialogOkSteps& steps)
      : ui_(ui), steps_(steps), dialog_(steps_.make(*this)) {
    EXPECT_NE(dialog_, nullptr);
  }

  void Within(const std::function<void()>& steps) override {
    if (dialog_ == nullptr) return steps();
    ui_.OnDialog(steps_.id, [&](owl::UiDriver& u, TDialog& d) {
      running_ = &d;
      if (steps_.edit) steps_.edit(u, d);
      steps();
      if (!d.IsEnding()) u.Click(IDCANCEL);
      running_ = nullptr;
    });
    dialog_->Execute();
  }

  int32_t Write() override {
    if (running_ == nullptr || running_->IsEnding()) return -1;
    const size_t pending = ui_.PendingAnswers();
    ui_.AnswerMessageBox(IDOK);  // the error box, should the write fail
    ui_.Click(IDOK);
    if (running_->IsEnding()) {
      if (ui_.PendingAnswers() > pending) ui_.DropLastAnswer();
      return 0;
    }
    // Refused: the dialog stays, and it told the user why.
    EXPECT_EQ(ui_.PendingAnswers(), pending) << "the failed OK showed no error box";
    return 1;
  }

  void ExpectUserValues() override {
    if (running_ != nullptr && steps_.expectUserValues) steps_.expectUserValues(ui_, *running_);
  }

 private:
  owl::UiDriver& ui_;
  DialogOkSteps steps_;
  std::unique_ptr<TDialog> dialog_;  // released before the references it borrows
  TDialog* running_ = nullptr;       // the dialog while its modal loop runs
};

// Opens the scenario's dialog once and cancels it, in the process the runs fork from: the
// text renderer keeps caches it makes on first use, and made here they are no run's leak.
inline void OpenOnceBeforeTheRuns(const WriteScenario& scenario) {
  ScopedWorld scoped(scenario.world());
  std::unique_ptr<WriteUnderTest> write = scenario.start();
  write->Within([] {});
}

}  // namespace vesk::test
