// A second program that changes a state file the way a host does (under the state file's
// lock), for the tests of the state file watcher:
//   WorldEditTool FILE remove-job PRINTER JOB_ID
//   WorldEditTool FILE printer-state PRINTER STATE
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "world/WorldStateFile.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: WorldEditTool FILE remove-job|printer-state PRINTER ARG\n");
    return 2;
  }
  try {
    vesk::StateFile file(argv[1], vesk::StateAccess::kWrite);
    vesk::World world = file.Load();
    vesk::Printer* printer = world.FindPrinter(argv[3]);
    if (printer == nullptr) return 3;
    const std::string what = argv[2];
    if (what == "remove-job") {
      const auto id = static_cast<uint32_t>(std::strtoul(argv[4], nullptr, 10));
      std::erase_if(printer->jobs, [id](const vesk::Job& j) { return j.id == id; });
    } else if (what == "printer-state") {
      printer->state = argv[4];
    } else {
      return 2;
    }
    file.Save(world);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
