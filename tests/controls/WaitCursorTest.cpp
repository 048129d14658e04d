/*
 * Checks StartWait and EndWait as a pair: StartWait shows the wait cursor, captures the mouse and
 * returns the old cursor, which the caller must keep and hand to EndWait.
 */
#include "controls/WaitCursor.h"

#include <gtest/gtest.h>

#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "win/Cursor.h"

namespace {

TEST(WaitCursorTest, EndWaitRestoresTheCursorAndReleasesTheCapture) {
  ResetCursorState();
  TWindow window(nullptr, "busy");
  window.Attr.Style = WS_POPUP | WS_VISIBLE;
  ASSERT_TRUE(window.Create());
  const HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));

  const HCURSOR previous = StartWait(window.GetHandle());
  EXPECT_EQ(previous, ::LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(::GetCapture(), window.GetHandle());

  // EndWait returns the cursor it replaces, here the wait cursor.
  EXPECT_EQ(EndWait(previous), ::LoadCursor(nullptr, IDC_WAIT));
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_IBEAM));
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(TWindow::GetCapture(), nullptr);
  ::SetCursor(before);
  window.Destroy();
  ResetCursorState();
}

}  // namespace
