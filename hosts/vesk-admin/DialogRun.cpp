/*
 * Runs a library dialog in one of three ways: rendered to a PNG, driven by a UI script, or
 * answered by a person on a display. For rendering and scripts, the TPropertyDialog overloads only
 * add the choice of a tab and hand over to the general TDialog ones. Those two ways report failure
 * by throwing, once the dialog has been ended.
 */
#include "DialogRun.h"

#include <stdexcept>

#include "AdminText.h"
#include "CommandLine.h"
#include "admin/TPropertyDialog.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "owl/UiDriver.h"
#include "owl/UiScript.h"
#include "owl/XPresenter.h"
#include "printsvc/CvDP.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"
#include "win/WinMessages.h"

namespace vesk::admin {

DialogRunOptions DialogRunOptionsOf(const CommandLineWords& line) {
  DialogRunOptions options;
  options.script = line.Value("--script");
  options.png = line.Value("--png");
  // The grammar has checked the number.
  if (line.Has("--tab")) options.tab = std::stoi(line.Value("--tab"));
  return options;
}

namespace {

// Without a tab the dialog stays on the page it opened with. Tabs count from 0, so the last of 4
// pages is tab 3.
void ShowTab(TPropertyDialog& dialog, std::optional<int> tab) {
  if (!tab) return;
  if (!dialog.SelectPage(*tab)) {
    throw std::runtime_error("the dialog has no tab " + std::to_string(*tab) + " (it has " +
                             std::to_string(dialog.GetPageCount()) + ")");
  }
}

}  // namespace

void RenderDialog(TDialog& dialog, const std::function<void()>& prepare, const std::string& png) {
  if (!dialog.Create()) throw std::runtime_error("the dialog's window could not be made");
  // Ends the window on each way out after Create, including a throw from prepare or a failed
  // picture. IsWindow is asked because prepare may already have ended the dialog.
  struct End {
    TDialog& d;
    ~End() {
      if (d.IsWindow()) d.Destroy(IDCANCEL);
    }
  } end{dialog};
  dialog.ShowWindow(SW_SHOW);
  if (prepare) prepare();
  if (!owl::RenderToPng(dialog, png)) throw std::runtime_error("could not write " + png);
}

void RenderDialog(TPropertyDialog& dialog, std::optional<int> tab, const std::string& png) {
  RenderDialog(dialog, [&] { ShowTab(dialog, tab); }, png);
}

std::unique_ptr<owl::TXPresenter> OpenDialogDisplay() {
  std::string why;
  std::unique_ptr<owl::TXPresenter> display = owl::TXPresenter::Connect(nullptr, why);
  if (!display) throw UsageError(why + "; give --png FILE or --script FILE to run without a window");
  // A person answers, however long that takes.
  owl::TMessageQueue::Current().SetWatchdogMs(24LL * 3600 * 1000);
  return display;
}

int RunDialogOnDisplay(TPropertyDialog& dialog, std::optional<int> tab) {
  // The tab is chosen once the dialog's window exists, from inside its loop.
  owl::TMessageQueue& queue = owl::TMessageQueue::Current();
  bool chosen = !tab.has_value();
  const int hook = queue.AddIdleHook([&](TWindow*) {
    if (!chosen && dialog.IsWindow()) {
      // Set before SelectPage, so an idle pass started from within that call cannot select the
      // page again.
      chosen = true;
      dialog.SelectPage(*tab);
      return true;
    }
    return false;
  });
  const int result = dialog.Execute();
  // The hook refers to locals of this function, so it must be gone before they are.
  queue.RemoveIdleHook(hook);
  return result;
}

int RunDialogScript(TDialog& dialog, const std::function<std::string()>& prepare,
                    const std::string& script) {
  owl::UiScript s = owl::UiScript::Load(script);
  // Checked before Execute, so a script with an "open" step is refused without the dialog running.
  for (const owl::UiScriptStep& step : s.Steps()) {
    if (step.action == "open") {
      throw owl::UiScriptError(script, step.line, "open: this command opens its dialog itself");
    }
  }
  owl::UiDriver driver;
  // A box the script does not answer returns as closed, as a real box does, and fails the
  // run once the dialog has ended.
  driver.CloseUnansweredBoxes();
  std::string prepareError;
  driver.OnDialogCaption("", [&](owl::UiDriver& d, TDialog& running) {
    if (prepare) prepareError = prepare();
    if (!prepareError.empty()) {
      running.Destroy(IDCANCEL);
      return;
    }
    s.RunIn(d, running);
  });
  const int result = dialog.Execute();
  if (driver.PendingAnswers() > 0) driver.DropLastAnswer();
  // The order decides which failure is reported: a prepare error first, as the script then never
  // ran, next a failed step, and last the unanswered boxes.
  if (!prepareError.empty()) throw std::runtime_error(prepareError);
  s.ThrowIfFailed();
  driver.ThrowIfBoxesClosed();
  return result;
}

int RunDialogScript(TPropertyDialog& dialog, std::optional<int> tab, const std::string& script) {
  return RunDialogScript(
      dialog,
      [&]() -> std::string {
        // Returned rather than thrown because this runs inside the modal loop; the general
        // overload cancels the dialog and throws the text after Execute.
        if (tab && !dialog.SelectPage(*tab)) return "the dialog has no tab " + std::to_string(*tab);
        return {};
      },
      script);
}

}  // namespace vesk::admin
