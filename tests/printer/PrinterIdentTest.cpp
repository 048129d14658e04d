/*
 * Checks how PrinterIdent reads a printer's descriptive texts from the directory and the printer's
 * agent, and how it writes them back. The usual path is to build the object on a fixture
 * reference, call Get to fill its members, edit some with HeySetString, call Set, and then compare
 * the simulated world itself. Which side is read or written depends on refFlags, already set once
 * the object is built. The call log shows which services were used; the fixture empties it after
 * opening its references, so counts cover the test body alone.
 */
#include "printer/PrinterIdent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrinterFixture.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

using PrinterIdentTest = PrinterTest;

// PD's agent holds its own description and location ("Agent description", "Agent location"), so
// these expectations also prove that the directory's texts win over them. Version, model and note
// come from the agent in the same read.
TEST_F(PrinterIdentTest, WithADirectoryObjectTheDirectoryGivesDescriptionLocationAndAddress) {
  PrinterIdent ident(accessor_, Ref("PD"));
  EXPECT_EQ(ident.refFlags, kCvDPRefTypeDirectory);
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_EQ(Str(ident.description), "Sales laser");
  EXPECT_EQ(Str(ident.location), "Room 1");
  EXPECT_EQ(Str(ident.extensionModule), "last.pc2");  // the last text value wins
  EXPECT_EQ(Str(ident.extensionModuleRead), "last.pc2");
  EXPECT_EQ(Str(ident.fullName), "CN=PD.OU=Sales.O=Acme");
  // The stored value has six bytes; the first two, 0x23 and 0x8C, do not show up in the text.
  EXPECT_EQ(Str(ident.addressKind), "IP");
  EXPECT_EQ(Str(ident.address), "10.1.1.100");  // bytes 2 to 5
  EXPECT_EQ(Str(ident.agentVersion), "4.2");
  EXPECT_EQ(Str(ident.makeModel), "Acme Laser 4");
  EXPECT_EQ(Str(ident.note), "Toner low");
  EXPECT_EQ(Str(ident.managerName), "CN=PSM1.OU=Sales.O=Acme");
  // The name-service reference is released before Get returns.
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvCreateRef"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvReleaseRef"), 1u);
}

TEST_F(PrinterIdentTest, WithoutADirectoryObjectTheAgentGivesEverything) {
  PrinterIdent ident(accessor_, Ref("PA"));
  EXPECT_EQ(ident.refFlags, kCvDPRefTypeAgentAttrs);
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_EQ(Str(ident.description), "Front desk");
  EXPECT_EQ(Str(ident.location), "Reception");
  EXPECT_EQ(Str(ident.managerName), "PSM1");
  // PA has no attribute behind these members, and a successful Get leaves them null rather than
  // empty. The full name is null because it is never asked for, as the GetFQN count below
  // confirms.
  for (const char* unset : {ident.fullName, ident.addressKind, ident.address,
                            ident.extensionModule, ident.extensionModuleRead, ident.note}) {
    EXPECT_EQ(unset, nullptr);
  }
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvCreateRef"), 0u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetFQN"), 0u);
}

TEST_F(PrinterIdentTest, NetworkAddressForms) {
  struct Case {
    uint32_t kind;
    std::vector<uint8_t> bytes;
    const char* kindText;
    const char* address;
  };
  // Kind 0 splits its twelve bytes 4, 6 and 2 and prints them as upper-case hex: 00 00 A0 01, then
  // 00 00 00 00 00 02, then 80 60. Kind 1 prints bytes 2 to 5 in decimal, so C0 A8 00 07 would
  // read 192.168.0.7. When the bytes do not fit, the kind text stays null along with the address
  // and Get still returns 0.
  const std::vector<Case> cases = {
      {0, {0, 0, 0xA0, 0x01, 0, 0, 0, 0, 0, 0x02, 0x80, 0x60}, "IPX", "0000A001:000000000002:8060"},
      {1, {0xFF, 0xFF, 192, 168, 0, 7}, "IP", "192.168.0.7"},
      {1, {0, 0, 10, 1}, "(null)", "(null)"},  // too short for its kind
      {0, {1, 2, 3}, "(null)", "(null)"},
      {2, {1, 2, 3, 4, 5, 6}, "(null)", "(null)"},  // a kind without a text form
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Dir("CN=PD.OU=Sales.O=Acme").attributes["Network Address"] = {DirAddress(c.kind, c.bytes)};
    // A new object for each case, so a null member cannot be confused with one cleared from an
    // earlier address.
    PrinterIdent ident(accessor_, Ref("PD"));
    ASSERT_EQ(ident.Get(), 0);
    EXPECT_EQ(Str(ident.addressKind), c.kindText);
    EXPECT_EQ(Str(ident.address), c.address);
  }
  // An address missing altogether ends the same way as one that cannot be shown: both members
  // null, no error.
  Dir("CN=PD.OU=Sales.O=Acme").attributes.erase("Network Address");
  PrinterIdent ident(accessor_, Ref("PD"));
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_EQ(ident.address, nullptr);
  EXPECT_EQ(ident.addressKind, nullptr);
}

TEST_F(PrinterIdentTest, ARereadClearsWhatIsGoneAndAnAbsentModuleIsNoError) {
  PrinterIdent ident(accessor_, Ref("PD"));
  ASSERT_EQ(ident.Get(), 0);
  // The world changes behind an object that has already been read, so the second Get must fetch
  // again and also reset members whose source has gone.
  Agent("PD").attributes.erase(OwnId(3, 2, 26));
  Agent("PD").attributes.erase(EntryId(13));
  Agent("PD").attributes[EntryId(4)] = {};  // present without a value
  Dir("CN=PD.OU=Sales.O=Acme").attributes.erase("Location");
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_EQ(ident.extensionModule, nullptr);
  EXPECT_EQ(ident.extensionModuleRead, nullptr);
  EXPECT_EQ(ident.note, nullptr);
  EXPECT_EQ(ident.managerName, nullptr);
  EXPECT_EQ(ident.location, nullptr);
  EXPECT_EQ(Str(ident.description), "Sales laser");
}

// Unlike an empty attribute, which clears the member, a name whose form is 3 is passed over: Get
// succeeds and managerName keeps the text of the earlier read. After a reread the member may
// therefore be older than the agent's value.
TEST_F(PrinterIdentTest, AManagerNameOfAnotherKindLeavesTheMemberAsItWas) {
  PrinterIdent ident(accessor_, Ref("PD"));
  ASSERT_EQ(ident.Get(), 0);
  vesk::Value odd = QualifiedNameValue("CN=Other.O=Acme");
  odd.form = 3;
  Agent("PD").attributes[EntryId(4)] = {odd};
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_EQ(Str(ident.managerName), "CN=PSM1.OU=Sales.O=Acme");
}

TEST_F(PrinterIdentTest, SetWritesTheDirectoryAndTheAgent) {
  PrinterIdent ident(accessor_, Ref("PD"));
  ASSERT_EQ(ident.Get(), 0);
  HeySetString(&ident.description, "");  // removes the directory attribute
  HeySetString(&ident.location, "Room 2");
  HeySetString(&ident.extensionModule, "new.pc2");
  HeySetString(&ident.note, "Serviced");
  ASSERT_EQ(ident.Set(), 0);
  const vesk::DirectoryObject& dir = Dir("CN=PD.OU=Sales.O=Acme");
  // A count of 0 means that the attribute itself is gone, not that it holds an empty text.
  EXPECT_EQ(dir.attributes.count("Description"), 0u);
  ASSERT_EQ(dir.attributes.at("Location").size(), 1u);
  EXPECT_EQ(dir.attributes.at("Location")[0].text, "Room 2");
  const vesk::Printer& agent = Agent("PD");
  // The agent started with three module values; comparing the whole vector shows that Set replaces
  // them all with the one new text.
  EXPECT_EQ(agent.attributes.at(OwnId(3, 2, 26)), std::vector<vesk::Value>{ModuleValue("new.pc2")});
  EXPECT_EQ(agent.attributes.at(EntryId(13)), std::vector<vesk::Value>{TextValue(6, "Serviced")});
  // Without flag 4 the agent's own description and location stay.
  EXPECT_EQ(agent.attributes.at(EntryId(98))[0].text, "Agent location");
  EXPECT_EQ(agent.attributes.at(EntryId(89))[0].text, "Agent description");

  // A second object reads everything back, so the checks do not lean on members that the test
  // itself filled.
  PrinterIdent again(accessor_, Ref("PD"));
  ASSERT_EQ(again.Get(), 0);
  // The agent still has "Agent description", yet the member is null: with a directory object there
  // is no falling back to the agent's text.
  EXPECT_EQ(again.description, nullptr);
  EXPECT_EQ(Str(again.location), "Room 2");
  EXPECT_EQ(Str(again.extensionModuleRead), "new.pc2");
}

TEST_F(PrinterIdentTest, WritableAgentTakesTheTextsWhateverTheirLength) {
  PrinterIdent ident(accessor_, Ref("PA"));
  ASSERT_EQ(ident.Get(), 0);
  HeySetString(&ident.description, "");
  HeySetString(&ident.location, "Lobby");
  ASSERT_EQ(ident.Set(), 0);
  // On the agent an empty description is stored as one empty text value, whereas in the directory
  // it removes the attribute.
  EXPECT_EQ(Agent("PA").attributes.at(EntryId(89)), std::vector<vesk::Value>{TextValue(3, "")});
  EXPECT_EQ(Agent("PA").attributes.at(EntryId(98)), std::vector<vesk::Value>{TextValue(1, "Lobby")});
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);

  // Both a directory object and a writable agent: both get the texts.
  PrinterIdent both(accessor_, Ref("PB"));
  ASSERT_EQ(both.Get(), 0);
  HeySetString(&both.location, "Lab");
  ASSERT_EQ(both.Set(), 0);
  EXPECT_EQ(Dir("CN=PB.O=Acme").attributes.at("Location")[0].text, "Lab");
  EXPECT_EQ(Agent("PB").attributes.at(EntryId(98))[0].text, "Lab");
  // The test never edits the description. Get took "Plotter" from the directory, and Set copied it
  // to the agent, which had none before.
  EXPECT_EQ(Agent("PB").attributes.at(EntryId(89))[0].text, "Plotter");
}

TEST_F(PrinterIdentTest, NothingToWriteSendsNothing) {
  PrinterIdent ident(accessor_, Ref("PD"));  // never read: every member null
  // A copy by value, so the comparison at the end covers the whole world and not just the two
  // write calls. A null member means leave alone, while an empty text is a change to write.
  const vesk::World before = scoped_.World();
  ASSERT_EQ(ident.Set(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvModifyAttrs"), 0u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 0u);
  EXPECT_EQ(scoped_.World(), before);
}

// Each call Get or Set makes, failing once: its status comes back and, for Set, the world
// keeps what it had before the failing write.
TEST_F(PrinterIdentTest, EveryFailingCallEndsGetOrSet) {
  const std::vector<const char*> getCalls = {
      "CvDPPrtGetFQN",          "CvDPNSrvCreateRef",   "CvDPOSCreateRef",
      "CvDPOSAddOid",           "CvDPNSrvObjGetAttributeSet", "CvDPASSetAVPByAttributeId",
      "CvDPPrtGetAttributeSet", "CvDPASListAttrValues"};
  for (const char* call : getCalls) {
    SCOPED_TRACE(call);
    // The name lookup in the list fails on its first use here, where it opens the name-service
    // reference; a failure of its second use is tolerated, as ToleratedFailures shows.
    PrinterIdent ident(accessor_, Ref("PD"));
    TheFaults().FailNext(call, 77, 0x30001);
    EXPECT_EQ(ident.Get(), 77);
    EXPECT_EQ(accessor_->errorWord, 0x30001u);
    TheFaults().Clear();
  }
  // The call and how many calls of that name succeed first.
  const std::vector<std::pair<const char*, int>> setCalls = {
      {"CvDPASCreateRef", 0},    {"CvDPPrtGetFQN", 0},      {"CvDPNSrvCreateRef", 0},
      {"CvDPASAddAttribute", 0}, {"CvDPASAddAttrValue", 0}, {"CvDPNSrvModifyAttrs", 0},
      {"CvDPASCreateRef", 1},    {"CvDPASAddAttribute", 2}, {"CvDPASAddAttrValue", 2},
      {"CvDPPrtModifyAttrs", 0}};
  // The skip count chooses the phase. An attribute list is created once per write, so skip 1 hits
  // the agent's list; attributes and values are added twice for the directory, so skip 2 hits the
  // agent's first one. CvDPPrtModifyAttrs belongs to the agent phase even with skip 0.
  for (auto [call, skip] : setCalls) {
    // PB's directory write adds two attributes (description and location) with a value each.
    const bool agentPhase = skip >= (std::string(call) == "CvDPASCreateRef" ? 1 : 2) ||
                            std::string(call) == "CvDPPrtModifyAttrs";
    SCOPED_TRACE(std::string(call) + " after " + std::to_string(skip));
    PrinterIdent ident(accessor_, Ref("PB"));
    ASSERT_EQ(ident.Get(), 0);
    HeySetString(&ident.location, "Changed");
    HeySetString(&ident.note, "Changed");
    const vesk::World before = scoped_.World();
    // Armed only after Get has succeeded, because Get also makes some of these calls and would use
    // up the fault or the skips.
    TheFaults().FailLater(call, skip, 77, 0x30001);
    EXPECT_EQ(ident.Set(), 77);
    // A failure before the directory's write leaves everything; one after it leaves the
    // directory changed and the agent as it was.
    if (agentPhase) {
      EXPECT_EQ(Dir("CN=PB.O=Acme").attributes.at("Location")[0].text, "Changed");
    } else {
      EXPECT_EQ(scoped_.World(), before);
    }
    // Holds in both phases: the agent's attributes change only if its own write goes through.
    EXPECT_EQ(Agent("PB").attributes, before.FindPrinter("PB")->attributes);
    TheFaults().Clear();
    // The cases share one world, so a directory change left by an agent-phase failure must be
    // undone before the next case takes its snapshot.
    scoped_.World() = before;
  }
}

TEST_F(PrinterIdentTest, ToleratedFailures) {
  // The full name is only shown: its failure leaves it null and the read succeeds. The
  // first GetFQN call opens the name-service reference; the second fetches the name.
  PrinterIdent ident(accessor_, Ref("PD"));
  TheFaults().FailLater("CvDPPrtGetFQN", 1, 77, 0x30001);
  EXPECT_EQ(ident.Get(), 0);
  EXPECT_EQ(ident.fullName, nullptr);
  EXPECT_EQ(Str(ident.description), "Sales laser");
  // A listing that reports the module attribute absent is no failure either.
  PrinterIdent other(accessor_, Ref("PD"));
  // The same call failing with 77 ends Get in the test above, so what is reported decides, not
  // which call failed. The note below shows that the rest of the read still arrives.
  TheFaults().FailNext("CvDPASListAttrValues", 0x100001, 0x100001);
  EXPECT_EQ(other.Get(), 0);
  EXPECT_EQ(other.extensionModule, nullptr);
  EXPECT_EQ(other.extensionModuleRead, nullptr);
  EXPECT_EQ(Str(other.note), "Toner low");
}

// Both calls return -1 for either missing argument. Only the missing printer can be checked for a
// recorded error, since without an accessor there is no place to record one.
TEST_F(PrinterIdentTest, NullAccessorOrReferenceIsRefused) {
  PrinterIdent noAccessor(nullptr, Ref("PD"));
  EXPECT_EQ(noAccessor.refFlags, 0);
  EXPECT_EQ(noAccessor.Get(), -1);
  EXPECT_EQ(noAccessor.Set(), -1);
  PrinterIdent noPrinter(accessor_, nullptr);
  EXPECT_EQ(noPrinter.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, 0x1000001u);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
  EXPECT_EQ(noPrinter.Set(), -1);
}

}  // namespace
}  // namespace vesk::test
