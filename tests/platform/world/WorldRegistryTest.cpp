/*
 * Exercises the process-wide world and what surrounds it: installing and saving the current world,
 * finding objects by name, mapping volume paths into the sandbox folder, and choosing default file
 * locations. The current world, state path, sandbox root and environment belong to the whole
 * process, so the tests that set them put back an empty value, null or the earlier setting.
 * Lookups are compared by address, because they return pointers into the world's own lists.
 */
#include "world/WorldRegistry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "world/WorldFile.h"
#include "world/WorldPaths.h"

namespace vesk {
namespace {

TEST(WorldRegistryTest, InstallingReplacesTheWorldAndCountsGenerations) {
  auto world = std::make_shared<World>();
  world->tree = "T";
  // Compared with the earlier count and not with a fixed number, since other tests in the process
  // may have installed worlds already.
  uint64_t generation = WorldGeneration();
  InstallWorld(world);
  EXPECT_EQ(CurrentWorld(), world);
  EXPECT_EQ(WorldGeneration(), generation + 1);

  // Installing null leaves an empty world in place, so CurrentWorld still gives a pointer that can
  // be followed.
  InstallWorld(nullptr);
  ASSERT_NE(CurrentWorld(), nullptr);
  EXPECT_EQ(*CurrentWorld(), World{});
}

TEST(WorldRegistryTest, SavesTheCurrentWorldOnlyWhenAStatePathIsSet) {
  auto dir = std::filesystem::temp_directory_path() /
             ("vesk-registry-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto world = std::make_shared<World>();
  world->tree = "SAVED";
  InstallWorld(world);

  SetStatePath({});
  // Without a state path, saving is skipped and reported as false; it is not an error.
  EXPECT_FALSE(SaveCurrentWorld());
  // The folder was removed above and not made again, so this save has to create it too.
  SetStatePath(dir / "state.json");
  EXPECT_TRUE(SaveCurrentWorld());
  EXPECT_EQ(LoadWorld(dir / "state.json"), *world);

  SetStatePath({});
  InstallWorld(nullptr);
  std::filesystem::remove_all(dir);
}

TEST(WorldTest, LookupsIgnoreCaseAndIdsAreNeverZero) {
  World world;
  world.printers.push_back({});
  world.printers[0].name = "Printer1";
  world.directory.push_back({"CN=Printer1.OU=Sales.O=Acme", "Vesk Printer", 9, {}});
  world.fileServers.push_back({"FS1", "", {{"SYS", "", "FS1/SYS", {}}}});
  EXPECT_EQ(world.FindPrinter("PRINTER1"), &world.printers[0]);
  // A name has to match as a whole; the beginning of one finds nothing.
  EXPECT_EQ(world.FindPrinter("Printer"), nullptr);
  EXPECT_EQ(world.FindDirectoryObject("cn=printer1.ou=sales.o=acme"), &world.directory[0]);
  EXPECT_EQ(world.FindDirectoryObjectById(9), &world.directory[0]);
  EXPECT_EQ(world.FindFileServer("fs1")->FindVolume("sys"), &world.fileServers[0].volumes[0]);

  // Id 0 is skipped even when the counter stands on it, because loading refuses a directory object
  // with id 0.
  world.nextId = 0;
  EXPECT_EQ(world.AllocateId(), 1u);
  EXPECT_EQ(world.AllocateId(), 2u);
}

// Printers, managers and brokers are found through a table once the list holds still; the
// table must follow objects that come, go, move and are renamed.
TEST(WorldTest, NameLookupsFollowEveryChangeOfTheLists) {
  World world;
  for (int i = 0; i < 50; ++i) {
    world.printers.push_back({});
    world.printers.back().name = "P" + std::to_string(i);
    world.managers.push_back({});
    world.managers.back().name = "M" + std::to_string(i);
  }
  auto settle = [&] {  // enough look-ups of an unchanged list to make its table
    // The results are not needed; the calls only give the table its chance to be made.
    for (int i = 0; i < 10; ++i) world.FindPrinter("p0"), world.FindManager("m0");
  };
  settle();
  EXPECT_EQ(world.FindPrinter("p42"), &world.printers[42]);
  EXPECT_EQ(world.FindManager("M7"), &world.managers[7]);
  EXPECT_EQ(world.FindBroker("M7"), nullptr);

  // P42 moves from place 42 to 41. A table that kept the old places would answer with P43.
  world.printers.erase(world.printers.begin());  // every later printer moves up
  settle();
  EXPECT_EQ(world.FindPrinter("P0"), nullptr);
  EXPECT_EQ(world.FindPrinter("p42"), &world.printers[41]);
  world.printers.push_back({});
  world.printers.back().name = "Late";
  settle();
  EXPECT_EQ(world.FindPrinter("LATE"), &world.printers.back());
  // After the erase, place 5 holds P6, so that is the name that disappears. A rename changes
  // neither the length nor the order of the list, so Changed has to be called after it; the erase
  // and push_back above do without.
  world.printers[5].name = "Renamed";
  world.indexes.Changed();
  settle();
  EXPECT_EQ(world.FindPrinter("renamed"), &world.printers[5]);
  EXPECT_EQ(world.FindPrinter("P6"), nullptr);
  // Goes through a const reference, so that the const form of the lookup is checked as well.
  const World& seen = world;
  EXPECT_EQ(seen.FindPrinter("p7"), &world.printers[6]);
}

struct SandboxCase {
  const char* folder;
  const char* path;
  const char* expected;  // relative to the root; null when refused
};

class SandboxPathTest : public ::testing::TestWithParam<SandboxCase> {
 protected:
  void SetUp() override { SetSandboxRoot("/sandbox"); }
  void TearDown() override { SetSandboxRoot({}); }
};

TEST_P(SandboxPathTest, ResolvesInsideTheVolumeFolderOrRefuses) {
  Volume volume{"SYS", "", GetParam().folder, {}};
  std::optional<std::filesystem::path> path = SandboxPath(volume, GetParam().path);
  if (GetParam().expected == nullptr) {
    // The message is evaluated only when the check fails, and then path holds a value, so
    // following it is valid.
    EXPECT_FALSE(path) << *path;
  } else {
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, std::filesystem::path("/sandbox") / GetParam().expected);
  }
}

// Backslashes separate like slashes, the volume prefix may be in any case, and a leading slash
// means the volume's folder, not the system's root. In a\..\..\x the first step up returns to that
// folder and the second leaves it, so it is refused. The volume's own folder is checked too:
// climbing, absolute and empty ones are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SandboxPathTest,
    ::testing::Values(SandboxCase{"FS1/SYS", "SYS:PUBLIC/a.txt", "FS1/SYS/PUBLIC/a.txt"},
                      SandboxCase{"FS1/SYS", "sys:\\LOGS\\alice.log", "FS1/SYS/LOGS/alice.log"},
                      SandboxCase{"FS1/SYS", "/etc/passwd", "FS1/SYS/etc/passwd"},
                      SandboxCase{"FS1/SYS", "", "FS1/SYS"},
                      SandboxCase{"FS1/SYS", "./a//b/", "FS1/SYS/a/b"},
                      SandboxCase{"FS1/SYS", "DATA:x.txt", nullptr},
                      SandboxCase{"FS1/SYS", "../SYS2/x", nullptr},
                      SandboxCase{"FS1/SYS", "a\\..\\..\\x", nullptr},
                      SandboxCase{"FS1/SYS", "a/b:c", nullptr},
                      SandboxCase{"../outside", "x", nullptr},
                      SandboxCase{"/abs", "x", nullptr},
                      SandboxCase{"", "x", nullptr}));

TEST(SandboxPathTest, NothingResolvesWithoutARoot) {
  // An empty root refuses the path; it is not taken as the working directory.
  SetSandboxRoot({});
  EXPECT_FALSE(SandboxPath(Volume{"SYS", "", "FS1/SYS", {}}, "x"));
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer from getenv may not survive the setenv below. old_
    // stays empty when the variable was not set, so the destructor can tell that from an empty
    // value.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(WorldPathsTest, TheStateFileFollowsTheUsersStateFolder) {
  {
    ScopedEnv state("XDG_STATE_HOME", "/xdg/state");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(DefaultStatePath(), "/xdg/state/vesk/world.json");
  }
  {
    // A relative folder in XDG_STATE_HOME is ignored, and the path falls back to the one under
    // HOME.
    ScopedEnv state("XDG_STATE_HOME", "relative/ignored");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(DefaultStatePath(), "/home/u/.local/state/vesk/world.json");
  }
  {
    // With neither variable there is no place for the file, and the result is the empty path, the
    // same value that turns saving off in SetStatePath.
    ScopedEnv state("XDG_STATE_HOME", nullptr);
    ScopedEnv home("HOME", nullptr);
    EXPECT_EQ(DefaultStatePath(), "");
  }
  // The sandbox sits beside the state file: the last part of the path is replaced by files.
  EXPECT_EQ(SandboxRootFor("/home/u/.local/state/vesk/world.json"),
            "/home/u/.local/state/vesk/files");
}

TEST(WorldPathsTest, TheShippedWorldComesFromTheShareFolder) {
  ScopedEnv share("VESK_SHARE_DIR", "/opt/share");
  EXPECT_EQ(DefaultWorldPath(), "/opt/share/world.json");
}

}  // namespace
}  // namespace vesk
