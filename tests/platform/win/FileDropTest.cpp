/*
 * Follows a drop handle from creation to finish: the file count, names copied into buffers of
 * growing size, the drop point, and empty answers once it is finished. A second test switches a
 * window's acceptance of drops on and off.
 */
#include "win/FileDrop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FileDrop, NamesCountPointAndBoundedCopies) {
  HDROP drop = CreateFileDrop({"/tmp/a.inf", "/tmp/second.inf"}, POINT{12, 34});
  // Index 0xFFFFFFFF asks for the number of files instead of a name.
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  EXPECT_EQ(DragQueryFileA(drop, 1, nullptr, 0), 15u);  // length without a buffer
  const std::string name = "/tmp/second.inf";
  for (UINT size = 0; size <= name.size() + 2; ++size) {
    // Must stay larger than 17, the biggest size tried, because buffer[size] is read as a
    // sentinel.
    char buffer[24];
    std::memset(buffer, '#', sizeof buffer);
    UINT copied = DragQueryFileA(drop, 1, buffer, size);
    // The terminator takes one byte and is not counted: size 1 copies 0, size 15 copies 14, and
    // sizes 16 and 17 copy all 15.
    UINT expected = size == 0 ? 0 : std::min<UINT>(size - 1, static_cast<UINT>(name.size()));
    EXPECT_EQ(copied, expected) << size;
    if (size > 0) {
      EXPECT_EQ(std::string(buffer), name.substr(0, expected));
    }
    EXPECT_EQ(buffer[size], '#') << "wrote past capacity " << size;
  }
  EXPECT_EQ(DragQueryFileA(drop, 2, nullptr, 0), 0u);
  POINT point{};
  ASSERT_TRUE(DragQueryPoint(drop, &point));
  EXPECT_EQ(point.x, 12);
  EXPECT_EQ(point.y, 34);
  DragFinish(drop);
  DragFinish(drop);  // a second finish is harmless
  EXPECT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(drop, &point));
  EXPECT_EQ(OpenFileDropCount(), 0);
}

TEST(FileDrop, WindowsTakeDropsOnlyWhenTheySaySo) {
  auto window = reinterpret_cast<HWND>(0x51);
  EXPECT_FALSE(AcceptsDroppedFiles(window));
  DragAcceptFiles(window, TRUE);
  EXPECT_TRUE(AcceptsDroppedFiles(window));
  DragAcceptFiles(window, FALSE);
  EXPECT_FALSE(AcceptsDroppedFiles(window));
}
