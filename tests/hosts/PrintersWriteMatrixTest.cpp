// The printer tool's commands that write (print, default, delete, pause), failing at each of the
// client calls and allocations of one run in turn. One test per command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/AdminWrite.h"
#include "support/PrintersRun.h"

namespace vesk::test {
namespace {

using Words = std::vector<std::string>;

// The file the print line prints, made once before the runs fork.
const std::string& PrintedFile() {
  static const std::string path = [] {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vesk-matrix-print-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << std::string(50000, 'x');
    return file.string();
  }();
  return path;
}


class PrintersWriteMatrixTest : public ::testing::TestWithParam<Words> {
 protected:
  static void TearDownTestSuite() { std::filesystem::remove(PrintedFile()); }
};

TEST_P(PrintersWriteMatrixTest, EveryPositionHolds) {
  Words words = GetParam();
  for (std::string& w : words) {
    if (w == "FILE") w = PrintedFile();
  }
  WriteScenario scenario = HostScenario("vesk-printers", words,
                                        [](const Words& args) { return RunPrintersLine(args).status; });
  // Printing takes the printer's default configuration when it can be read and otherwise
  // sends the job with empty attribute sets: the job is printed, only without those
  // settings, and a second print would be a second job.
  if (words[0] == "print") {
    scenario.knownBreaks["CvDPPrtGetJobConfig #1"] =
        "the default configuration could not be read, so the job went with empty attribute sets";
  }
  RunFaultMatrix(scenario);
}

INSTANTIATE_TEST_SUITE_P(Commands, PrintersWriteMatrixTest,
                         ::testing::Values(Words{"print", "SalesLaser", "FILE"},
                                           Words{"default", "SalesLaser"},
                                           Words{"delete", "SalesLaser", "--yes"},
                                           Words{"pause", "SalesLaser"}),
                         [](const auto& info) {
                           std::string name;
                           for (const std::string& w : info.param) {
                             for (char c : w) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vesk::test
