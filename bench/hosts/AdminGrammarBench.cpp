// What reading one vesk-admin command line costs: the grammar is made from the command
// table for each run, then parses the line.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AdminCommands.h"
#include "CommandGrammar.h"

namespace {

void BM_ParseConfigAddLine(benchmark::State& state) {
  const std::vector<std::string> args{"--state", "s.json", "config", "add", "FrontDesk",
                                      "Rush", "--copies", "3", "--priority", "80",
                                      "--period", "2h", "--user-hold", "on", "-v"};
  for (auto _ : state) {
    vesk::admin::ParsedRun run = vesk::admin::ParseCommandLine(vesk::admin::AdminCommandTable(), args);
    benchmark::DoNotOptimize(run.line.options.size());
  }
}
BENCHMARK(BM_ParseConfigAddLine);

void BM_ParseOverview(benchmark::State& state) {
  const std::vector<std::string> args{"--json"};
  for (auto _ : state) {
    vesk::admin::ParsedRun run = vesk::admin::ParseCommandLine(vesk::admin::AdminCommandTable(), args);
    benchmark::DoNotOptimize(run.command.size());
  }
}
BENCHMARK(BM_ParseOverview);

}  // namespace
