/*
 * Drives a print manager's agent calls against a small test world and checks both sides of the
 * result: the status word the call returns and the records it leaves in the world. The fixture
 * holds one reference to PSM1 for the length of a test; List reads the agents back through the
 * library's callback, while Status reads the world's printer record directly, so the two views can
 * be compared. Control reaches a printer through the manager and operates it. Later tests take a
 * copy of the world first and compare it afterwards, to show that a failed save or a forced
 * failure changes nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// The world keys a printer's attributes by the full dotted id, and the last number is the entry:
// 101 comes back as the comment of a listed agent and 102 as its contact.
constexpr const char* kComment = "1.3.6.1.4.1.32473.1.2.50.101";
constexpr const char* kContact = "1.3.6.1.4.1.32473.1.2.50.102";
// The dotted form of CvDPOwnOid(3, 2, 67), which the default-object test uses to write the value
// that it then looks up under this key.
constexpr const char* kApoList = "1.3.6.1.4.1.32473.1.2.3.2.67";

// A printer belongs to the manager named before it, so PSM1 hosts Laser, Old and Plotter, and PSM2
// hosts Other. Old and Plotter get a bare state word and no status entries, which is why Status
// later prints "shut down - - -" for Old. Laser gets no state word here and is listed with the
// idle status.
vesk::World TwoManagers() {
  return WorldBuilder()
      .Tree("T")
      .Org("Acme")
      .Unit("Sales")
      .Broker("BRK")
      .Manager("PSM1", "Sales")
      .Printer("Laser")
      .Attribute(kComment, TextValue(1, "Second floor"))
      .Attribute(kContact, TextValue(1, "Helpdesk"))
      .Printer("Old")
      .State("shut down")
      .Printer("Plotter")
      .State("paused")
      .Manager("PSM2")
      .Printer("Other")
      .Build();
}

// Holds copies of the texts as strings, so that a test can read them after the listing call has
// ended. The status is kept twice: dotted for comparing, and as an id for asking the library for
// its text.
struct ListedAgent {
  std::u16string name, contact, comment;
  std::string status;  // dotted
  CvDPOid statusOid;
  uint32_t shutDown;
};

// Callback for CvDPPsmListPAs; context must be the vector that List passes in. A call whose index
// equals the count carries no agent and must be left before item is cast. With three agents,
// indexes 0, 1 and 2 each add a row and index 3 adds none.
int32_t Collect(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count) return 0;
  auto* info = static_cast<const CvDPPsmPAInfo*>(item);
  auto text = [](const CvDPText& t) {
    // Emptiness is judged by the size, so the text pointer of an empty entry is never read.
    return t.size == 0 ? std::u16string() : std::u16string(t.text);
  };
  // Zero-filled, so the row gets an empty string rather than stray bytes if the formatting writes
  // nothing.
  char dotted[128] = {};
  CvDPOidFormatDotted(info->status, dotted, sizeof dotted);
  static_cast<std::vector<ListedAgent>*>(context)->push_back(
      {text(info->name), text(info->contact), text(info->comment), dotted, *info->status,
       info->shutDown});
  return 0;
}

class PsmTest : public PrintsvcTest {
 protected:
  // The reference is made in the constructor body because the base class must first have set up
  // the world and accessor_.
  PsmTest() : PrintsvcTest(TwoManagers()) { manager_ = Manager(u"PSM1"); }
  // A derived destructor runs before its base's, so accessor_ is still usable for this release.
  ~PsmTest() override { CvDPPsmReleaseRef(accessor_, &manager_); }

  // Takes the name by value because the record needs a pointer to writable characters; the copy
  // lives until the call has returned. The caller owns the reference and must release it.
  CvDPRef_T Manager(std::u16string name) {
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor_, &fqn, &ref), 0);
    return ref;
  }

  // Uses EXPECT_EQ since the ASSERT macros return without a value and do not compile in a function
  // that returns one. After a failed call the caller gets whatever rows were collected.
  std::vector<ListedAgent> List() {
    std::vector<ListedAgent> out;
    EXPECT_EQ(CvDPPsmListPAs(accessor_, manager_, Collect, &out), 0);
    return out;
  }

  // Statuses are signed and the error constants are compared as unsigned words; the cast keeps
  // both sides of EXPECT_EQ the same kind of number.
  uint32_t Word(CvDPStatus s) { return static_cast<uint32_t>(s); }

  // Finds the agent through manager_, so an agent of another manager fails at the lookup. That
  // status is returned as it is, and there is no reference to release then.
  CvDPStatus Control(const char16_t* agent, uint32_t entry) {
    Text16 name(agent);
    CvDPRef_T printer = nullptr;
    CvDPStatus s = CvDPPrtCreateRefBasedOnPSM(accessor_, manager_, &name.record, &printer);
    if (s != 0) return s;
    s = CvDPPrtControl(accessor_, printer, Entry(entry));
    // The release has its own status, which is dropped so that the caller sees the result of the
    // control call.
    CvDPPrtReleaseRef(accessor_, &printer);
    return s;
  }

  // The state word and the status entries of an agent, as one text: "paused 2 0 r=..."
  std::string Status(const char* agent) {
    // The agent must exist in the world, because the record is used without a check. The name is
    // the world's 8-bit form, not the 16-bit one the calls take.
    const vesk::Printer* p = scoped_.World().FindPrinter(agent);
    // A missing attribute and one without values both give null, and both are printed as "-".
    auto first = [&](const char* entry) -> const vesk::Value* {
      auto it = p->attributes.find(std::string("1.3.6.1.4.1.32473.1.2.50.") + entry);
      return it == p->attributes.end() || it->second.empty() ? nullptr : &it->second.front();
    };
    std::string out = p->state;
    const vesk::Value* state = first("109");
    // Keeps only the last number of the id, so an id ending in ".9.6" prints as 6. The fields are
    // the state word, entry 109, entry 108 and entry 120, in that order.
    out += " " + (state ? state->oid.substr(state->oid.rfind('.') + 1) : std::string("-"));
    out += " " + (first("108") ? std::to_string(first("108")->number) : std::string("-"));
    out += " " + (first("120") ? std::to_string(first("120")->number) : std::string("-"));
    // Reasons follow in stored order as r<last number of the id>/<number>. "shut down 2 3 0 r2/3"
    // thus means that 109 ends in 2, 108 is 3, 120 is 0, and there is one reason whose id ends in
    // 2 with the number 3. Expected strings depend on this order.
    auto reasons = p->attributes.find("1.3.6.1.4.1.32473.1.2.50.100");
    if (reasons != p->attributes.end()) {
      for (const vesk::Value& r : reasons->second) {
        out += " r" + r.oid.substr(r.oid.rfind('.') + 1) + "/" + std::to_string(r.number);
      }
    }
    return out;
  }

  CvDPRef_T manager_ = nullptr;
};

TEST_F(PsmTest, ListingGivesTheManagersOwnAgentsWithTextsStateAndFlag) {
  std::vector<ListedAgent> agents = List();
  // An assertion, since the rows are indexed below. PSM2's agent Other would make it four.
  ASSERT_EQ(agents.size(), 3u);
  EXPECT_EQ(agents[0].name, u"Laser");
  EXPECT_EQ(agents[0].contact, u"Helpdesk");  // the first text is entry 102
  EXPECT_EQ(agents[0].comment, u"Second floor");
  // The last number is the one Status prints for entry 109: 4 when idle, 2 when shut down, 6 when
  // paused. Old and Plotter have no stored status entries, so theirs must come from the state
  // word.
  EXPECT_EQ(agents[0].status, "1.3.6.1.4.1.32473.1.1.9.4");
  EXPECT_EQ(agents[0].shutDown, 0u);
  EXPECT_EQ(agents[1].name, u"Old");
  EXPECT_EQ(agents[1].status, "1.3.6.1.4.1.32473.1.1.9.2");
  EXPECT_EQ(agents[1].shutDown, 1u);
  EXPECT_EQ(agents[2].status, "1.3.6.1.4.1.32473.1.1.9.6");
  // The states' texts are the library's own, exact.
  for (const ListedAgent& a : agents) {
    char16_t text[64];
    // Starts at 9 so that the 0 expected below can only have been written by the call.
    uint32_t closest = 9;
    EXPECT_EQ(CvDPOidInterpretRefWithClosest(accessor_, &a.statusOid, -1, text, 64, &closest), 0);
    EXPECT_EQ(closest, 0u) << a.status;
  }
}

TEST_F(PsmTest, AddedAgentsStartShutDownOnTheirManagerAndNamesStayUnique) {
  Text16 fresh(u"Colour");
  ASSERT_EQ(CvDPPsmAddPA(accessor_, manager_, &fresh.record), 0);
  const vesk::Printer* added = scoped_.World().FindPrinter("Colour");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->manager, "PSM1");
  EXPECT_EQ(added->broker, "BRK");
  // An added agent gets a full set of status entries, the same ones that a shutdown leaves on a
  // running agent.
  EXPECT_EQ(Status("Colour"), "shut down 2 3 0 r2/3");
  EXPECT_EQ(List().back().name, u"Colour");

  // "LASER" is refused although the world says "Laser", so names are compared without regard to
  // case, and across managers too.
  struct Case {
    const char16_t* name;
    uint32_t word;
  } refused[] = {{u"", kCvDPErrBadArgument},
                 {u"LASER", kCvDPErrAgentExists},
                 {u"other", kCvDPErrAgentExists}};  // another manager's agent
  for (const Case& c : refused) {
    Text16 name(c.name);
    EXPECT_EQ(Word(CvDPPsmAddPA(accessor_, manager_, &name.record)), c.word)
        << std::string(name.chars.begin(), name.chars.end());
  }
  EXPECT_EQ(Word(CvDPPsmAddPA(accessor_, manager_, nullptr)), kCvDPErrBadArgument);
  // Three agents from the world plus Colour; the refused names have added nothing.
  EXPECT_EQ(List().size(), 4u);
}

TEST_F(PsmTest, RemovingTakesOnlyAShutDownAgentWithItsDefaultObjects) {
  vesk::Manager* psm = scoped_.World().FindManager("PSM1");
  // Both objects have the same id and differ only in the agent they select, so a removal that went
  // by the id alone would take Laser's object too. psm is read again after the removal, which
  // relies on the manager's record staying in place.
  psm->defaultObjects.push_back({"1.3.6.1.4.1.32473.1.2.50.67", "Old", {}});
  psm->defaultObjects.push_back({"1.3.6.1.4.1.32473.1.2.50.67", "Laser", {}});
  Text16 running(u"Laser"), old(u"old"), foreign(u"Other");
  // Laser belongs to this manager but is not shut down, and Other belongs to PSM2; the two
  // refusals have different words.
  EXPECT_EQ(Word(CvDPPsmRemovePA(accessor_, manager_, &running.record)), kCvDPErrAgentRunning);
  EXPECT_EQ(Word(CvDPPsmRemovePA(accessor_, manager_, &foreign.record)), kCvDPErrNoSuchAgent);
  ASSERT_EQ(CvDPPsmRemovePA(accessor_, manager_, &old.record), 0);
  EXPECT_EQ(scoped_.World().FindPrinter("Old"), nullptr);
  // The agent has to leave the manager's own list as well as the world's printers.
  EXPECT_EQ(psm->agents, (std::vector<std::string>{"Laser", "Plotter"}));
  ASSERT_EQ(psm->defaultObjects.size(), 1u);
  EXPECT_EQ(psm->defaultObjects[0].selector, "Laser");
  EXPECT_EQ(Word(CvDPPsmRemovePA(accessor_, manager_, &old.record)), kCvDPErrNoSuchAgent);
}

TEST_F(PsmTest, StartAndShutDownMoveTheAgentAndItsStatus) {
  Text16 laser(u"Laser"), old(u"Old");
  CvDPNameOrOid message{};
  message.kind = kCvDPNameOrOidName;
  Text16 words(u"Back at noon");
  message.name = words.record;
  EXPECT_EQ(Word(CvDPPsmStartupPA(accessor_, manager_, &laser.record, nullptr)),
            kCvDPErrAgentRunning);
  EXPECT_EQ(Word(CvDPPsmShutdownPA(accessor_, manager_, &old.record, nullptr,
                                   kCvDPShutdownNow)),
            kCvDPErrAgentNotRunning);
  // Laser is running at this point, so the type 3 is the one thing left to refuse.
  EXPECT_EQ(Word(CvDPPsmShutdownPA(accessor_, manager_, &laser.record, nullptr,
                                   static_cast<CvDPShutdownType>(3))),
            kCvDPErrBadArgument);

  // Drops what earlier calls may have logged, so that the shutdown and the startup below are
  // entries 0 and 1.
  TheCallLog().Clear();
  ASSERT_EQ(CvDPPsmShutdownPA(accessor_, manager_, &laser.record, &message,
                              kCvDPShutdownAfterAllJobs),
            0);
  EXPECT_EQ(Status("Laser"), "shut down 2 3 0 r2/3");
  ASSERT_EQ(CvDPPsmStartupPA(accessor_, manager_, &old.record, nullptr), 0);
  // Starting writes the entries that Old lacked and leaves no reasons behind.
  EXPECT_EQ(Status("Old"), "idle 4 1 1");
  std::vector<CallEntry> calls = TheCallLog().Entries();
  ASSERT_EQ(calls.size(), 2u);
  // The log shows the shutdown type as a number; 2 is the one for after all jobs.
  EXPECT_NE(calls[0].args.find("\"Laser\" message=\"Back at noon\" type=2"), std::string::npos)
      << calls[0].args;
  EXPECT_NE(calls[1].args.find("message=none"), std::string::npos) << calls[1].args;
}

TEST_F(PsmTest, PauseAndDisableAreKeptApartAndShowInTheStatus) {
  // The steps build on each other, so their order matters. Laser is paused (r6/2), then disabled
  // as well (r7/2) while the state still says paused. Resume takes away only r6, which lets
  // "disabled" show, and enable takes away r7, which leaves it idle.
  struct Step {
    const char16_t* agent;
    uint32_t control;
    uint32_t word;
    const char* status;
  } steps[] = {
      {u"Laser", kCvDPAttrControlPause, 0, "paused 6 2 0 r6/2"},
      {u"Laser", kCvDPAttrControlDisable, 0, "paused 6 2 0 r6/2 r7/2"},
      {u"Laser", kCvDPAttrControlResume, 0, "disabled 7 2 0 r7/2"},
      {u"Laser", kCvDPAttrControlEnable, 0, "idle 4 1 1"},
      // A world that says "paused" without a reason is taken at its word.
      {u"Plotter", kCvDPAttrControlDisable, 0, "paused 6 2 0 r6/2 r7/2"},
      {u"Plotter", kCvDPAttrControlResume, 0, "disabled 7 2 0 r7/2"},
      {u"Old", kCvDPAttrControlPause, kCvDPErrAgentNotRunning, "shut down - - -"},
      {u"Laser", kCvDPAttrManagerDefaults, kCvDPErrBadArgument, "idle 4 1 1"},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Word(Control(s.agent, s.control)), s.word);
    // Copies each 16-bit unit into a char, which is right only for plain ASCII names like these.
    std::string agent(s.agent, s.agent + std::char_traits<char16_t>::length(s.agent));
    EXPECT_EQ(Status(agent.c_str()), s.status) << agent << " control " << s.control;
  }
  // The printer's status set reads the same entries.
  Text16 laser(u"Laser");
  // The last steps left Laser idle with no reasons, so this pause starts from a known state.
  ASSERT_EQ(Control(u"Laser", kCvDPAttrControlPause), 0);
  CvDPRef_T printer = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnPSM(accessor_, manager_, &laser.record, &printer), 0);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPPrtGetStatus(accessor_, printer, &set), 0);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, Entry(kCvDPAttrPrinterStateFlag), &avp), 0);
  // The same 0 that the paused rows above show as their third number.
  EXPECT_EQ(avp.value->number, 0u);
  CvDPASReleaseRef(accessor_, &set);
  CvDPPrtReleaseRef(accessor_, &printer);
}

TEST_F(PsmTest, PrinterReferencesThroughTheManagerReachOnlyItsAgents) {
  Text16 laser(u"laser"), foreign(u"Other");
  CvDPRef_T printer = nullptr;
  ASSERT_EQ(CvDPPrtCreateRefBasedOnPSM(accessor_, manager_, &laser.record, &printer), 0);
  alignas(CvDPFullName) unsigned char buffer[kCvDPFullNameBufferSize];
  auto* fqn = reinterpret_cast<CvDPFullName*>(buffer);
  ASSERT_EQ(CvDPPrtGetFQN(accessor_, printer, fqn, sizeof buffer), 0);
  // The lookup was by "laser"; the name that comes back is spelled as the world has it.
  EXPECT_EQ(std::u16string(fqn->name), u"Laser");
  CvDPPrtReleaseRef(accessor_, &printer);
  // The release has set printer to null, so the check below shows that the refused call did not
  // fill it in.
  EXPECT_EQ(Word(CvDPPrtCreateRefBasedOnPSM(accessor_, manager_, &foreign.record, &printer)),
            kCvDPErrNoSuchAgent);
  EXPECT_EQ(printer, nullptr);
}

TEST_F(PsmTest, DefaultObjectsExistPerHostedAgentAndAreWrittenBack) {
  const CvDPOid apo = CvDPOwnOid(3, 2, 67);
  Text16 laser(u"Laser"), foreign(u"Other");
  CvDPMODSelector selector{};
  selector.kind = kCvDPMODSelectAgent;
  selector.agent = laser.record;
  CvDPASRef_T set = nullptr;
  // Nothing stored yet: an empty object.
  ASSERT_EQ(CvDPPsmGetMODObjectAttrSet(accessor_, manager_, Entry(kCvDPAttrManagerDefaults),
                                       &selector, nullptr, &set),
            0);
  // Starts at 9, so an untouched count cannot pass for an empty set.
  uint32_t count = 9;
  CvDPASGetCount(accessor_, set, &count);
  EXPECT_EQ(count, 0u);
  CvDPASReleaseRef(accessor_, &set);

  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &set), 0);
  // The attribute is put into the set before its value, which is then added under the same id.
  ASSERT_EQ(CvDPASAddAttribute(accessor_, set, &apo, kCvDPASOpDefault), 0);
  CvDPAttributeValue value{};
  value.type = kCvDPTypeQualifiedName;
  value.qualifiedName.kind = 1;
  Text16 queue(u"Q1.Sales.Acme");
  value.qualifiedName.first = queue.record;
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, set, &apo, &value), 0);
  ASSERT_EQ(CvDPPsmModifyMODObjectAttrs(accessor_, manager_, Entry(kCvDPAttrManagerDefaults),
                                        &selector, set, 1),
            0);
  // Released before the world is read, so the stored object must hold its own copy of the text.
  CvDPASReleaseRef(accessor_, &set);
  const vesk::Manager* psm = scoped_.World().FindManager("PSM1");
  ASSERT_EQ(psm->defaultObjects.size(), 1u);
  EXPECT_EQ(psm->defaultObjects[0].selector, "Laser");
  EXPECT_EQ(psm->defaultObjects[0].attributes.at(kApoList).at(0).text, "Q1.Sales.Acme");

  // The second read names the one attribute it wants, where the first passed null.
  CvDPOSRef_T oids = nullptr;
  CvDPOSCreateRef(accessor_, 1, &oids);
  CvDPOSAddOid(accessor_, oids, &apo);
  ASSERT_EQ(CvDPPsmGetMODObjectAttrSet(accessor_, manager_, Entry(kCvDPAttrManagerDefaults),
                                       &selector, oids, &set),
            0);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, &apo, &avp), 0);
  EXPECT_EQ(std::u16string(avp.value->qualifiedName.first.text), u"Q1.Sales.Acme");
  CvDPASReleaseRef(accessor_, &set);

  // Another manager's agent, or another kind of selector, has no object here.
  selector.agent = foreign.record;
  EXPECT_EQ(Word(CvDPPsmGetMODObjectAttrSet(accessor_, manager_,
                                            Entry(kCvDPAttrManagerDefaults), &selector, oids,
                                            &set)),
            kCvDPErrNoDefaultObject);
  selector.agent = laser.record;
  // The agent is Laser again, so the refusal can come only from the selector's kind.
  selector.kind = 7;
  EXPECT_EQ(Word(CvDPPsmGetMODObjectAttrSet(accessor_, manager_,
                                            Entry(kCvDPAttrManagerDefaults), &selector, oids,
                                            &set)),
            kCvDPErrNoDefaultObject);
  EXPECT_EQ(set, nullptr);
  CvDPOSReleaseRef(accessor_, &oids);
}

TEST_F(PsmTest, AChangeTheWorldFileCannotKeepIsTakenBack) {
  // The state file's folder is a plain file: every save fails.
  std::ofstream(scoped_.Sandbox() / "blocker") << "x";
  SetStatePath(scoped_.Sandbox() / "blocker" / "world.json");
  // A full copy, so the comparison at the end covers the whole world and not just the agents
  // touched.
  const vesk::World before = scoped_.World();
  // Each change below would be allowed in this world: New is unused, Old is shut down and Laser is
  // running. The failure therefore comes from the save, after which the change has to be undone.
  Text16 laser(u"Laser"), old(u"Old"), fresh(u"New");
  EXPECT_EQ(Word(CvDPPsmAddPA(accessor_, manager_, &fresh.record)), kCvDPErrNoConnection);
  EXPECT_EQ(Word(CvDPPsmRemovePA(accessor_, manager_, &old.record)), kCvDPErrNoConnection);
  EXPECT_EQ(Word(CvDPPsmStartupPA(accessor_, manager_, &old.record, nullptr)),
            kCvDPErrNoConnection);
  EXPECT_EQ(Word(CvDPPsmShutdownPA(accessor_, manager_, &laser.record, nullptr,
                                   kCvDPShutdownNow)),
            kCvDPErrNoConnection);
  EXPECT_EQ(Word(Control(u"Laser", kCvDPAttrControlPause)), kCvDPErrNoConnection);
  EXPECT_TRUE(scoped_.World() == before);
}

TEST_F(PsmTest, EveryAgentCallIsLoggedAndCanBeMadeToFail) {
  Text16 laser(u"Laser");
  CvDPMODSelector selector{};
  selector.kind = kCvDPMODSelectAgent;
  selector.agent = laser.record;
  CvDPRef_T printer = nullptr;
  CvDPASRef_T set = nullptr;
  // Many of these calls could not succeed anyway: Laser already exists, is already running, and
  // printer and set are still null. Getting -5 from each shows that the forced failure comes
  // before those checks.
  struct Call {
    const char* name;
    std::function<CvDPStatus()> run;
  } calls[] = {
      {"CvDPPsmListPAs",
       [&] {
         std::vector<ListedAgent> out;
         return CvDPPsmListPAs(accessor_, manager_, Collect, &out);
       }},
      {"CvDPPsmAddPA", [&] { return CvDPPsmAddPA(accessor_, manager_, &laser.record); }},
      {"CvDPPsmRemovePA", [&] { return CvDPPsmRemovePA(accessor_, manager_, &laser.record); }},
      {"CvDPPsmStartupPA",
       [&] { return CvDPPsmStartupPA(accessor_, manager_, &laser.record, nullptr); }},
      {"CvDPPsmShutdownPA",
       [&] {
         return CvDPPsmShutdownPA(accessor_, manager_, &laser.record, nullptr, kCvDPShutdownNow);
       }},
      {"CvDPPrtCreateRefBasedOnPSM",
       [&] { return CvDPPrtCreateRefBasedOnPSM(accessor_, manager_, &laser.record, &printer); }},
      {"CvDPPrtControl", [&] { return CvDPPrtControl(accessor_, printer, Entry(80)); }},
      {"CvDPPsmGetMODObjectAttrSet",
       [&] {
         return CvDPPsmGetMODObjectAttrSet(accessor_, manager_, Entry(67), &selector, nullptr,
                                           &set);
       }},
      {"CvDPPsmModifyMODObjectAttrs",
       [&] {
         return CvDPPsmModifyMODObjectAttrs(accessor_, manager_, Entry(67), &selector, set, 1);
       }},
  };
  const vesk::World before = scoped_.World();
  for (const Call& c : calls) {
    // Cleared for each call, so a count of 1 belongs to this call alone and shows that a forced
    // failure is logged too.
    TheCallLog().Clear();
    // Must be set before the call runs. The name has to match the called function exactly, because
    // it selects both the failure and the log entries.
    TheFaults().FailNext(c.name, -5, 0x77);
    EXPECT_EQ(c.run(), -5) << c.name;
    EXPECT_EQ(accessor_->errorWord, 0x77u) << c.name;
    EXPECT_EQ(TheCallLog().Count(c.name), 1u) << c.name;
  }
  EXPECT_TRUE(scoped_.World() == before);
  EXPECT_EQ(printer, nullptr);
  EXPECT_EQ(set, nullptr);
}

}  // namespace
}  // namespace vesk::test
