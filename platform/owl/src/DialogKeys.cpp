#include "DialogKeys.h"

#include <algorithm>
#include <array>
#include <cstring>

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

void MoveFocus(TDialog& dialog, TWindow& from, bool backwards) {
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
