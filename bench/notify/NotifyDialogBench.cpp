// Opening the user's notification dialog and its OK with one change, each beside the
// wrapper calls it makes, on one printer with 10 delivery methods and 200 events:
//   open:  NotiProfileList with the user's profiles   vs  TNotifyDialog made and set up
//   OK:    the list read again and the profiles written  vs  one event ticked and OK
#include <benchmark/benchmark.h>

#include "NotifyBenchWorld.h"
#include "controls/NTree.h"
#include "module/ModuleStartUp.h"
#include "notify/NotiProfileList.h"
#include "notify/TNotifyDialog.h"
#include "notify/TNotifyOtherDialog.h"
#include "notify/TNotifyOtherPropPage.h"
#include "runtime/CallLog.h"
#include "win/MessageBox.h"

namespace {

using vesk::bench::NotifyFixture;

char kUser[] = "alice.Sales.Acme";

// The library started once for the program (its resource module holds the templates).
struct Library {
  Library() {
    SetMessageBoxResponder([](const MessageBoxCall&) { return IDOK; });
    ok = VeskModuleStartUp(nullptr) != 0;
  }
  bool ok = false;
};
Library& TheLibrary() {
  static Library library;
  return library;
}

void BM_NotifyOpenWrapperCalls(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  NotifyFixture f(10, 200);
  for (auto _ : state) {
    NotiProfileList list(f.accessor, f.ref);
    if (list.GetUserProfile(kUser) != 0) state.SkipWithError("GetUserProfile failed");
  }
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_NotifyOpenWrapperCalls)->Unit(benchmark::kMicrosecond);

void BM_NotifyOpenDialog(benchmark::State& state) {
  if (!TheLibrary().ok) return state.SkipWithError("the library did not start");
  vesk::TheCallLog().SetEnabled(false);
  NotifyFixture f(10, 200);
  for (auto _ : state) {
    TNotifyDialog dialog(nullptr, f.accessor, f.ref, kUser, nullptr);
    if (dialog.IsFailed() || !dialog.Create()) state.SkipWithError("the dialog could not be made");
    dialog.Destroy(IDCANCEL);
  }
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_NotifyOpenDialog)->Unit(benchmark::kMicrosecond);

void BM_NotifyOkWrapperCalls(benchmark::State& state) {
  vesk::TheCallLog().SetEnabled(false);
  NotifyFixture f(10, 200);
  NotiProfileList list(f.accessor, f.ref);
  list.GetUserProfile(kUser);
  auto* m = static_cast<NotiMethod*>(list.GetMethodList().GetFirst()->payload);
  uint32_t flip = 0;
  for (auto _ : state) {
    m->selection[0] = flip ^= 1;
    NotiProfileList before(f.accessor, f.ref);  // what the dialog reads to undo a failed write
    if (before.GetUserProfile(kUser) != 0 || list.ModifyUserProfile() != 0) {
      state.SkipWithError("the write failed");
    }
  }
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_NotifyOkWrapperCalls)->Unit(benchmark::kMicrosecond);

void BM_NotifyOkDialog(benchmark::State& state) {
  if (!TheLibrary().ok) return state.SkipWithError("the library did not start");
  vesk::TheCallLog().SetEnabled(false);
  NotifyFixture f(10, 200);
  TNotifyDialog dialog(nullptr, f.accessor, f.ref, kUser, nullptr);
  if (dialog.IsFailed() || !dialog.Create()) return state.SkipWithError("the dialog could not be made");
  NTree* tree = static_cast<TNotifyOtherPropPage*>(dialog.GetPage(0))->GetEditor()->GetEventTree();
  void* first = tree->GetChild(tree->GetChild(tree->GetChild(tree->GetRoot(), nullptr), nullptr), nullptr);
  bool on = false;
  for (auto _ : state) {
    tree->SetCheckState(first, (on = !on) ? Checked : Cleared);
    dialog.IdeNTreeChange(0, 0);
    if (!dialog.CanClose()) state.SkipWithError("OK was refused");
  }
  dialog.Destroy(IDCANCEL);
  vesk::TheCallLog().SetEnabled(true);
}
BENCHMARK(BM_NotifyOkDialog)->Unit(benchmark::kMicrosecond);

}  // namespace
