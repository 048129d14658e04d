// Message boxes. There is no screen: every box is recorded and answered by a responder
// that the host or the test installs (the UI driver installs one that answers from its
// script; console hosts may install ConsoleMessageBoxResponder).
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "win/WinMessages.h"
#include "win/WinTypes.h"

// Buttons.
inline constexpr uint32_t MB_OK = 0x0;
inline constexpr uint32_t MB_OKCANCEL = 0x1;
inline constexpr uint32_t MB_ABORTRETRYIGNORE = 0x2;
inline constexpr uint32_t MB_YESNOCANCEL = 0x3;
inline constexpr uint32_t MB_YESNO = 0x4;
inline constexpr uint32_t MB_RETRYCANCEL = 0x5;
inline constexpr uint32_t MB_TYPEMASK = 0xF;
// Icons.
inline constexpr uint32_t MB_ICONHAND = 0x10;
inline constexpr uint32_t MB_ICONSTOP = MB_ICONHAND;
inline constexpr uint32_t MB_ICONERROR = MB_ICONHAND;
inline constexpr uint32_t MB_ICONQUESTION = 0x20;
inline constexpr uint32_t MB_ICONEXCLAMATION = 0x30;
inline constexpr uint32_t MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr uint32_t MB_ICONASTERISK = 0x40;
inline constexpr uint32_t MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr uint32_t MB_ICONMASK = 0xF0;
// Default button and modality.
inline constexpr uint32_t MB_DEFBUTTON1 = 0x0;
inline constexpr uint32_t MB_DEFBUTTON2 = 0x100;
inline constexpr uint32_t MB_DEFBUTTON3 = 0x200;
inline constexpr uint32_t MB_APPLMODAL = 0x0;
inline constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr uint32_t MB_TASKMODAL = 0x2000;
inline constexpr uint32_t MB_SETFOREGROUND = 0x10000;

// One message box as it was asked for.
struct MessageBoxCall {
  HWND owner = nullptr;
  std::string text;
  std::string caption;
  uint32_t flags = 0;
  int answer = 0;  // what the responder answered (filled after it ran)
};

// Answers a box with IDOK, IDCANCEL, IDYES, ... . An answer the box's buttons do not offer
// is refused (the box throws MessageBoxUnanswered), so a wrong script fails loudly.
using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;

// Thrown when a box is shown with no responder installed, or the responder's answer is not
// one of the box's buttons.
class MessageBoxUnanswered : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shows a box: records it, asks the responder and returns its answer. Null text or caption
// count as "" (a null caption is recorded as "Error", the system's default caption).
int MessageBox(HWND owner, const char* text, const char* caption, uint32_t flags);
int MessageBoxA(HWND owner, const char* text, const char* caption, uint32_t flags);
// The language argument of the extended form is accepted and ignored.
int MessageBoxEx(HWND owner, const char* text, const char* caption, uint32_t flags,
                 uint16_t language);

// The warning sound. There is no speaker: the beeps are counted for tests to read.
BOOL MessageBeep(uint32_t type);
int MessageBeepCount();

// Installs `responder` (an empty function removes it) and returns the one it replaces.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// A responder for console hosts: prints caption and text to stderr and reads the answer
// from stdin ("ok", "cancel", "yes", "no", "abort", "retry", "ignore" or its first letter;
// an empty line or end of input picks the box's default button).
int ConsoleMessageBoxResponder(const MessageBoxCall& call);

// The boxes shown so far, oldest first, and forgetting them.
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();

// The buttons of a box with `flags`, left to right (IDOK, IDCANCEL, ...).
std::vector<int> MessageBoxButtons(uint32_t flags);
// Whether `answer` is one of the buttons of a box with `flags`.
bool MessageBoxOffers(uint32_t flags, int answer);
// The default button of a box with `flags`.
int MessageBoxDefaultAnswer(uint32_t flags);
