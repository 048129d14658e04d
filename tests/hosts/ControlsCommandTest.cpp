#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "AdminCommands.h"
#include "owl/Bitmap.h"

namespace {

// The sample page of the owner-drawn controls must come out as a picture large enough to
// hold all four of them, and the command must refuse a missing file name.
TEST(ControlsCommandTest, RendersTheSamplePageAndRefusesAMissingFile) {
  // A name of this run's own: concurrent runs of the suite must not share the picture.
  const std::filesystem::path png = std::filesystem::path(::testing::TempDir()) /
                                    ("vesk-controls-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(png);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(vesk::admin::RunAdmin({"controls", "--png", png.string()}, out, err),
            vesk::admin::kExitOk)
      << err.str();
  const TBitmap picture = TBitmap::FromPngFile(png.string());
  ASSERT_TRUE(picture.IsValid());
  EXPECT_GT(picture.Width(), 300);
  EXPECT_GT(picture.Height(), 200);
  std::filesystem::remove(png);

  std::ostringstream out2;
  std::ostringstream err2;
  EXPECT_EQ(vesk::admin::RunAdmin({"controls", "--png"}, out2, err2), vesk::admin::kExitUsage);
  EXPECT_FALSE(err2.str().empty());
}

}  // namespace
