/*
 * Checks how a record holding either a name or an OID is copied, freed and converted to and from
 * local text. The fixture keeps one source of each kind, so a target can be switched between them
 * to show that its old content is replaced and that it gets its own copy. Tests that need the
 * library's display texts run in a built world, the others on the hand-built accessor. Failures
 * are told apart by the error word and line left in the accessor, so the line numbers are part of
 * the expected result.
 */
#include "core/NameOrOid.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestAccessor.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"
#include "printsvc/CvDPOid.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

// The empty name is the valid starting state: HeySetNameOrOid releases what the target holds
// before it takes new content, and refuses a target whose kind is unknown.
CvDPNameOrOid EmptyName() {
  CvDPNameOrOid record{};
  record.kind = kCvDPNameOrOidName;
  return record;
}

class NameOrOidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record's length is the OID's content length plus 2: two content bytes here give 4.
    oid_.tag = 6;
    oid_.length = 2;
    oid_.arcs[0] = 0x2B;
    oid_.arcs[1] = 0x06;
    oidSource_.kind = kCvDPNameOrOidOid;
    oidSource_.oid.length = 4;
    oidSource_.oid.oid = &oid_;
    nameSource_ = EmptyName();
    // A fatal failure here makes gtest skip the test body, so no test runs with a half-built
    // source.
    ASSERT_EQ(SetCvDPText(acc_.get(), &nameSource_.name, "Letter"), 0);
  }
  // Only the name's text is heap memory. oidSource_ points at the member oid_, so it must never go
  // to HeyFreeNameOrOid.
  void TearDown() override { DeleteCvDPText(&nameSource_.name); }

  TestAccessor acc_;
  CvDPOid oid_{};
  CvDPNameOrOid oidSource_{};
  CvDPNameOrOid nameSource_{};
};

TEST_F(NameOrOidTest, CopiesEitherKindAndReplaces) {
  CvDPNameOrOid target = EmptyName();
  ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, &oidSource_), 0);
  ASSERT_EQ(target.kind, kCvDPNameOrOidOid);
  EXPECT_EQ(target.oid.length, 4u);
  // The target must own a separate copy; sharing oid_ would make the next replacement free a
  // fixture member.
  EXPECT_NE(target.oid.oid, &oid_);
  EXPECT_EQ(target.oid.oid->arcs[1], 0x06);

  ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, &nameSource_), 0);  // frees the OID copy
  ASSERT_EQ(target.kind, kCvDPNameOrOidName);
  EXPECT_EQ(target.name.size, nameSource_.name.size);
  EXPECT_NE(target.name.text, nameSource_.name.text);
  EXPECT_EQ(std::u16string(target.name.text), u"Letter");

  // With source and target the same record, releasing the target first would destroy the text
  // still to be copied.
  ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, &target), 0);  // onto itself
  EXPECT_EQ(std::u16string(target.name.text), u"Letter");

  ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, nullptr), 0);  // a null source empties
  EXPECT_EQ(target.kind, kCvDPNameOrOidName);
  EXPECT_EQ(target.name.size, 0u);
  EXPECT_EQ(target.name.text, nullptr);
  EXPECT_EQ(HeySetNameOrOid(acc_.get(), nullptr, &nameSource_), 0);  // does nothing
  // Nothing was reset on the way, so this covers all the calls above, including the one with a
  // null target.
  acc_.ExpectNothingRecorded();
}

TEST_F(NameOrOidTest, ErrorPoints) {
  CvDPNameOrOid target = EmptyName();
  ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, &nameSource_), 0);
  // The address is kept, not just the text, to show that a failed copy leaves the old string
  // itself in place.
  char16_t* const before = target.name.text;

  FailAllocations();
  EXPECT_EQ(HeySetNameOrOid(acc_.get(), &target, &oidSource_), -1);
  acc_.ExpectRecorded(kErrMemory, 2337, "heyguts");
  EXPECT_EQ(target.name.text, before);  // unchanged
  acc_.Reset();
  // The injected failure was used up by the call above, so it is armed again for the other kind,
  // which reports the same error point.
  FailAllocations();
  EXPECT_EQ(HeySetNameOrOid(acc_.get(), &target, &nameSource_), -1);
  acc_.ExpectRecorded(kErrMemory, 2337, "heyguts");
  EXPECT_EQ(target.name.text, before);

  acc_.Reset();
  // This copy shares its text with nameSource_, which TearDown frees; it must not be freed here as
  // well.
  CvDPNameOrOid badSource = nameSource_;
  badSource.kind = 7;
  EXPECT_EQ(HeySetNameOrOid(acc_.get(), &target, &badSource), -1);
  acc_.ExpectRecorded(kErrArgument, 2358, "heyguts");
  // Unlike a failed allocation, an unknown source kind costs the target its old content, so the
  // test has nothing left to free.
  EXPECT_EQ(target.kind, kCvDPNameOrOidName);  // left as the empty name
  EXPECT_EQ(target.name.text, nullptr);

  acc_.Reset();
  CvDPNameOrOid badTarget{};
  badTarget.kind = 0;
  EXPECT_EQ(HeySetNameOrOid(acc_.get(), &badTarget, &nameSource_), -1);
  acc_.ExpectRecorded(kErrArgument, 2321, "heyguts");
  acc_.Reset();
  // Freeing refuses an unknown kind and a null record at the same error point.
  EXPECT_EQ(HeyFreeNameOrOid(acc_.get(), &badTarget), -1);
  acc_.ExpectRecorded(kErrArgument, 2455, "heyguts");
  acc_.Reset();
  EXPECT_EQ(HeyFreeNameOrOid(acc_.get(), nullptr), -1);
  acc_.ExpectRecorded(kErrArgument, 2455, "heyguts");
}

TEST_F(NameOrOidTest, FreeLeavesTheEmptyName) {
  for (const CvDPNameOrOid* source : {&oidSource_, &nameSource_}) {
    CvDPNameOrOid target = EmptyName();
    ASSERT_EQ(HeySetNameOrOid(acc_.get(), &target, source), 0);
    EXPECT_EQ(HeyFreeNameOrOid(acc_.get(), &target), 0);
    EXPECT_EQ(target.kind, kCvDPNameOrOidName);
    EXPECT_EQ(target.name.text, nullptr);
    // The first call left a valid empty name, which may be freed again.
    EXPECT_EQ(HeyFreeNameOrOid(acc_.get(), &target), 0);  // twice is harmless
  }
}

// Texts that name an identifier (dotted or by display text) become OIDs, others names.
TEST(NameOrOidWorldTest, StringToNameOrOidAndBack) {
  vesk::test::WorldAccessor acc(vesk::test::WorldBuilder().Build());
  const uint8_t arcs[] = {2, 50, 18};
  const CvDPOid location = CvDPServiceOidFromArcs(arcs, 3);
  struct Case {
    const char* text;
    uint32_t kind;
    const char* back;
  };
  // The dotted text ending in 2.50.18 and the lower-case display text must give the same OID. Both
  // come back as "Location", so the trip back yields the library's spelling and not the one typed
  // in.
  const Case cases[] = {
      {"1.3.6.1.4.1.32473.1.2.50.18", kCvDPNameOrOidOid, "Location"},
      {"location", kCvDPNameOrOidOid, "Location"},
      {"Letter \xE2\x82\xAC", kCvDPNameOrOidName, "Letter \xE2\x82\xAC"},
  };
  CvDPNameOrOid record = EmptyName();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One record serves all the cases, so the last one also replaces an OID with a name.
    ASSERT_EQ(HeyStringToNameOrOid(acc.get(), &record, c.text, kCvDPDefaultLanguage), 0);
    ASSERT_EQ(record.kind, c.kind);
    if (c.kind == kCvDPNameOrOidOid) {
      EXPECT_EQ(record.oid.length, uint32_t{location.length} + 2);
      EXPECT_EQ(std::memcmp(record.oid.oid->arcs, location.arcs, location.length), 0);
    }
    char* out = nullptr;
    ASSERT_EQ(HeyNameOrOidToString(acc.get(), &record, &out), 0);
    EXPECT_STREQ(out, c.back);
    MyFree(out);
  }
  HeyFreeNameOrOid(acc.get(), &record);
}

TEST(NameOrOidWorldTest, ErrorPoints) {
  vesk::test::WorldAccessor acc(vesk::test::WorldBuilder().Build());
  CvDPNameOrOid record = EmptyName();
  char* out = nullptr;
  // There is no reset between these calls: each failure has to overwrite the record of the one
  // before.
  EXPECT_EQ(HeyStringToNameOrOid(acc.get(), &record, nullptr, kCvDPDefaultLanguage), -1);
  acc.ExpectRecorded(kErrArgument, 2391, "heyguts");
  EXPECT_EQ(HeyStringToNameOrOid(acc.get(), nullptr, "x", kCvDPDefaultLanguage), -1);
  acc.ExpectRecorded(kErrArgument, 2391, "heyguts");
  EXPECT_EQ(HeyNameOrOidToString(acc.get(), nullptr, &out), -1);
  acc.ExpectRecorded(kErrArgument, 2492, "heyguts");
  record.kind = 9;
  EXPECT_EQ(HeyNameOrOidToString(acc.get(), &record, &out), -1);
  acc.ExpectRecorded(kErrArgument, 2492, "heyguts");

  // The copy of a parsed OID fails: the library's record is released, the target unchanged.
  record = EmptyName();
  ASSERT_EQ(HeyStringToNameOrOid(acc.get(), &record, "Letter", kCvDPDefaultLanguage), 0);
  char16_t* const before = record.name.text;
  FailAllocations(1);  // the Unicode text is allocated first, then the copy
  EXPECT_EQ(HeyStringToNameOrOid(acc.get(), &record, "location", kCvDPDefaultLanguage), -1);
  // This is the point HeySetOid reports when it cannot allocate an owned OID, so the parsing had
  // already succeeded.
  acc.ExpectRecorded(kErrMemory, 2248, "heyguts");
  EXPECT_EQ(record.name.text, before);
  HeyFreeNameOrOid(acc.get(), &record);
}

}  // namespace
