// A write that is one command line of a host (the administrator host unless another
// runner is given), for the fault matrix
// (FaultMatrix.h): run in-process on a world file and a state copy in a folder of its own,
// like successive runs of the host (the world file while no state copy exists, the copy
// afterwards). What it changes is the saved state. Header-only: it needs the host's
// command library (vesk_admin_host), which only the command tests link.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "support/AdminRun.h"
#include "support/FaultMatrix.h"
#include "support/TestSupport.h"
#include "world/WorldFile.h"

namespace vesk::test {

// Runs one command line of a host in-process; its exit status.
using HostLine = std::function<int(const std::vector<std::string>& args)>;

class AdminWrite : public WriteUnderTest {
 public:
  // `words` without --world/--state; the shipped world unless `world` names another file;
  // `run` the host (empty: vesk-admin).
  explicit AdminWrite(std::vector<std::string> words, std::filesystem::path world = {},
                      HostLine run = {})
      : words_(std::move(words)),
        run_(std::move(run)),
        dir_(std::filesystem::temp_directory_path() /
             ("vesk-matrix-" + std::to_string(::getpid()) + "-" + std::to_string(Next()))),
        world_(world.empty() ? std::filesystem::path(ShareDir() + "/world.json") : world) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~AdminWrite() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  int32_t Write() override {
    std::vector<std::string> args = words_;
    if (!std::filesystem::exists(State())) args.push_back("--world=" + world_.string());
    args.push_back("--state=" + State().string());
    return run_ ? run_(args) : RunAdminLine(args).status;
  }
  // The saved state (the world file's until a run has saved), and every file the host
  // keeps under the state's `files` folder (uploaded drivers, log files), each by its path
  // and contents: a failed run must not leave one behind, nor a half-written one.
  std::string Observe() override {
    std::string observed;
    if (std::ifstream in(State(), std::ios::binary); in) {
      std::ostringstream text;
      text << in.rdbuf();
      observed = text.str();
    } else {
      observed = WorldText(world_);
    }
    observed += KeptFilesText(dir_);
    return observed;
  }
  bool StartsAfresh() const override { return true; }
  // The world file as the host would save it, read once per file.
  static const std::string& WorldText(const std::filesystem::path& file) {
    static std::map<std::string, std::string> texts;
    auto [it, added] = texts.try_emplace(file.string());
    if (added) it->second = WorldToText(LoadWorld(file));
    return it->second;
  }

 private:
  static int Next() {
    static std::atomic<int> n{0};
    return ++n;
  }
  std::filesystem::path State() const { return dir_ / "state.json"; }

  std::vector<std::string> words_;
  HostLine run_;
  std::filesystem::path dir_;
  std::filesystem::path world_;
};

// The matrix scenario of one command line of the host `program` (run by `run`; empty:
// vesk-admin) on the shipped world, or on the world file `world` when one is given.
inline WriteScenario HostScenario(const std::string& program, std::vector<std::string> words,
                                  HostLine run, std::vector<ToleratedFailure> tolerated = {},
                                  std::filesystem::path world = {}) {
  // Read once, before the runs fork.
  AdminWrite::WorldText(world.empty() ? std::filesystem::path(ShareDir() + "/world.json") : world);
  std::string name = program;
  for (const std::string& w : words) name += " " + w;
  WriteScenario scenario{name, [] { return vesk::World{}; },
                         [words, run, world] { return std::make_unique<AdminWrite>(words, world, run); },
                         std::move(tolerated)};
  // Each run loads and saves the whole shipped world: the suite tries every eighth
  // position (VESK_MATRIX_FULL=1 tries them all).
  scenario.stride = 8;
  return scenario;
}

// A command line's UI script, written to a file of the test's own while the object lives:
// `Line` gives the command's words with `--script FILE` after them.
class ScriptFile {
 public:
  ScriptFile(const std::string& name, const std::string& text)
      : path_(std::filesystem::temp_directory_path() /
              ("vesk-matrix-script-" + std::to_string(::getpid()) + "-" + name + ".ui")) {
    std::ofstream(path_) << text;
  }
  ~ScriptFile() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  std::vector<std::string> Line(std::vector<std::string> words) const {
    words.push_back("--script");
    words.push_back(path_.string());
    return words;
  }

 private:
  std::filesystem::path path_;
};

// The matrix scenario of one command line of vesk-admin on the shipped world.
inline WriteScenario AdminScenario(std::vector<std::string> words,
                                   std::vector<ToleratedFailure> tolerated = {}) {
  return HostScenario("vesk-admin", std::move(words), {}, std::move(tolerated));
}

}  // namespace vesk::test
