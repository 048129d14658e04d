// The dialog keys: tab and shift-tab move the focus between tab stops, enter presses the
// default button, escape cancels; a control that asks for those keys (WM_GETDLGCODE)
// keeps them. Also tracks which keys are down, for GetKeyState.
#pragma once

#include "owl/Window.h"

namespace owl::detail {

// Handles `msg` for `target` when it is a dialog key; returns true when it did.
bool HandleDialogKey(TWindow& target, const MSG& msg);
// Whether virtual key `vk` is down on this thread (as the dispatched key messages said).
bool IsKeyDown(UINT vk);
void SetKeyDown(UINT vk, bool down);

}  // namespace owl::detail
