/*
 * Checks the fixture helpers by what they leave behind: WorldBuilder through the directory
 * objects, printers, managers and links that one chain of calls produced, and ScopedWorld through
 * the global state before, during and after its scope. The builder checks references while the
 * chain runs and does not wait for Build, so whatever a call names has to be added before it.
 */
#include "support/WorldBuilder.h"

#include <gtest/gtest.h>

#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "runtime/NotificationDispatcher.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

TEST(WorldBuilderTest, BuildsTypedNamesAndWiresPrintersManagersAndQueues) {
  // P1 starts on PSM1, the manager added before it, and OnManager moves it to PSM2 only after Q1
  // exists. That order lets the checks below tell the printer's present manager from the one the
  // queue recorded.
  World world = WorldBuilder()
                    .Tree("T")
                    .Org("Acme")
                    .Unit("Sales")
                    .Unit("East", "Sales")
                    .User("alice", "East.Sales")
                    .Group("Staff", "Sales", {"alice"})
                    .Manager("PSM1", "Sales")
                    .Printer("P1")
                    .WithDirectoryObject("Sales")
                    .Queue("Q1", "Sales")
                    .Manager("PSM2")
                    .OnManager("PSM2")  // still the last printer
                    .Job("a.txt", "alice")
                    .Document("a.txt")
                    .Document("b.txt")
                    .FileServer("FS1")
                    .Volume("SYS")
                    .Build();

  EXPECT_NE(world.FindDirectoryObject("OU=East.OU=Sales.O=Acme"), nullptr);
  const DirectoryObject* group = world.FindDirectoryObject("CN=Staff.OU=Sales.O=Acme");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->attributes.at("Member")[0].text, "CN=alice.OU=East.OU=Sales.O=Acme");

  const Printer* printer = world.FindPrinter("P1");
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->manager, "PSM2");
  // The move has to take P1 out of the old manager's list as well as add it to the new one, or two
  // managers would claim the same printer.
  EXPECT_TRUE(world.FindManager("PSM1")->agents.empty());
  EXPECT_EQ(world.FindManager("PSM2")->agents, std::vector<std::string>{"P1"});
  EXPECT_EQ(world.FindDirectoryObject(printer->directoryName)->className, "Vesk Printer");

  // The queue names the manager the printer had when it was added.
  const DirectoryObject* queue = world.FindDirectoryObject("CN=Q1.OU=Sales.O=Acme");
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->attributes.at("Server")[0].text, "CN=PSM1.OU=Sales.O=Acme");
  EXPECT_EQ(world.FindDirectoryObject(printer->directoryName)
                ->attributes.at("Vesk Printer Queue List")[0]
                .text,
            queue->name);

  ASSERT_EQ(printer->jobs.size(), 1u);
  EXPECT_EQ(printer->jobs[0].documents[1].id, 2u);
  // The volume's object joins server and volume name with an underscore, so SYS on FS1 becomes
  // FS1_SYS.
  const DirectoryObject* volume = world.FindDirectoryObject("CN=FS1_SYS.O=Acme");
  ASSERT_NE(volume, nullptr);
  EXPECT_EQ(volume->attributes.at("Host Server")[0].text, "CN=FS1.O=Acme");

  // Every id handed out is distinct.
  std::set<uint32_t> ids;
  // insert reports false for a value already in the set. The job's id goes into the same set, so
  // jobs and directory objects may not share an id either.
  for (const DirectoryObject& o : world.directory) EXPECT_TRUE(ids.insert(o.id).second);
  EXPECT_TRUE(ids.insert(printer->jobs[0].id).second);
}

TEST(WorldBuilderTest, AFixtureThatRefersToNothingFailsLoudly) {
  // None of these chains reaches Build, so the exception has to come from the chain itself. The
  // fifth one differs from the rest: it adds the same user twice.
  EXPECT_THROW(WorldBuilder().WithDirectoryObject(), std::logic_error);
  EXPECT_THROW(WorldBuilder().Unit("Sales"), std::logic_error);  // no organisation yet
  EXPECT_THROW(WorldBuilder().Org("A").Group("G", "", {"nobody"}), std::logic_error);
  EXPECT_THROW(WorldBuilder().Org("A").Printer("P").Queue("Q"), std::logic_error);
  EXPECT_THROW(WorldBuilder().Org("A").User("x").User("x"), std::logic_error);
  EXPECT_THROW(WorldBuilder().Org("A").Printer("P").OnManager("none"), std::logic_error);
}

TEST(ScopedWorldTest, InstallsForOneScopeAndPutsEverythingBack) {
  std::shared_ptr<World> outer = CurrentWorld();
  Clock* outerClock = &PlatformClock();
  TheCallLog().Record("Before");
  // Declared outside the block so that the path can still be tested once the scope has removed the
  // folder.
  std::filesystem::path sandbox;
  {
    ScopedWorld scoped(WorldBuilder().Org("A").FileServer("FS1").Volume("SYS").Build());
    sandbox = scoped.Sandbox();
    EXPECT_EQ(CurrentWorld(), scoped.Shared());
    EXPECT_EQ(&PlatformClock(), &scoped.Clock());
    EXPECT_EQ(TheCallLog().Size(), 0u);
    EXPECT_TRUE(TheNotificationDispatcher().Synchronous());
    EXPECT_EQ(SandboxRoot(), sandbox);
    EXPECT_TRUE(std::filesystem::is_directory(sandbox / "FS1" / "SYS"));
    scoped.Clock().Advance(1000);
    EXPECT_EQ(NowMs(), 1000u);
    // The fault and the log entry are left in place on purpose, so that the end of the scope has
    // something to clear. The log ends up empty: the earlier entry "Before" does not come back.
    TheFaults().FailAlways("X", -1, 1);
    TheCallLog().Record("Inside");
  }
  EXPECT_EQ(CurrentWorld(), outer);
  EXPECT_EQ(&PlatformClock(), outerClock);
  EXPECT_TRUE(TheFaults().Empty());
  EXPECT_EQ(TheCallLog().Size(), 0u);
  EXPECT_FALSE(TheNotificationDispatcher().Synchronous());
  EXPECT_FALSE(std::filesystem::exists(sandbox));
}

}  // namespace
}  // namespace vesk::test
