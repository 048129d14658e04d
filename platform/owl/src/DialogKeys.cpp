#include "DialogKeys.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "Dispatch.h"
#include "owl/Dialog.h"

namespace owl::detail {

namespace {
thread_local std::array<bool, 256> tlsKeys{};

bool IsPushButton(const TWindow& w) {
  if (std::strcmp(w.GetClassName(), "BUTTON") != 0) return false;
  DWORD type = w.GetStyle() & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

void CollectTabStops(TWindow& w, std::vector<TWindow*>& out) {
  for (TWindow* c : w.GetChildren()) {
    if (!c->IsWindow()) continue;
    if ((c->GetStyle() & WS_TABSTOP) != 0 && AcceptsInput(*c)) out.push_back(c);
  }
}

void MoveFocus(TWindow& dialog, TWindow& from, bool backwards) {
  std::vector<TWindow*> stops;
  CollectTabStops(dialog, stops);
  if (stops.empty()) return;
  // The control that has the focus, or the child of the dialog that contains it.
  TWindow* current = &from;
  while (current->GetParentO() != nullptr && current->GetParentO() != &dialog) current = current->GetParentO();
  auto it = std::find(stops.begin(), stops.end(), current);
  size_t n = stops.size();
  size_t next;
  if (it == stops.end()) {
    next = backwards ? n - 1 : 0;
  } else {
    size_t i = static_cast<size_t>(it - stops.begin());
    next = backwards ? (i + n - 1) % n : (i + 1) % n;
  }
  stops[next]->SetFocus();
}

// The letter a control's text marks with "&" (upper case), 0 for none.
UINT MnemonicOf(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<UINT>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// Alt with a letter: the control whose text marks that letter is pressed (a button) or,
// for a label, the control after it takes the focus.
bool PressMnemonic(TWindow& container, UINT letter, bool act) {
  const std::vector<TWindow*>& children = container.GetChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    TWindow& c = *children[i];
    if (!c.IsWindow() || !c.IsWindowVisible() || MnemonicOf(c.GetText()) != letter) continue;
    const bool label = std::strcmp(c.GetClassName(), "STATIC") == 0;
    if (label) {
      if ((c.GetStyle() & SS_NOPREFIX) != 0) continue;
      for (size_t j = i + 1; j < children.size(); ++j) {
        if (children[j]->IsWindow() && (children[j]->GetStyle() & WS_TABSTOP) != 0 && AcceptsInput(*children[j])) {
          if (act) children[j]->SetFocus();
          return true;
        }
      }
      continue;
    }
    if (!AcceptsInput(c)) continue;
    if (!act) return true;
    if (std::strcmp(c.GetClassName(), "BUTTON") == 0) {
      if (!IsPushButton(c)) c.SetFocus();
      c.SendMessage(BM_CLICK);
    } else {
      c.SetFocus();
    }
    return true;
  }
  // Controls inside group boxes and other containers.
  for (TWindow* c : children) {
    if (c->IsWindow() && !c->GetChildren().empty() && c->IsWindowVisible() && PressMnemonic(*c, letter, act)) return true;
  }
  return false;
}

// The window whose controls the keys move between: the dialog, else the top-level window.
TWindow* KeyContainer(TWindow& target) {
  if (TDialog* dialog = target.GetDialogAncestor()) return dialog;
  TWindow* top = &target;
  while (top->GetParentO() != nullptr && (top->GetStyle() & WS_CHILD) != 0) top = top->GetParentO();
  return top;
}

void Command(TDialog& dialog, int id) {
  TWindow* button = dialog.ChildWithId(id);
  if (button != nullptr && !AcceptsInput(*button)) return;  // a disabled button ignores the key
  dialog.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button != nullptr ? button->GetHandle() : nullptr));
}
}  // namespace

bool IsKeyDown(UINT vk) { return vk < tlsKeys.size() && tlsKeys[vk]; }

void SetKeyDown(UINT vk, bool down) {
  if (vk < tlsKeys.size()) tlsKeys[vk] = down;
}

bool HandleDialogKey(TWindow& target, const MSG& msg) {
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) SetKeyDown(static_cast<UINT>(msg.wParam), true);
  if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) SetKeyDown(static_cast<UINT>(msg.wParam), false);
  if (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR) {
    UINT key = static_cast<UINT>(msg.wParam);
    bool letter = key < 0x80 && std::isalnum(static_cast<int>(key)) != 0;
    if (!letter) return false;
    TWindow* container = KeyContainer(target);
    // The key-down acts; the character that follows it is only taken.
    return container != nullptr && PressMnemonic(*container, static_cast<UINT>(std::toupper(static_cast<int>(key))),
                                                 msg.message == WM_SYSKEYDOWN);
  }
  if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR) return false;
  UINT key = static_cast<UINT>(msg.wParam);
  bool isChar = msg.message == WM_CHAR;
  if (isChar) {
    if (key == '\t') key = VK_TAB;
    else if (key == '\r') key = VK_RETURN;
    else if (key == 0x1B) key = VK_ESCAPE;
    else return false;
  }
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
  // Outside dialogs these keys are the window's own (a viewer hands Tab to its host).
  TDialog* dialog = target.GetDialogAncestor();
  if (dialog == nullptr) return false;
  UINT code = static_cast<UINT>(target.SendMessage(WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&msg)));
  if ((code & DLGC_WANTALLKEYS) != 0) return false;
  if (key == VK_TAB && (code & DLGC_WANTTAB) != 0) return false;
  if (isChar) return true;  // the key-down already acted
  if (key == VK_TAB) {
    MoveFocus(*dialog, target, IsKeyDown(VK_SHIFT));
  } else if (key == VK_RETURN) {
    Command(*dialog, IsPushButton(target) && &target != dialog ? target.GetId() : dialog->GetDefaultId());
  } else {
    Command(*dialog, IDCANCEL);
  }
  return true;
}

}  // namespace owl::detail
