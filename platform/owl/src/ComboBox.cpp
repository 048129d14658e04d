/*
 * A combo box built on the list box: the inherited rows hold the items, and the window text is
 * what the field shows. Messages with a list box twin are translated and handed to
 * HandleListMessage; the switch in DefWindowProc does the rest. Picks by mouse, arrow key or
 * CB_SETCURSEL meet in Choose, which keeps row and text in step, while typing goes through
 * SetEditText. dropped_ changes in CB_SHOWDROPDOWN, which also sends the matching notifications.
 */
#include "owl/ComboBox.h"

#include <algorithm>

#include "ControlPaint.h"

namespace {
UINT ListMessageOf(UINT cb) {
  switch (cb) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    case CB_GETITEMHEIGHT: return LB_GETITEMHEIGHT;
    // 0 means no list box twin; DefWindowProc then goes on to its own switch.
    default: return 0;
  }
}
}  // namespace

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT textLimit,
                     TModule* module)
    : TListBox(parent, id, x, y, w, h, module), textLimit_(textLimit) {
  // Assigned rather than added, so the style left by the list box constructor is replaced.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TListBox(parent, resourceId, module), textLimit_(textLimit) {}

int TComboBox::GetFieldHeight() const {
  // Item height plus 6, at least 20, but not taller than the control: items of 16 give 22, or 18
  // if Attr.H is 18.
  return std::min(Attr.H, std::max(itemHeight_ + 6, 20));
}

TRect TComboBox::GetDroppedRect() const {
  int field = GetFieldHeight();
  // The low two style bits hold the combo kind. A simple combo's list fills the control below the
  // field.
  if ((Attr.Style & 3) == CBS_SIMPLE) return TRect(0, field, Attr.W, Attr.H);
  // Room for one to eight rows, so an empty list still shows a box. The extra 2 is the one-pixel
  // frame above and below: field 22 with three rows of 16 ends at 72.
  int rows = std::max(1, std::min(static_cast<int>(rows_.size()), 8));
  return TRect(0, field, Attr.W, field + 2 + rows * itemHeight_);
}

bool TComboBox::HitTest(const TPoint& p) const {
  // An open list may reach below the control's own height, and clicks there must still count as
  // hits.
  if (IsListShown()) return p.x >= 0 && p.x < Attr.W && p.y >= 0 && p.y < std::max(Attr.H, GetDroppedRect().bottom);
  return p.x >= 0 && p.x < Attr.W && p.y >= 0 && p.y < GetFieldHeight();
}

void TComboBox::SetEditText(const std::string& text) {
  allSelected_ = false;
  // Calls TWindow's handler directly, past the combo's and the list box's own message handling.
  TWindow::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  NotifyCombo(CBN_EDITUPDATE);
  NotifyCombo(CBN_EDITCHANGE);
}

void TComboBox::NotifyCombo(int code) { NotifyParent(code); }

void TComboBox::SetText(const char* text) { SetWindowText(text); }

int TComboBox::SetSelIndex(int index) {
  // Widening through intptr_t keeps -1 intact in the unsigned WPARAM; CB_SETCURSEL casts it back.
  return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index))));
}

void TComboBox::ShowList(bool show) { SendMessage(CB_SHOWDROPDOWN, show ? TRUE : FALSE); }

void TComboBox::Choose(int index, bool notify) {
  // Read before the selection changes, as it decides below whether anything changed.
  int before = static_cast<int>(HandleListMessage(LB_GETCURSEL, 0, 0));
  HandleListMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<intptr_t>(index)), 0);
  // No row, or a list that keeps no strings, empties the field.
  std::string text = index >= 0 && HasStrings() ? GetStringAt(index) : std::string();
  TWindow::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // Sent last, so the handler sees the new row and text. Picking the same row again sends nothing.
  if (notify && before != index) NotifyCombo(CBN_SELCHANGE);
}

LRESULT TComboBox::DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) {
  if (UINT lb = ListMessageOf(msg)) {
    LRESULT r = HandleListMessage(lb, p1, p2);
    // The combo reports its own errors (CB_ERR has the value of LB_ERR).
    return r;
  }
  switch (msg) {
    case CB_RESETCONTENT:
      HandleListMessage(LB_RESETCONTENT, 0, 0);
      TWindow::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
      return CB_OKAY;
    case CB_SETCURSEL: {
      int index = static_cast<int>(static_cast<intptr_t>(p1));
      // -1 is a valid request to clear the selection, yet it returns CB_ERR like a bad index. With
      // three rows, index 3 clears the selection too.
      if (index < -1 || index >= static_cast<int>(rows_.size())) {
        Choose(-1, false);
        return CB_ERR;
      }
      Choose(index, false);
      return index < 0 ? CB_ERR : index;
    }
    case CB_SELECTSTRING: {
      int i = static_cast<int>(HandleListMessage(LB_FINDSTRING, p1, p2));
      if (i < 0) return CB_ERR;
      Choose(i, false);
      return i;
    }
    case CB_SHOWDROPDOWN: {
      bool show = p1 != 0;
      // A simple combo has no list to drop, and a repeated request must not notify twice.
      if (show == dropped_ || (Attr.Style & 3) == CBS_SIMPLE) return TRUE;
      // Sent before the list opens, so the parent can still fill it; CBN_CLOSEUP comes after it
      // has closed.
      if (show) NotifyCombo(CBN_DROPDOWN);
      dropped_ = show;
      Invalidate();
      if (!show) NotifyCombo(CBN_CLOSEUP);
      return TRUE;
    }
    case CB_GETDROPPEDSTATE:
      return dropped_ ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (p2 == 0) return CB_ERR;
      TRect r = GetDroppedRect();
      TPoint tl = ClientToScreen(r.TopLeft());
      *reinterpret_cast<RECT*>(p2) = TRect(tl, r.Size());
      return TRUE;
    }
    case CB_LIMITTEXT:
      textLimit_ = static_cast<UINT>(p1);
      return TRUE;
    case CB_GETEDITSEL: {
      // The selection is either all of the text or empty at its end: "abc" gives 0 to 3 or 3 to 3.
      // The length is capped because each end has 16 bits.
      auto len = static_cast<WORD>(std::min<size_t>(GetText().size(), 0xFFFF));
      return static_cast<LRESULT>(MAKELONG(allSelected_ ? 0 : len, len));
    }
    case CB_SETEDITSEL: {
      // Start -1 takes the selection away; from 0 to -1 (or past the text) is all of it.
      const auto start = static_cast<int16_t>(LOWORD(p2));
      // Read as signed, so 0xFFFF becomes -1. A partial range such as 0 to 2 in "abc" is not kept
      // and counts as no selection.
      const auto end = static_cast<int16_t>(HIWORD(p2));
      allSelected_ = start == 0 && (end == -1 || static_cast<size_t>(end) >= GetText().size());
      return TRUE;
    }
    case CB_SETITEMHEIGHT:
      // The index in p1 is dropped, since one item height serves the field and the rows.
      return HandleListMessage(LB_SETITEMHEIGHT, 0, p2);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus();
      allSelected_ = false;
      TPoint p(GET_X_LPARAM(p2), GET_Y_LPARAM(p2));
      if (p.y < GetFieldHeight()) {
        if ((Attr.Style & 3) != CBS_SIMPLE) ShowList(!dropped_);
        return 0;
      }
      int i = ItemFromPoint(p);
      if (i >= 0 && IsListShown()) {
        // Choosing comes before closing, so the parent gets CBN_SELCHANGE, then CBN_SELENDOK, then
        // CBN_CLOSEUP.
        Choose(i, true);
        if (dropped_) {
          NotifyCombo(CBN_SELENDOK);
          ShowList(false);
        }
        if (msg == WM_LBUTTONDBLCLK) NotifyCombo(CBN_DBLCLK);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int count = static_cast<int>(rows_.size());
      int cur = static_cast<int>(HandleListMessage(LB_GETCURSEL, 0, 0));
      switch (p1) {
        case VK_F4:
          ShowList(!dropped_);
          return 0;
        case VK_DOWN:
          // With nothing selected cur is -1, so Down picks row 0. On the last row the index stays
          // and no notification goes out.
          if (count > 0) Choose(std::min(count - 1, cur + 1), true);
          return 0;
        case VK_UP:
          if (count > 0) Choose(std::max(0, cur - 1), true);
          return 0;
        case VK_RETURN:
        case VK_ESCAPE:
          // Both keys just close the list; Escape does not bring back the earlier row.
          if (dropped_) ShowList(false);
          return 0;
        case VK_DELETE:
          if (IsEditable() && allSelected_) SetEditText("");
          return 0;
        default:
          return 0;
      }
    }
    case WM_CHAR: {
      char ch = static_cast<char>(p1 & 0xFF);
      if (!IsEditable()) {
        return TListBox::DefWindowProc(msg, p1, p2);
      }
      // Typing over a full selection replaces it, so the new text starts empty.
      std::string t = allSelected_ ? std::string() : GetText();
      if (allSelected_ && ch == '\b') {
        SetEditText(t);
        return 0;
      }
      if (ch == '\b') {
        if (t.empty()) return 0;
        t.pop_back();
      } else if (static_cast<unsigned char>(ch) >= 0x20) {
        // The limit counts a terminating null: 5 allows four bytes of text. 0 and 1 mean no limit.
        if (textLimit_ > 1 && t.size() >= textLimit_ - 1) return 0;
        t += ch;
      } else {
        return 0;
      }
      SetEditText(t);
      return 0;
    }
    case WM_SETFOCUS:
      Invalidate();
      NotifyCombo(CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (dropped_) ShowList(false);
      Invalidate();
      NotifyCombo(CBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog to leave arrows and characters to the combo instead of using them for
      // navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return TListBox::DefWindowProc(msg, p1, p2);
  }
}

void TComboBox::Paint(TDC& dc, bool, TRect&) {
  bool enabled = IsWindowEnabled();
  int fh = GetFieldHeight();
  TRect field(0, 0, Attr.W, fh);
  owl::detail::DrawField(dc, field, enabled);
  bool hasButton = (Attr.Style & 3) != CBS_SIMPLE;
  // A square at the right end: a field 100 wide and 22 high gives 80 to 98 across and 2 to 20
  // down.
  TRect button(field.right - fh + 2, 2, field.right - 2, fh - 2);
  if (hasButton) {
    dc.FillRect(button, TBrush(TColor::Sys(COLOR_BTNFACE)));
    dc.Draw3dEdge(button, dropped_);
    TPoint c = button.Center();
    TPoint arrow[3] = {TPoint(c.x - 4, c.y - 2), TPoint(c.x + 4, c.y - 2), TPoint(c.x, c.y + 2)};
    dc.SelectObject(TPen(TColor::Black));
    dc.SelectObject(TBrush(TColor::Black));
    dc.Polygon(arrow, 3);
    dc.RestoreObjects();
  }
  TRect text(3, 2, hasButton ? button.left - 2 : field.right - 3, fh - 2);
  int sel = static_cast<int>(HandleListMessage(LB_GETCURSEL, 0, 0));
  if (IsOwnerDraw()) {
    // ODS_COMBOBOXEDIT tells the parent it is drawing the field and not a list row.
    UINT state = ODS_COMBOBOXEDIT | (HasFocus() ? ODS_FOCUS | ODS_SELECTED : 0) | (enabled ? 0 : ODS_DISABLED);
    SendDrawItem(dc, sel, text, state);
  } else {
    // Just a closed, list-only combo highlights its field.
    bool highlight = HasFocus() && !IsEditable() && !dropped_;
    dc.SelectObject(GetEffectiveFont());
    dc.SetBkMode(TRANSPARENT);
    if (highlight) {
      dc.FillRect(text, TBrush(TColor::Sys(COLOR_HIGHLIGHT)));
      dc.SetTextColor(TColor::Sys(COLOR_HIGHLIGHTTEXT));
    } else {
      dc.SetTextColor(enabled ? TColor::Black : TColor::Sys(COLOR_GRAYTEXT));
    }
    TRect t = text.InflatedBy(-1, 0);
    dc.DrawText(GetText(), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // Painted last, below the field, with the rows inset by the one-pixel frame.
  if (IsListShown()) {
    TRect list = GetDroppedRect();
    dc.FillRect(list, TBrush(TColor::White));
    dc.FrameRect(list, TBrush(TColor::Black));
    DrawRows(dc, list.InflatedBy(-1, -1));
  }
}
