/*
 * Checks how a broker's descriptive values travel between a BrokerIdent and the directory object,
 * and how its running flag is worked out. Get fills the members from directory attributes and then
 * asks the broker for its connection status; Set writes the members back. The tests change the
 * directory or the broker directly, or make the next service call fail, and then compare members
 * and attributes. Between them they fix the difference between null, empty and filled texts.
 */
#include "services/BrokerIdent.h"

#include <cstring>

#include "BrokerTest.h"
#include "core/StringValue.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::test {
namespace {

constexpr const char* kObject = "CN=B1.OU=Sales.O=Acme";

vesk::World IdentWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Broker("B1", "Sales");
  b.DirAttribute("Description", DirText("Main broker"))
      .DirAttribute("Location", DirText("Room 4"))
      .DirAttribute("Server Name", DirText("FS1"))
      .DirAttribute("Broker Enabled", DirNumber(1));
  return b.Build();
}

class BrokerIdentTest : public BrokerTest {
 protected:
  BrokerIdentTest() : BrokerTest(IdentWorld()) {}
  // Looks the object up in the current world on each call, so edits through the reference are seen
  // by the next Get. The object must exist, because the result is dereferenced unchecked.
  vesk::DirectoryObject& Directory() { return *scoped_.World().FindDirectoryObject(kObject); }
};

TEST_F(BrokerIdentTest, GetReadsTheDirectoryObjectAndAsksARunningBroker) {
  BrokerIdent ident(accessor_, broker_);
  ASSERT_EQ(ident.Get(), 0) << std::hex << accessor_->errorWord;
  EXPECT_STREQ(ident.description, "Main broker");
  EXPECT_STREQ(ident.location, "Room 4");
  EXPECT_STREQ(ident.serverName, "FS1");
  EXPECT_EQ(ident.running, 1u);
  EXPECT_EQ(Count("CvDPBrkGetConnectionStatus"), 1u);
}

// The flag becomes 1 only when the directory says enabled and the broker answers that it runs. One
// failed status call is made good by a second try; with two failures the flag is 0, yet Get still
// returns 0.
TEST_F(BrokerIdentTest, RunningNeedsTheDirectorysYesAndTheBrokersAnswer) {
  struct Case {
    int64_t enabled;
    bool brokerRuns;
    int failedAnswers;  // connection-status calls made to fail first
    uint32_t running;
  };
  const Case cases[] = {
      {1, true, 0, 1},  {1, false, 0, 0}, {0, true, 0, 0},
      {1, true, 1, 1},  // asked again after one failure
      {1, true, 2, 0},
  };
  for (const Case& c : cases) {
    Directory().attributes["Broker Enabled"] = {DirNumber(c.enabled)};
    B().running = c.brokerRuns;
    // Drops faults left from the case before, so that each case meets just the number it asks for.
    TheFaults().Clear();
    if (c.failedAnswers > 0) {
      TheFaults().FailNext("CvDPBrkGetConnectionStatus", 0x30001, 0x30001, c.failedAnswers);
    }
    BrokerIdent ident(accessor_, broker_);
    // The odd starting value shows that Get really writes 0 in the negative cases and does not
    // merely leave the member alone.
    ident.running = 9;
    ASSERT_EQ(ident.Get(), 0);
    EXPECT_EQ(ident.running, c.running) << c.enabled << c.brokerRuns << c.failedAnswers;
  }
}

// With no "Broker Enabled" value there is nothing to confirm, so the broker is not asked and the
// flag keeps its 5.
TEST_F(BrokerIdentTest, AbsentValuesLeaveMembersAsTheyWere) {
  Directory().attributes.clear();
  BrokerIdent ident(accessor_, broker_);
  ASSERT_EQ(HeySetString(&ident.description, "kept"), 0);
  ident.running = 5;
  ASSERT_EQ(ident.Get(), 0);
  EXPECT_STREQ(ident.description, "kept");
  EXPECT_EQ(ident.location, nullptr);
  EXPECT_EQ(ident.running, 5u);
  EXPECT_EQ(Count("CvDPBrkGetConnectionStatus"), 0u);
}

TEST_F(BrokerIdentTest, AFailedReadChangesNothing) {
  TheFaults().FailNext("CvDPNSrvObjGetAttributeSet", 0x30001, 0x30001);
  BrokerIdent ident(accessor_, broker_);
  EXPECT_EQ(ident.Get(), 0x30001);
  EXPECT_EQ(ident.description, nullptr);
  EXPECT_EQ(ident.running, 0u);
}

// Set treats three kinds of member differently: an empty text removes the attribute, a filled one
// replaces it, and null leaves it as stored. Get is not called first, so location is still null
// here.
TEST_F(BrokerIdentTest, SetWritesWhatIsSetAndRemovesEmptyTexts) {
  BrokerIdent ident(accessor_, broker_);
  ASSERT_EQ(HeySetString(&ident.description, ""), 0);
  ASSERT_EQ(HeySetString(&ident.serverName, "FS2"), 0);
  ASSERT_EQ(ident.Set(), 0) << std::hex << accessor_->errorWord;
  EXPECT_EQ(Directory().attributes.count("Description"), 0u);
  EXPECT_EQ(Directory().attributes["Location"][0].text, "Room 4");  // null: not written
  EXPECT_EQ(Directory().attributes["Server Name"][0].text, "FS2");
}

TEST_F(BrokerIdentTest, AFailedWriteKeepsTheEditsAndTheDirectory) {
  // A full copy of the world lets the later comparison catch a change anywhere, not just in
  // Location.
  const vesk::World before = scoped_.World();
  BrokerIdent ident(accessor_, broker_);
  ASSERT_EQ(HeySetString(&ident.location, "Room 9"), 0);
  TheFaults().FailNext("CvDPNSrvModifyAttrs", 0x30001, 0x30001);
  EXPECT_EQ(ident.Set(), 0x30001);
  EXPECT_STREQ(ident.location, "Room 9");
  EXPECT_EQ(scoped_.World(), before);
  ASSERT_EQ(ident.Set(), 0);  // the kept edit goes out on the next try
  EXPECT_EQ(Directory().attributes["Location"][0].text, "Room 9");
}

}  // namespace
}  // namespace vesk::test
