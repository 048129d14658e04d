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

// A second word with its clauses: the form is chosen and each clause read and checked.
void BM_ParseNotifySetLine(benchmark::State& state) {
  const std::vector<std::string> args{"notify", "set", "alice", "SalesLaser", "Log file",
                                      "param", "0", "FS1_SYS.", "2", "param", "1",
                                      "LOGS/alice.log", "on", "Job events", "1", "Job added"};
  for (auto _ : state) {
    vesk::admin::ParsedRun run = vesk::admin::ParseCommandLine(vesk::admin::AdminCommandTable(), args);
    benchmark::DoNotOptimize(run.line.clauses.size());
  }
}
BENCHMARK(BM_ParseNotifySetLine);

}  // namespace
