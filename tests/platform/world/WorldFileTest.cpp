/*
 * Checks how a World goes to JSON text and back: equal after a round trip, byte-identical when
 * saved again, refused with a line and column for bad syntax and with a member path for a bad
 * shape or a broken reference. The file tests work in a folder that the fixture makes and removes
 * around each test, while text-only checks call ParseWorld with a made-up file name that must
 * reappear in the error. RichWorld is the shared sample. LoadAndInstallWorld changes the
 * process-wide current world, so the test that uses it installs null at its end.
 */
#include "world/WorldFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "support/TestSupport.h"
#include "support/WorldBuilder.h"
#include "world/WorldRegistry.h"

namespace vesk {
namespace {

using test::WorldBuilder;

// Binary mode keeps each byte as it is on disk, which the byte-for-byte comparisons rely on. A
// file that cannot be opened gives an empty text and no error.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before the caller goes on. Earlier content is cut off.
void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Sorted because directory_iterator promises no order. Comparing the whole listing catches a
// leftover temporary file whatever its name is. A subfolder counts as one name; its content is not
// listed.
std::vector<std::string> FolderListing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class WorldFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the test name keeps the tests of one run
    // apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("vesk-worldfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that was killed may have left a folder of this very name;
    // it has to go before the test counts files.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};

// A world that uses every kind of member: texts with non-ASCII characters, bytes, words,
// negative numbers, flags that differ from their defaults, nested services.
World RichWorld() {
  // The order of the calls decides where things land: attributes, configurations and the job are
  // given before P2 is added, so they belong to P1.
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales");
  b.Group("Printing", "Sales", {"alice", "bob"}).LoggedIn("alice");
  b.Manager("PSM1", "Sales").Broker("BRK1", "Sales").ServiceEnabled(2, false);
  b.DeliveryMethod("2.16.840.1.113719.1.1.1.10.3", "Log file",
                   {{"Volume", {1, 2, 3, 4}, 2}, {"Path", {0, 0, 0, 0}, 0}});
  b.RegistryServer("FS1", 4, 7);
  b.Printer("P1").WithDirectoryObject("Sales").AgentAttributesWritable();
  b.Attribute("entry.13", test::TextValue(6, "Zürich floor 2 — east"));
  // The zero byte would end a C string and 0xFF can't occur in UTF-8, so these bytes survive only
  // if they are written in an encoded form.
  b.Attribute("3.2.22", test::OctetValue(56, {0x00, 0x1B, 0xFF, 0x41}));
  b.Attribute("3.0.78", test::NumberValue(13, -12));
  b.Attribute("entry.4", test::QualifiedNameValue("PSM1", "T"));
  // An attribute that is present without values must not come back as an absent one.
  b.EmptyAttribute("1.2.1");
  b.JobConfig("Draft", {{"entry.92", {test::NumberValue(57, 50)}}},
              {{"entry.94", {test::NumberValue(13, 2)}}});
  b.DefaultObject("0.12", "Letter", {{"2.0.63", {test::NameOrOidTextValue(74, "letter")}}});
  b.Events({"3.1.1", "Printer", {{"3.1.1.1", "State changed"}}, {}, {{"3.1.1.9", "Gone"}}});
  b.Job("report.txt", "CN=alice.OU=Sales.O=Acme").Document("report.txt").Document("cover");
  b.Queue("Q1", "Sales");
  b.Printer("P2").InstalledOnWorkstation().NotificationUnavailable().State("paused");
  b.FileServer("FS1").Volume("SYS").Volume("DATA");
  World world = b.Build();
  Value words;
  words.type = 88;
  // 0xFFFFFFFF does not fit a signed 32-bit number, so reading words through one would show up as
  // a difference.
  words.words = {0, 0, 42, 0xFFFFFFFF};
  world.printers[0].attributes["3.2.29"].push_back(words);
  // The id comes from the world's own counter. Loading raises nextId past the ids in use, so a
  // higher id picked by hand would make the world read back differ from the one saved.
  world.printers[0].profiles.push_back(
      {world.AllocateId(), "CN=alice.OU=Sales.O=Acme", "2.16.840.1.113719.1.1.1.10.3",
       {{"3.1.1", 2, 1, {"3.1.1.1"}}},
       {{2, 1, "CN=FS1_SYS.O=Acme", {}}, {0, 0, "LOGS/alice.log", {0xAB}}}});
  world.fileServers[0].volumes[0].trustees.push_back({"LOGS", "CN=BRK1.OU=Sales.O=Acme", 251});
  world.identifierNames["3.1.1"] = "Printer events";
  world.brokers[0].notification.methods[0].listed = false;
  world.brokers[0].running = false;
  return world;
}

TEST_F(WorldFileTest, ASavedWorldReadsBackEqualAndSavesAgainByteIdentical) {
  World world = RichWorld();
  SaveWorld(world, dir_ / "a.json");
  World read = LoadWorld(dir_ / "a.json");
  EXPECT_EQ(read, world);
  // Equal worlds could still be written differently, so the text is compared as well as the
  // objects.
  EXPECT_EQ(WorldToText(read), ReadText(dir_ / "a.json"));

  SaveWorld(read, dir_ / "b.json");
  EXPECT_EQ(ReadText(dir_ / "b.json"), ReadText(dir_ / "a.json"));
}

TEST_F(WorldFileTest, TheShippedWorldIsInItsOwnSavedForm) {
  std::filesystem::path shipped = std::filesystem::path(test::ShareDir()) / "world.json";
  World world = LoadWorld(shipped);
  // One default value spelled out by hand is enough to fail this, because saving leaves it out. So
  // is a nextId that is not above the ids in use, because loading raises it.
  EXPECT_EQ(WorldToText(world), ReadText(shipped))
      << "share/world.json is not in canonical form; re-save it with SaveWorld";
}

TEST_F(WorldFileTest, MembersAtTheirDefaultAreLeftOutAndFlagsThatDifferAreKept) {
  World world;
  world.tree = "T";
  world.brokers.push_back({});
  world.brokers[0].name = "B";
  world.brokers[0].registry.enabled = false;  // default true: must be written
  std::string text = WorldToText(world);
  // The exact text pins the layout: two spaces per level, a newline at the end, and no trace of
  // default members such as the empty printer list.
  EXPECT_EQ(text,
            "{\n  \"tree\": \"T\",\n  \"brokers\": [\n    {\n      \"name\": \"B\",\n"
            "      \"registry\": {\n        \"enabled\": false\n      }\n    }\n  ]\n}\n");
  // The reader has to fill in the same defaults that the writer left out, or a saved world would
  // change its meaning on the way back.
  EXPECT_EQ(ParseWorld(text, "x"), world);
}

TEST_F(WorldFileTest, ASyntaxErrorIsRefusedWithFileLineAndColumnAndChangesNothing) {
  // A good world goes in first, so that there is a pointer and a generation number to compare
  // after the failed load.
  WriteText(dir_ / "good.json", "{\"tree\": \"GOOD\"}\n");
  LoadAndInstallWorld(dir_ / "good.json");
  std::shared_ptr<World> before = CurrentWorld();
  uint64_t generation = WorldGeneration();

  const std::string bad = "{\n  \"tree\": \"T\",\n  \"printers\": [ ,\n  ]\n}\n";
  WriteText(dir_ / "bad.json", bad);
  try {
    LoadAndInstallWorld(dir_ / "bad.json");
    FAIL() << "a malformed file was accepted";
  } catch (const WorldFileError& e) {
    EXPECT_EQ(e.File(), (dir_ / "bad.json").string());
    EXPECT_EQ(e.Line(), 3u);
    EXPECT_EQ(e.Column(), 17u);
    EXPECT_EQ(e.JsonPath(), "");
    EXPECT_NE(std::string(e.what()).find("bad.json:3:17: "), std::string::npos) << e.what();
  }
  // Same pointer and same generation: the file has to be read in full before anything is
  // installed.
  EXPECT_EQ(CurrentWorld(), before);
  EXPECT_EQ(CurrentWorld()->tree, "GOOD");
  EXPECT_EQ(WorldGeneration(), generation);
  EXPECT_EQ(ReadText(dir_ / "bad.json"), bad);
  // Later tests in this process would otherwise start with the world GOOD installed.
  InstallWorld(nullptr);
}

// One text that must be refused. The path has to match the error's path in full, while message
// need only occur somewhere in the error's message.
struct ShapeCase {
  const char* json;
  const char* path;
  const char* message;
};

// Runs for two lists of cases: texts of the wrong shape, and texts of the right shape whose names,
// ids or references conflict.
class WorldShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(WorldShapeTest, AShapeErrorNamesItsJsonPath) {
  try {
    ParseWorld(GetParam().json, "shape.json");
    FAIL() << "accepted " << GetParam().json;
  } catch (const WorldFileError& e) {
    EXPECT_EQ(e.File(), "shape.json");
    // The text is valid JSON here, so the error names a member and not a position; 0 stands for no
    // line.
    EXPECT_EQ(e.Line(), 0u);
    EXPECT_EQ(e.JsonPath(), GetParam().path);
    EXPECT_NE(e.Message().find(GetParam().message), std::string::npos) << e.Message();
    EXPECT_EQ(std::string(e.what()),
              std::string("shape.json: ") + GetParam().path + ": " + e.Message());
  }
}

// Paths are JSON pointers: list positions count from 0, and inside a name a slash is written ~1
// and a tilde ~0, so a/b~c becomes a~1b~0c. 4294967296 is one more than 32 bits can hold. In the
// jobs case, element 0 is a number where an object belongs, yet the error reported is the repeated
// id in element 1: repeated members are found before shapes are checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorldShapeTest,
    ::testing::Values(
        ShapeCase{R"({"printers":[{"name":"A"},{"name":"B"},{"name":"C","attributes":[]}]})",
                  "/printers/2/attributes", "expected an object"},
        ShapeCase{R"({"printers":[{"name":"A","colour":"red"}]})", "/printers/0/colour",
                  "unknown member"},
        ShapeCase{R"({"nextId":-1})", "/nextId", "out of range"},
        ShapeCase{R"({"nextId":4294967296})", "/nextId", "out of range"},
        ShapeCase{R"({"nextId":1.5})", "/nextId", "whole number"},
        ShapeCase{R"({"brokers":[{"registry":{"enabled":"yes"}}]})", "/brokers/0/registry/enabled",
                  "true or false"},
        ShapeCase{R"({"printers":[{"attributes":{"3.2.22":[{"type":56,"bytes":"ABC"}]}}]})",
                  "/printers/0/attributes/3.2.22/0/bytes", "odd length"},
        ShapeCase{R"({"printers":[{"attributes":{"3.2.22":[{"bytes":"0G"}]}}]})",
                  "/printers/0/attributes/3.2.22/0/bytes", "hexadecimal"},
        ShapeCase{R"({"identifierNames":{"a/b~c":1}})", "/identifierNames/a~1b~0c",
                  "expected a text"},
        ShapeCase{R"({"printers":[{"name":"A"},{"name":"B","jobs":[1,{"id":2,"id":3}]}]})",
                  "/printers/1/jobs/1/id", "member given twice"},
        ShapeCase{R"({"tree":"A","tree":"B"})", "/tree", "member given twice"},
        // An object of many members: the twice-given one far from the first.
        ShapeCase{R"({"identifierNames":{"1":"a","2":"a","3":"a","4":"a","5":"a","6":"a",)"
                  R"("7":"a","8":"a","9":"a","10":"a","11":"a","12":"a","13":"a","14":"a",)"
                  R"("15":"a","16":"a","17":"a","18":"a","3":"b"}})",
                  "/identifierNames/3", "member given twice"},
        ShapeCase{R"([])", "/", "expected an object"}));

// A world that reads but does not hold together is refused at load, before anything
// serves it, with the path of the member that breaks it.
INSTANTIATE_TEST_SUITE_P(
    Integrity, WorldShapeTest,
    ::testing::Values(
        ShapeCase{R"({"directory":[{"name":"O=A","id":5},{"name":"OU=B.O=A","id":5}]})",
                  "/directory/1/id", "directory object id already used at /directory/0/id"},
        ShapeCase{R"({"directory":[{"name":"O=A","id":5},{"name":"o=a","id":6}]})",
                  "/directory/1/name", "name already used at /directory/0/name"},
        ShapeCase{R"({"directory":[{"name":"O=A","id":4294967295}]})", "/directory/0/id",
                  "id out of range 1 to 4294967294"},
        ShapeCase{R"({"directory":[{"name":"O=A"}]})", "/directory/0/id", "id 0"},
        ShapeCase{R"({"printers":[{"name":"P"},{"name":"p"}]})", "/printers/1/name",
                  "printer name already used at /printers/0/name"},
        ShapeCase{R"({"managers":[{"name":"M"},{"name":"M"}]})", "/managers/1/name",
                  "manager name already used"},
        ShapeCase{R"({"printers":[{"name":"P","manager":"GONE"}]})", "/printers/0/manager",
                  "no manager named GONE"},
        ShapeCase{R"({"printers":[{"name":"P","broker":"GONE"}]})", "/printers/0/broker",
                  "no broker named GONE"},
        ShapeCase{R"({"printers":[{"name":"P","directoryName":"CN=P.O=A"}]})",
                  "/printers/0/directoryName", "no directory object named CN=P.O=A"},
        ShapeCase{R"({"managers":[{"name":"M","agents":["P"]}]})", "/managers/0/agents/0",
                  "no printer named P"},
        ShapeCase{R"({"printers":[{"name":"P","jobs":[{"id":7}]},{"name":"Q","jobs":[{"id":7}]}]})",
                  "/printers/1/jobs/0/id", "job id already used at /printers/0/jobs/0/id"},
        ShapeCase{R"({"printers":[{"name":"P","profiles":[{"id":3},{"id":3}]}]})",
                  "/printers/0/profiles/1/id", "profile id already used"},
        ShapeCase{R"({"fileServers":[{"name":"FS","volumes":[{"name":"SYS"},{"name":"sys"}]}]})",
                  "/fileServers/0/volumes/1/name", "volume name already used"}));

TEST_F(WorldFileTest, NamesLongerThanTheInterfacesCarryAreRefusedWithTheLimit) {
  // 256 is the longest name accepted, so the lengths sit on both sides of it, with 65535 far
  // beyond.
  for (size_t length : {size_t{255}, size_t{256}, size_t{257}, size_t{65535}}) {
    const std::string text = R"({"printers":[{"name":")" + std::string(length, 'p') + R"("}]})";
    if (length <= 256) {
      EXPECT_EQ(ParseWorld(text, "n.json").printers[0].name.size(), length);
      continue;
    }
    try {
      ParseWorld(text, "n.json");
      FAIL() << length;
    } catch (const WorldFileError& e) {
      EXPECT_EQ(e.JsonPath(), "/printers/0/name");
      EXPECT_EQ(e.Message(), "name longer than 256 characters");
    }
  }
  // Characters, not bytes: 256 two-byte letters are within the limit.
  std::string wide;
  // Each letter takes two bytes in UTF-8, so the name is 512 bytes long and a limit counted in
  // bytes would refuse it.
  for (int i = 0; i < 256; ++i) wide += "\xC3\xA9";
  EXPECT_NO_THROW(ParseWorld(R"({"managers":[{"name":")" + wide + R"("}]})", "n.json"));
}

TEST_F(WorldFileTest, ANumberTooLargeForAnyTypeIsASyntaxErrorWithItsPosition) {
  try {
    ParseWorld("{\n  \"tree\": \"1e400\",\n  \"nextId\": 1e400\n}\n", "big.json");
    FAIL() << "1e400 was accepted";
  } catch (const WorldFileError& e) {
    EXPECT_EQ(e.Line(), 3u);
    EXPECT_EQ(e.Column(), 13u);
    EXPECT_EQ(std::string(e.what()), "big.json:3:13: number out of range: 1e400");
  }
}

TEST_F(WorldFileTest, ASaveGoesThroughALinkAndKeepsTheFilesPermissions) {
  World world = RichWorld();
  SaveWorld(world, dir_ / "target.json");
  // An uncommon mode, so that a new file put in place without copying the old one's permissions
  // would be noticed.
  std::filesystem::permissions(dir_ / "target.json", std::filesystem::perms(0640));
  // A relative link target is looked up from the link's own folder, not from the working
  // directory.
  std::filesystem::create_symlink("target.json", dir_ / "link.json");
  world.tree = "THROUGH";
  // Renaming a new file onto the link's own path would replace the link and leave target.json with
  // the old tree, so the save has to follow the link first.
  SaveWorld(world, dir_ / "link.json");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "link.json"));
  EXPECT_EQ(LoadWorld(dir_ / "target.json").tree, "THROUGH");
  EXPECT_EQ(std::filesystem::status(dir_ / "target.json").permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(FolderListing(dir_), (std::vector<std::string>{"link.json", "target.json"}));

  // A file nobody may write is refused, not replaced (the folder would allow the rename).
  std::filesystem::permissions(dir_ / "target.json", std::filesystem::perms(0444));
  const std::string before = ReadText(dir_ / "target.json");
  world.tree = "REFUSED";
  try {
    SaveWorld(world, dir_ / "link.json");
    FAIL() << "a read-only file was replaced";
  } catch (const WorldFileError& e) {
    EXPECT_EQ(e.Message(), "the file is read-only");
  }
  // A refused save must leave both the content and the mode alone; making the file writable for a
  // moment and failing later would show here.
  EXPECT_EQ(ReadText(dir_ / "target.json"), before);
  EXPECT_EQ(std::filesystem::status(dir_ / "target.json").permissions(),
            std::filesystem::perms(0444));
}

TEST_F(WorldFileTest, AMissingFileIsRefusedWithItsName) {
  try {
    // A missing file is an error and is not taken for an empty world.
    LoadWorld(dir_ / "absent.json");
    FAIL();
  } catch (const WorldFileError& e) {
    EXPECT_EQ(e.File(), (dir_ / "absent.json").string());
    EXPECT_NE(e.Message().find("cannot open"), std::string::npos);
  }
}

TEST_F(WorldFileTest, SavingReplacesTheFileAndLeavesNoTemporaryFileBehind) {
  World world = RichWorld();
  SaveWorld(world, dir_ / "w.json");
  // The tree changes between the two saves, so the last check can tell the second file from the
  // first.
  world.tree = "OTHER";
  SaveWorld(world, dir_ / "w.json");
  EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"w.json"});
  EXPECT_EQ(LoadWorld(dir_ / "w.json").tree, "OTHER");

  SaveWorld(world, dir_ / "new" / "deeper" / "w.json");  // missing folders are made
  EXPECT_EQ(LoadWorld(dir_ / "new" / "deeper" / "w.json"), world);
}

TEST_F(WorldFileTest, AFailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  // A folder where the file should go: the rename must fail.
  std::filesystem::create_directories(dir_ / "taken" / "inside");
  // The listings after the exception look at both places where something could be left: beside the
  // folder and inside it.
  EXPECT_THROW(SaveWorld(RichWorld(), dir_ / "taken"), WorldFileError);
  EXPECT_EQ(FolderListing(dir_), std::vector<std::string>{"taken"});
  EXPECT_EQ(FolderListing(dir_ / "taken"), std::vector<std::string>{"inside"});

  // A file where a folder should be.
  WriteText(dir_ / "plain", "x");
  // No folder can be made under a plain file, so this save fails before there is a place for its
  // output.
  EXPECT_THROW(SaveWorld(RichWorld(), dir_ / "plain" / "w.json"), WorldFileError);
  EXPECT_EQ(ReadText(dir_ / "plain"), "x");
}

TEST_F(WorldFileTest, LoadingMovesTheNextIdPastEveryIdInUse) {
  // The highest id, 41, belongs to a job, while the directory stops at 40. A scan of the directory
  // alone would set nextId to 41 and hand out the job's id a second time. The 3 in the text is too
  // low and is raised to 42.
  World world = ParseWorld(
      R"({"directory":[{"name":"O=A","id":40}],
          "printers":[{"name":"P","jobs":[{"id":41}],"profiles":[{"id":7}]}],"nextId":3})",
      "ids.json");
  EXPECT_EQ(world.nextId, 42u);
  // AllocateId hands out nextId itself, so the first new id is 42 and not 43.
  EXPECT_EQ(world.AllocateId(), 42u);
}

}  // namespace
}  // namespace vesk
