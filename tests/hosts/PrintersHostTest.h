// What the printer tool's in-process tests share: a folder of their own with the world file
// they save and the state file the tool keeps beside it, and the tool run on them.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PrintersCommands.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::printers {

struct HostRun {
  int status;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class PrintersHostTest : public ::testing::Test {
 protected:
  // Makes the folder (named after the test) and saves `world` as the world file.
  void UseWorld(const World& world) {
    // These runs are headless whatever desktop the tests are started from.
    ::unsetenv("DISPLAY");
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-printers-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_ = dir_ / "world.json";
    state_ = dir_ / "state" / "world.json";
    SaveWorld(world, world_);
  }
  void TearDown() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The tool on the world file (seeding the state file) and, once saved, on the state file.
  HostRun Printers(std::vector<std::string> args) {
    return Run({"--world", world_.string(), "--state", state_.string()}, std::move(args));
  }
  HostRun PrintersFromState(std::vector<std::string> args) {
    return Run({"--state", state_.string()}, std::move(args));
  }

  test::ScopedWorld scoped_;
  std::filesystem::path dir_;
  std::filesystem::path world_;
  std::filesystem::path state_;

 private:
  static HostRun Run(std::vector<std::string> line, std::vector<std::string> args) {
    line.insert(line.end(), args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunPrinters(line, out, err);
    return {status, out.str(), err.str()};
  }
};

}  // namespace vesk::printers
