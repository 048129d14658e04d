/*
 * Checks the copying of OIDs into a caller's record or into an owned heap record, the reading of
 * qualified names, and the lookup of an OID's display text. HeySetOid exists with and without an
 * accessor: both return -1 on failure, but only the first records where it happened. Throughout, a
 * failed call must leave the previous target as it was.
 */
#include "core/OidHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "TestAccessor.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

CvDPOid SampleOid() {
  CvDPOid oid{};
  oid.tag = 6;
  oid.length = 3;
  // The first content byte packs two arcs as 40 * first + second, so 0x2B (43) stands for 1.3.
  oid.arcs[0] = 0x2B;
  oid.arcs[1] = 0x06;
  oid.arcs[2] = 0x01;
  oid.arcs[3] = 0x99;  // beyond the length: must not be copied
  return oid;
}

TEST(OidHelpersTest, IntoCallersRecord) {
  TestAccessor acc;
  const CvDPOid source = SampleOid();
  CvDPOid target;
  // Filling the target with 0xEE makes untouched bytes show up in the comparison over the whole
  // record.
  std::memset(&target, 0xEE, sizeof target);
  ASSERT_EQ(HeySetOid(acc.get(), &target, &source), 0);
  CvDPOid expected{};
  expected.tag = 6;
  expected.length = 3;
  std::memcpy(expected.arcs, source.arcs, 3);
  EXPECT_EQ(std::memcmp(&target, &expected, sizeof target), 0);  // zeroed, then copied
  ASSERT_EQ(HeySetOid(&target, &target), 0);                      // onto itself
  EXPECT_EQ(std::memcmp(&target, &expected, sizeof target), 0);

  EXPECT_EQ(HeySetOid(acc.get(), &target, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2186, "heyguts");
  acc.Reset();
  // The cast picks the overload: a bare nullptr would fit both CvDPOid* and CvDPOid**.
  EXPECT_EQ(HeySetOid(acc.get(), static_cast<CvDPOid*>(nullptr), &source), -1);
  acc.ExpectRecorded(kErrArgument, 2186, "heyguts");
  CvDPOid tooLong = source;
  // The length comes from the source and governs the copy, so an excessive one has to be refused
  // before any bytes are moved.
  tooLong.length = 200;
  EXPECT_EQ(HeySetOid(&target, &tooLong), -1);
  EXPECT_EQ(HeySetOid(static_cast<CvDPOid*>(nullptr), &source), -1);
}

TEST(OidHelpersTest, IntoOwnedRecord) {
  TestAccessor acc;
  const CvDPOid source = SampleOid();
  CvDPOid* owned = nullptr;
  ASSERT_EQ(HeySetOid(acc.get(), &owned, &source), 0);
  ASSERT_NE(owned, nullptr);
  EXPECT_EQ(owned->length, 3);
  // The 0x99 behind the source's length must not reach the new record, whose unused bytes are
  // zero.
  EXPECT_EQ(owned->arcs[3], 0);
  CvDPOid* const first = owned;

  FailAllocations();
  EXPECT_EQ(HeySetOid(acc.get(), &owned, &source), -1);
  acc.ExpectRecorded(kErrMemory, 2248, "heyguts");
  EXPECT_EQ(owned, first);  // the old record stays
  acc.Reset();
  EXPECT_EQ(HeySetOid(acc.get(), static_cast<CvDPOid**>(nullptr), &source), -1);
  acc.ExpectRecorded(kErrArgument, 2243, "heyguts");
  // This failure is armed only after the null-target call, so that it is spent on the overload
  // without an accessor.
  FailAllocations();
  EXPECT_EQ(HeySetOid(&owned, &source), -1);

  EXPECT_EQ(HeySetOid(&owned, nullptr), 0);  // a null source frees and leaves null
  EXPECT_EQ(owned, nullptr);
  // Emptying an already null target succeeds too, and nothing is left to free.
  EXPECT_EQ(HeySetOid(acc.get(), &owned, nullptr), 0);
}

TEST(OidHelpersTest, QualifiedName) {
  TestAccessor acc;
  CvDPQualifiedName name{};
  ASSERT_EQ(SetCvDPText(acc.get(), &name.first, "Printer1"), 0);
  ASSERT_EQ(SetCvDPText(acc.get(), &name.second, "Tree"), 0);
  char* out = nullptr;
  for (uint32_t kind : {1u, 2u}) {
    name.kind = kind;
    ASSERT_EQ(GetCvDPQualifiedName(acc.get(), &name, &out), 0);
    EXPECT_STREQ(out, "Printer1");  // only the first text
  }
  // An unknown kind has its own error point, while a null name and a null output share another.
  name.kind = 3;
  EXPECT_EQ(GetCvDPQualifiedName(acc.get(), &name, &out), -1);
  acc.ExpectRecorded(kErrArgument, 3256, "heyguts");
  acc.Reset();
  EXPECT_EQ(GetCvDPQualifiedName(acc.get(), nullptr, &out), -1);
  acc.ExpectRecorded(kErrArgument, 3239, "heyguts");
  acc.Reset();
  EXPECT_EQ(GetCvDPQualifiedName(acc.get(), &name, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 3239, "heyguts");
  DeleteCvDPText(&name.first);
  DeleteCvDPText(&name.second);
  MyFree(out);
}

// Display texts come from the library; "Location" is the well-known attribute 2.50.18.
TEST(OidHelpersTest, StringByOid) {
  vesk::test::WorldAccessor acc(vesk::test::WorldBuilder().Build());
  const uint8_t location[] = {2, 50, 18};
  // One arc below the named 2.50.18. It has no text of its own, and the parent's "Location" must
  // not be passed off as its name.
  const uint8_t below[] = {2, 50, 18, 7};
  const CvDPOid exact = CvDPServiceOidFromArcs(location, 3);
  const CvDPOid closest = CvDPServiceOidFromArcs(below, 4);
  CvDPOid none{};  // 1.2.3, outside every known arc
  none.tag = 6;
  none.length = 2;
  // 0x2A is 42, or 40 * 1 + 2, which gives the arcs 1.2.
  none.arcs[0] = 0x2A;
  none.arcs[1] = 0x03;
  char* out = nullptr;
  ASSERT_EQ(HeySetStringByOid(acc.get(), &out, &exact, kCvDPDefaultLanguage), 0);
  EXPECT_STREQ(out, "Location");

  EXPECT_EQ(HeySetStringByOid(acc.get(), &out, &closest, kCvDPDefaultLanguage), -1);
  acc.ExpectRecorded(kErrNoExactText, 2157, "heyguts");
  EXPECT_STREQ(out, "Location");  // unchanged
  EXPECT_EQ(HeySetStringByOid(acc.get(), &out, &none, kCvDPDefaultLanguage),
            static_cast<int32_t>(kCvDPErrNoText));  // the library's status, unchanged
  FailAllocations();
  EXPECT_EQ(HeySetStringByOid(acc.get(), &out, &exact, kCvDPDefaultLanguage), -1);
  acc.ExpectRecorded(kErrMemory, 2130, "heyguts");
  // A null output is reported at the same line as the failed allocation above; only the error word
  // tells the two apart.
  EXPECT_EQ(HeySetStringByOid(acc.get(), nullptr, &exact, kCvDPDefaultLanguage), -1);
  acc.ExpectRecorded(kErrArgument, 2130, "heyguts");
  MyFree(out);
}

}  // namespace
