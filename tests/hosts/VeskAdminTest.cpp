/*
 * Runs vesk-admin command lines inside the test process and checks their exit status, their output
 * and what they leave in the state file. Two fixtures save a small world into a directory of their
 * own for the test, and the runs of one test meet through the state file there. The first fixture
 * covers listings, refusals and the reading of words and options; the second covers how the world
 * file, the state file and --reset relate, and saves that cannot be made. Because the commands run
 * in this process, a test can also count their client calls, make one fail, or look at the
 * installed world.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "AdminCommands.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/AdminRun.h"
#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "world/WorldFile.h"
#include "world/WorldRegistry.h"

namespace vesk::admin {
namespace {

using test::ScopedWorld;
using test::WorldBuilder;

using test::AdminRun;

// A small world saved to a file, and a state file beside it that does not exist yet. The
// host installs worlds itself; ScopedWorld puts the test's surroundings back afterwards.
class VeskAdminTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-admin-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A crashed run with the same process id may have left files here, and an old state file would
    // be taken for the saved world.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_ = dir_ / "world.json";
    // The state's directory is not made here, so the first save has to create it, and a check that
    // the state file is missing starts out true.
    state_ = dir_ / "state" / "world.json";
    SaveWorld(SmallWorld(), world_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The tests below count on this content: eight directory objects (Acme, Admin, BRK, Sales,
  // alice, Laser, PSM, Staff), two printers and one manager. In the chain, the calls after Printer
  // apply to the printer just named, so their order matters: Laser gets the directory object and
  // the installation, Desk the paused state. Adding anything here changes the expected listings
  // and call counts.
  static World SmallWorld() {
    return WorldBuilder()
        .Tree("T")
        .Org("Acme")
        .User("Admin")
        .Unit("Sales")
        .User("alice", "Sales")
        .Group("Staff", "Sales", {"alice"})
        .LoggedIn("alice")
        .Broker("BRK", "O=Acme")
        .ServiceEnabled(2, false)
        .Manager("PSM", "Sales")
        .Printer("Laser")
        .WithDirectoryObject("Sales")
        .InstalledOnWorkstation()
        .Printer("Desk")
        .State("paused")
        .AgentAttributesWritable()
        .Build();
  }

  // Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened
  // reads as empty text.
  static std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Adds no options of its own: a test that wants its own files has to pass --world and --state in
  // the words.
  AdminRun Admin(std::vector<std::string> args) {
    return test::RunAdminLine(args);
  }

  ScopedWorld scoped_;
  std::filesystem::path dir_;
  std::filesystem::path world_;
  std::filesystem::path state_;
};

TEST_F(VeskAdminTest, TheOverviewShowsTreePrintersManagersAndBrokers) {
  AdminRun run = Admin({"--world", world_.string(), "--state", state_.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  // The text is compared whole, so spacing and order count. A column is as wide as its longest
  // cell plus two spaces: MANAGER has 7 letters, so PSM is followed by 6 spaces. Names in the
  // directory sort without regard to case (alice before Laser), while printers keep the order in
  // which the world was built.
  EXPECT_EQ(run.out,
            "Tree T\n"
            "  logged in as .alice.Sales.Acme, context Sales.Acme\n"
            "\n"
            "Directory (8 objects)\n"
            "  Acme       Organization\n"
            "    Admin    User\n"
            "    BRK      Vesk Broker\n"
            "    Sales    Organizational Unit\n"
            "      alice  User\n"
            "      Laser  Vesk Printer\n"
            "      PSM    Vesk Manager\n"
            "      Staff  Group\n"
            "\n"
            "Printer agents (2)\n"
            "  NAME   MANAGER  DIRECTORY OBJECT   STATUS\n"
            "  Laser  PSM      .Laser.Sales.Acme  idle, installed here\n"
            "  Desk   PSM      (none)             paused, agent attributes writable\n"
            "\n"
            "Managers (1)\n"
            "  NAME  DIRECTORY OBJECT  STATE    AGENTS\n"
            "  PSM   .PSM.Sales.Acme   running  2\n"
            "\n"
            "Brokers (1)\n"
            "  BRK  .BRK.Acme  running\n"
            "    service registry     enabled\n"
            "    event notification   enabled\n"
            "    resource management  disabled\n");
}

TEST_F(VeskAdminTest, ReadsThroughTheClientInterfaces) {
  ASSERT_EQ(Admin({"--world", world_.string(), "--state", state_.string()}).status, kExitOk);
  const CallLog& log = TheCallLog();
  EXPECT_EQ(log.Count("CvDPNSrvListObjects"), 3u);
  // One call for each of the two printer agents, as the 8 below matches the eight directory
  // objects. Reading an object twice would therefore fail the test.
  EXPECT_EQ(log.Count("CvDPPrtGetRefType"), 2u);
  EXPECT_EQ(log.Count("CvDSReadObjectInfo"), 8u);
  // A lower bound, so the test does not fix how many accessors the host makes.
  EXPECT_GE(log.Count("CvDPCreateAccessor"), 1u);
}

TEST_F(VeskAdminTest, EachCommandShowsItsOwnSection) {
  struct Case {
    const char* command;
    const char* firstLine;
  };
  for (const Case& c : {Case{"tree", "Tree T"}, Case{"printers", "Printer agents (2)"},
                        Case{"managers", "Managers (1)"}, Case{"brokers", "Brokers (1)"}}) {
    // Here the file options are joined to their values with "="; the run after the loop gives them
    // as separate words, so both spellings are tried.
    AdminRun run = Admin({"--world=" + world_.string(), "--state=" + state_.string(), c.command});
    ASSERT_EQ(run.status, kExitOk) << c.command << ": " << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << c.command;
  }
  // The first line alone would not show that the other sections are left out. The PSM row says
  // "Vesk Manager" without an s, so it does not match the search for "Managers".
  AdminRun tree = Admin({"--world", world_.string(), "--state", state_.string(), "tree"});
  EXPECT_EQ(tree.out.find("Printer agents"), std::string::npos);
  EXPECT_EQ(tree.out.find("Managers"), std::string::npos);
}

// The listings for scripts: one JSON shape per command, or tab-separated fields without a
// header (the overview's rows led by their section's name).
TEST_F(VeskAdminTest, ListingsComeAsJsonOrTabSeparatedFields) {
  const std::vector<std::string> files{"--world", world_.string(), "--state", state_.string()};
  // Takes the words by value and puts the file options behind them. With an option alone, as in
  // run({"--json"}), there is no command and the overview is listed.
  auto run = [&](std::vector<std::string> words) {
    words.insert(words.end(), files.begin(), files.end());
    return Admin(words);
  };
  AdminRun printers = run({"printers", "--json"});
  ASSERT_EQ(printers.status, kExitOk) << printers.err;
  const nlohmann::json list = nlohmann::json::parse(printers.out);
  ASSERT_EQ(list.size(), 2u);
  // Both sides are parsed, so the order of members and the white space do not matter, but a
  // missing or additional member fails.
  EXPECT_EQ(list[0], nlohmann::json::parse(R"({"name":"Laser","manager":"PSM",
      "directoryObject":".Laser.Sales.Acme","state":"idle","installedHere":true,
      "agentAttributesWritable":false})"));
  // Desk has no directory object: null in JSON, and an empty field in the tab-separated form
  // below.
  EXPECT_TRUE(list[1]["directoryObject"].is_null());
  EXPECT_EQ(list[1]["state"], "paused");

  const nlohmann::json overview = nlohmann::json::parse(run({"--json"}).out);
  EXPECT_EQ(overview["tree"]["user"], ".alice.Sales.Acme");
  EXPECT_EQ(overview["tree"]["objects"].size(), 8u);
  // PSM runs both Laser and Desk. The false below is the broker service that SmallWorld switches
  // off.
  EXPECT_EQ(overview["managers"][0]["agents"], 2);
  EXPECT_EQ(overview["brokers"][0]["resource"], false);

  // Empty fields keep their tabs, so both rows have six fields: Laser's last is empty because its
  // attributes are not writable, Desk's third and fifth because it has no directory object and is
  // not installed.
  EXPECT_EQ(run({"printers", "--tsv"}).out,
            "Laser\tPSM\t.Laser.Sales.Acme\tidle\tinstalled\t\n"
            "Desk\tPSM\t\tpaused\t\twritable\n");
  // The leading newline ties the match to the start of a row, where the section's name stands.
  EXPECT_NE(run({"--tsv"}).out.find("\nmanagers\tPSM\t.PSM.Sales.Acme\trunning\t2\n"),
            std::string::npos);

  // Every show and listing command: one JSON object, and rows of tab-separated fields.
  struct Shape {
    std::vector<std::string> words;
    const char* pointer;  // a member of the object
    nlohmann::json value;
  };
  for (const Shape& c : {
           Shape{{"printer", "Desk"}, "/identity/status", "paused"},
           Shape{{"printer", "Desk"}, "/identity/statusReasons", "Paused"},
           Shape{{"printer", "Laser"}, "/identity/status", "idle, installed here"},
           Shape{{"manager", "show", "PSM"}, "/manager", "PSM"},
           Shape{{"manager", "agents", "PSM"}, "/agents/1/name", "Desk"},
           Shape{{"broker", "show", "BRK"}, "/identity/running", "no"},
           Shape{{"media", "Laser"}, "/printer", "Laser"},
           Shape{{"stats", "show", "Laser"}, "/printer", "Laser"},
           Shape{{"config", "list", "Laser"}, "/configurations", nlohmann::json::array()},
           Shape{{"jobs", "Laser"}, "/jobs", nlohmann::json::array()}}) {
    // A copy, because the last word is swapped from --json to --tsv for the second run of the same
    // command.
    std::vector<std::string> words = c.words;
    words.push_back("--json");
    AdminRun json = run(words);
    ASSERT_EQ(json.status, kExitOk) << c.words[0] << ": " << json.err;
    const nlohmann::json object = nlohmann::json::parse(json.out);
    // at() throws when the pointer names no member, so a renamed member fails the test instead of
    // comparing as null.
    EXPECT_EQ(object.at(nlohmann::json::json_pointer(c.pointer)), c.value) << json.out;
    words.back() = "--tsv";
    AdminRun tsv = run(words);
    ASSERT_EQ(tsv.status, kExitOk) << tsv.err;
    // Any row that is printed needs at least one tab, that is two fields. Empty output passes, as
    // the loop then has no line to look at.
    std::istringstream lines(tsv.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(line.find('\t'), std::string::npos) << c.words[0] << ": " << line;
    }
  }

  // A command that changes the world has no such form: refused, and nothing is saved.
  const std::string before = std::filesystem::exists(state_) ? ReadText(state_) : "";
  AdminRun change = run({"printer", "Laser", "set", "note", "x", "--json"});
  EXPECT_EQ(change.status, kExitUsage);
  EXPECT_NE(change.err.find("--json and --tsv go with the commands that show or list"),
            std::string::npos) << change.err;
  EXPECT_EQ(change.out, "");
  // A missing file counts as empty text on both sides, so the check holds whether or not the
  // listings above left a state file.
  EXPECT_EQ(std::filesystem::exists(state_) ? ReadText(state_) : "", before);
}

TEST_F(VeskAdminTest, BadCommandLinesAreRefusedWithUsage) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The table pairs a command line with a part of its message. It includes near misses: --tab 64
  // is one past the highest number allowed, and "--" does not hide the surplus word from tree.
  for (const Case& c : {Case{{"--colour"}, "unknown option --colour"},
                        Case{{"frobnicate"}, "unknown command frobnicate"},
                        Case{{"--world"}, "--world needs a file name"},
                        Case{{"--state="}, "--state needs a file name"},
                        Case{{"tree", "extra"}, "tree takes no arguments"},
                        Case{{"tree", "--", "extra"}, "tree takes no arguments"},
                        Case{{"printers", "--json", "--tsv"}, "--json and --tsv exclude"},
                        Case{{"help", "tree", "printers", "x"}, "usage: help [COMMAND [WORD]]"},
                        Case{{"help", "tree", "printers"}, "unknown command tree printers"},
                        Case{{"manager", "show", "PSM", "--tab", "1"}, "unknown option --tab"},
                        Case{{"notify", "show", "alice", "Laser", "--png", "x.png"},
                             "--png does not go with notify show"},
                        Case{{"notify", "edit", "alice", "Laser", "--tab", "64"},
                             "--tab takes a number from 0 to 63, not 64"}}) {
    AdminRun run = Admin(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    EXPECT_TRUE(run.err.starts_with("vesk-admin: ")) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Standard output stays empty, so a script that reads it does not take an error for a listing.
    EXPECT_EQ(run.out, "");
  }
  AdminRun help = Admin({"--help"});
  EXPECT_EQ(help.status, kExitOk);
  for (const char* command : {"overview", "tree", "printers", "managers", "brokers"}) {
    // The two spaces before and the one after match the command's own entry in the list, not the
    // same word inside a description.
    EXPECT_NE(help.out.find(std::string("  ") + command + " "), std::string::npos) << command;
  }
}

// A value is taken as given where one stands: a command's name, a global option as an
// option's value, and after "--" any word that looks like an option.
// A name that finds nothing is the world's refusal, exit 1, in every command that takes one;
// the message names it, nothing is printed as done and nothing is saved.
TEST_F(VeskAdminTest, ANameThatFindsNothingIsRefusedWithStatus1InEveryCommand) {
  // "Nope" stands in turn for a printer, a manager and a broker, and "nobody" for a user. In some
  // lines the first name exists and the second is the missing one, as in manager pause PSM Nope,
  // so both places are looked up.
  const std::vector<std::vector<std::string>> lines{
      {"attr", "get", "Nope", "Location"}, {"attr", "set", "Nope", "Location", "x"},
      {"attr", "list", "Nope"}, {"props", "Nope"}, {"printer", "Nope"},
      {"printer", "Nope", "pause"}, {"printer", "Nope", "set", "note", "x"},
      {"manager", "show", "Nope"}, {"manager", "agents", "Nope"},
      {"manager", "pause", "PSM", "Nope"}, {"manager", "remove", "Nope", "Laser"},
      {"broker", "show", "Nope"}, {"broker", "enable", "Nope", "registry"},
      {"broker", "methods", "Nope", "add", "Pop-up"}, {"notify", "show", "nobody", "Laser"},
      {"notify", "show", "alice", "Nope"}, {"notify", "events", "alice", "Nope"},
      {"notify", "set", "alice", "Nope", "Pop-up message", "on", "Job events"},
      {"acl", "list", "Nope", "users"}, {"acl", "add", "Laser", "users", "nobody"},
      {"media", "Nope"}, {"media", "Nope", "mount", "A4"}, {"stats", "show", "Nope"},
      {"stats", "reset", "Nope"}, {"drivers", "list", "Nope"}, {"spool", "show", "Nope"},
      {"spool", "set", "Nope", "limit1", "5"}, {"queues", "list", "Nope"},
      {"queues", "add", "Nope", "Q", "5"}, {"config", "list", "Nope"},
      {"config", "show", "Nope", "X"}, {"config", "add", "Nope", "X"},
      {"defaults", "show", "Nope"}, {"defaults", "set", "Nope", "--copies", "2"},
      {"jobs", "Nope"}, {"job", "cancel", "Nope", "1"}};
  // Taken by value because the file options are appended to the line.
  for (std::vector<std::string> line : lines) {
    const std::string shown = line[0] + " " + line[1];
    line.push_back("--world=" + world_.string());
    line.push_back("--state=" + state_.string());
    AdminRun run = Admin(line);
    EXPECT_EQ(run.status, kExitFailed) << shown << "\n" << run.err;
    EXPECT_TRUE(run.err.find("Nope") != std::string::npos ||
                run.err.find("nobody") != std::string::npos)
        << shown << "\n" << run.err;
    EXPECT_EQ(run.out, "") << shown;
    // The lines share one state path and nothing removes the file between them, so after a wrong
    // save the later lines fail here too; the first one reported is the cause.
    EXPECT_FALSE(std::filesystem::exists(state_)) << shown;
  }
}

TEST_F(VeskAdminTest, WordsThatLookLikeCommandsOrOptionsAreValuesWhereAValueStands) {
  const std::vector<std::string> world = {"--world", world_.string(), "--state", state_.string()};
  struct Case {
    std::vector<std::string> args;
    const char* stored;
  };
  // Without "--", a command's name and a negative number are taken as values; --json and -v need
  // it. In the third line it stands before "location", which shows that the words after it still
  // fill their usual places.
  for (const Case& c : {Case{{"printer", "Laser", "set", "location", "tree"}, "tree"},
                        Case{{"printer", "Laser", "set", "location", "--", "--json"}, "--json"},
                        Case{{"printer", "Laser", "set", "--", "location", "-v"}, "-v"},
                        Case{{"printer", "Laser", "set", "location", "-12"}, "-12"}}) {
    std::vector<std::string> args = c.args;
    // The file options go in front: behind a "--" they would be read as plain words, and the
    // command would not get its files.
    args.insert(args.begin(), world.begin(), world.end());
    AdminRun set = Admin(args);
    ASSERT_EQ(set.status, kExitOk) << set.err;
    // No --world here, so the value shown can come only from the state file the run before it
    // saved.
    AdminRun shown = Admin({"printer", "Laser", "--state", state_.string()});
    // The space before and the newline after require the value to stand whole at the end of a
    // line.
    EXPECT_NE(shown.out.find(std::string(" ") + c.stored + "\n"), std::string::npos)
        << c.stored << "\n" << shown.out;
  }
  // Names no world either and relies on the state file the loop has saved.
  AdminRun message = Admin({"manager", "start", "PSM", "Desk", "--message", "--verbose",
                            "--state", state_.string()});
  EXPECT_EQ(message.err.find("status"), std::string::npos) << "--verbose was taken as the message";
}

TEST_F(VeskAdminTest, AMalformedWorldIsReportedAndNothingIsInstalled) {
  // The file is valid JSON with a number where the tree's name belongs, so the refusal comes from
  // the check of the content and names the member.
  std::ofstream(dir_ / "bad.json") << "{\n  \"tree\": 5\n}\n";
  // Holding the pointer keeps the old world alive, so the comparison below is one of identity: an
  // equal world installed in its place would still fail.
  std::shared_ptr<World> before = CurrentWorld();
  AdminRun run = Admin({"--world", (dir_ / "bad.json").string(), "--state", state_.string()});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("bad.json: /tree: expected a text"), std::string::npos) << run.err;
  EXPECT_EQ(CurrentWorld(), before);
  EXPECT_FALSE(std::filesystem::exists(state_));
}

TEST_F(VeskAdminTest, TheUsersStateCopyIsReadWhenNoWorldIsNamed) {
  World saved = SmallWorld();
  // A name that differs from both SmallWorld's and the shipped world's shows which file was read.
  saved.tree = "SAVED";
  SaveWorld(saved, state_);
  AdminRun run = Admin({"--state", state_.string(), "tree"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Tree SAVED");
  EXPECT_EQ(StatePath(), state_);
}

TEST_F(VeskAdminTest, TheShippedWorldIsShownAndNeverUsedAsTheStateFile) {
  // With no --world and no state file yet, the run falls back to the shipped world, which the
  // tree's name and the six printers identify.
  AdminRun run = Admin({"--state", state_.string()});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')), "Tree ACME_TREE");
  EXPECT_NE(run.out.find("Printer agents (6)"), std::string::npos) << run.out;

  std::string shipped = (std::filesystem::path(test::ShareDir()) / "world.json").string();
  AdminRun refused = Admin({"--state", shipped});
  // The command line is well formed, so this is a failure and not a usage error.
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_NE(refused.err.find("the state file must not be the shipped world"), std::string::npos)
      << refused.err;
}

}  // namespace
}  // namespace vesk::admin

namespace vesk::admin {
namespace {

// What a run does with --world and --state, and with a state file it cannot write.
class StateRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-rules-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    world_ = dir_ / "world.json";
    state_ = dir_ / "state.json";
    // P1 is the one printer, which Configurations relies on when it takes the first, and it starts
    // without job configurations.
    SaveWorld(WorldBuilder()
                  .Tree("T")
                  .Org("Acme")
                  .Unit("Sales")
                  .User("alice", "Sales")
                  .LoggedIn("alice", "Sales")
                  .Manager("PSM", "Sales")
                  .Printer("P1")
                  .WithDirectoryObject("Sales")
                  .AgentAttributesWritable()
                  .Build(),
              world_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // The options go behind the words, so a line passed here must not contain "--", which would turn
  // them into plain words.
  AdminRun Admin(std::vector<std::string> words, bool withWorld = true) {
    if (withWorld) words.push_back("--world=" + world_.string());
    words.push_back("--state=" + state_.string());
    return test::RunAdminLine(words);
  }
  std::string StateText() const {
    std::ifstream in(state_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Loads the saved file itself, not the world in memory, so it shows what a later run would start
  // from. The state file has to exist by then.
  std::vector<std::string> Configurations() const {
    std::vector<std::string> names;
    const World saved = LoadWorld(state_);
    for (const auto& c : saved.printers[0].jobConfigurations) names.push_back(c.name);
    return names;
  }

  ScopedWorld scoped_;
  std::filesystem::path dir_, world_, state_;
};

// Once the state file exists it is the world: --world only seeds it, and says so when it
// is not read; --reset starts again from it and says that the saved changes go.
TEST_F(StateRulesTest, TheWorldFileSeedsTheStateFileAndResetStartsAgain) {
  AdminRun first = Admin({"config", "add", "P1", "One"});
  ASSERT_EQ(first.status, kExitOk) << first.err;
  // With no state file yet, --world is read as asked and there is nothing to note.
  EXPECT_EQ(first.err, "");
  AdminRun second = Admin({"config", "add", "P1", "Two"});
  ASSERT_EQ(second.status, kExitOk) << second.err;
  // Both names are there because the second run started from the state file. Seeding again from
  // --world would have left Two alone.
  EXPECT_EQ(Configurations(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_NE(second.err.find("note: --world " + world_.string() + " is not read: " +
                            state_.string() + " holds the saved world (add --reset"),
            std::string::npos)
      << second.err;

  AdminRun reset = Admin({"config", "list", "P1", "--reset"});
  ASSERT_EQ(reset.status, kExitOk) << reset.err;
  EXPECT_NE(reset.err.find("the changes saved in " + state_.string() +
                           " are discarded; starting again from " + world_.string()),
            std::string::npos)
      << reset.err;
  // config list changes nothing itself, yet with --reset the saved file has already been replaced:
  // One and Two are gone from it.
  EXPECT_EQ(Configurations(), std::vector<std::string>{});
}

TEST_F(StateRulesTest, ABrokenStateFileSaysHowToGetPastIt) {
  // The state file is the broken one; the world file that Admin passes is good, which is why
  // --reset can get past it.
  std::ofstream(state_) << "{\n  \"tree\": 5\n}\n";
  AdminRun run = Admin({"config", "list", "P1"});
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find(state_.string() + ": /tree: expected a text (the saved world; mend it, "
                         "or start again with --reset)"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(Admin({"config", "list", "P1", "--reset"}).status, kExitOk);
}

// A failed command leaves the state file as it was to the byte, whatever it changed
// before the failure; a refused save names the file and the reason.
TEST_F(StateRulesTest, AFailedCommandOrSaveLeavesTheStateFileAsItWas) {
  ASSERT_EQ(Admin({"config", "add", "P1", "One"}).status, kExitOk);
  const std::string before = StateText();

  // The second removal is refused after the first went through.
  ASSERT_EQ(Admin({"config", "add", "P1", "Two"}).status, kExitOk);
  // Taken with both configurations saved, as the reference for the failed removal and for the
  // refused save below.
  const std::string two = StateText();
  TheFaults().FailNext("CvDPPrtRemoveJobConfig", 0x30001, 0x30001);
  EXPECT_EQ(Admin({"config", "remove", "P1", "One", "Two"}).status, kExitFailed);
  EXPECT_EQ(StateText(), two);
  // Drops the injected fault, so that the next failure can come from the file's mode alone.
  TheFaults().Clear();

  std::filesystem::permissions(state_, std::filesystem::perms(0444));
  AdminRun readOnly = Admin({"config", "add", "P1", "Three"});
  EXPECT_EQ(readOnly.status, kExitFailed);
  EXPECT_NE(readOnly.err.find("cannot write state file " + state_.string() +
                              ": the file is read-only"),
            std::string::npos)
      << readOnly.err;
  EXPECT_EQ(StateText(), two);
  // Makes the file writable again once the refused save has been checked.
  std::filesystem::permissions(state_, std::filesystem::perms(0644));
  // Shows that adding a configuration does change the text, so the equal texts above mean that
  // nothing was written.
  EXPECT_NE(before, two);
}

TEST_F(StateRulesTest, AChangeWithNowhereToSaveItIsRefused) {
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // The values are copied before the variables are removed, because changing the environment may
  // invalidate what getenv returned. The pointers themselves then serve just to tell an unset
  // variable from an empty one.
  const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_STATE_HOME");
  // Goes past the fixture's Admin, which would add --state and so give the change a place to be
  // saved.
  AdminRun run = test::RunAdminLine({"--world=" + world_.string(), "config", "add", "P1", "X"});
  AdminRun read = test::RunAdminLine({"--world=" + world_.string(), "config", "list", "P1"});
  // The environment is put back before the checks, and a variable that was not set stays unset. It
  // belongs to the whole process, so later tests would otherwise run without it.
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  if (xdg) ::setenv("XDG_STATE_HOME", savedXdg.c_str(), 1);
  EXPECT_EQ(run.status, kExitFailed);
  EXPECT_NE(run.err.find("the change cannot be saved: there is no state file"), std::string::npos)
      << run.err;
  // The change worked in memory, but nothing may be reported as done when it cannot be saved.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(read.status, kExitOk) << read.err;  // reading needs no state file
}

}  // namespace
}  // namespace vesk::admin
