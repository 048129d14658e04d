// The state file under real concurrent runs of the host program: writers that overlap keep
// every change, a run killed in the middle of a save leaves nothing that the next writer
// does not clean up, and a link, a mode and a read-only file are treated as the host
// promises.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/WorldBuilder.h"
#include "world/WorldFile.h"

extern char** environ;

namespace vesk::test {
namespace {

class StateFileProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-stateproc-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_ = dir_ / "world.json";
    state_ = dir_ / "state.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Starts the host with `words` and the test's --world and --state; output to /dev/null.
  pid_t Start(const std::vector<std::string>& words) {
    std::vector<std::string> args{VESK_ADMIN_PROGRAM, "--world", world_.string(), "--state",
                                  state_.string()};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  int Run(const std::vector<std::string>& words) { return Wait(Start(words)); }

  std::vector<std::string> Temporaries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".tmp.") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  std::filesystem::path dir_, world_, state_;
};

World PrintersWorld(int directoryObjects) {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice", "Sales");
  b.Manager("PSM1", "Sales").Broker("BRK1", "Sales");
  b.Printer("P1").WithDirectoryObject("Sales").AgentAttributesWritable();
  b.Printer("P2").WithDirectoryObject("Sales").AgentAttributesWritable();
  for (int i = 0; i < directoryObjects; ++i) {
    b.User("user" + std::to_string(i), "Sales").DirAttribute("Description",
                                                             DirText(std::string(200, 'd')));
  }
  return b.Build();
}

TEST_F(StateFileProcessTest, ConcurrentWritersKeepEveryChange) {
  SaveWorld(PrintersWorld(0), world_);
  ASSERT_EQ(Run({"config", "add", "P1", "First"}), 0);  // the state file exists from here

  constexpr int kWriters = 20;
  std::vector<pid_t> runs;
  for (int i = 0; i < kWriters; ++i) runs.push_back(Start({"config", "add", "P1", "C" + std::to_string(i)}));
  // Two writers of different printers' attributes, over and over, with readers between.
  for (int i = 0; i < 10; ++i) {
    runs.push_back(Start({"attr", "set", "P1", "Location", "A" + std::to_string(i)}));
    runs.push_back(Start({"attr", "set", "P2", "Location", "B" + std::to_string(i)}));
    runs.push_back(Start({"printers"}));
  }
  for (pid_t pid : runs) EXPECT_EQ(Wait(pid), 0);

  const World saved = LoadWorld(state_);
  EXPECT_EQ(saved.FindPrinter("P1")->jobConfigurations.size(), static_cast<size_t>(kWriters + 1));
  // Both printers' locations are there: neither writer's change replaced the other's.
  std::ifstream in(state_);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_TRUE(std::regex_search(text.str(), std::regex("\"A[0-9]\""))) << "P1's location lost";
  EXPECT_TRUE(std::regex_search(text.str(), std::regex("\"B[0-9]\""))) << "P2's location lost";
  EXPECT_TRUE(Temporaries().empty());
}

// Pairs of writers started together on two printers: after each pair both new values are
// saved, so neither run's save was made from a world read before the other's.
TEST_F(StateFileProcessTest, EveryPairOfOverlappingWritersKeepsBothChanges) {
  SaveWorld(PrintersWorld(200), world_);  // large enough that load and save overlap
  ASSERT_EQ(Run({"config", "add", "P1", "First"}), 0);
  for (int i = 0; i < 12; ++i) {
    const std::string a = "Room-A" + std::to_string(i), b = "Room-B" + std::to_string(i);
    const pid_t first = Start({"attr", "set", "P1", "Location", a});
    const pid_t second = Start({"attr", "set", "P2", "Location", b});
    ASSERT_EQ(Wait(first), 0) << i;
    ASSERT_EQ(Wait(second), 0) << i;
    std::ifstream in(state_);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"" + a + "\""), std::string::npos) << "pair " << i << " lost P1's change";
    EXPECT_NE(text.str().find("\"" + b + "\""), std::string::npos) << "pair " << i << " lost P2's change";
  }
}

TEST_F(StateFileProcessTest, RunsKilledDuringTheirSaveLeaveNoTemporaryFilesForLong) {
  SaveWorld(PrintersWorld(1000), world_);  // a few hundred kilobytes: a save takes a while
  ASSERT_EQ(Run({"config", "add", "P1", "First"}), 0);
  // Each writer removes what an earlier killed save left, so the loop ends at a kill that
  // left its temporary file behind.
  bool leftBehind = false;
  for (int i = 0; i < 30 && !leftBehind; ++i) {
    const pid_t pid = Start({"config", "add", "P1", "K" + std::to_string(i)});
    // SIGKILL the moment its temporary file appears: in the middle of its save.
    const std::string mine = ".tmp." + std::to_string(pid) + ".";
    bool seen = false;
    int status = 0;
    bool exited = false;
    while (!seen && !exited) {
      for (const std::string& name : Temporaries()) seen = seen || name.find(mine) != std::string::npos;
      if (!seen) exited = ::waitpid(pid, &status, WNOHANG) == pid;
    }
    if (seen) {
      ::kill(pid, SIGKILL);
      leftBehind = Wait(pid) == 128 + SIGKILL && !Temporaries().empty();
    }
    // Whatever the kill hit, the state file is whole: the old world or the new one.
    EXPECT_NO_THROW(LoadWorld(state_)) << i;
  }
  ASSERT_TRUE(leftBehind) << "no run was caught in its save";
  ASSERT_EQ(Run({"config", "add", "P1", "Last"}), 0);  // the next writer cleans up
  EXPECT_TRUE(Temporaries().empty());
  // A kill that came after the rename leaves its change: the old world or the new one.
  World saved = LoadWorld(state_);
  EXPECT_NE(saved.FindPrinter("P1")->FindJobConfiguration("First"), nullptr);
  EXPECT_NE(saved.FindPrinter("P1")->FindJobConfiguration("Last"), nullptr);
}

TEST_F(StateFileProcessTest, ALinkIsWrittenThroughAndTheModeKeptAndReadOnlyRefused) {
  SaveWorld(PrintersWorld(0), world_);
  const std::filesystem::path target = dir_ / "real.json";
  SaveWorld(PrintersWorld(0), target);
  std::filesystem::permissions(target, std::filesystem::perms(0640));
  std::filesystem::create_symlink("real.json", state_);

  ASSERT_EQ(Run({"config", "add", "P1", "Linked"}), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(state_));
  EXPECT_EQ(LoadWorld(target).FindPrinter("P1")->jobConfigurations.size(), 1u);
  EXPECT_EQ(std::filesystem::status(target).permissions(), std::filesystem::perms(0640));

  std::filesystem::permissions(target, std::filesystem::perms(0444));
  std::ifstream in(target);
  std::stringstream before;
  before << in.rdbuf();
  EXPECT_EQ(Run({"config", "add", "P1", "Refused"}), 1);
  std::ifstream again(target);
  std::stringstream after;
  after << again.rdbuf();
  EXPECT_EQ(after.str(), before.str());
  EXPECT_EQ(Run({"config", "list", "P1"}), 0);  // reading a read-only state is fine
}

}  // namespace
}  // namespace vesk::test
