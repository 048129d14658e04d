// Dispatch through response tables: typed handlers, derived entries before base ones,
// commands matched by id and notification code, and the default processing behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "owl/Window.h"
#include "owl/WindowApi.h"

namespace {

constexpr UINT kPrivateMsg = WM_USER + 17;

class TBase : public TWindow {
 public:
  explicit TBase(TWindow* parent = nullptr) : TWindow(parent, "base") {}
  std::vector<std::string> log;

  void EvTimer(UINT id) { log.push_back("base timer " + std::to_string(id)); }
  void EvSize(UINT, const TSize& s) { log.push_back("size " + std::to_string(s.cx) + "x" + std::to_string(s.cy)); }
  void CmApply() { log.push_back("base apply"); }

  DECLARE_RESPONSE_TABLE(TBase);
};
DEFINE_RESPONSE_TABLE1(TBase, TWindow)
  EV_WM_TIMER,
  EV_WM_SIZE,
  EV_COMMAND(100, CmApply),
END_RESPONSE_TABLE;

class TDerived : public TBase {
 public:
  TDerived() = default;
  void EvTimer(UINT id) { log.push_back("derived timer " + std::to_string(id)); }
  void EvLButtonDown(UINT keys, const TPoint& p) {
    log.push_back("down " + std::to_string(keys) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void IdlSelChange() { log.push_back("list selchange"); }
  void IdlAny(UINT code) { log.push_back("edit code " + std::to_string(code)); }
  LRESULT EvPrivate(WPARAM p1, LPARAM p2) {
    log.push_back("private " + std::to_string(p1) + " " + std::to_string(p2));
    return 77;
  }
  // Handles the text itself, then lets the default store it.
  LRESULT EvSetTextTwice(WPARAM, LPARAM) {
    log.push_back("settext seen");
    return DefaultProcessing();
  }

  DECLARE_RESPONSE_TABLE(TDerived);
};
DEFINE_RESPONSE_TABLE1(TDerived, TBase)
  EV_WM_TIMER,
  EV_WM_LBUTTONDOWN,
  EV_LBN_SELCHANGE(200, IdlSelChange),
  EV_CHILD_NOTIFY_ALL_CODES(300, IdlAny),
  EV_MESSAGE(kPrivateMsg, EvPrivate),
  EV_MESSAGE(WM_SETTEXT, EvSetTextTwice),
END_RESPONSE_TABLE;

TEST(ResponseTableTest, RoutesEachMessageToItsTypedHandlerDerivedFirst) {
  TDerived w;
  ASSERT_TRUE(w.Create());
  w.SendMessage(WM_TIMER, 5);
  w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKEPOINTLPARAM(-3, 40));
  // WM_SIZE reaches the base's handler through the derived table, with the client size
  // (the frame of a top-level window is 3 pixels around and a 20-pixel caption).
  w.MoveWindow(0, 0, 120, 80);
  EXPECT_EQ(w.SendMessage(kPrivateMsg, 9, -4), 77);
  EXPECT_EQ(w.log, (std::vector<std::string>{"derived timer 5", "down 5 at -3,40", "size 114x54", "private 9 -4"}));
}

TEST(ResponseTableTest, CommandsMatchIdAndNotificationCode) {
  TDerived w;
  ASSERT_TRUE(w.Create());
  struct Case {
    int id;
    int code;
    const char* expected;  // null: nothing handles it
  };
  const Case cases[] = {
      {100, BN_CLICKED, "base apply"},
      {100, BN_DOUBLECLICKED, nullptr},  // a command entry answers code 0 only
      {200, LBN_SELCHANGE, "list selchange"},
      {200, LBN_DBLCLK, nullptr},
      {300, EN_CHANGE, "edit code 768"},
      {300, LBN_ERRSPACE, "edit code 65534"},  // negative codes travel as 16 bits
      {999, BN_CLICKED, nullptr},
  };
  for (const Case& c : cases) {
    w.log.clear();
    w.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c.id), static_cast<WORD>(c.code)), 0);
    if (c.expected == nullptr) {
      EXPECT_TRUE(w.log.empty()) << c.id << "/" << c.code;
    } else {
      EXPECT_EQ(w.log, std::vector<std::string>{c.expected}) << c.id << "/" << c.code;
    }
  }
}

TEST(ResponseTableTest, DefaultProcessingReachesTheWindowSystemsHandling) {
  TDerived w;
  ASSERT_TRUE(w.Create());
  ASSERT_TRUE(w.SetWindowText("new title"));
  EXPECT_EQ(w.log, std::vector<std::string>{"settext seen"});
  char buf[6];
  EXPECT_EQ(w.GetWindowText(buf, sizeof buf), 5);  // bounded: 5 bytes and the zero
  EXPECT_STREQ(buf, "new t");
  EXPECT_EQ(w.GetWindowTextLength(), 9);
}

TEST(ResponseTableTest, HandleLevelCallsFindTheWindowUntilItIsDestroyed) {
  TDerived w;
  ASSERT_TRUE(w.Create());
  HWND h = w.GetHandle();
  EXPECT_EQ(TWindow::GetWindowPtr(h), &w);
  EXPECT_EQ(SendMessage(h, kPrivateMsg, 1, 2), 77);
  w.Destroy();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(TWindow::GetWindowPtr(h), nullptr);
  w.log.clear();
  EXPECT_EQ(SendMessage(h, kPrivateMsg, 1, 2), 0);
  EXPECT_TRUE(w.log.empty());
  // A new window never gets the old handle back.
  ASSERT_TRUE(w.Create());
  EXPECT_NE(w.GetHandle(), h);
}

TEST(ResponseTableTest, ParentsOwnTheirChildren) {
  auto* parent = new TBase;
  auto* child = new TBase(parent);
  ASSERT_TRUE(parent->Create());
  EXPECT_TRUE(child->IsWindow());  // created with the parent
  HWND ch = child->GetHandle();
  delete parent;                   // deletes the child too (the leak checker sees it)
  EXPECT_FALSE(IsWindow(ch));
}

}  // namespace
