/*
 * Checks that help requests are recorded, refused ones included, and that the answer depends on
 * file and command: a context request needs an existing file, while a quit only needs a file name.
 */
#include "win/Help.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

TEST(WinHelp, RecordsEveryRequestAndAnswersByTheFile) {
  std::string file = testing::TempDir() + "HELPTEST.HLP";
  std::ofstream(file) << "[1] Topic\n";
  ClearWinHelpCalls();
  auto window = reinterpret_cast<HWND>(0x77);
  // The part after '>' names a help window, so it has to be cut off before the file is looked up.
  std::string withWindow = file + ">CvC32";
  EXPECT_TRUE(WinHelp(window, withWindow.c_str(), HELP_CONTEXT, 280));
  EXPECT_FALSE(WinHelp(window, "/nonexistent/VESKUW16.HLP>CvC32", HELP_CONTEXT, 455));
  EXPECT_TRUE(WinHelp(window, "/nonexistent/VESKUW16.HLP>CvC32", HELP_QUIT, 0));
  EXPECT_FALSE(WinHelp(window, "", HELP_CONTEXT, 1));
  EXPECT_FALSE(WinHelp(window, nullptr, HELP_QUIT, 0));

  std::vector<WinHelpCall> calls = WinHelpCalls();
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].window, window);
  EXPECT_EQ(calls[0].file, withWindow);  // recorded as given, suffix included
  EXPECT_EQ(calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].data, 280u);
  EXPECT_EQ(calls[2].command, HELP_QUIT);
  EXPECT_EQ(calls[4].file, "");
  std::remove(file.c_str());
}
