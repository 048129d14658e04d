/*
 * Checks the set, get and delete operations on a CvDPText, a record of UTF-16 characters with a
 * size in bytes that counts the terminator. Set converts from UTF-8 and replaces the old
 * characters, get converts back into a string the caller frees, and delete empties the record. Bad
 * arguments and failed conversions return -1, with the error recorded in the accessor; without an
 * accessor, get and set return -3.
 */
#include "core/CvDPTextValue.h"

#include <gtest/gtest.h>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

TEST(CvDPTextValueTest, SetGetDeleteRoundTrip) {
  TestAccessor acc;
  CvDPText text{};
  ASSERT_EQ(SetCvDPText(acc.get(), &text, "caf\xC3\xA9 \xE2\x82\xAC"), 0);
  EXPECT_EQ(text.size, 7u * 2);  // six characters and the terminator, in bytes
  EXPECT_EQ(std::u16string(text.text), u"caf\u00E9 \u20AC");
  ASSERT_EQ(SetCvDPText(acc.get(), &text, ""), 0);  // replaces (the old characters are freed)
  EXPECT_EQ(text.size, 2u);

  char* out = nullptr;
  ASSERT_EQ(SetCvDPText(acc.get(), &text, "Printer"), 0);
  ASSERT_EQ(GetCvDPText(acc.get(), &text, &out), 0);
  EXPECT_STREQ(out, "Printer");
  EXPECT_EQ(DeleteCvDPText(acc.get(), &text), 0);
  EXPECT_EQ(text.size, 0u);
  EXPECT_EQ(text.text, nullptr);
  EXPECT_EQ(DeleteCvDPText(&text), 0);  // deleting an empty record is harmless
  MyFree(out);
  acc.ExpectNothingRecorded();
}

TEST(CvDPTextValueTest, EmptyAndUnterminatedTexts) {
  TestAccessor acc;
  char* out = nullptr;
  ASSERT_EQ(HeySetString(&out, "kept"), 0);
  const CvDPText empty{0, nullptr};
  EXPECT_EQ(GetCvDPText(acc.get(), &empty, &out), 0);  // size 0 leaves the output as it was
  EXPECT_STREQ(out, "kept");
  // The size bounds the read even when the record lacks its terminator.
  char16_t chars[3] = {u'a', u'b', u'c'};
  // 4 bytes are two characters, so the c is not read.
  const CvDPText unterminated{4, chars};
  ASSERT_EQ(GetCvDPText(acc.get(), &unterminated, &out), 0);
  EXPECT_STREQ(out, "ab");
  MyFree(out);
}

TEST(CvDPTextValueTest, NullAccessorAndErrorPoints) {
  CvDPText text{};
  char* out = nullptr;
  EXPECT_EQ(GetCvDPText(nullptr, &text, &out), -3);
  EXPECT_EQ(SetCvDPText(nullptr, &text, "x"), -3);

  TestAccessor acc;
  EXPECT_EQ(GetCvDPText(acc.get(), nullptr, &out), -1);
  // The number tells which operation failed, not which argument: 2441 for get, 2526 for set, 2470
  // for delete.
  acc.ExpectRecorded(kErrArgument, 2441, "propguts");
  acc.Reset();
  EXPECT_EQ(GetCvDPText(acc.get(), &text, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2441, "propguts");
  acc.Reset();
  // Null characters are accepted with size 0, as in the test above, but not with a size that
  // promises some.
  const CvDPText sizedButNull{4, nullptr};
  EXPECT_EQ(GetCvDPText(acc.get(), &sizedButNull, &out), -1);
  acc.ExpectRecorded(kErrArgument, 2441, "propguts");
  acc.Reset();
  EXPECT_EQ(SetCvDPText(acc.get(), nullptr, "x"), -1);
  acc.ExpectRecorded(kErrArgument, 2526, "propguts");
  acc.Reset();
  EXPECT_EQ(SetCvDPText(acc.get(), &text, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2526, "propguts");
  acc.Reset();
  EXPECT_EQ(DeleteCvDPText(acc.get(), nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 2470, "propguts");
  EXPECT_EQ(DeleteCvDPText(nullptr), -1);

  // A failed conversion leaves the record as it was.
  ASSERT_EQ(SetCvDPText(acc.get(), &text, "old"), 0);
  char16_t* const before = text.text;
  // The new text has to be ready before the old characters are given up. Size 8 is still "old":
  // three characters and the terminator, two bytes each.
  FailAllocations();
  EXPECT_EQ(SetCvDPText(acc.get(), &text, "new"), -1);
  EXPECT_EQ(text.text, before);
  EXPECT_EQ(text.size, 8u);
  DeleteCvDPText(&text);
}

}  // namespace
