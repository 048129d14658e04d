/*
 * Checks how raw octets are appended to a string as readable text. The delimited form writes
 * unprintable bytes as names or hex in angle brackets, while the other form drops them. A helper
 * runs one conversion on a fresh accessor and returns the result.
 */
#include "core/OctetFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

std::string Readable(std::vector<uint8_t> bytes, bool delimited, const char* start = nullptr) {
  TestAccessor acc;
  char* out = nullptr;
  // A null start leaves out null, so the conversion also has to cope with a target that does not
  // exist yet.
  EXPECT_EQ(HeySetString(&out, start), 0);
  const CvDPOctetString octets{static_cast<uint32_t>(bytes.size()), bytes.data()};
  const int32_t status = delimited ? HeySetStringByOctet(acc.get(), &out, &octets)
                                   : HeySetStringByOctetNoDelim(acc.get(), &out, &octets);
  EXPECT_EQ(status, 0);
  // A null result becomes a visible marker, because std::string cannot be built from null and ""
  // is a valid result of its own.
  std::string text = out != nullptr ? out : "(null)";
  MyFree(out);
  return text;
}

TEST(OctetFormatTest, ReadableForms) {
  EXPECT_EQ(Readable({0x00, 0x41, 0x7F, 0xFF}, true), "<NUL>A<DEL><0xFF>");
  EXPECT_EQ(Readable({0x20, 0x1F, 0x09, 0x21, 0x7E, 0x80}, true), "<SP><US><TAB>!~<0x80>");
  EXPECT_EQ(Readable({0x00, 0x41, 0x7F, 0xFF}, false), "A");
  // The edges of the kept range: 0x20 and 0x7E stay, while their neighbours 0x1F and 0x7F are
  // dropped.
  EXPECT_EQ(Readable({0x1F, 0x20, 0x7E, 0x7F}, false), " ~");
  EXPECT_EQ(Readable({0x41}, true, "id="), "id=A");  // appends
  // No octets still turn a null target into an empty string; a null would read "(null)" here.
  EXPECT_EQ(Readable({}, true), "");
  // Longer than one 248-character piece: nothing lost at the piece boundaries.
  std::vector<uint8_t> many(300, 0xAB);
  // Each byte gives 6 characters, 1800 in all. Since 248 is no multiple of 6, 41 tokens fill 246
  // and the next one would straddle the boundary.
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "<0xAB>";
  EXPECT_EQ(Readable(many, true), expected);
}

TEST(OctetFormatTest, ErrorPoints) {
  TestAccessor acc;
  char* out = nullptr;
  uint8_t byte = 0x41;
  const CvDPOctetString octets{1, &byte};
  // A length without data is refused like a null argument.
  const CvDPOctetString missing{3, nullptr};
  EXPECT_EQ(HeySetStringByOctet(acc.get(), nullptr, &octets), -1);
  acc.ExpectRecorded(kErrArgument, 1982, "heyguts");
  acc.Reset();
  EXPECT_EQ(HeySetStringByOctet(acc.get(), &out, &missing), -1);
  acc.ExpectRecorded(kErrArgument, 1982, "heyguts");
  acc.Reset();
  EXPECT_EQ(HeySetStringByOctetNoDelim(acc.get(), &out, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2069, "heyguts");

  ASSERT_EQ(HeySetString(&out, "old"), 0);
  acc.Reset();
  FailAllocations();
  EXPECT_EQ(HeySetStringByOctet(acc.get(), &out, &octets), -1);
  acc.ExpectRecorded(kErrMemory, 1941, "propguts");  // from the append, a propguts operation
  EXPECT_STREQ(out, "old");
  MyFree(out);
}

}  // namespace
