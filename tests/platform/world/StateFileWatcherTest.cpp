// A change saved to the state file by another program reaches this one as the changes the
// service would have announced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "support/WorldBuilder.h"
#include "world/StateFileWatcher.h"
#include "world/WorldChanges.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

using namespace std::chrono_literals;

// Three jobs, so that removing one leaves neighbours that must stay.
vesk::World WatchedWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Broker("BRK1");
  b.Printer("Laser").State("idle");
  b.Job("a").Job("b").Job("c");
  return b.Build();
}

// Saves the world to a file in the sandbox and collects the changes announced afterwards. A test
// starts a watcher on that file, lets a second program edit it through Edit, waits until a change
// is pending and applies it. Waiting alone does not alter the world; ApplyPending does.
class StateFileWatcherTest : public ::testing::Test {
 protected:
  StateFileWatcherTest() : scoped_(WatchedWorld()) {
    path_ = scoped_.Sandbox() / "state" / "world.json";
    // The file has to exist before the second program can edit it.
    SaveWorld(scoped_.World(), path_);
    listener_ = AddWorldChangeListener([this](const std::vector<WorldChange>& changes) {
      std::lock_guard lock(mutex_);
      seen_.insert(seen_.end(), changes.begin(), changes.end());
    });
  }
  // The listener uses this fixture's members, so it is removed before they are destroyed.
  ~StateFileWatcherTest() override { RemoveWorldChangeListener(listener_); }

  // Runs the second program; its exit status.
  int Edit(const std::string& what, const std::string& printer, const std::string& arg) {
    // The path and the last argument are quoted for the shell, so they may hold spaces but no
    // single quote. The printer name is not quoted and must be one plain word.
    std::string command = std::string(VESK_WORLD_EDIT_TOOL) + " '" + path_.string() + "' " +
                          what + " " + printer + " '" + arg + "'";
    return std::system(command.c_str());
  }
  std::vector<WorldChange> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  ScopedWorld scoped_;
  std::filesystem::path path_;
  std::mutex mutex_;
  std::vector<WorldChange> seen_;
  uint64_t listener_ = 0;
};

TEST_F(StateFileWatcherTest, AJobRemovedByAnotherProgramArrivesAsAJobGone) {
  StateFileWatcher watcher(path_);
  std::mutex wakeMutex;
  int wakes = 0;
  // The callback has its own lock, so the count can be read here while the watcher may still be
  // calling.
  ASSERT_TRUE(watcher.Start([&] {
    std::lock_guard lock(wakeMutex);
    ++wakes;
  }));
  const uint32_t b = scoped_.World().printers[0].jobs[1].id;
  const uint64_t generation = WorldGeneration();
  ASSERT_EQ(Edit("remove-job", "Laser", std::to_string(b)), 0);
  ASSERT_TRUE(watcher.WaitForPending(5s));
  // The result is the number of changes announced: 0 means the file was read but nothing differed,
  // and -1 that nothing was waiting.
  EXPECT_EQ(watcher.ApplyPending(), 1);
  EXPECT_EQ(Seen(), (std::vector<WorldChange>{JobWorldChange(
                        WorldChangeKind::kJobRemoved, WorldChangeReason::kGone, "Laser", b)}));
  std::shared_ptr<World> now = CurrentWorld();
  ASSERT_EQ(now->printers[0].jobs.size(), 2u);
  EXPECT_EQ(now->printers[0].FindJob(b), nullptr);
  EXPECT_EQ(WorldGeneration(), generation);  // references made before stay valid
  {
    std::lock_guard lock(wakeMutex);
    // Only a lower bound, so the test does not depend on how many wakes one save causes.
    EXPECT_GE(wakes, 1);
  }
  EXPECT_EQ(watcher.ApplyPending(), -1);  // nothing waits any more

  ASSERT_EQ(Edit("printer-state", "Laser", "paused"), 0);
  ASSERT_TRUE(watcher.WaitForPending(5s));
  EXPECT_EQ(watcher.ApplyPending(), 1);
  // The list still begins with the removed job, so only the last entry is compared.
  EXPECT_EQ(Seen().back(), PrinterStateWorldChange("Laser", "paused"));
}

TEST_F(StateFileWatcherTest, AStateFileThatIsALinkIsWatchedWhereSavesGo) {
  // The link lies in a different folder from its target, so watching the link's own folder would
  // not notice the save.
  const std::filesystem::path link = scoped_.Sandbox() / "elsewhere" / "current.json";
  std::filesystem::create_directories(link.parent_path());
  std::filesystem::create_symlink(path_, link);
  StateFileWatcher watcher(link);
  ASSERT_TRUE(watcher.Start());
  path_ = link;  // the second program saves through the link
  const uint32_t a = scoped_.World().printers[0].jobs[0].id;
  ASSERT_EQ(Edit("remove-job", "Laser", std::to_string(a)), 0);
  // The save must write to the target and leave the link in place, not put a plain file where the
  // link was.
  ASSERT_TRUE(std::filesystem::is_symlink(link));
  ASSERT_TRUE(watcher.WaitForPending(5s));
  EXPECT_EQ(watcher.ApplyPending(), 1);
  EXPECT_EQ(CurrentWorld()->printers[0].FindJob(a), nullptr);
}

TEST_F(StateFileWatcherTest, ThisProgramsOwnSaveAnnouncesNothing) {
  StateFileWatcher watcher(path_);
  ASSERT_TRUE(watcher.Start());
  SetStatePath(path_);
  // The job leaves the world in memory first, so when the saved file is read back the two already
  // agree. That gives 0 changes, not -1, because a save was still noticed.
  CurrentWorld()->printers[0].jobs.pop_back();
  ASSERT_TRUE(SaveCurrentWorld());
  ASSERT_TRUE(watcher.WaitForPending(5s));
  EXPECT_EQ(watcher.ApplyPending(), 0);
  EXPECT_TRUE(Seen().empty());
}

TEST_F(StateFileWatcherTest, AFileThatCannotBeReadIsSkippedAndTheWorldStays) {
  StateFileWatcher watcher(path_);
  ASSERT_TRUE(watcher.Start());
  {
    std::ofstream out(path_.string() + ".new");
    // The text breaks off inside the list. Writing it under another name and renaming it puts the
    // broken content in place in one step.
    out << "{ \"printers\": [ ";
  }
  std::filesystem::rename(path_.string() + ".new", path_);
  // A file that cannot be read leaves nothing to apply, so this wait has to run out.
  EXPECT_FALSE(watcher.WaitForPending(300ms));
  // The error may arrive a little later, so this allows up to 50 * 10 ms, half a second, and stops
  // as soon as there is one.
  for (int i = 0; i < 50 && watcher.LastError().empty(); ++i) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_NE(watcher.LastError().find("world.json"), std::string::npos) << watcher.LastError();
  EXPECT_EQ(CurrentWorld()->printers[0].jobs.size(), 3u);
}

TEST_F(StateFileWatcherTest, AFolderThatCannotBeWatchedIsReported) {
  // The folder itself does not exist, so Start fails at once and the error names the path.
  StateFileWatcher watcher(scoped_.Sandbox() / "missing" / "world.json");
  EXPECT_FALSE(watcher.Start());
  EXPECT_NE(watcher.LastError().find("missing"), std::string::npos);
  EXPECT_FALSE(watcher.Watching());
}

}  // namespace
}  // namespace vesk::test
