// A virtual X display for tests (an Xvfb server of its own) and a second client on it that
// sends real input through XTest and reads pixels back.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct xcb_connection_t;
struct xcb_screen_t;

namespace vesk::test {

// Xvfb on a display number it picks itself (told back through -displayfd), so tests running
// side by side never race for one. Up() is false when Xvfb could not start.
class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  bool Up() const { return pid_ > 0; }
  const std::string& Name() const { return name_; }
  void Stop();

 private:
  std::string name_;
  pid_t pid_ = -1;
};

class XClient {
 public:
  explicit XClient(const std::string& display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;
  // A left click at a point of the screen.
  void Click(int x, int y);
  // Moves the pointer there (keys then go to the window under it) and presses and releases
  // the key of `keysym` (0xff1b Escape, 0xff0d Return, ...).
  void Key(int x, int y, uint32_t keysym);
  // The mapped children of the root window, bottom to top.
  std::vector<uint32_t> MappedWindows();
  // The window that has the keyboard focus (0 for none or the pointer's root).
  uint32_t FocusWindow();
  // The window a window's WM_TRANSIENT_FOR names, 0 for none.
  uint32_t TransientFor(uint32_t window);
  // Makes the display look as if a window manager ran: the root names a check window
  // that names itself.
  void PretendWindowManager();
  // What the close button of a window manager sends.
  void Close(uint32_t window);
  // The pixels of `window` (the root window: 0), 0xRRGGBB each, row by row; empty when
  // they cannot be read.
  std::vector<uint32_t> Pixels(uint32_t window, int w, int h);

 private:
  uint32_t Atom(const char* name);
  xcb_connection_t* c_;
  xcb_screen_t* screen_;
};

// Writes 0xRRGGBB pixels to a PNG file (a screenshot for people to look at).
bool SavePixelsAsPng(const std::vector<uint32_t>& pixels, int w, int h, const std::string& path);

}  // namespace vesk::test
