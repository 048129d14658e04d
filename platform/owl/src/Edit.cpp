/*
 * Implements the text field: editing, selection, limits, notifications and painting. The public
 * methods mostly send the matching EM_ message to the control, so the work is done in
 * DefWindowProc. Typing, deleting and EM_REPLACESEL all pass through ReplaceSelection, which
 * enforces limit_, moves the caret and notifies the parent. The selection is a pair of byte
 * offsets into the window text, and equal offsets mean a plain caret.
 */
#include "owl/Edit.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "ControlPaint.h"

namespace {
constexpr size_t kDefaultLimit = 30000;
constexpr size_t kMaxLimit = 0x7FFFFFFE;
}  // namespace

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h, UINT textLimit,
             bool multiline, TModule* module)
    : TStatic(parent, id, text, x, y, w, h, 0, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
  // The limit counts the terminating zero, as a buffer size does.
  limit_ = textLimit > 1 ? textLimit - 1 : kDefaultLimit;
  textLimit_ = textLimit;
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TStatic(parent, resourceId, 0, module) {
  // A textLimit of 21 allows 20 characters; 0 and 1 both mean the default limit.
  limit_ = textLimit > 1 ? textLimit - 1 : kDefaultLimit;
  textLimit_ = textLimit;
}

void TEdit::LimitText(int maxChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, maxChars))); }

void TEdit::SetSelection(int start, int end) {
  // Widening through intptr_t keeps -1 recognisable as -1 when EM_SETSEL converts it back.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<intptr_t>(start)), end);
}

void TEdit::GetSelection(int& start, int& end) const {
  start = static_cast<int>(selStart_);
  end = static_cast<int>(selEnd_);
}

void TEdit::Insert(const char* text) {
  SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void TEdit::SetReadOnly(bool readOnly) { SendMessage(EM_SETREADONLY, readOnly ? 1 : 0); }

// Restores the rule that both offsets lie within the text and start does not exceed end; the
// replace arithmetic depends on it.
void TEdit::NormalizeSelection() {
  size_t len = GetText().size();
  selStart_ = std::min(selStart_, len);
  selEnd_ = std::min(selEnd_, len);
  if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
}

// Inserts as much as the limit allows and returns false if it had to cut. With a limit of 10, 8
// characters of which 2 are selected, and 5 to insert, 6 are kept, room is 4, and the text ends at
// 10 characters with EN_MAXTEXT sent.
bool TEdit::ReplaceSelection(const std::string& text, bool notify) {
  NormalizeSelection();
  std::string current = GetText();
  size_t kept = current.size() - (selEnd_ - selStart_);
  size_t room = kept >= limit_ ? 0 : limit_ - kept;
  std::string insert = text;
  bool cut = insert.size() > room;
  if (cut) insert.resize(room);
  // With nothing to insert and nothing selected the text stays as it is, so neither the modified
  // flag nor a change notice is due.
  if (!insert.empty() || selEnd_ > selStart_) {
    current.replace(selStart_, selEnd_ - selStart_, insert);
    // Goes straight to the base class, because this class's own WM_SETTEXT would move the caret to
    // 0, clear modified_ and send the notices a second time.
    TWindow::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(current.c_str()));
    selStart_ = selEnd_ = selStart_ + insert.size();
    modified_ = true;
    if (notify) {
      NotifyParent(EN_UPDATE);
      NotifyParent(EN_CHANGE);
    }
  }
  if (cut) NotifyParent(EN_MAXTEXT);
  return !cut;
}

LRESULT TEdit::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  switch (msg) {
    // Text set from outside counts as unmodified and is not checked against limit_.
    case WM_SETTEXT: {
      LRESULT r = TWindow::DefWindowProc(msg, p1, p2);
      selStart_ = selEnd_ = 0;
      modified_ = false;
      NotifyParent(EN_UPDATE);
      NotifyParent(EN_CHANGE);
      return r;
    }
    case WM_CHAR: {
      if (IsReadOnly()) return 0;
      char ch = static_cast<char>(p1 & 0xFF);
      if (ch == '\b') {
        NormalizeSelection();
        // Without a selection, backspace selects the character before the caret and then deletes
        // that selection: caret 3 becomes the range 2 to 3. At offset 0 the range stays empty and
        // nothing changes.
        if (selStart_ == selEnd_ && selStart_ > 0) --selStart_;
        ReplaceSelection("", true);
        return 0;
      }
      if (ch == '\r') {
        if (IsMultiline()) ReplaceSelection("\r\n", true);
        return 0;
      }
      if (static_cast<unsigned char>(ch) < 0x20) return 0;
      if ((Attr.Style & ES_NUMBER) != 0 && !std::isdigit(static_cast<unsigned char>(ch))) return 0;
      if ((Attr.Style & ES_UPPERCASE) != 0) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      if ((Attr.Style & ES_LOWERCASE) != 0) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      ReplaceSelection(std::string(1, ch), true);
      return 0;
    }
    case WM_KEYDOWN: {
      NormalizeSelection();
      size_t len = GetText().size();
      switch (p1) {
        case VK_DELETE:
          if (IsReadOnly()) return 0;
          // The mirror of backspace: the range grows to the right, and at the end of the text it
          // stays empty.
          if (selStart_ == selEnd_ && selEnd_ < len) ++selEnd_;
          ReplaceSelection("", true);
          return 0;
        case VK_LEFT:
          // With a selection the arrow just collapses it to its left end; without one the caret
          // moves one place. A range of 2 to 5 goes to 2, a caret at 2 goes to 1.
          selStart_ = selEnd_ = selStart_ == selEnd_ && selStart_ > 0 ? selStart_ - 1 : selStart_;
          return 0;
        case VK_RIGHT:
          selStart_ = selEnd_ = selStart_ == selEnd_ && selEnd_ < len ? selEnd_ + 1 : selEnd_;
          return 0;
        case VK_HOME:
          selStart_ = selEnd_ = 0;
          return 0;
        case VK_END:
          selStart_ = selEnd_ = len;
          return 0;
        default:
          return 0;
      }
    }
    case WM_LBUTTONDOWN: {
      SetFocus();
      // The caret goes to the character boundary nearest the click.
      TClientDC dc(*this);
      dc.SelectObject(GetEffectiveFont());
      // Takes off the 3 pixels by which Paint insets the text.
      int x = GET_X_LPARAM(p2) - 3;
      std::string t = GetText();
      // Stays at the end of the text when the click lies to the right of the last character.
      size_t pos = t.size();
      for (size_t i = 0; i <= t.size(); ++i) {
        int w = dc.GetTextExtent(t.c_str(), static_cast<int>(i)).cx;
        if (w >= x) {
          int prev = i > 0 ? dc.GetTextExtent(t.c_str(), static_cast<int>(i - 1)).cx : 0;
          // Picks the nearer of two boundaries. With boundaries at 7 and 14, x = 10 is 3 from the
          // left and 4 from the right, so it takes the left; a tie goes right.
          pos = (i > 0 && x - prev < w - x) ? i - 1 : i;
          break;
        }
      }
      selStart_ = selEnd_ = pos;
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      selStart_ = 0;
      selEnd_ = GetText().size();
      return 0;
    case WM_SETFOCUS:
      Invalidate();
      NotifyParent(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Invalidate();
      NotifyParent(EN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE: {
      UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Asking for all keys stops the dialog from using Enter, Tab and Escape. Without this style
      // Enter presses the default button.
      if (IsMultiline() && (Attr.Style & ES_WANTRETURN) != 0) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case EM_GETSEL:
      NormalizeSelection();
      if (p1 != 0) *reinterpret_cast<DWORD*>(p1) = static_cast<DWORD>(selStart_);
      if (p2 != 0) *reinterpret_cast<DWORD*>(p2) = static_cast<DWORD>(selEnd_);
      // The packed result has 16 bits for each offset, so larger ones are capped at 0xFFFF; the
      // pointers receive the uncapped values.
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<size_t>(selStart_, 0xFFFF)),
                                           static_cast<WORD>(std::min<size_t>(selEnd_, 0xFFFF))));
    case EM_SETSEL: {
      intptr_t start = static_cast<intptr_t>(p1);
      intptr_t end = p2;
      size_t len = GetText().size();
      if (start == -1) {
        // -1 as start removes the selection and leaves the caret where it was.
        selStart_ = selEnd_ = std::min(selEnd_, len);
        return 0;
      }
      // A negative position means the end of the text, so 0 and -1 select everything.
      auto clamp = [len](intptr_t v) { return v < 0 ? len : std::min(static_cast<size_t>(v), len); };
      selStart_ = clamp(start);
      selEnd_ = clamp(end);
      if (selStart_ > selEnd_) std::swap(selStart_, selEnd_);
      return 0;
    }
    case EM_REPLACESEL:
      ReplaceSelection(p2 != 0 ? reinterpret_cast<const char*>(p2) : "", true);
      return 0;
    case EM_LIMITTEXT:
      // Zero raises the limit to the maximum. Unlike the constructor argument, the value leaves no
      // place for a terminating zero, and text already longer is not cut.
      limit_ = p1 == 0 ? kMaxLimit : std::min<size_t>(p1, kMaxLimit);
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(limit_);
    case EM_SETREADONLY:
      if (p1 != 0) Attr.Style |= ES_READONLY;
      else Attr.Style &= ~ES_READONLY;
      Invalidate();
      return TRUE;
    case EM_GETMODIFY:
      return modified_ ? TRUE : FALSE;
    case EM_SETMODIFY:
      modified_ = p1 != 0;
      return 0;
    case EM_GETLINECOUNT: {
      std::string t = GetText();
      return 1 + static_cast<LRESULT>(std::count(t.begin(), t.end(), '\n'));
    }
    // The argument is a character position, not a line number; a negative one stands for the
    // selection start. In "ab\r\ncde" position 5 finds the newline at 3, so the line starts at 4
    // and its length is 3.
    case EM_LINELENGTH: {
      std::string t = GetText();
      size_t at = static_cast<intptr_t>(p1) < 0 ? selStart_ : std::min<size_t>(p1, t.size());
      size_t b = t.rfind('\n', at == 0 ? std::string::npos : at - 1);
      b = (b == std::string::npos || b >= at) ? 0 : b + 1;
      if (at == 0) b = 0;
      size_t e = t.find_first_of("\r\n", b);
      return static_cast<LRESULT>((e == std::string::npos ? t.size() : e) - b);
    }
    case EM_GETLINE: {
      // The buffer's first word holds its size; the line is copied without a zero.
      char* buf = reinterpret_cast<char*>(p2);
      if (buf == nullptr) return 0;
      WORD size;
      // The size must be read before the copy overwrites it. memcpy is used because a char buffer
      // need not be aligned for a WORD.
      std::memcpy(&size, buf, sizeof size);
      std::string t = GetText();
      size_t line = p1, b = 0;
      for (size_t i = 0; i < line; ++i) {
        size_t nl = t.find('\n', b);
        // A line number past the last line copies nothing and returns 0.
        if (nl == std::string::npos) return 0;
        b = nl + 1;
      }
      size_t e = t.find_first_of("\r\n", b);
      size_t n = std::min<size_t>((e == std::string::npos ? t.size() : e) - b, size);
      std::memcpy(buf, t.data() + b, n);
      return static_cast<LRESULT>(n);
    }
    case WM_ENABLE:
      Invalidate();
      return 0;
    default:
      return TStatic::DefWindowProc(msg, p1, p2);
  }
}

void TEdit::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  bool enabled = IsWindowEnabled();
  if ((Attr.Style & WS_BORDER) != 0 || (Attr.ExStyle & WS_EX_CLIENTEDGE) != 0) {
    owl::detail::DrawField(dc, r, enabled && !IsReadOnly());
  } else {
    dc.FillRect(r, TBrush(enabled && !IsReadOnly() ? TColor::White : TColor::Sys(COLOR_BTNFACE)));
  }
  std::string text = GetText();
  // Masked before anything is measured, so the caret is placed by the width of the stars.
  if ((Attr.Style & ES_PASSWORD) != 0) text.assign(text.size(), '*');
  dc.SelectObject(GetEffectiveFont());
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(enabled ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT));
  TRect t = r.InflatedBy(-3, -2);
  UINT align = (Attr.Style & ES_CENTER) != 0 ? DT_CENTER : (Attr.Style & ES_RIGHT) != 0 ? DT_RIGHT : DT_LEFT;
  if (IsMultiline()) {
    dc.DrawText(text, t, align | DT_WORDBREAK | DT_NOPREFIX);
  } else {
    dc.DrawText(text, t, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (HasFocus() && !IsMultiline()) {
    // The caret after the selection end, a thin line.
    size_t caret = std::min(selEnd_, text.size());
    int x = t.left + dc.GetTextExtent(text.c_str(), static_cast<int>(caret)).cx;
    dc.SelectObject(TPen(TColor::Black));
    dc.MoveTo(x, t.top + 1);
    dc.LineTo(x, t.bottom - 1);
    dc.RestorePen();
  }
}
