/*
 * Keeps the single state object, created on first use, and hands out pointers into it, so the
 * texts behind them change when start-up or shutdown runs.
 */
#include "module/ModuleState.h"

ModuleState& TheModuleState() {
  static ModuleState state;
  return state;
}

TModule* VeskResourceModule() { return TheModuleState().resourceModule; }

const char* VeskHelpFile(int32_t helpFileType) {
  const ModuleState& state = TheModuleState();
  switch (helpFileType) {
    case 1: return state.adminHelpPath;
    case 2: return state.userHelpPath;
    // Any type other than 1 and 2 gets the migration help.
    default: return state.migrationHelpPath;
  }
}

const char* VeskTransportText(int index) {
  if (index < 0 || index >= kComposedTextCount) return "";
  return TheModuleState().composedTexts[index];
}
