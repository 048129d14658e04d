/*
 * Checks the shared administration helpers: the class table with its bitmaps, the lookup of
 * language folders, and the registered drag-and-drop messages. All of these keep process-wide
 * state behind plain functions, so the fixture brackets each test with a start-up and a shutdown
 * and also resets the language settings. Tests that start up or shut down themselves must leave
 * one start-up open for TearDown.
 */
#include "admin/CvAdmin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fake bitmap handle: registration only keeps and hands back the value.
HBITMAP Bitmap(uintptr_t n) { return reinterpret_cast<HBITMAP>(n); }

class CvAdminTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CvACommonStartUp(), 0); }
  void TearDown() override {
    CvACommonShutDown();
    // The root and language are set apart from start-up, so they are put back explicitly;
    // otherwise the next test would search this test's folder.
    CvASetNLSRoot(nullptr);
    CvASetNLSLanguage(nullptr);
    // root_ stays empty unless MakeRoot ran, and the check keeps an empty path away from
    // remove_all.
    if (!root_.empty()) fs::remove_all(root_);
  }

  // An NLS root with one language folder holding `file`.
  std::string MakeRoot(const std::string& language, const std::string& file) {
    // The test's name is part of the folder name, so tests of this class do not share a folder.
    root_ = fs::temp_directory_path() /
            ("cvadmin-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / language);
    // The stream is a temporary, so the file is written and closed by the end of this statement.
    std::ofstream(root_ / language / file) << "x";
    return root_.string();
  }

  fs::path root_;
};

TEST_F(CvAdminTest, ClassRegistrationKeepsBitmapsAndReplacesByName) {
  ASSERT_EQ(CvAAddClassData("Vesk Printer", "Vesk Printer", Bitmap(1), Bitmap(2), Bitmap(3)), 0);
  ASSERT_EQ(CvAAddClassData("Vesk Broker", nullptr, Bitmap(4), Bitmap(2), Bitmap(3)), 0);
  EXPECT_EQ(CvAGetClassCount(), 2);

  CvAClassData data{};
  // The lookup ignores case: the class was registered as "Vesk Broker".
  ASSERT_EQ(CvAGetClassData("vesk broker", &data), 0);
  EXPECT_STREQ(data.className2, "Vesk Broker");  // null second name: the class name
  EXPECT_EQ(data.real, Bitmap(4));

  // Registering the same class again replaces its data and adds no entry.
  ASSERT_EQ(CvAAddClassData("VESK PRINTER", "Printer", Bitmap(9), nullptr, nullptr), 0);
  EXPECT_EQ(CvAGetClassCount(), 2);
  // The replaced class keeps its place at index 0, and its alias is now null because the new data
  // overwrites all the old.
  ASSERT_EQ(CvAGetClassDataAt(0, &data), 0);
  EXPECT_EQ(data.real, Bitmap(9));
  EXPECT_EQ(data.alias, nullptr);
  // Valid indexes run from 0 to count - 1; with two classes, 2 is the first one outside.
  EXPECT_EQ(CvAGetClassDataAt(2, &data), -1);
  EXPECT_EQ(CvAGetClassDataAt(-1, &data), -1);
}

TEST_F(CvAdminTest, ClassRegistrationRefusesBadInput) {
  // 64 characters is one too many: with the terminating zero the name would need 65 bytes.
  const std::string longName(64, 'c');
  EXPECT_EQ(CvAAddClassData(nullptr, nullptr, Bitmap(1), nullptr, nullptr), -1);
  EXPECT_EQ(CvAAddClassData("", nullptr, Bitmap(1), nullptr, nullptr), -1);
  EXPECT_EQ(CvAAddClassData(longName.c_str(), nullptr, Bitmap(1), nullptr, nullptr), -1);
  EXPECT_EQ(CvAAddClassData("Ok", longName.c_str(), Bitmap(1), nullptr, nullptr), -1);
  // The first bitmap is required, while the other two may be null, as the accepted call at the end
  // shows.
  EXPECT_EQ(CvAAddClassData("Ok", nullptr, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(CvAGetClassCount(), 0);
  // 63 characters is the longest name that fits.
  EXPECT_EQ(CvAAddClassData(longName.substr(1).c_str(), nullptr, Bitmap(1), nullptr, nullptr), 0);
}

TEST_F(CvAdminTest, ShutdownsNestAndTheLastForgetsClasses) {
  ASSERT_EQ(CvACommonStartUp(), 0);  // second start-up
  ASSERT_EQ(CvAAddClassData("Vesk Manager", nullptr, Bitmap(5), nullptr, nullptr), 0);
  // SetUp made the first start-up, so this shutdown only brings the count from 2 to 1 and the
  // class survives. The next one reaches 0, which empties the table and makes further
  // registrations fail.
  CvACommonShutDown();
  EXPECT_EQ(CvAGetClassCount(), 1);
  CvACommonShutDown();
  EXPECT_EQ(CvAGetClassCount(), 0);
  EXPECT_EQ(CvAAddClassData("Vesk Manager", nullptr, Bitmap(5), nullptr, nullptr), -1);
  CvACommonShutDown();  // unmatched: nothing happens
  ASSERT_EQ(CvACommonStartUp(), 0);  // for TearDown
}

TEST_F(CvAdminTest, NlsPathFindsTheLanguageFolderIgnoringCase) {
  const std::string root = MakeRoot("english", "dprwin32.dll");
  CvASetNLSRoot(root.c_str());
  char path[512];
  ASSERT_EQ(CvAGetNLSFilePath("DPRWIN32.DLL", path, sizeof path), 0);
  // The path returned is the language folder, not the file in it. No language has been set, so
  // "english" is what the lookup falls back on.
  EXPECT_EQ(fs::path(path), (fs::path(root) / "english").lexically_normal());
  EXPECT_EQ(CvAGetNLSFilePath("NOSUCHFILE.HLP", path, sizeof path), 1);
  // A failed lookup also empties the buffer, so no earlier path is left to be mistaken for a
  // result.
  EXPECT_STREQ(path, "");

  CvASetNLSLanguage("german");
  EXPECT_EQ(CvAGetNLSFilePath("DPRWIN32.DLL", path, sizeof path), 1);
}

TEST_F(CvAdminTest, NlsPathIsBoundedAndRefusesPathsInNames) {
  const std::string root = MakeRoot("english", "VESKAW16.HLP");
  CvASetNLSRoot(root.c_str());
  const std::string expected = (fs::path(root) / "english").lexically_normal().string();

  // Capacities around the exact fit: the result either fits with its NUL or is empty.
  for (size_t size = expected.size() - 1; size <= expected.size() + 2; ++size) {
    std::string buffer(size + 1, '#');  // one sentinel byte past the capacity
    const int rc = CvAGetNLSFilePath("VESKAW16.HLP", buffer.data(), static_cast<uint32_t>(size));
    if (size >= expected.size() + 1) {
      EXPECT_EQ(rc, 0) << size;
      EXPECT_EQ(std::string(buffer.c_str()), expected);
    } else {
      EXPECT_EQ(rc, 2) << size;
      EXPECT_EQ(buffer[0], '\0');
    }
    EXPECT_EQ(buffer[size], '#') << "wrote past the buffer at capacity " << size;
  }

  char path[512];
  // Names with either kind of slash, the parent folder and the empty name all give 3, which sets a
  // refused argument apart from a file not found (1) and a buffer too small (2).
  for (const char* bad : {"../english/VESKAW16.HLP", "english/VESKAW16.HLP", "a\\b", "..", ""}) {
    EXPECT_EQ(CvAGetNLSFilePath(bad, path, sizeof path), 3) << bad;
  }
  EXPECT_EQ(CvAGetNLSFilePath(nullptr, path, sizeof path), 3);
  EXPECT_EQ(CvAGetNLSFilePath("VESKAW16.HLP", nullptr, 10), 3);
  EXPECT_EQ(CvAGetNLSFilePath("VESKAW16.HLP", path, 0), 3);
  // The language name is held to the same rule, since it too becomes part of the path.
  CvASetNLSLanguage("../english");
  EXPECT_EQ(CvAGetNLSFilePath("VESKAW16.HLP", path, sizeof path), 3);
}

TEST_F(CvAdminTest, StartUpRegistersTheProtocolsMessages) {
  for (const char* name : {kCLBM_FILES_DROPPED, kCLBM_QUERYDRAG, kCLBM_STARTDRAG,
                           kCLBM_DRAGDROPPED, kMSG_DROPOBJECT, kMSG_QUERYDROP, kMSG_DRAGLOOP,
                           kMSG_DRAGENTER, kMSG_DRAGLEAVE, kMSG_DRAGMOVE}) {
    // Looking up a name does not register it, and an unknown name gives 0, so a nonzero answer
    // shows that the start-up in SetUp registered it.
    EXPECT_NE(CvAGetDragDropMessage(name), 0u) << name;
  }
}

TEST_F(CvAdminTest, DragDropMessagesAreStablePerName) {
  const uint32_t dropped = CvARegisterDragDropMessage(kCLBM_FILES_DROPPED);
  const uint32_t query = CvARegisterDragDropMessage(kCLBM_QUERYDRAG);
  // 0xC000 to 0xFFFF is the range Windows reserves for messages registered by name.
  EXPECT_GE(dropped, 0xC000u);
  EXPECT_LE(dropped, 0xFFFFu);
  EXPECT_NE(dropped, query);
  // Names are compared without regard to case, so the lower-case spelling gets the same number
  // instead of a new one.
  EXPECT_EQ(CvARegisterDragDropMessage("clbm_files_dropped"), dropped);
  EXPECT_EQ(CvAGetDragDropMessage(kCLBM_QUERYDRAG), query);
  EXPECT_EQ(CvAGetDragDropMessage("NEVER_REGISTERED"), 0u);
  EXPECT_EQ(CvARegisterDragDropMessage(""), 0u);
  EXPECT_EQ(CvARegisterDragDropMessage(nullptr), 0u);
  EXPECT_EQ(CvARegisterDragDropMessage(std::string(256, 'm').c_str()), 0u);
}

}  // namespace
