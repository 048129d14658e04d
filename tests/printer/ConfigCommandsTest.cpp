#include "ConfigCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <sstream>

#include "AdminCommands.h"
#include "printsvc/CvDPOid.h"
#include "runtime/FaultInjector.h"
#include "runtime/CallLog.h"
#include "support/AdminCommandTest.h"
#include "support/SalesWorld.h"
#include "support/WorldBuilder.h"
#include "PrinterFixture.h"

namespace vesk::admin {
namespace {

using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

// The printers of the configuration commands, each reaching its defaults another way:
//   SalesLaser is installed on this workstation and has a directory object: plain defaults
//     (1 copy, priority 50, 1 hour, Letter), named locks (10 copies, priority 100, 1 day),
//     the media Letter, A4 and Legal, the job lists Standard and Rush, two configurations
//     (Draft; Two copies held) and alice's pop-up profile;
//   SalesColor has a directory object and writable agent attributes, the same defaults and
//     configurations, all plain;
//   FrontDesk has writable agent attributes and no defaults at all; LabTest neither.
vesk::World ConfigWorld() {
  using namespace test;
  const std::string arc = "1.3.6.1.4.1.32473.1.1.";
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice")
      .Manager("PSM_SALES", "Sales");
  b.Broker("BROKER1", "Sales")
      .DeliveryMethod(arc + "10.1", "Pop-up message",
                      {vesk::Prompt{"User or group", {7, 0, 0, 256}, 0}});
  // The printer's list of supported media or job lists (`id`), as names.
  const auto names = [&b](const std::string& id, std::initializer_list<const char*> texts) {
    for (const char* text : texts) b.Attribute(id, NameOrOidTextValue(38, text));
  };
  const auto media = [&names] { names(OwnId(3, 0, 21), {"Letter", "A4", "Legal"}); };
  const auto configurations = [&b] { SalesConfigurations(b); };
  // The plain defaults, and the locks under `locks` ("default" or the directory name).
  const auto defaults = [&b](const std::string& locks) {
    b.DefaultObject(EntryId(70), "default",
                    {{kPeriod, {NumberValue(9, 3600)}}, {kPriority, {NumberValue(57, 50)}}})
        .DefaultObject(EntryId(71), "default",
                       {{kMedium, {NameOrOidTextValue(74, "Letter")}},
                        {kCopies, {NumberValue(13, 1)}}})
        .DefaultObject(EntryId(72), locks,
                       {{kPeriod, {NumberValue(9, 86400)}}, {kPriority, {NumberValue(57, 100)}}})
        .DefaultObject(EntryId(73), locks, {{kCopies, {NumberValue(13, 10)}}});
  };

  b.Printer("SalesLaser").WithDirectoryObject("Sales").InstalledOnWorkstation()
      .Attribute(OwnId(3, 2, 20), QualifiedNameValue("CN=BROKER1.OU=Sales.O=Acme"));
  media();
  names(OwnId(3, 2, 36), {"Standard", "Rush"});
  configurations();
  defaults("CN=SalesLaser.OU=Sales.O=Acme");
  b.Events({arc + "11.2", "Job", {{arc + "11.21", "Job completed"}}, {}, {}});
  b.Raw().printers.back().profiles.push_back(
      {31, "CN=alice.OU=Sales.O=Acme", arc + "10.1", {{arc + "11.2", 2, 1, {arc + "11.21"}}}, {}});

  b.Printer("SalesColor").WithDirectoryObject("Sales").AgentAttributesWritable();
  media();
  names(OwnId(3, 2, 36), {"Standard", "Proofs"});
  configurations();
  defaults("default");

  b.Printer("FrontDesk").AgentAttributesWritable().NotificationUnavailable();
  media();
  b.Printer("LabTest");
  media();
  return b.Build();
}

// Runs read ConfigWorld, or an edited copy of it, the first time and the state copy
// afterwards.
class ConfigCommandsTest : public test::AdminCommandTest {
 protected:
  ConfigCommandsTest() : AdminCommandTest("config") { UseWorld(ConfigWorld()); }

  // Runs and expects success, so a failing step shows what the host said.
  void Ok(const std::vector<std::string>& args) {
    ASSERT_EQ(Run(args), kExitOk) << err_.str();
  }

  std::vector<std::string> SavedNames(const std::string& printer) {
    const vesk::World saved = Saved();
    std::vector<std::string> names;
    for (const auto& c : saved.FindPrinter(printer)->jobConfigurations) names.push_back(c.name);
    return names;
  }

  // Whether the output has a table row of these cells (columns are two spaces or more apart).
  bool HasRow(const Row& cells) const {
    std::istringstream lines(out_.str());
    for (std::string line; std::getline(lines, line);) {
      Row found;
      size_t at = line.find_first_not_of(' ');
      while (at != std::string::npos && at < line.size()) {
        size_t gap = line.find("  ", at);
        found.push_back(line.substr(at, gap == std::string::npos ? gap : gap - at));
        at = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
      }
      if (found == cells) return true;
    }
    return false;
  }

  // A printer's saved configurations by name: a rename and change together is a removal
  // and an addition under the new name, which goes to the end of the printer's list.
  template <class List>
  static std::vector<vesk::JobConfiguration> Sorted(const List& stored) {
    std::vector<vesk::JobConfiguration> configs(stored.begin(), stored.end());
    std::sort(configs.begin(), configs.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    return configs;
  }
  std::vector<vesk::JobConfiguration> Stored(const std::string& printer) {
    return Sorted(Saved().FindPrinter(printer)->jobConfigurations);
  }
};

TEST_F(ConfigCommandsTest, ListAndShowReadTheStoredConfigurations) {
  Ok({"config", "list", "SalesLaser"});
  EXPECT_TRUE(Says("Configurations of SalesLaser (2)\n  Draft\n  Two copies held\n")) << out_.str();

  Ok({"config", "show", "SalesLaser", "two copies held"});
  const std::string shown = out_.str();
  for (const Row& row : Rows{{"Copies", "2"}, {"Priority", "100"}, {"Medium", "A4"},
        {"User hold", "on"}, {"Operator hold", "(not set)"},
        {"First message", "on, text \"Job is waiting\""}, {"Period", "(not set)"},
        {"Scheduled time", "(not set)"}, {"Notification profiles", "0"}}) {
    EXPECT_TRUE(HasRow(row)) << row[0] << " in\n" << shown;
  }
  // Read as stored, not filled in from the defaults (whose medium is Letter).
  Ok({"config", "show", "SalesLaser", "Draft"});
  EXPECT_TRUE(HasRow({"Medium", "(not set)"})) << out_.str();
  EXPECT_TRUE(HasRow({"User hold", "off"}));
}

TEST_F(ConfigCommandsTest, AddStartsFromTheDefaultsAndTheNextRunSeesIt) {
  Ok({"config", "add", "SalesColor", "Rush", "--priority", "80", "--user-hold=on",
      "--scheduled", "2026-12-24T18:30", "--first-message-text", "Ready"});
  EXPECT_EQ(out_.str(), "Added configuration Rush to SalesColor\n");  // nothing lowered
  EXPECT_EQ(SavedNames("SalesColor"),
            (std::vector<std::string>{"Draft", "Two copies held", "Rush"}));

  Ok({"config", "show", "SalesColor", "Rush"});
  for (const Row& row : Rows{{"Copies", "1"}, {"Priority", "80"}, {"Medium", "Letter"},
        {"User hold", "on"}, {"Period", "1 hour"},
        {"First message", "(not set), text \"Ready\""},
        {"Scheduled time", "2026-12-24T18:30 UTC"}}) {
    EXPECT_TRUE(HasRow(row)) << row[0] << " in\n" << out_.str();
  }
}

TEST_F(ConfigCommandsTest, AddAndSetLowerValuesAboveTheLimitsAndSaySo) {
  Ok({"config", "add", "SalesLaser", "Big", "--copies", "20", "--period", "3d"});
  EXPECT_TRUE(Says("copies lowered from 20 to 10, the printer's limit")) << out_.str();
  EXPECT_TRUE(Says("period lowered from 3 days to 1 day, the printer's limit"));
  Ok({"config", "show", "SalesLaser", "Big"});
  EXPECT_TRUE(HasRow({"Copies", "10"}));
  EXPECT_TRUE(HasRow({"Period", "1 day"}));

  Ok({"config", "set", "SalesLaser", "Draft", "--copies", "12", "--period", "90m"});
  EXPECT_TRUE(Says("Changed configuration Draft of SalesLaser\n"
                   "  copies lowered from 12 to 10, the printer's limit\n"));
  EXPECT_FALSE(Says("period"));  // 90 minutes is within the day
  Ok({"config", "show", "SalesLaser", "Draft"});
  EXPECT_TRUE(HasRow({"Period", "90 minutes"}));
  EXPECT_TRUE(HasRow({"Priority", "50"}));  // kept as it was
}

struct EditCase {
  const char* name;
  std::vector<std::string> words;  // after "config"
  std::vector<std::string> after;  // SalesLaser's configurations, in the printer's order
  const char* said;
};

class ConfigEditTest : public ConfigCommandsTest,
                       public ::testing::WithParamInterface<EditCase> {};

TEST_P(ConfigEditTest, ChangesTheStoredNames) {
  std::vector<std::string> args{"config"};
  args.insert(args.end(), GetParam().words.begin(), GetParam().words.end());
  Ok(args);
  EXPECT_TRUE(Says(GetParam().said)) << out_.str();
  EXPECT_EQ(SavedNames("SalesLaser"), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigEditTest,
    ::testing::Values(
        EditCase{"rename", {"rename", "SalesLaser", "Draft", "Quick"},
                 {"Quick", "Two copies held"}, "Renamed configuration Draft to Quick"},
        EditCase{"renameCase", {"rename", "SalesLaser", "Draft", "DRAFT"},
                 {"DRAFT", "Two copies held"}, "Renamed configuration Draft to DRAFT"},
        EditCase{"removeOne", {"remove", "SalesLaser", "draft"}, {"Two copies held"},
                 "Removed configuration draft"},
        EditCase{"removeBoth", {"remove", "SalesLaser", "Draft", "Two copies held"}, {},
                 "Removed configuration Two copies held"},
        EditCase{"copy", {"copy", "SalesLaser", "Two copies held", "Three"},
                 {"Draft", "Two copies held", "Three"},
                 "Copied configuration Two copies held to Three"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConfigCommandsTest, ACopyCarriesEverySettingIncludingNotificationProfiles) {
  // Draft also carries a notification profile: alice's pop-up messages, as a profile list
  // writes them (no owner, no id).
  const CvDPOid attribute = CvDPOwnOid(0, 2, 0);
  char key[128];
  CvDPOidFormatDotted(&attribute, key, sizeof key);
  EditWorld([&](vesk::World& world) {
    vesk::Printer* laser = world.FindPrinter("SalesLaser");
    vesk::Value profile;
    profile.type = 55;
    profile.text = "SalesLaser";
    profile.profile.push_back(laser->profiles.at(0));
    profile.profile[0].id = 0;
    profile.profile[0].owner.clear();
    laser->FindJobConfiguration("Draft")->jobAttributes[key] = {profile};
  });

  Ok({"config", "show", "SalesLaser", "Draft"});
  EXPECT_TRUE(HasRow({"Notification profiles", "1"})) << out_.str();
  Ok({"config", "copy", "SalesLaser", "Draft", "Draft again"});
  vesk::World saved = Saved();
  const vesk::JobConfiguration* from = saved.FindPrinter("SalesLaser")->FindJobConfiguration("Draft");
  const vesk::JobConfiguration* to =
      saved.FindPrinter("SalesLaser")->FindJobConfiguration("Draft again");
  ASSERT_NE(to, nullptr);
  // The profile is written again by the copy's profile list (with its own first word and the
  // method's empty address entry): what it delivers is the same.
  vesk::AttributeMap fromJob = from->jobAttributes, toJob = to->jobAttributes;
  ASSERT_EQ(toJob[key].size(), 1u);
  ASSERT_EQ(toJob[key][0].profile.size(), 1u);
  EXPECT_EQ(toJob[key][0].profile[0].method, fromJob[key][0].profile[0].method);
  EXPECT_EQ(toJob[key][0].profile[0].selections, fromJob[key][0].profile[0].selections);
  fromJob.erase(key);
  toJob.erase(key);
  EXPECT_EQ(toJob, fromJob);
  EXPECT_EQ(to->documentAttributes, from->documentAttributes);
  Ok({"config", "show", "SalesLaser", "Draft again"});
  EXPECT_TRUE(HasRow({"Notification profiles", "1"})) << out_.str();
}

TEST_F(ConfigCommandsTest, DefaultsShowSaysEachLockAndLimit) {
  Ok({"defaults", "show", "SalesLaser"});
  for (const Row& row : Rows{{"Copies", "1", "limit 10"},
                           {"Priority", "50", "limit 100"},
                           {"Medium", "Letter", "not locked"},
                           {"Period", "1 hour", "limit 1 day"}}) {
    EXPECT_TRUE(HasRow(row)) << row[0] << " in\n" << out_.str();
  }
  EXPECT_TRUE(Says("its defaults cannot be written here"));
  Ok({"defaults", "show", "FrontDesk"});
  EXPECT_TRUE(HasRow({"Copies", "(not set)", "limit none"})) << out_.str();
  EXPECT_TRUE(HasRow({"Period", "(not set)", "limit none"}));
  EXPECT_FALSE(Says("cannot be written"));
}

TEST_F(ConfigCommandsTest, DefaultsSetWritesLimitsAndLocksThatNewConfigurationsFollow) {
  Ok({"defaults", "set", "FrontDesk", "--copies", "2", "--medium", "A4", "--copy-limit", "5",
      "--period-limit", "2h", "--lock", "medium,user-hold", "--user-hold", "off"});
  Ok({"defaults", "show", "FrontDesk"});
  for (const Row& row : Rows{{"Copies", "2", "limit 5"},
                           {"Medium", "A4", "locked"},
                           {"User hold", "off", "locked"},
                           {"Period", "(not set)", "limit 2 hours"},
                           {"Priority", "(not set)", "limit none"}}) {
    EXPECT_TRUE(HasRow(row)) << row[0] << " in\n" << out_.str();
  }

  Ok({"config", "add", "FrontDesk", "Big", "--copies", "9", "--period", "3h", "--medium",
      "Letter", "--user-hold", "on"});
  for (const char* line : {"copies lowered from 9 to 5", "period lowered from 3 hours to 2 hours",
                           "medium set to A4, as the printer locks it",
                           "user hold set to off, as the printer locks it"}) {
    EXPECT_TRUE(Says(line)) << line << " in\n" << out_.str();
  }

  // A limit of 120 minutes reads back as 2 hours, and a cleared list choice as none: both
  // are what was written.
  Ok({"defaults", "set", "FrontDesk", "--copy-limit", "none", "--unlock", "medium",
      "--period-limit", "120m", "--list-choice", "none"});
  Ok({"defaults", "show", "FrontDesk"});
  EXPECT_TRUE(HasRow({"Copies", "2", "limit none"})) << out_.str();
  EXPECT_TRUE(HasRow({"Medium", "A4", "not locked"}));
  EXPECT_TRUE(HasRow({"User hold", "off", "locked"}));
  EXPECT_TRUE(HasRow({"Period", "(not set)", "limit 2 hours"}));
}

TEST_F(ConfigCommandsTest, BadCommandLinesAreUsageErrors) {
  // Each line is refused with what is wrong with it.
  const std::string kConfigUsage =
      "config: usage: config list PRINTER | config show PRINTER NAME | config add PRINTER NAME";
  const struct {
    std::vector<std::string> line;
    std::string says;
  } lines[] = {
      {{"config"},
       kConfigUsage},
      {{"config", "list"},
       "config: usage: config list PRINTER\n"},
      {{"config", "frob", "SalesLaser"},
       kConfigUsage},
      {{"config", "show", "SalesLaser"},
       "config: usage: config show PRINTER NAME\n"},
      {{"config", "rename", "SalesLaser", "Draft"},
       "config: usage: config rename PRINTER OLD NEW\n"},
      {{"config", "set", "SalesLaser", "Draft"},
       "config set needs at least one setting"},
      {{"config", "show", "SalesLaser", "Draft", "--copies", "2"},
       "--copies does not go with config show"},
      {{"config", "add", "SalesLaser", "X", "--copies"},
       "--copies takes a number from 1 to 2147483647, not "},
      {{"config", "add", "SalesLaser", "X", "--copies", "0"},
       "--copies takes a number from 1 to 2147483647, not \"0\""},
      {{"config", "add", "SalesLaser", "X", "--copies", "two"},
       "--copies takes a number from 1 to 2147483647, not \"two\""},
      {{"config", "add", "SalesLaser", "X", "--priority", "101"},
       "--priority takes a number from 1 to 100, not \"101\""},
      {{"config", "add", "SalesLaser", "X", "--user-hold", "yes"},
       "--user-hold takes on or off, not \"yes\""},
      {{"config", "add", "SalesLaser", "X", "--period", "5w"},
       "--period takes an amount with a unit m, h, d or y (\"90m\", \"2h\") or none, not \"5w\""},
      {{"config", "add", "SalesLaser", "X", "--period", "h"},
       "or none, not \"h\""},
      {{"config", "add", "SalesLaser", "X", "--period", "200y"},
       "--period 200y is longer than a period can be"},  // would wrap in 32 bits
      {{"config", "add", "SalesLaser", "X", "--scheduled", "2026-02-29T10:00"},
       "--scheduled takes a time YYYY-MM-DDTHH:MM (UTC, 1970 to 2106) or none, not \"2026-02-29T10:00\""},
      {{"config", "add", "SalesLaser", "X", "--scheduled", "24.12.2026"},
       "or none, not \"24.12.2026\""},
      {{"config", "add", "SalesLaser", "X", "--copy-limit", "3"},
       "config: unknown option --copy-limit"},
      {{"config", "add", "SalesLaser", "X", "--colour", "red"},
       "config: unknown option --colour"},
      {{"defaults", "show"},
       "defaults: usage: defaults show PRINTER\n"},
      {{"defaults", "show", "FrontDesk", "--copies", "2"},
       "--copies does not go with defaults show"},
      {{"defaults", "set", "FrontDesk"},
       "defaults set needs at least one setting, limit or lock"},
      {{"defaults", "set", "FrontDesk", "--lock", "colour"},
       "--lock: unknown setting \"colour\" (list-choice, medium, user-hold, operator-hold, "
                 "first-message, second-message, aux-flag)"},
      {{"defaults", "set", "FrontDesk", "--lock", "medium", "--unlock", "medium"},
       "medium is both locked and unlocked"},
      {{"defaults", "set", "FrontDesk", "--priority-limit", "0"},
       "--priority-limit takes a number from 1 to 100, not \"0\""},
  };
  for (const auto& [line, says] : lines) {
    std::string joined;
    for (const std::string& w : line) joined += w + " ";
    EXPECT_EQ(Run(line), kExitUsage) << joined << "\n" << out_.str();
    EXPECT_TRUE(Complains("vesk-admin: " + line[0] + ": ")) << joined << "\n" << err_.str();
    EXPECT_TRUE(Complains(says)) << joined << "\n" << err_.str();
    EXPECT_FALSE(std::filesystem::exists(StatePath())) << joined;
  }
  EXPECT_EQ(Run({"config", "list", "NoSuchPrinter"}), kExitFailed);  // the world refuses it
  EXPECT_TRUE(Complains("no printer NoSuchPrinter")) << err_.str();
  // Nothing of the above was written.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "state.json"));
}

TEST_F(ConfigCommandsTest, ARefusedRemovalRemovesNothing) {
  Ok({"config", "add", "SalesLaser", "Kept"});  // the state file now holds the world
  const std::string before = StateText();
  // The list holds the newest name first, so the removal of "Two copies held" is the
  // first the printer is asked for; the removal of Draft after it went through.
  TheFaults().FailNext("CvDPPrtRemoveJobConfig", 0x30001, 0x30001);
  EXPECT_EQ(Run({"config", "remove", "SalesLaser", "Draft", "Two copies held"}), kExitFailed);
  EXPECT_EQ(out_.str(), "");
  EXPECT_TRUE(Complains("nothing was removed")) << err_.str();
  EXPECT_EQ(StateText(), before);
}

TEST_F(ConfigCommandsTest, AMediumAndAJobListAreTakenInThePrintersSpelling) {
  Ok({"config", "add", "SalesLaser", "Quiet", "--medium", "a4", "--list-choice", "RUSH"});
  Ok({"config", "show", "SalesLaser", "Quiet"});
  EXPECT_TRUE(HasRow({"Medium", "A4"})) << out_.str();
  EXPECT_TRUE(HasRow({"List choice", "Rush"})) << out_.str();
}

TEST_F(ConfigCommandsTest, RefusalsFailAndLeaveTheStoredConfigurationsAsTheyWere) {
  Ok({"config", "add", "SalesLaser", "Kept"});  // the state file now holds the world
  const vesk::Printer before = *Saved().FindPrinter("SalesLaser");
  const std::string beforeText = StateText();

  EXPECT_EQ(Run({"config", "add", "SalesLaser", "draft"}), kExitFailed);
  EXPECT_TRUE(Complains("already has a configuration \"draft\"")) << err_.str();
  EXPECT_EQ(Run({"config", "remove", "SalesLaser", "Draft", "Missing"}), kExitFailed);
  EXPECT_TRUE(Complains("SalesLaser has no configuration \"Missing\"")) << err_.str();
  EXPECT_EQ(Run({"config", "rename", "SalesLaser", "Draft", "Two copies held"}), kExitFailed);
  EXPECT_TRUE(Complains("already has a configuration \"Two copies held\"")) << err_.str();
  EXPECT_EQ(Run({"defaults", "set", "SalesLaser", "--copies", "3"}), kExitFailed);
  EXPECT_TRUE(Complains("cannot be written: it is reached as a printer installed on this "
                        "workstation"))
      << err_.str();
  // SalesColor would write named default objects but reads its plain ones, LabTest the
  // other way round: both are refused before anything is sent.
  // Values the printer does not support, checked before anything is sent.
  EXPECT_EQ(Run({"config", "add", "SalesLaser", "New", "--medium", "Tabloid"}), kExitFailed);
  EXPECT_TRUE(Complains("Tabloid is not a medium this printer supports (one of: Letter, A4, "
                        "Legal)"))
      << err_.str();
  EXPECT_EQ(Run({"config", "set", "SalesLaser", "Draft", "--list-choice", "Nope"}), kExitFailed);
  EXPECT_TRUE(Complains("Nope is not a job list this printer supports (one of: Standard, Rush)"))
      << err_.str();
  vesk::TheCallLog().Clear();
  EXPECT_EQ(Run({"defaults", "set", "SalesColor", "--copy-limit", "4"}), kExitFailed);
  EXPECT_TRUE(Complains("writes its defaults under its directory name but reads them from "
                        "its plain default objects"))
      << err_.str();
  EXPECT_EQ(Run({"defaults", "set", "LabTest", "--copy-limit", "4"}), kExitFailed);
  EXPECT_TRUE(Complains("Nothing was written; give the setting in a configuration instead "
                        "(vesk-admin config add|set LabTest NAME ...)"))
      << err_.str();
  EXPECT_EQ(vesk::TheCallLog().Count("CvDPPrtModifyMODObjectAttrs"), 0u);

  // Refused calls. A change is a removal and an addition, so a refused addition puts the
  // removed configuration back. A configuration that cannot be read is not changed (the
  // list would hand out an empty record and write it over the stored one).
  const struct {
    const char* call;
    int times;
    std::vector<std::string> line;
  } refusals[] = {
      {"CvDPPrtAddJobConfig", 1, {"config", "add", "SalesLaser", "New", "--copies", "2"}},
      {"CvDPPrtAddJobConfig", 1, {"config", "set", "SalesLaser", "Draft", "--copies", "3"}},
      {"CvDPPrtAddJobConfig", 1, {"config", "copy", "SalesLaser", "Draft", "Other"}},
      {"CvDPPrtRenameJobConfig", 1, {"config", "rename", "SalesLaser", "Draft", "Quick"}},
      {"CvDPPrtRemoveJobConfig", 1, {"config", "remove", "SalesLaser", "Draft"}},
      {"CvDPPrtGetJobConfig", 2, {"config", "set", "SalesLaser", "Draft", "--copies", "3"}},
      {"CvDPPrtGetJobConfig", 2, {"config", "copy", "SalesLaser", "Draft", "Other"}},
      {"CvDPPrtGetMODObjectAttrSet", 1, {"config", "add", "SalesLaser", "New"}},
      {"CvDPPrtModifyMODObjectAttrs", 1, {"defaults", "set", "FrontDesk", "--copies", "2"}},
  };
  for (const auto& r : refusals) {
    TheFaults().FailNext(r.call, 0x30001, 0x30001, r.times);
    EXPECT_EQ(Run(r.line), kExitFailed) << r.call << " " << r.line[1];
    // The text the library has for the error word; the details only with --verbose.
    EXPECT_TRUE(Complains("(--verbose shows the details)")) << err_.str();
    EXPECT_TRUE(Complains("The operation failed (0x00030001)")) << err_.str();
    TheFaults().Clear();
    EXPECT_EQ(Stored("SalesLaser"), Sorted(before.jobConfigurations)) << r.call << " " << r.line[1];
  }
  EXPECT_EQ(Stored("SalesLaser"), Sorted(before.jobConfigurations));
  EXPECT_EQ(Saved().FindPrinter("SalesLaser")->defaultObjects, before.defaultObjects);
  EXPECT_EQ(StateText(), beforeText);  // not a byte of the state file changed
}

}  // namespace
}  // namespace vesk::admin
