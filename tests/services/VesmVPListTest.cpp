/*
 * Checks a manager's agent list against a small fake world, comparing the local records with what
 * the service holds. A test fills the list with GetList, calls a method, then reads the result
 * from the returned status, the accessor's error word, the world and the call log. Injected faults
 * make a named service call fail, to show what the list and the agent keep. World, faults and log
 * are shared state, so the tests clear the log just before the calls they want to inspect.
 */
#include "services/VesmVPList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ServicesFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

constexpr const char* kComment = "1.3.6.1.4.1.32473.1.2.50.101";
constexpr const char* kContact = "1.3.6.1.4.1.32473.1.2.50.102";

// Attributes and state belong to the printer named just before them, so Laser gets both texts and
// Old the shut-down state. Changing the order of these calls changes the expected lists below.
vesk::World AgentsWorld() {
  return WorldBuilder()
      .Tree("T")
      .Org("Acme")
      .Manager("PSM1")
      .Printer("Laser")
      .Attribute(kComment, TextValue(1, "Second floor"))
      .Attribute(kContact, TextValue(1, "Helpdesk"))
      .Printer("Old")
      .State("shut down")
      .Printer("Plotter")
      .Build();
}

class VesmVPListTest : public ManagerTest {
 protected:
  VesmVPListTest() : ManagerTest(AgentsWorld(), u"PSM1") {}

  // Reads by index, so a comparison with the result checks the order of the records as well as
  // their names.
  std::vector<std::string> Names(VesmVPList& agents) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < agents.GetVPCount(); ++i) out.push_back(agents.GetVP(i)->name);
    return out;
  }
  // Looks in the service's world, not in the list under test; null when the service has no such
  // agent.
  vesk::Printer* Agent(const char* name) { return scoped_.World().FindPrinter(name); }
  // Returns "-" for a missing or empty attribute, which keeps it distinct from an attribute
  // written as an empty text. The agent must exist, as the pointer is not checked.
  std::string AgentText(const char* name, const char* entry) {
    const vesk::AttributeMap& a = Agent(name)->attributes;
    auto it = a.find(entry);
    return it == a.end() || it->second.empty() ? "-" : it->second.front().text;
  }
};

TEST_F(VesmVPListTest, GetListMakesOneRecordPerAgentNewestFirst) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0) << std::hex << accessor_->errorWord;
  // The world lists Laser, Old, Plotter; a new record goes to the front, so the list reads
  // backwards.
  EXPECT_EQ(Names(agents), (std::vector<std::string>{"Plotter", "Old", "Laser"}));
  VP* laser = nullptr;
  // The lookup ignores case: LASER finds the record named Laser.
  ASSERT_EQ(agents.Get("LASER", &laser), 0);
  EXPECT_STREQ(laser->status, "Idle");
  EXPECT_STREQ(laser->comment, "Second floor");  // entry 101
  EXPECT_STREQ(laser->contact, "Helpdesk");      // entry 102
  EXPECT_EQ(laser->running, 1u);
  EXPECT_EQ(laser->reserved, 0u);
  VP* old = agents.GetVP(1);
  EXPECT_STREQ(old->status, "Shut Down");
  EXPECT_EQ(old->running, 0u);
  // An attribute the agent lacks leaves the field null, not an empty string.
  EXPECT_EQ(old->comment, nullptr);
  // With three records the valid indexes are 0 to 2; one past the end and a negative one both give
  // null.
  EXPECT_EQ(agents.GetVP(3), nullptr);
  EXPECT_EQ(agents.GetVP(-1), nullptr);
  // Read again: the same agents, not twice.
  ASSERT_EQ(agents.GetList(), 0);
  EXPECT_EQ(agents.GetVPCount(), 3);
}

TEST_F(VesmVPListTest, AListingThatFailsStopsAtTheFailingAgent) {
  VesmVPList agents(accessor_, manager_);
  // The second agent's state cannot be given a text.
  TheFaults().FailLater("CvDPOidInterpretRefWithClosest", 1, 0xD0003, 0xD0003);
  EXPECT_EQ(static_cast<uint32_t>(agents.GetList()), 0xD0003u);
  // Laser was read before the fault and stays; Old, whose state failed, and Plotter after it are
  // not added.
  EXPECT_EQ(Names(agents), (std::vector<std::string>{"Laser"}));
  // A manager that lists one agent twice.
  scoped_.World().FindManager("PSM1")->agents.push_back("LASER");
  // LASER matches Laser when case is ignored. It comes last, so the three real agents are already
  // in the list when the duplicate is refused.
  EXPECT_EQ(agents.GetList(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_EQ(agents.GetVPCount(), 3);
}

TEST_F(VesmVPListTest, AnAgentNotInTheListIsRefusedWithoutAskingTheManager) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  const std::vector<std::pair<const char*, std::function<int32_t()>>> calls{
      {"Get", [&] { return agents.Get("Nobody", nullptr); }},
      {"Delete", [&] { return agents.Delete("Nobody"); }},
      {"Configure", [&] { return agents.Configure("Nobody"); }},
      {"Disable", [&] { return agents.Disable("Nobody"); }},
      {"Enable", [&] { return agents.Enable("Nobody"); }},
      {"Pause", [&] { return agents.Pause("Nobody"); }},
      {"Resume", [&] { return agents.Resume("Nobody"); }},
      {"Shutdown", [&] { return agents.Shutdown(kCvDPShutdownNow, "Nobody", "bye"); }},
      {"StartUp", [&] { return agents.StartUp("Nobody", nullptr); }},
  };
  for (const auto& [name, call] : calls) {
    // Without this the first call would be blamed for the service calls GetList made.
    TheCallLog().Clear();
    EXPECT_EQ(call(), -1) << name;
    EXPECT_EQ(accessor_->errorWord, kErrNotFound) << name;
    EXPECT_TRUE(ServiceCalls().empty()) << name;
  }
}

TEST_F(VesmVPListTest, AddCreatesTheAgentAndTakesEverythingBackOnFailure) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  VP* added = nullptr;
  ASSERT_EQ(agents.Add("Colour", &added), 0);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->name, "Colour");
  // Add does not read the new agent's state, so its status stays null.
  EXPECT_EQ(added->status, nullptr);
  EXPECT_EQ(agents.GetVP(0), added);
  ASSERT_NE(Agent("Colour"), nullptr);
  EXPECT_EQ(Agent("Colour")->manager, "PSM1");

  // A name in the list is refused before the manager is asked.
  TheCallLog().Clear();
  EXPECT_EQ(agents.Add("colour", nullptr), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_TRUE(ServiceCalls().empty());

  // The manager refuses: no item, no record; its record stays in the accessor.
  TheFaults().FailNext("CvDPPsmAddPA", 0xE0001, 0xE0001);
  VP* none = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(agents.Add("Second", &none)), 0xE0001u);
  EXPECT_EQ(accessor_->errorWord, 0xE0001u);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(agents.Get("Second", nullptr), -1);
  // The three listed agents plus Colour; the refused Second adds nothing.
  EXPECT_EQ(agents.GetVPCount(), 4);
  EXPECT_EQ(Agent("Second"), nullptr);
}

TEST_F(VesmVPListTest, DeleteKeepsTheAgentWhenTheManagerRefuses) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  // A running agent must be shut down first.
  EXPECT_EQ(static_cast<uint32_t>(agents.Delete("Laser")), kCvDPErrAgentRunning);
  EXPECT_EQ(agents.Get("Laser", nullptr), 0);
  TheFaults().FailNext("CvDPPsmRemovePA", 3, 0x30001);
  // The service's status 3 comes back unchanged and the record stays, so the same deletion can be
  // tried again below once the fault is spent.
  EXPECT_EQ(agents.Delete("old"), 3);
  EXPECT_EQ(agents.GetVPCount(), 3);
  ASSERT_EQ(agents.Delete("old"), 0);
  EXPECT_EQ(Names(agents), (std::vector<std::string>{"Plotter", "Laser"}));
  EXPECT_EQ(Agent("Old"), nullptr);
}

TEST_F(VesmVPListTest, ConfigureWritesTheTwoTextsAndAFailureKeepsTheEdits) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  VP* laser = nullptr;
  ASSERT_EQ(agents.Get("Laser", &laser), 0);
  // Edits the record alone; the service sees nothing of it until Configure succeeds.
  ASSERT_EQ(HeySetString(&laser->comment, "Third floor"), 0);
  ASSERT_EQ(HeySetString(&laser->contact, "Ann"), 0);
  // Fails the steps of Configure in turn. The attribute set is opened first and the printer
  // reference third, so a failure at the second step has just the set to release, and one at the
  // last step has both.
  for (const char* call : {"CvDPASCreateRef", "CvDPASAddAttrValue", "CvDPPrtCreateRefBasedOnPSM",
                           "CvDPPrtModifyAttrs"}) {
    TheFaults().FailNext(call, 6, 0x42);
    TheCallLog().Clear();
    EXPECT_EQ(agents.Configure("Laser"), 6) << call;
    EXPECT_STREQ(laser->comment, "Third floor") << call;
    EXPECT_STREQ(laser->contact, "Ann") << call;
    EXPECT_EQ(AgentText("Laser", kComment), "Second floor") << call;
    // Whatever was opened is released.
    EXPECT_EQ(TheCallLog().Count("CvDPASReleaseRef"), std::string(call) == "CvDPASCreateRef" ? 0u : 1u)
        << call;
    EXPECT_EQ(TheCallLog().Count("CvDPPrtReleaseRef"), std::string(call) == "CvDPPrtModifyAttrs" ? 1u : 0u)
        << call;
  }
  // The edits outlived four failed attempts and are now written without being set again.
  ASSERT_EQ(agents.Configure("laser"), 0);
  EXPECT_EQ(AgentText("Laser", kComment), "Third floor");
  EXPECT_EQ(AgentText("Laser", kContact), "Ann");
  // A record without texts writes empty ones.
  ASSERT_EQ(agents.Configure("Plotter"), 0);
  // Plotter had no comment attribute, so "-" here would mean that nothing was written.
  EXPECT_EQ(AgentText("Plotter", kComment), "");
}

TEST_F(VesmVPListTest, ControlsChangeTheAgentsStateOnTheService) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  // The steps run in order on one agent and each starts from the state the last one left.
  // Disabling a paused agent still shows paused; the disabled state appears after Resume, and
  // Enable then gives idle.
  struct Step {
    std::function<int32_t()> call;
    uint32_t word;
    const char* state;
  } steps[] = {
      {[&] { return agents.Pause("Laser"); }, 0, "paused"},
      {[&] { return agents.Disable("Laser"); }, 0, "paused"},
      {[&] { return agents.Resume("Laser"); }, 0, "disabled"},
      {[&] { return agents.Enable("Laser"); }, 0, "idle"},
      {[&] { return agents.Shutdown(kCvDPShutdownAfterCurrentJob, "Laser", nullptr); }, 0,
       "shut down"},
      {[&] { return agents.Pause("Laser"); }, kCvDPErrAgentNotRunning, "shut down"},
      {[&] { return agents.Shutdown(kCvDPShutdownNow, "Laser", nullptr); },
       kCvDPErrAgentNotRunning, "shut down"},
      {[&] { return agents.StartUp("Laser", "Back again"); }, 0, "idle"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(static_cast<uint32_t>(s.call()), s.word);
    EXPECT_EQ(Agent("Laser")->state, s.state);
  }
  // The printer reference is released when the control fails too.
  TheFaults().FailNext("CvDPPrtControl", 4, 0x42);
  TheCallLog().Clear();
  EXPECT_EQ(agents.Pause("Laser"), 4);
  // The exact sequence shows that the reference is released after the failed control and that no
  // other service call is made.
  EXPECT_EQ(ServiceCalls(), (std::vector<std::string>{"CvDPPrtCreateRefBasedOnPSM",
                                                      "CvDPPrtControl", "CvDPPrtReleaseRef"}));
  EXPECT_EQ(Agent("Laser")->state, "idle");
}

TEST_F(VesmVPListTest, ShutdownAndStartUpSendTheMessageOnlyWhenGiven) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  // The cases alternate shutdown and start-up because each needs the state left by the one before.
  // The first passes "laser" but expects "Laser": the name sent is the record's, not the caller's
  // spelling.
  struct Case {
    std::function<int32_t()> call;
    const char* args;
  } cases[] = {
      {[&] { return agents.Shutdown(kCvDPShutdownNow, "laser", nullptr); },
       "\"Laser\" message=none type=0"},
      {[&] { return agents.StartUp("Laser", "Back at noon"); }, "\"Laser\" message=\"Back at noon\""},
      // A text that names an identifier is sent as that identifier.
      {[&] { return agents.Shutdown(kCvDPShutdownAfterAllJobs, "Laser", "Shut Down"); },
       "\"Laser\" message=oid=1.3.6.1.4.1.32473.1.1.9.2 type=2"},
      {[&] { return agents.StartUp("Laser", nullptr); }, "\"Laser\" message=none"},
  };
  for (const Case& c : cases) {
    TheCallLog().Clear();
    ASSERT_EQ(c.call(), 0) << c.args << std::hex << accessor_->errorWord;
    std::vector<CallEntry> calls = TheCallLog().Entries();
    // Other calls may be logged too, such as the lookup of the message as an identifier, so the
    // entry is found by name rather than by position.
    auto sent = std::find_if(calls.begin(), calls.end(), [](const CallEntry& e) {
      return e.name == "CvDPPsmShutdownPA" || e.name == "CvDPPsmStartupPA";
    });
    ASSERT_NE(sent, calls.end());
    EXPECT_NE(sent->args.find(c.args), std::string::npos) << sent->args;
  }
  TheFaults().FailNext("CvDPPsmShutdownPA", 8, 0x30001);
  EXPECT_EQ(agents.Shutdown(kCvDPShutdownNow, "Laser", "bye"), 8);
  EXPECT_EQ(Agent("Laser")->state, "idle");
}

TEST_F(VesmVPListTest, EveryStateChangeThatFailsLeavesTheAgentAsItWas) {
  VesmVPList agents(accessor_, manager_);
  ASSERT_EQ(agents.GetList(), 0);
  // StartUp is tried on Old, which begins shut down. Its first case fails and leaves Old that way,
  // which the last case needs in order to start it.
  struct Case {
    const char* failing;
    std::function<int32_t()> call;
    const char* agent;
  } cases[] = {
      {"CvDPPrtCreateRefBasedOnPSM", [&] { return agents.Disable("Laser"); }, "Laser"},
      {"CvDPPrtControl", [&] { return agents.Enable("Laser"); }, "Laser"},
      {"CvDPPrtControl", [&] { return agents.Resume("Laser"); }, "Laser"},
      {"CvDPPsmShutdownPA", [&] { return agents.Shutdown(kCvDPShutdownNow, "Laser", nullptr); },
       "Laser"},
      {"CvDPPsmStartupPA", [&] { return agents.StartUp("Old", "Hello"); }, "Old"},
      {"CvDPOidCreateRefBasedOnString", [&] { return agents.StartUp("Old", "Hello"); }, "Old"},
  };
  for (const Case& c : cases) {
    // A copy, since Agent points into the live world and would show the changed printer on both
    // sides of the comparison.
    const vesk::Printer before = *Agent(c.agent);
    TheFaults().FailNext(c.failing, 2, 0x30001);
    const int32_t rc = c.call();
    // Clears a fault that was never reached, so that it cannot fire in the next case.
    TheFaults().Clear();
    // A message that is no identifier is sent as text: that lookup failing is no failure.
    if (std::string(c.failing) == "CvDPOidCreateRefBasedOnString") {
      EXPECT_EQ(rc, 0);
      EXPECT_EQ(Agent(c.agent)->state, "idle");
      // This start-up succeeds and changes the agent, so the comparison with the earlier copy must
      // be skipped.
      continue;
    }
    EXPECT_EQ(rc, 2) << c.failing;
    EXPECT_TRUE(*Agent(c.agent) == before) << c.failing;
  }
}

}  // namespace
}  // namespace vesk::test
