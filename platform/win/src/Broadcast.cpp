/*
 * Logs settings-change broadcasts and passes them to one replaceable callback.
 * BroadcastSettingsChange records the section name and copies the callback under the lock, then
 * runs the copy unlocked. The shared state is created on first use and never destroyed.
 */
#include "win/Broadcast.h"

#include <mutex>

#include "WinRuntime.h"
#include "win/WinMessages.h"

namespace {

struct BroadcastState {
  std::mutex lock;
  BroadcastDeliverer deliverer;
  std::vector<std::string> sections;
};

BroadcastState& State() {
  static BroadcastState* state = new BroadcastState;
  return *state;
}

}  // namespace

BroadcastDeliverer SetBroadcastDeliverer(BroadcastDeliverer deliverer) {
  BroadcastState& state = State();
  std::lock_guard guard(state.lock);
  // The parameter ends up holding the previous deliverer, so a caller can put it back later.
  std::swap(state.deliverer, deliverer);
  return deliverer;
}

void BroadcastSettingsChange(const char* section) {
  // Null becomes an empty name. The deliverer gets a pointer into this local string, valid only
  // during the call.
  std::string name = section ? section : "";
  vesk::win::RecordCall("BroadcastSettingsChange", name);
  BroadcastDeliverer deliverer;
  {
    BroadcastState& state = State();
    std::lock_guard guard(state.lock);
    state.sections.push_back(name);
    deliverer = state.deliverer;
  }
  // Delivered outside the lock: windows may broadcast again from their handlers.
  if (deliverer) deliverer(WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

std::vector<std::string> SettingsBroadcasts() {
  BroadcastState& state = State();
  std::lock_guard guard(state.lock);
  return state.sections;
}

void ClearSettingsBroadcasts() {
  BroadcastState& state = State();
  std::lock_guard guard(state.lock);
  state.sections.clear();
}
