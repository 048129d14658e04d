// A fixture for tests that run the administrator host's commands in-process (they link
// vesk_admin_host, so this stays header-only like AdminRun.h).
//
// Each test gets a scratch folder of its own under the temp directory, named after the
// test program's tag, its pid and the test. Runs save their changes to "state.json" there
// and, unless the fixture or the call says otherwise, read the world file only the first
// time and the state copy afterwards, as successive runs of the host do. The world file is
// the shipped one unless the test saves its own with UseWorld or an edited copy with
// EditWorld.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "AdminCommands.h"
#include "support/AdminRun.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

namespace vesk::test {

class AdminCommandTest : public ::testing::Test {
 protected:
  // Which world a run reads.
  enum class From {
    kFirstRun,      // the world file until a run has saved the state copy, then the copy
    kWorldFile,     // the world file every time (--reset); changes still go to the state copy
    kStateCopy,     // the state copy alone, for what an earlier run must have saved
    kShippedWorld,  // the shipped world every time (--reset), whatever the test saved
  };

  // `tag` names the folder ("acl" gives vesk-acl-PID-TEST); one tag per test program.
  // `usual` is what a run reads when the call does not say.
  explicit AdminCommandTest(const std::string& tag, From usual = From::kFirstRun)
      : usual_(usual),
        dir_(std::filesystem::temp_directory_path() /
             ("vesk-" + tag + "-" + std::to_string(::getpid()) + "-" + TestName())) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // scoped_ clears the injected faults and puts the installed world back after this.
  ~AdminCommandTest() override {
    std::error_code ignored;  // a destructor must not throw
    std::filesystem::remove_all(dir_, ignored);
  }

  static std::string ShippedWorld() { return ShareDir() + "/world.json"; }

  // Saves `world` as the world file the runs start from.
  void UseWorld(const vesk::World& world) {
    world_ = dir_ / "world.json";
    SaveWorld(world, world_);
  }

  // Runs start from the current world file as `edit` changes it (saved as a copy).
  void EditWorld(const std::function<void(vesk::World&)>& edit) {
    vesk::World world = LoadWorld(world_);
    edit(world);
    world_ = dir_ / "edited.json";
    SaveWorld(world, world_);
  }

  // Runs one command line (`words`, without --world/--state) on the world `from` names
  // and returns its status and output; the output also stays in out_ and err_ until the
  // next run.
  AdminRun Admin(std::vector<std::string> words, From from) {
    if (from == From::kShippedWorld) {
      words.push_back("--world=" + ShippedWorld());
      words.push_back("--reset");
    } else if (from == From::kWorldFile) {
      words.push_back("--world=" + world_.string());
      words.push_back("--reset");
    } else if (from == From::kFirstRun && !std::filesystem::exists(StatePath())) {
      words.push_back("--world=" + world_.string());
    }
    words.push_back("--state=" + StatePath().string());
    AdminRun run = RunAdminLine(words);
    out_.str(run.out);
    err_.str(run.err);
    return run;
  }

  AdminRun Admin(std::vector<std::string> words) { return Admin(std::move(words), usual_); }

  // The same, for tests that read the output from out_ and err_.
  int Run(std::vector<std::string> words, From from) {
    return Admin(std::move(words), from).status;
  }
  int Run(std::vector<std::string> words) { return Run(std::move(words), usual_); }

  std::filesystem::path StatePath() const { return dir_ / "state.json"; }
  // The world as the runs have saved it.
  vesk::World Saved() const { return LoadWorld(StatePath()); }
  // The state file's bytes; "" while there is none.
  std::string StateText() const { return FileText(StatePath()); }
  // What the runs have written: the state file's bytes and every file the host keeps beside
  // it (uploaded drivers, log files). A refused or failed run leaves it as it was.
  std::string Written() const { return StateText() + KeptFilesText(dir_); }
  static std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
  }
  // Whether the last run printed `text` on its output or its error stream.
  bool Says(const std::string& text) const { return Has(out_.str(), text); }
  bool Complains(const std::string& text) const { return Has(err_.str(), text); }

  ScopedWorld scoped_;
  const From usual_;
  const std::filesystem::path dir_;
  std::filesystem::path world_ = ShippedWorld();
  std::ostringstream out_, err_;

 private:
  // The running test's name, fit for a folder name (a parameterised one has a '/').
  static std::string TestName() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
  }
};

}  // namespace vesk::test
