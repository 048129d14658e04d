#include "controls/TTrelkFixDialog.h"

// Command entries whose handlers return the default procedure's result.
#define VESK_TRELK_COMMAND_(id, fn)                                                  \
  ::owl::TResponseEntry {                                                            \
    WM_COMMAND, id, ::owl::kAnyCode, [](TWindow& w_, WPARAM, LPARAM) -> LRESULT {    \
      return static_cast<TMyClass&>(w_).fn();                                       \
    }                                                                                \
  }

DEFINE_RESPONSE_TABLE1(TTrelkFixDialog, VeskTDialog)
  VESK_TRELK_COMMAND_(IDOK, StupidTRELKTricks),
  VESK_TRELK_COMMAND_(IDCANCEL, DefProcessing),
END_RESPONSE_TABLE;

TTrelkFixDialog::TTrelkFixDialog(TWindow* parent, TResId resId, TModule* module)
    : VeskTDialog(parent, std::move(resId), module) {}

LRESULT TTrelkFixDialog::StupidTRELKTricks() {
  // SetFocus dispatches the kill-focus message, which replaces the current event; keep
  // the command so the default procedure sees it.
  const TCurrentEvent command = GetCurrentEvent();
  if (TWindow* ok = ChildWithId(IDOK)) ok->SetFocus();
  return DefWindowProc(command.Message, command.Param1, command.Param2);
}

LRESULT TTrelkFixDialog::DefProcessing() { return DefaultProcessing(); }
