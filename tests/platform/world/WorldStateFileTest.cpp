#include "world/WorldStateFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "world/WorldFile.h"
#include "world/WorldRegistry.h"
#include "world/WorldTransaction.h"

namespace vesk {
namespace {

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

World WithPrinters(std::initializer_list<const char*> names) {
  World world;
  for (const char* name : names) world.printers.push_back({.name = name});
  return world;
}

// Waits for `pid` and returns its exit status (-1 when it did not exit normally).
int ExitStatus(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class WorldStateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-statefile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    state_ = dir_ / "state.json";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
  std::filesystem::path state_;
};

// Real processes, each a load-change-save of its own printer, with readers in between:
// every writer's change is kept, and no reader ever sees half a file.
TEST_F(WorldStateFileTest, ConcurrentWritersKeepEveryChangeAndReadersSeeWholeFiles) {
  SaveWorld(World{}, state_);
  constexpr int kWriters = 20;
  std::vector<pid_t> children;
  for (int i = 0; i < 2 * kWriters; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        if (i % 2 == 0) {
          StateFile state(state_, StateAccess::kWrite);
          World world = state.Load();
          world.printers.push_back({.name = "P" + std::to_string(i / 2)});
          ::usleep(2000);  // widen the window a lost update would need
          state.Save(world);
        } else {
          StateFile state(state_, StateAccess::kRead);
          state.Load();
        }
      } catch (...) {
        code = 3;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) EXPECT_EQ(ExitStatus(pid), 0);
  EXPECT_EQ(LoadWorld(state_).printers.size(), static_cast<size_t>(kWriters));
}

TEST_F(WorldStateFileTest, AReaderThatSavesIsRefusedWhenAnotherRunSavedMeanwhile) {
  SaveWorld(WithPrinters({"A"}), state_);
  StateFile reader(state_, StateAccess::kRead);
  World world = reader.Load();
  SaveWorld(WithPrinters({"B"}), state_);  // what another run's save leaves
  world.printers.push_back({.name = "C"});
  try {
    reader.Save(world);
    FAIL() << "a save over another run's change was accepted";
  } catch (const StateFileError& e) {
    EXPECT_NE(std::string(e.what()).find("another run changed it meanwhile"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(LoadWorld(state_), WithPrinters({"B"}));
}

// A reader of a state file that is not there yet leaves nothing behind; should it save
// after all, it takes the lock then and creates the folder.
TEST_F(WorldStateFileTest, AReaderOfNoStateFileLeavesNothingAndMaySaveAfterAll) {
  const std::filesystem::path deeper = dir_ / "new" / "state.json";
  {
    StateFile reader(deeper, StateAccess::kRead);
    EXPECT_FALSE(reader.Exists());
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new"));
  StateFile reader(deeper, StateAccess::kRead);
  reader.Save(WithPrinters({"A"}));
  EXPECT_EQ(LoadWorld(deeper), WithPrinters({"A"}));
}

TEST_F(WorldStateFileTest, TheNextWriterRemovesTemporaryFilesOfKilledSaves) {
  SaveWorld(World{}, state_);
  // A save killed with SIGKILL half-way: its temporary file stays behind.
  std::vector<std::string> stale;
  for (int i = 0; i < 3; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const std::string name = state_.string() + ".tmp." + std::to_string(::getpid()) + ".0";
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT, 0600);
      if (fd >= 0 && ::write(fd, "{\"tree\":", 8) == 8) ::raise(SIGKILL);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    stale.push_back(state_.string() + ".tmp." + std::to_string(pid) + ".0");
    ASSERT_TRUE(std::filesystem::exists(stale.back()));
  }
  // One of a process that still runs (the init process) and a file of another state.
  const std::string live = state_.string() + ".tmp.1.0";
  const std::string other = (dir_ / "other.json.tmp.999999999.0").string();
  std::ofstream(live) << "x";
  std::ofstream(other) << "x";

  { StateFile reader(state_, StateAccess::kRead); }  // readers leave them alone
  for (const std::string& name : stale) EXPECT_TRUE(std::filesystem::exists(name));

  StateFile writer(state_, StateAccess::kWrite);
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(name)) << name;
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(other));
}

TEST_F(WorldStateFileTest, RefusalsNameTheFileAndTheReasonAndLeaveItAsItWas) {
  SaveWorld(WithPrinters({"A"}), state_);
  const std::string before = ReadText(state_);
  auto refusal = [&](const std::function<void()>& attempt) -> std::string {
    try {
      attempt();
    } catch (const StateFileError& e) {
      return e.what();
    }
    return "(accepted)";
  };

  // A world that would not read back (two printers of one name) is never written.
  EXPECT_NE(refusal([&] {
              StateFile state(state_, StateAccess::kWrite);
              state.Save(WithPrinters({"A", "a"}));
            }).find("it would break the world: " + state_.string() +
                    ": /printers/1/name: printer name already used"),
            std::string::npos);
  EXPECT_EQ(ReadText(state_), before);

  std::filesystem::permissions(state_, std::filesystem::perms(0444));
  EXPECT_EQ(refusal([&] { StateFile state(state_, StateAccess::kWrite); })
                .rfind("cannot write state file " + state_.string() + ": the file is read-only",
                       0),
            0u);
  {
    StateFile reader(state_, StateAccess::kRead);  // reading it is fine
    EXPECT_EQ(reader.Load(), WithPrinters({"A"}));
  }
  EXPECT_EQ(ReadText(state_), before);

  std::ofstream(dir_ / "plain") << "x";
  const std::filesystem::path under = dir_ / "plain" / "state.json";
  EXPECT_EQ(refusal([&] { StateFile state(under, StateAccess::kWrite); })
                .rfind("cannot write state file " + under.string() + ": cannot create folder", 0),
            0u);
}

}  // namespace
}  // namespace vesk

namespace vesk {
namespace {

// The transaction a host runs each command in: the world file seeds the state file, a
// change the stand-ins save is held until Commit, and an uncommitted one is never saved.
TEST_F(WorldStateFileTest, ATransactionSavesOnlyWhatIsCommittedAndSeedsOnce) {
  const std::filesystem::path seed = dir_ / "seed.json";
  SaveWorld(WithPrinters({"A"}), seed);
  {
    WorldTransaction transaction(false);
    EXPECT_EQ(transaction.Open(seed, state_, StateAccess::kWrite), seed);
    CurrentWorld()->printers.push_back({.name = "B"});
    EXPECT_TRUE(SaveCurrentWorld());  // held: nothing written yet
    EXPECT_FALSE(std::filesystem::exists(state_));
    transaction.Commit();
  }
  EXPECT_EQ(LoadWorld(state_), WithPrinters({"A", "B"}));
  const std::string committed = ReadText(state_);
  {
    WorldTransaction transaction(false);
    EXPECT_EQ(transaction.Open(seed, state_, StateAccess::kWrite), state_);  // not the seed
    ASSERT_EQ(transaction.Notes().size(), 1u);
    EXPECT_NE(transaction.Notes()[0].find("is not read"), std::string::npos);
    CurrentWorld()->printers.clear();
    SaveCurrentWorld();
  }  // a command that failed: no Commit
  EXPECT_EQ(ReadText(state_), committed);
  {
    WorldTransaction transaction(true);
    transaction.Open(seed, state_, StateAccess::kRead);  // a reset writes whatever it was
    transaction.Commit();
    EXPECT_NE(transaction.Notes()[0].find("are discarded"), std::string::npos);
  }
  EXPECT_EQ(LoadWorld(state_), WithPrinters({"A"}));

  // Files a command makes in the sandbox stay only when it is committed; what was there
  // before a failed command stays as it was.
  const std::filesystem::path files = dir_ / "files";
  for (const bool commit : {false, true}) {
    std::filesystem::create_directories(files / "kept");
    std::ofstream(files / "kept" / "old.log") << "old";
    {
      WorldTransaction transaction(false);
      transaction.Open(seed, state_, StateAccess::kWrite);
      std::filesystem::create_directories(files / "VOL" / "LOGS");
      std::ofstream(files / "VOL" / "LOGS" / "alice.log") << "new";
      std::ofstream(files / "kept" / "new.log") << "new";
      if (commit) transaction.Commit();
    }
    EXPECT_EQ(std::filesystem::exists(files / "VOL" / "LOGS" / "alice.log"), commit);
    EXPECT_EQ(std::filesystem::exists(files / "VOL"), commit);
    EXPECT_EQ(std::filesystem::exists(files / "kept" / "new.log"), commit);
    EXPECT_EQ(ReadText(files / "kept" / "old.log"), "old");
    std::filesystem::remove_all(files);
  }
  SetStatePath({});
  SetSandboxRoot({});
  InstallWorld(nullptr);
}

}  // namespace
}  // namespace vesk
