/*
 * Checks VesmIdent, which copies a manager's identity between its directory object and plain text
 * members. Get reads the attributes and turns the state and the network addresses into text,
 * asking the manager itself when the directory says it is running. Set writes the edited members
 * back. The tests change the directory object or the manager in the world directly, then compare
 * the members, the recorded error and the number of calls.
 */
#include "services/VesmIdent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ServicesFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

constexpr const char* kRunning = "1.3.6.1.4.1.32473.1.1.9.1";
constexpr const char* kManagerObject = "CN=PSM1.OU=Sales.O=Acme";

// The number holds the address kind, which decides how the bytes are turned into text.
vesk::DirectoryValue Address(uint32_t kind, std::vector<uint8_t> bytes) {
  vesk::DirectoryValue v;
  v.syntax = 12;
  v.number = kind;
  v.bytes = std::move(bytes);
  return v;
}

vesk::World ManagerWorld() {
  WorldBuilder b;
  // The attributes that follow belong to PSM1, so they have to be given before PSM2 is added.
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.DirAttribute("Description", DirText("Sales manager"))
      .DirAttribute("Location", DirText("Server room"))
      .DirAttribute("Manager Version", DirText("4.2"))
      .DirAttribute("Host Device", DirText("CN=FS1.O=Acme", 1))
      .DirAttribute("Manager State", DirText(kRunning))
      .DirAttribute("Network Address",
                    Address(0, {0x01, 0x02, 0x03, 0x04, 0x00, 0x1B, 0x21, 0xAA, 0xBB, 0xCC,
                                0x90, 0x0C}))
      .DirAttribute("Network Address", Address(1, {0, 0, 192, 168, 1, 20}))
      .DirAttribute("Network Address", Address(7, {1, 2, 3}));  // a kind without a text form
  b.Manager("PSM2");  // no directory object
  return b.Build();
}

class VesmIdentTest : public ManagerTest {
 protected:
  VesmIdentTest() : ManagerTest(ManagerWorld(), u"PSM1") {}

  // Returns the live object in the world, so a change made through it is seen by the next Get. The
  // object must exist, as the pointer is not checked.
  vesk::DirectoryObject& Directory() { return *scoped_.World().FindDirectoryObject(kManagerObject); }
  void SetDirectoryState(const std::string& dotted) {
    // Replaces all values of the attribute with this single one.
    Directory().attributes["Manager State"] = {DirText(dotted)};
  }
};

TEST_F(VesmIdentTest, GetFillsEveryMemberFromTheDirectoryObject) {
  VesmIdent ident(accessor_, manager_);
  ASSERT_EQ(ident.Get(), 0) << std::hex << accessor_->errorWord;
  EXPECT_STREQ(ident.description, "Sales manager");
  EXPECT_STREQ(ident.location, "Server room");
  EXPECT_STREQ(ident.version, "4.2");
  EXPECT_STREQ(ident.hostDevice, "CN=FS1.O=Acme");
  // The twelve bytes of the first address are split 4, 6 and 2 and printed in hex with colons
  // between them. The second has six bytes: the leading two zeros are not shown and the remaining
  // four give 192.168.1.20. A line break separates the entries, with none after the last.
  EXPECT_STREQ(ident.state, "Running");
  // One IPX and one IP address: two lines; the third kind adds nothing.
  EXPECT_STREQ(ident.networkAddresses, "01020304:001B21AABBCC:900C\n192.168.1.20");
  EXPECT_EQ(ident.accessor, accessor_);
  EXPECT_EQ(ident.managerRef, manager_);
}

TEST_F(VesmIdentTest, AttributesWithoutValueLeaveTheirMembersButAddressesAreRebuilt) {
  VesmIdent ident(accessor_, manager_);
  ASSERT_EQ(ident.Get(), 0);
  // Tries both ways of having no value: an attribute that is missing and, for Location, one that
  // is present with an empty list.
  Directory().attributes.erase("Description");
  Directory().attributes.erase("Network Address");
  Directory().attributes["Location"] = {};
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_STREQ(ident.description, "Sales manager");
  EXPECT_STREQ(ident.location, "Server room");
  // Addresses are collected anew on each read, so with none stored the earlier text must not stay.
  EXPECT_EQ(ident.networkAddresses, nullptr);
}

// Only a state of running makes Get ask the manager. Error word 0x30001 leads to one more attempt,
// so a manager that stays silent is asked twice; 0xA000A ends the attempts after the first. In no
// case does Get itself fail: the outcome shows only in the state text.
TEST_F(VesmIdentTest, TheStateShownDependsOnWhetherARunningManagerAnswers) {
  struct Case {
    const char* name;
    const char* directoryState;
    const char* managerState;
    std::vector<std::pair<int32_t, uint32_t>> faults;  // of the connection-status calls
    size_t asked;
    const char* shown;
  } cases[] = {
      {"answers", kRunning, "running", {}, 1, "Running"},
      {"never answers", kRunning, "down", {}, 2, "Not Responding"},
      {"answers the second time", kRunning, "running", {{0x30001, 0x30001}}, 2, "Running"},
      {"fails otherwise", kRunning, "running", {{5, 0xA000A}}, 1, "Not Responding"},
      {"starting", "1.3.6.1.4.1.32473.1.1.9.0", "down", {}, 0, "Loading"},
  };
  for (const Case& c : cases) {
    SetDirectoryState(c.directoryState);
    scoped_.World().FindManager("PSM1")->state = c.managerState;
    for (auto [status, word] : c.faults) {
      TheFaults().FailNext("CvDPPsmGetConnectionStatus", status, word);
    }
    TheCallLog().Clear();
    VesmIdent ident(accessor_, manager_);
    EXPECT_EQ(ident.Get(), 0) << c.name;
    EXPECT_STREQ(ident.state, c.shown) << c.name;
    EXPECT_EQ(TheCallLog().Count("CvDPPsmGetConnectionStatus"), c.asked) << c.name;
    // Keeps an unused fault from carrying over into the next case.
    TheFaults().Clear();
  }
}

TEST_F(VesmIdentTest, AStateWithoutAnExactTextIsRefused) {
  SetDirectoryState("1.3.6.1.4.1.32473.1.1.9.99");  // only the arc's text comes close
  VesmIdent ident(accessor_, manager_);
  // Preset so that the check below can tell a state left alone from one that was cleared.
  ASSERT_EQ(HeySetString(&ident.state, "old"), 0);
  EXPECT_EQ(ident.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNoExactText);
  EXPECT_STREQ(accessor_->moduleName, "vesmguts");
  EXPECT_STREQ(ident.state, "old");
  EXPECT_STREQ(ident.description, "Sales manager");  // what came before was read
}

TEST_F(VesmIdentTest, FailingReadsPassTheLibraryStatusOn) {
  for (const char* call : {"CvDPNSrvCreateRef", "CvDPOSCreateRef", "CvDPNSrvObjGetAttributeSet"}) {
    TheFaults().FailNext(call, 9, 0x42);
    // A new object for each call, so a null description shows that the failed read filled nothing
    // in.
    VesmIdent ident(accessor_, manager_);
    EXPECT_EQ(ident.Get(), 9) << call;
    EXPECT_EQ(ident.description, nullptr) << call;
  }
  // A manager without a directory object cannot be read there.
  CvDPRef_T other = nullptr;
  std::u16string name = u"PSM2";
  CvDPFullName fqn{0, name.data(), nullptr};
  ASSERT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor_, &fqn, &other), 0);
  VesmIdent ident(accessor_, other);
  EXPECT_EQ(static_cast<uint32_t>(ident.Get()), kCvDPErrDirectoryRead);
  // The fixture releases only its own manager reference, so this one has to be given back here.
  CvDPPsmReleaseRef(accessor_, &other);
}

// Set tells three cases apart: a null member is left out, an empty text removes the attribute, and
// other text replaces the value.
TEST_F(VesmIdentTest, SetWritesTheGivenMembersAndAnEmptyTextRemovesItsAttribute) {
  VesmIdent ident(accessor_, manager_);
  ASSERT_EQ(HeySetString(&ident.description, ""), 0);
  ASSERT_EQ(HeySetString(&ident.hostDevice, "CN=FS2.O=Acme"), 0);
  // location stays null: not written
  ASSERT_EQ(ident.Set(), 0) << std::hex << accessor_->errorWord;
  const vesk::DirectoryAttributeMap& attrs = Directory().attributes;
  EXPECT_EQ(attrs.count("Description"), 0u);
  EXPECT_EQ(attrs.at("Location").at(0).text, "Server room");
  EXPECT_EQ(attrs.at("Host Device").at(0).text, "CN=FS2.O=Acme");

  ASSERT_EQ(HeySetString(&ident.location, "Basement"), 0);
  ASSERT_EQ(HeySetString(&ident.description, "Moved"), 0);
  ASSERT_EQ(ident.Set(), 0);
  // Reads through a second object, so the texts must come from the directory and not from the
  // members just set.
  VesmIdent again(accessor_, manager_);
  ASSERT_EQ(again.Get(), 0);
  EXPECT_STREQ(again.location, "Basement");
  EXPECT_STREQ(again.description, "Moved");
  EXPECT_STREQ(again.hostDevice, "CN=FS2.O=Acme");
}

TEST_F(VesmIdentTest, AFailedSetKeepsTheMembersAndTheDirectoryObject) {
  // A copy, not a reference, since it has to keep the attributes as they were before the first
  // attempt. The world is not rebuilt between calls, so a partial write in one round would also
  // show in the later ones.
  const vesk::DirectoryAttributeMap before = Directory().attributes;
  for (const char* call :
       {"CvDPNSrvCreateRef", "CvDPASCreateRef", "CvDPASAddAttrValue", "CvDPNSrvModifyAttrs"}) {
    VesmIdent ident(accessor_, manager_);
    ASSERT_EQ(HeySetString(&ident.description, "Edited"), 0);
    ASSERT_EQ(HeySetString(&ident.location, "Edited too"), 0);
    TheFaults().FailNext(call, 7, 0x42);
    EXPECT_EQ(ident.Set(), 7) << call;
    // The edits must survive the failure, so that a caller can call Set again without entering
    // them anew.
    EXPECT_STREQ(ident.description, "Edited") << call;
    EXPECT_STREQ(ident.location, "Edited too") << call;
    EXPECT_TRUE(Directory().attributes == before) << call;
    TheFaults().Clear();
  }
}

}  // namespace
}  // namespace vesk::test
