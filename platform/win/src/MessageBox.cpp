/*
 * Answers message boxes through an installed responder and keeps a list of the answered calls.
 * MessageBox builds the call record, copies the responder under the lock, runs it unlocked, logs
 * the answer and checks it against the buttons the flags offer. A responder must be installed
 * before a box is shown, or MessageBox throws. ConsoleMessageBoxResponder has the right shape for
 * that role and asks on the terminal.
 */
#include "win/MessageBox.h"

#include <atomic>
#include <cctype>
#include <iostream>
#include <mutex>
#include <string>

namespace {

struct BoxState {
  std::mutex lock;
  MessageBoxResponder responder;
  std::vector<MessageBoxCall> calls;
};

BoxState& State() {
  static BoxState* state = new BoxState;  // boxes may be shown from static destructors
  return *state;
}

std::string Describe(const MessageBoxCall& call) {
  return "message box \"" + call.caption + "\": \"" + call.text + "\"";
}

}  // namespace

std::vector<int> MessageBoxButtons(uint32_t flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    // A plain OK box and type values not listed above both end up here.
    default: return {IDOK};
  }
}

bool MessageBoxOffers(uint32_t flags, int answer) {
  for (int button : MessageBoxButtons(flags))
    if (button == answer) return true;
  return false;
}

int MessageBoxDefaultAnswer(uint32_t flags) {
  std::vector<int> buttons = MessageBoxButtons(flags);
  // Bits 8 to 11 hold the default button's index from zero. MB_YESNO with 0x100 gives index 1, so
  // IDNO; with 0x200 the index 2 is past the end and the first button, IDYES, is used.
  size_t index = (flags & 0xF00) >> 8;
  return buttons[index < buttons.size() ? index : 0];
}

int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags) {
  MessageBoxCall call{owner, text ? text : "", caption ? caption : "Error", flags, 0};
  // A copy lets the responder run without the lock, so it may show another box or install a new
  // responder without deadlock.
  MessageBoxResponder responder;
  {
    BoxState& state = State();
    std::lock_guard guard(state.lock);
    responder = state.responder;
  }
  if (!responder) {
    // Printed as well as thrown, so the text is still seen if a caller swallows the exception.
    std::cerr << "unanswered " << Describe(call) << "\n";
    throw MessageBoxUnanswered("no responder installed for " + Describe(call));
  }
  call.answer = responder(call);
  {
    BoxState& state = State();
    std::lock_guard guard(state.lock);
    // Logged before the check below, so an answer that is not one of the buttons still appears in
    // the list. A responder that throws leaves no entry.
    state.calls.push_back(call);
  }
  if (!MessageBoxOffers(flags, call.answer))
    throw MessageBoxUnanswered("answer " + std::to_string(call.answer) +
                               " is not a button of " + Describe(call));
  return call.answer;
}

int MessageBoxA(HWND owner, const char* text, const char* caption, uint32_t flags) {
  return MessageBox(owner, text, caption, flags);
}

namespace {
// Separate from the box state: clearing the calls does not reset this count.
std::atomic<int> beeps{0};
}  // namespace

BOOL MessageBeep(uint32_t) {
  ++beeps;
  return TRUE;
}

int MessageBeepCount() { return beeps.load(); }

int MessageBoxEx(HWND owner, const char* text, const char* caption, uint32_t flags, uint16_t) {
  return MessageBox(owner, text, caption, flags);
}

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  BoxState& state = State();
  std::lock_guard guard(state.lock);
  std::swap(state.responder, responder);
  return responder;
}

int ConsoleMessageBoxResponder(const MessageBoxCall& call) {
  static constexpr struct {
    const char* word;
    int answer;
  } kWords[] = {{"ok", IDOK},       {"cancel", IDCANCEL}, {"yes", IDYES},       {"no", IDNO},
                {"abort", IDABORT}, {"retry", IDRETRY},   {"ignore", IDIGNORE}};
  std::cerr << "[" << call.caption << "] " << call.text << "\n";
  for (;;) {
    std::cerr << "answer (";
    for (int button : MessageBoxButtons(call.flags))
      for (const auto& w : kWords)
        if (w.answer == button) std::cerr << " " << w.word;
    std::cerr << " ): " << std::flush;
    std::string line;
    // End of input takes the default too; otherwise a closed stdin would keep the loop prompting
    // forever.
    if (!std::getline(std::cin, line) || line.empty()) return MessageBoxDefaultAnswer(call.flags);
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& w : kWords) {
      // The seven words start with different letters, so one letter is enough: "n" means IDNO in a
      // yes/no box. In an OK box it is not offered, and the prompt comes again.
      bool matches = line == w.word || (line.size() == 1 && line[0] == w.word[0] &&
                                        MessageBoxOffers(call.flags, w.answer));
      if (matches && MessageBoxOffers(call.flags, w.answer)) return w.answer;
    }
  }
}

std::vector<MessageBoxCall> MessageBoxCalls() {
  BoxState& state = State();
  std::lock_guard guard(state.lock);
  return state.calls;
}

void ClearMessageBoxCalls() {
  BoxState& state = State();
  std::lock_guard guard(state.lock);
  state.calls.clear();
}
