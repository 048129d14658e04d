/*
 * Helpers shared by the tests for reading what a host wrote to disk and for giving a test a folder
 * of its own. A file or folder that cannot be read yields empty text, not an error.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace vesk::test {

std::string ShareDir() {
  const char* dir = std::getenv("VESK_SHARE_DIR");
  return dir ? dir : "share";
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string KeptFilesText(const std::filesystem::path& stateFolder) {
  std::error_code ec;
  std::vector<std::filesystem::path> kept;
  for (std::filesystem::recursive_directory_iterator it(stateFolder / "files", ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->is_regular_file(ec)) kept.push_back(it->path());
  }
  // Directory iteration order is unspecified, so sorting keeps the joined text the same from run
  // to run.
  std::sort(kept.begin(), kept.end());
  std::string text;
  for (const std::filesystem::path& file : kept) {
    text += "\n--- " + std::filesystem::relative(file, stateFolder).string() + "\n" + FileText(file);
  }
  return text;
}

// Call it only while a test runs, as current_test_info() is null otherwise; leftovers under the
// same name are deleted first.
std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace vesk::test
