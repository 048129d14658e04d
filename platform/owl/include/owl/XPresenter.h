// The presenter on an X11 display: each top-level window shown through it gets an X window
// of its own, painted by the same cairo path the headless renders use (so a window on the
// display has the pixels of its PNG), and the display's input arrives as the messages the
// UI driver sends. Message boxes become windows on the display as well, and modal dialogs
// are transients of the owner they keep disabled. While it is installed, the thread's
// message queue waits on the display, its own posts and the clock's timers together, so
// modal loops keep the display alive too.
//
//   std::string why;
//   auto x = owl::TXPresenter::Connect(nullptr, why);  // $DISPLAY
//   if (x) { x->Show(window); x->Run(window); }
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "owl/Forward.h"

namespace owl {

class TXPresenter {
 public:
  // Connects to `display` (null: $DISPLAY). Null with `error` set when no display answers.
  static std::unique_ptr<TXPresenter> Connect(const char* display, std::string& error);
  ~TXPresenter();
  TXPresenter(const TXPresenter&) = delete;
  TXPresenter& operator=(const TXPresenter&) = delete;

  // Puts the top-level `window` on the display, titled with its text. A window with an
  // owner already shown becomes its transient (a dialog over its owner).
  bool Show(TWindow& window);
  // Takes the window off the display (also done when the window is destroyed).
  void Hide(TWindow& window);
  // The X window showing `window`, 0 when it is not shown.
  uint32_t XWindowOf(const TWindow& window) const;

  // Draws `window` onto its X window now and waits until the server has the pixels (what
  // an expose costs, end to end). False when the window is not shown.
  bool Repaint(TWindow& window);
  // Handles every event waiting on the connection and redraws what changed. False once
  // the display has gone away.
  bool HandleEvents();
  // Dispatches messages until `window` is gone, a quit is posted or the display goes
  // away. Returns 0, or 1 when the display went away.
  int Run(TWindow& window);
  bool DisplayLost() const;
  // Whether a window manager runs on the display. It then draws the title bars and frames,
  // and each X window shows only its window's client area (one title bar, not two).
  bool WindowManaged() const;

 private:
  struct Impl;
  explicit TXPresenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace owl
