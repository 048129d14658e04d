// How fast the window system moves messages and pictures: a million posted messages through
// the queue to a response-table handler, and a dialog of twenty controls rendered to PNG.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "owl/Button.h"
#include "owl/CheckBox.h"
#include "owl/Dialog.h"
#include "owl/Edit.h"
#include "owl/ListBox.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"

namespace {

// Lies in the range from WM_USER up that Windows leaves to a window class for its own messages.
constexpr UINT kTick = WM_USER + 5;

class TTarget : public TWindow {
 public:
  TTarget() : TWindow(nullptr, "target") {}
  uint64_t sum = 0;
  // Adds the message's parameter. Every post below sends 1, so `sum` grows by one for each message
  // handled, and three iterations would bring it to 3,000,000.
  LRESULT EvTick(WPARAM p1, LPARAM) {
    sum += p1;
    return 0;
  }
  DECLARE_RESPONSE_TABLE(TTarget);
};
// Ties kTick to EvTick and names TWindow as the base, whose table is the next one searched for
// messages not listed here.
DEFINE_RESPONSE_TABLE1(TTarget, TWindow)
  EV_MESSAGE(kTick, EvTick),
END_RESPONSE_TABLE;

void BM_PostAndDispatchMillion(benchmark::State& state) {
  TTarget target;
  target.Create();
  const int n = 1000000;
  for (auto _ : state) {
    // All million messages are posted before the first is dispatched, so the time covers a queue
    // growing to that depth as well as draining it.
    for (int i = 0; i < n; ++i) target.PostMessage(kTick, 1);
    owl::PumpWaitingMessages();
  }
  benchmark::DoNotOptimize(target.sum);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDispatchMillion)->Unit(benchmark::kMillisecond);

// Five rows of label, edit and check box make fifteen controls, and the five added after the loop
// bring them to twenty. Rows are 16 units apart, so the last edit starts at 70 and ends at 82,
// above the list boxes at 90.
TDialogTemplate TwentyControls() {
  TDialogTemplate t;
  t.Id = 9500;
  t.Caption = "Twenty controls";
  t.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.Cx = 260;
  t.Cy = 180;
  auto add = [&](int id, const char* cls, const char* text, int x, int y, int cx, int cy, DWORD style) {
    t.Items.push_back(TDialogItemTemplate{id, cls, WS_CHILD | WS_VISIBLE | style, 0, x, y, cx, cy, text});
  };
  for (int i = 0; i < 5; ++i) {
    add(100 + i, "STATIC", "Label text", 8, 8 + i * 16, 50, 8, SS_LEFT);
    add(110 + i, "EDIT", "Some typed value", 60, 6 + i * 16, 80, 12, WS_BORDER);
    add(120 + i, "BUTTON", "Option", 150, 6 + i * 16, 60, 10, BS_AUTOCHECKBOX);
  }
  add(130, "LISTBOX", "", 8, 90, 120, 60, WS_BORDER | WS_VSCROLL);
  add(131, "LISTBOX", "", 136, 90, 116, 60, WS_BORDER);
  add(132, "BUTTON", "Group", 214, 4, 40, 80, BS_GROUPBOX);
  add(IDOK, "BUTTON", "OK", 140, 160, 50, 14, BS_DEFPUSHBUTTON);
  add(IDCANCEL, "BUTTON", "Cancel", 200, 160, 50, 14, BS_PUSHBUTTON);
  return t;
}

void BM_RenderTwentyControlDialogToPng(benchmark::State& state) {
  TDialog dlg(nullptr, TwentyControls());
  dlg.Create();
  // These ids must stay with the LISTBOX items of TwentyControls, because the result of the cast
  // is used without a test. The rows are added after Create and before the timed loop, so filling
  // is not measured.
  for (int id : {130, 131}) {
    auto* lb = dynamic_cast<TListBox*>(dlg.ChildWithId(id));
    for (int i = 0; i < 12; ++i) lb->AddString(("Row " + std::to_string(i)).c_str());
    lb->SetSelIndex(2);
  }
  std::string path = (std::filesystem::temp_directory_path() / "vesk-bench-dialog.png").string();
  // Every iteration writes to the same path, so a single file is left to remove at the end.
  for (auto _ : state) benchmark::DoNotOptimize(owl::RenderToPng(dlg, path));
  std::filesystem::remove(path);
}
BENCHMARK(BM_RenderTwentyControlDialogToPng)->Unit(benchmark::kMillisecond);

}  // namespace
