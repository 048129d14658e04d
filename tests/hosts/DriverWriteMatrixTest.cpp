// vesk-admin drivers add, failing at each of the client calls and allocations of one run in
// turn: a failed upload leaves neither the saved world nor the state's files folder changed
// (the harness compares both), and a retry uploads the driver once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AdminWrite.h"

namespace vesk::test {
namespace {

using Words = std::vector<std::string>;

// The workstation folder the driver is uploaded from, made once before the runs fork.
const std::filesystem::path& DriverFolder() {
  static const std::filesystem::path folder = [] {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vesk-matrix-drivers-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "mono.inf") << "DriverName=Acme Mono 12\n";
    // A second file, so that the command has to choose the one it was given.
    std::ofstream(dir / "color.inf") << "DriverName=Acme Color 3\n";
    return dir;
  }();
  return folder;
}

class DriverWriteMatrixTest : public ::testing::TestWithParam<Words> {
 protected:
  static void TearDownTestSuite() { std::filesystem::remove_all(DriverFolder()); }
};

TEST_P(DriverWriteMatrixTest, EveryPositionHolds) {
  Words words = GetParam();
  for (std::string& w : words) {
    if (w == "FOLDER") w = DriverFolder().string();
  }
  RunFaultMatrix(AdminScenario(words));
}

INSTANTIATE_TEST_SUITE_P(Uploads, DriverWriteMatrixTest,
                         ::testing::Values(Words{"drivers", "add", "BROKER1", "nt4", "FOLDER", "mono.inf",
                                                 "second tray"},
                                           Words{"drivers", "add", "BROKER1", "win9x", "FOLDER", "color.inf"}),
                         [](const auto& info) { return info.param[3] + "_" + info.param[5].substr(0, 4); });

}  // namespace
}  // namespace vesk::test
