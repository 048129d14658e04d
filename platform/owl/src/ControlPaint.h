// Plain, legible drawing of the standard controls, shared by their Paint functions.
#pragma once

#include <string>

#include "owl/DC.h"
#include "owl/Window.h"

namespace owl::detail {

void DrawPushButton(TDC& dc, const TRect& r, const std::string& text, const TFont& font,
                    bool pushed, bool focused, bool isDefault, bool enabled);
// A check box or radio button: the box (or circle) with its mark and the text beside it.
void DrawCheck(TDC& dc, const TRect& r, const std::string& text, const TFont& font, UINT check,
               bool radio, bool focused, bool enabled, bool leftText);
// A sunken white field (edits, lists, combo fields).
void DrawField(TDC& dc, const TRect& r, bool enabled);
// Sends WM_DRAWITEM for a control to its parent with `dc`'s handle.
void SendOwnerDraw(TWindow& control, TDC& dc, UINT ctlType, UINT itemId, UINT action, UINT state,
                   const TRect& rect, ULONG_PTR itemData);
// Strips the "&" markers of keyboard shortcuts ("&&" stays one "&").
std::string StripMnemonic(const std::string& text);

}  // namespace owl::detail
