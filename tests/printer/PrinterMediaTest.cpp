// Media lists and the mounted medium against a small world: PD holds two supported media,
// two media objects and one input with A4 mounted; PA holds none of them.
#include <gtest/gtest.h>

#include <string>

#include "PrinterFixture.h"
#include "PrinterWorlds.h"
#include "printer/PrinterAvailableMedia.h"
#include "printer/PrinterMountedMedia.h"
#include "printer/PrinterSupportedMedia.h"

namespace vesk::test {
namespace {

// gtest builds a new fixture for each test, so the constructor adds the media again before each
// body runs and before a wrapper reads them.
class MediaTest : public PrinterTest {
 protected:
  MediaTest() { AddMediaTo(scoped_.World()); }
  // Holds the code of the latest failure recorded on the accessor, so read it right after the call
  // being checked.
  uint32_t ErrorWord() const { return accessor_->errorWord; }
};

// Works for both list wrappers, which share GetMediaCount and GetMedia. The loop must stay below
// the count: GetMedia gives null past the end, and a std::string must not be built from null.
template <typename Media>
std::vector<std::string> Names(Media& m) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < m.GetMediaCount(); ++i) names.push_back(m.GetMedia(i));
  return names;
}

TEST_F(MediaTest, SupportedMediaListAddAndRemoveKeepListInStepWithAgent) {
  PrinterSupportedMedia media(accessor_, Ref("PD"));
  ASSERT_EQ(media.GetList(), 0);
  EXPECT_EQ(Names(media), (std::vector<std::string>{"Legal", "Letter"}));
  // The lookup ignores case and returns the listed spelling, not the one asked for.
  EXPECT_STREQ(media.FindMedia("LETTER"), "Letter");
  EXPECT_EQ(media.GetMedia(2), nullptr);

  ASSERT_EQ(media.AddMedia("A3"), 0);
  ASSERT_EQ(media.RemoveMedia("Letter"), 0);
  // A second wrapper lists the agent's values afresh. Matching it against the edited one shows
  // that both the agent and the first wrapper's own list were changed. A3, though added last,
  // comes first in both.
  PrinterSupportedMedia again(accessor_, Ref("PD"));
  ASSERT_EQ(again.GetList(), 0);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"A3", "Legal"}));
  EXPECT_EQ(Names(media), Names(again));
}

// Each listed value becomes a name by its type; a value no name can be made of fails the
// listing with 0x100003.
TEST_F(MediaTest, SupportedValuesBecomeTextsByTheirType) {
  struct Case {
    vesk::Value value;
    int32_t status;
    const char* name;
  };
  // The first number of each value is its type, and the type decides the result: 42 with type 72
  // is listed as its digits, while 5 with type 13 is also a plain number and fails.
  const Case cases[] = {
      {TextValue(1, "Tabloid"), 0, "Tabloid"},
      {NameOrOidTextValue(90, "Folio"), 0, "Folio"},
      {OidValue(36, "1.3.6.1.4.1.32473.1.1.9.1"), 0, "Running"},
      {OidValue(38, "1.3.6.1.4.1.32473.1.1.9.2"), 0, "Shut Down"},
      {NumberValue(72, 42), 0, "42"},
      {OidValue(36, "1.3.6.1.4.1.32473.1.1.9.77"), -1, nullptr},  // a closest text only
      {NumberValue(13, 5), -1, nullptr},
  };
  for (const Case& c : cases) {
    // Assigning the attribute replaces the value of the previous case, and a new wrapper is built
    // for each, so each listing sees exactly one value.
    Agent("PA").attributes[OwnId(3, 0, 21)] = {c.value};
    PrinterSupportedMedia media(accessor_, Ref("PA"));
    EXPECT_EQ(media.GetList(), c.status) << Str(c.name);
    if (c.name != nullptr) {
      EXPECT_EQ(Names(media), (std::vector<std::string>{c.name}));
    } else {
      EXPECT_EQ(ErrorWord(), 0x100003u);
    }
  }
}

TEST_F(MediaTest, KnownOrUnknownNamesFailWithoutCallingTheAgent) {
  PrinterSupportedMedia supported(accessor_, Ref("PD"));
  PrinterAvailableMedia available(accessor_, Ref("PD"));
  ASSERT_EQ(supported.GetList(), 0);
  ASSERT_EQ(available.GetList(), 0);
  // Both lists are loaded before the log is cleared, so the counts below cover only the four
  // refused edits.
  TheCallLog().Clear();
  // Differs from the listed "Letter" only in case, so it is refused as a duplicate with 0xB0002; a
  // name that is not listed gives 0xB0003 on removal.
  EXPECT_EQ(supported.AddMedia("letter"), -1);
  EXPECT_EQ(ErrorWord(), 0xB0002u);
  EXPECT_EQ(supported.RemoveMedia("Tabloid"), -1);
  EXPECT_EQ(ErrorWord(), 0xB0003u);
  EXPECT_EQ(available.AddMedia("A4"), -1);
  EXPECT_EQ(ErrorWord(), 0xB0002u);
  EXPECT_EQ(available.RemoveMedia("Tabloid"), -1);
  EXPECT_EQ(ErrorWord(), 0xB0003u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 0u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtCreateMODObject"), 0u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtDeleteMODObject"), 0u);
}

TEST_F(MediaTest, FailedWritesLeaveTheListsAsTheyWere) {
  PrinterSupportedMedia supported(accessor_, Ref("PD"));
  PrinterAvailableMedia available(accessor_, Ref("PD"));
  ASSERT_EQ(supported.GetList(), 0);
  ASSERT_EQ(available.GetList(), 0);
  // These faults last until Clear, so all four edits run under them, and each must hand back the
  // injected 77 unchanged.
  TheFaults().FailAlways("CvDPPrtModifyAttrs", 77, 0x30001);
  TheFaults().FailAlways("CvDPPrtCreateMODObject", 77, 0x30001);
  TheFaults().FailAlways("CvDPPrtDeleteMODObject", 77, 0x30001);
  EXPECT_EQ(supported.AddMedia("A3"), 77);
  EXPECT_EQ(supported.RemoveMedia("Legal"), 77);
  EXPECT_EQ(available.AddMedia("A3"), 77);
  EXPECT_EQ(available.RemoveMedia("Letter"), 77);
  TheFaults().Clear();
  // Names reads the wrappers' own lists without a new GetList, so a refused write must leave no
  // change there either.
  EXPECT_EQ(Names(supported), (std::vector<std::string>{"Legal", "Letter"}));
  EXPECT_EQ(Names(available), (std::vector<std::string>{"A4", "Letter"}));
}

TEST_F(MediaTest, AvailableMediaCreateAndDeleteTheirObjects) {
  PrinterAvailableMedia media(accessor_, Ref("PD"));
  ASSERT_EQ(media.GetList(), 0);
  ASSERT_EQ(media.AddMedia("Envelope"), 0);
  // Removal ignores case too: "a4" takes out the listed "A4", which leaves Envelope and Letter.
  ASSERT_EQ(media.RemoveMedia("a4"), 0);
  PrinterAvailableMedia again(accessor_, Ref("PD"));
  ASSERT_EQ(again.GetList(), 0);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"Envelope", "Letter"}));
  EXPECT_EQ(Names(media), Names(again));
}

TEST_F(MediaTest, PrinterWithoutMediaGivesEmptyListsAndNoInput) {
  PrinterSupportedMedia supported(accessor_, Ref("PA"));
  PrinterAvailableMedia available(accessor_, Ref("PA"));
  EXPECT_EQ(supported.GetList(), 0);
  EXPECT_EQ(available.GetList(), 0);
  EXPECT_EQ(supported.GetMediaCount() + available.GetMediaCount(), 0);
  PrinterMountedMedia mounted(accessor_, Ref("PA"));
  // A printer without an input still gives a valid wrapper, with inputFlag 0 and no medium name;
  // the error comes only when MountMedia is tried.
  EXPECT_EQ(mounted.valid, 1);
  EXPECT_EQ(mounted.inputFlag, 0);
  EXPECT_EQ(mounted.mediumName, nullptr);
  EXPECT_EQ(mounted.MountMedia("A4"), -1);
  EXPECT_EQ(ErrorWord(), 0x1000001u);
}

TEST_F(MediaTest, MountedMediumReadsChangesAndClears) {
  PrinterMountedMedia mounted(accessor_, Ref("PD"));
  ASSERT_EQ(mounted.valid, 1);
  EXPECT_EQ(mounted.inputFlag, 1);
  EXPECT_EQ(mounted.selector.input.words[2], 3u);
  EXPECT_STREQ(mounted.mediumName, "A4");

  ASSERT_EQ(mounted.MountMedia("Letter"), 0);
  EXPECT_STREQ(mounted.mediumName, "Letter");
  // The unnamed wrapper reads the printer again and lives until the end of this statement, so its
  // mediumName can be compared here but not kept for later.
  EXPECT_STREQ(PrinterMountedMedia(accessor_, Ref("PD")).mediumName, "Letter");

  TheFaults().FailNext("CvDPPrtChangeMedia", 77, 0x30001);
  EXPECT_EQ(mounted.MountMedia("A4"), 77);
  // After the failed change the wrapper still reports the medium mounted before it.
  EXPECT_STREQ(mounted.mediumName, "Letter");

  // Null is a valid argument: it clears the medium, both in this wrapper and for one built
  // afterwards.
  ASSERT_EQ(mounted.MountMedia(nullptr), 0);
  EXPECT_EQ(mounted.mediumName, nullptr);
  EXPECT_EQ(PrinterMountedMedia(accessor_, Ref("PD")).mediumName, nullptr);
}

}  // namespace
}  // namespace vesk::test
