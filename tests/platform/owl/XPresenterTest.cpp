// The X11 presenter on a virtual display of its own (Xvfb): a window on the display has the
// pixels of its headless render, real X input (XTest) reaches the controls as messages, the
// close button asks CanClose, posts from another thread wake the loop, and a display that
// goes away ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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
#include "support/ui/VirtualDisplay.h"

namespace {

using vesk::test::VirtualDisplay;
using vesk::test::XClient;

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

// Under a window manager, which draws the title bar itself, the X window shows only the
// client area: one title bar, the client's pixels unchanged, clicks still land where they
// are aimed.
TEST_F(XPresenterTest, UnderAWindowManagerOnlyTheClientAreaIsShown) {
  EXPECT_FALSE(x_->WindowManaged()) << "a bare Xvfb runs no manager";
  x_.reset();
  XClient screen(display_.Name());
  screen.PretendWindowManager();
  std::string why;
  x_ = owl::TXPresenter::Connect(display_.Name().c_str(), why);
  ASSERT_NE(x_, nullptr) << why;
  EXPECT_TRUE(x_->WindowManaged());

  TDialog dlg(nullptr, vesk::test::TemplateBuilder(9201, "Managed", 160, 60).CheckBox(102, "Shared", 14, 20).Build());
  dlg.Attr.Style |= WS_VISIBLE;
  ASSERT_TRUE(dlg.Create());
  ASSERT_TRUE(x_->Show(dlg));
  const uint32_t xid = x_->XWindowOf(dlg);
  const TRect area = dlg.GetClientRect();
  const TPoint origin = dlg.ClientToScreen(TPoint(0, 0)) - dlg.GetWindowRect().TopLeft();
  ASSERT_GT(origin.y, 0) << "the window has a caption of its own headless";
  std::vector<uint32_t> whole = Headless(dlg);
  std::vector<uint32_t> inside;
  for (int y = 0; y < area.Height(); ++y) {
    for (int x = 0; x < area.Width(); ++x) {
      inside.push_back(whole[static_cast<size_t>((y + origin.y) * dlg.Attr.W + x + origin.x)]);
    }
  }
  ASSERT_TRUE(RunUntil(*x_, [&] { return screen.Pixels(xid, area.Width(), area.Height()) == inside; }))
      << "the X window does not show exactly the client area";
  TWindow* box = dlg.ChildWithId(102);
  const TPoint at = box->ClientToScreen(box->GetClientRect().Center()) - dlg.ClientToScreen(TPoint(0, 0));
  // Without a real manager the X window sits where it was made: at the client's place.
  const TPoint clientOnScreen = dlg.ClientToScreen(TPoint(0, 0));
  screen.Click(clientOnScreen.x + at.x, clientOnScreen.y + at.y);
  EXPECT_TRUE(RunUntil(*x_, [&] { return dlg.IsDlgButtonChecked(102) == BST_CHECKED; }));
}

TEST(XPresenterConnectTest, NoDisplayIsAnErrorNotACrash) {
  std::string why;
  EXPECT_EQ(owl::TXPresenter::Connect("", why), nullptr);
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(owl::TXPresenter::Connect(":139", why), nullptr);
  EXPECT_NE(why.find(":139"), std::string::npos);
}

}  // namespace
