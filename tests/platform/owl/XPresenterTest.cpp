// The X11 presenter on a virtual display of its own (Xvfb): a window on the display has the
// pixels of its headless render, real X input (XTest) reaches the controls as messages, the
// close button asks CanClose, posts from another thread wake the loop, and a display that
// goes away ends it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "owl/CheckBox.h"
#include "owl/DC.h"
#include "owl/Dialog.h"
#include "owl/MessageQueue.h"
#include "owl/Render.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "owl/XPresenter.h"
#include "support/ui/UiTest.h"

extern char** environ;

namespace {

// An Xvfb server on a display number it picks itself (told back through -displayfd), so
// tests running side by side never race for one.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::vector<std::string> args{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      ::close(fds[0]);
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char ch;
    while (::poll(&p, 1, 5000) > 0 && ::read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    ::close(fds[0]);
    if (number.empty()) {
      Stop();
      return;
    }
    name_ = ":" + number;
  }
  ~VirtualDisplay() { Stop(); }
  bool Up() const { return pid_ > 0; }
  const std::string& Name() const { return name_; }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

// A second client on the display: XTest input and reading pixels back.
class XClient {
 public:
  explicit XClient(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
  }
  ~XClient() { xcb_disconnect(c_); }
  void Click(int x, int y) {
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root, static_cast<int16_t>(x),
                        static_cast<int16_t>(y), 0);
    xcb_test_fake_input(c_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c_);
  }
  void Close(uint32_t window) {
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = Atom("WM_PROTOCOLS");
    e.data.data32[0] = Atom("WM_DELETE_WINDOW");
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c_);
  }
  // The window's pixels, 0xRRGGBB each, row by row.
  std::vector<uint32_t> Pixels(uint32_t window, int w, int h) {
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, static_cast<uint16_t>(w),
                          static_cast<uint16_t>(h), ~0u),
        nullptr);
    std::vector<uint32_t> out;
    if (r == nullptr) return out;
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(r));
    out.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h));
    for (uint32_t& p : out) p &= 0xffffff;
    std::free(r);
    return out;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_atom_t a = r != nullptr ? r->atom : 0;
    std::free(r);
    return a;
  }
  xcb_connection_t* c_;
  xcb_screen_t* screen_;
};

// The headless render of `window`, 0xRRGGBB each, row by row.
std::vector<uint32_t> Headless(TWindow& window) {
  TRasterDC dc(window.Attr.W, window.Attr.H);
  owl::PaintWindowTree(window, dc);
  std::vector<uint32_t> out;
  for (int y = 0; y < window.Attr.H; ++y) {
    for (int x = 0; x < window.Attr.W; ++x) {
      TColor c = dc.GetPixel(x, y);
      out.push_back(static_cast<uint32_t>(c.Red()) << 16 | static_cast<uint32_t>(c.Green()) << 8 | c.Blue());
    }
  }
  return out;
}

// Runs the presenter's loop until `done` holds or two seconds pass.
bool RunUntil(owl::TXPresenter& x, const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until || !x.HandleEvents()) return false;
    owl::PumpWaitingMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class XPresenterTest : public vesk::test::UiTest {
 protected:
  void SetUp() override {
    if (!display_.Up()) GTEST_SKIP() << "Xvfb could not start; the X11 presenter is not tested here";
    std::string why;
    x_ = owl::TXPresenter::Connect(display_.Name().c_str(), why);
    ASSERT_NE(x_, nullptr) << why;
  }
  VirtualDisplay display_;
  std::unique_ptr<owl::TXPresenter> x_;
};

TEST_F(XPresenterTest, TheWindowHasItsHeadlessPixelsAndAClickReachesTheControl) {
  TDialog dlg(nullptr, vesk::test::TemplateBuilder(9200, "Printer 打印机 — Réglages", 200, 80)
                           .CheckBox(102, "Shared", 14, 30)
                           .Button(IDOK, "OK", 140, 58, 50, 14, true)
                           .Build());
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(x_->Show(dlg));
  const uint32_t xid = x_->XWindowOf(dlg);
  ASSERT_NE(xid, 0u);
  XClient client(display_.Name());
  std::vector<uint32_t> expected = Headless(dlg);
  ASSERT_TRUE(RunUntil(*x_, [&] { return client.Pixels(xid, dlg.Attr.W, dlg.Attr.H) == expected; }))
      << "the window on the display differs from its headless render";

  TWindow* box = dlg.ChildWithId(102);
  ASSERT_NE(box, nullptr);
  // With no window manager the X window sits where the window says, so screen points agree.
  TPoint at = box->ClientToScreen(box->GetClientRect().Center());
  client.Click(at.x, at.y);
  ASSERT_TRUE(RunUntil(*x_, [&] { return dlg.IsDlgButtonChecked(102) == BST_CHECKED; }))
      << "the XTest click did not check the box";
  expected = Headless(dlg);
  EXPECT_TRUE(RunUntil(*x_, [&] { return client.Pixels(xid, dlg.Attr.W, dlg.Attr.H) == expected; }))
      << "the checked box was not redrawn on the display";
}

// A window that refuses to close until it is allowed to.
class Guarded : public TWindow {
 public:
  Guarded() : TWindow(nullptr, "Guarded") {
    Attr.Style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    Attr.W = 120;
    Attr.H = 60;
  }
  bool CanClose() override {
    ++asked;
    return allow;
  }
  bool allow = false;
  int asked = 0;
};

TEST_F(XPresenterTest, TheCloseButtonAsksCanCloseAndOtherThreadsWakeTheLoop) {
  Guarded w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(x_->Show(w));
  XClient client(display_.Name());
  client.Close(x_->XWindowOf(w));
  ASSERT_TRUE(RunUntil(*x_, [&] { return w.asked == 1; }));
  EXPECT_TRUE(w.IsWindow()) << "a refusing window stays";

  // The loop sleeps in poll; a post from another thread wakes it and the close goes through.
  w.allow = true;
  HWND h = w.GetHandle();
  std::thread poster([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::PostMessage(h, WM_CLOSE, 0, 0);
  });
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(x_->Run(w), 0);
  poster.join();
  EXPECT_FALSE(w.IsWindow());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST_F(XPresenterTest, ADisplayThatGoesAwayEndsTheLoop) {
  Guarded w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(x_->Show(w));
  display_.Stop();
  EXPECT_EQ(x_->Run(w), 1);
  EXPECT_TRUE(x_->DisplayLost());
  EXPECT_FALSE(x_->Show(w));
  w.Destroy();
}

TEST(XPresenterConnectTest, NoDisplayIsAnErrorNotACrash) {
  std::string why;
  EXPECT_EQ(owl::TXPresenter::Connect("", why), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(owl::TXPresenter::Connect(":139", why), nullptr);
  EXPECT_NE(why.find(":139"), std::string::npos);
}

}  // namespace
