/*
 * Checks the save-and-restore use of SetCursor, which returns the cursor it replaces, and which
 * cursors can be loaded: system identifiers with a null instance.
 */
#include "win/Cursor.h"

#include <gtest/gtest.h>

TEST(Cursor, WaitCursorComesBackAsItWas) {
  ResetCursorState();
  HCURSOR arrow = GetCursor();
  ASSERT_EQ(arrow, LoadCursor(nullptr, IDC_ARROW));
  HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
  ASSERT_NE(wait, nullptr);
  ASSERT_NE(wait, arrow);
  HCURSOR previous = SetCursor(wait);
  EXPECT_EQ(previous, arrow);
  EXPECT_EQ(GetCursor(), wait);
  EXPECT_EQ(SetCursor(previous), wait);
  EXPECT_EQ(GetCursor(), arrow);
  // The starting arrow is not listed, because the history holds only cursors set since the reset.
  EXPECT_EQ(CursorHistory(), (std::vector<HCURSOR>{wait, arrow}));
}

TEST(Cursor, OnlySystemCursorsLoad) {
  EXPECT_EQ(LoadCursor(nullptr, "CUSTOM"), nullptr);
  EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char*>(uintptr_t{1234})), nullptr);
  EXPECT_EQ(LoadCursor(reinterpret_cast<HINSTANCE>(0x10), IDC_WAIT), nullptr);
  EXPECT_NE(LoadCursor(nullptr, IDC_HAND), nullptr);
}
