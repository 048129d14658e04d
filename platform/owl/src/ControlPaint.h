// Plain, legible drawing of the standard controls, shared by their Paint functions.
#pragma once

#include <string>
#include <string_view>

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
// Strips the "&" markers of keyboard shortcuts ("&&" stays one "&"). With `mark`, also gives
// the byte offset in the result of the shortcut's letter, or npos when there is none.
std::string StripMnemonic(const std::string& text, size_t* mark = nullptr);
// Bytes of the UTF-8 character that starts at `at` (0 past the end).
size_t Utf8Length(std::string_view text, size_t at);

}  // namespace owl::detail
