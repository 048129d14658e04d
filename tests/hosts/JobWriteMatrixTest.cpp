// The job operations of both hosts (vesk-admin job OP ..., vesk-printers OP ...), failing at
// each of the client calls and allocations of one run in turn. The shipped world's user is
// alice: every line works on a job she may change. One test per command line.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "support/AdminWrite.h"
#include "support/PrintersRun.h"

namespace vesk::test {
namespace {

using Words = std::vector<std::string>;

struct JobLine {
  bool printersTool;  // vesk-printers; else vesk-admin job ...
  Words words;        // OP PRINTER JOB [ARGUMENT]
};

void PrintTo(const JobLine& line, std::ostream* out) {
  *out << (line.printersTool ? "vesk-printers" : "vesk-admin job");
  for (const std::string& w : line.words) *out << " " << w;
}

class JobWriteMatrixTest : public ::testing::TestWithParam<JobLine> {};

TEST_P(JobWriteMatrixTest, EveryPositionHolds) {
  const JobLine& line = GetParam();
  Words words = line.words;
  if (!line.printersTool) words.insert(words.begin(), "job");
  WriteScenario scenario =
      line.printersTool
          ? HostScenario("vesk-printers", words, [](const Words& args) { return RunPrintersLine(args).status; })
          : AdminScenario(words);
  // The operations make much the same calls, each run a whole host run: the suite samples
  // every 16th position (VESK_MATRIX_FULL=1 tries them all).
  scenario.stride = 16;
  RunFaultMatrix(scenario);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, JobWriteMatrixTest,
    ::testing::Values(JobLine{false, {"pause", "SalesLaser", "33"}},
                      JobLine{false, {"resume", "SalesLaser", "28"}},
                      JobLine{false, {"cancel", "SalesLaser", "36"}},
                      JobLine{false, {"reprint", "SalesLaser", "26"}},
                      JobLine{false, {"promote", "FrontDesk", "40"}},
                      JobLine{false, {"interrupt", "SalesColor", "37"}},
                      JobLine{false, {"reorder", "SalesLaser", "33", "6"}},
                      JobLine{false, {"move", "SalesLaser", "33", "SalesColor"}},
                      JobLine{false, {"copy", "SalesLaser", "36", "FrontDesk"}},
                      // The printer tool runs the same operations in a transaction of its own.
                      JobLine{true, {"reorder", "SalesLaser", "33", "6"}},
                      JobLine{true, {"move", "SalesLaser", "33", "SalesColor"}}),
    [](const auto& info) {
      std::string name = info.param.printersTool ? "printers" : "admin";
      for (const std::string& w : info.param.words) {
        name += '_';
        for (char c : w) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      }
      return name;
    });

}  // namespace
}  // namespace vesk::test
