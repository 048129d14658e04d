/*
 * Checks how object identifiers are built, parsed, formatted, described and compared. Dotted text
 * or a display text goes in through the parser and comes back as dotted text, while the interpret
 * calls go the other way, from an identifier to its display text. When an identifier has no text
 * of its own, one variant falls back to the nearest ancestor's text and reports that through an
 * output flag, and the other refuses. Helpers in the fixture turn each result into a plain string,
 * so that a test can compare it directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>

#include "PrintsvcFixture.h"

namespace vesk::test {
namespace {

// A negative result from the formatter means the record could not be written as text; the marker
// then makes a comparison fail with something readable.
std::string Dotted(const CvDPOid& oid) {
  char buf[200];
  return CvDPOidFormatDotted(&oid, buf, sizeof buf) >= 0 ? buf : "<invalid>";
}

class OidTest : public PrintsvcTest {
 protected:
  // Parses `text`; the OID's dotted form, or the error word on failure.
  std::string Parse(const std::u16string& text, uint32_t mode) {
    Text16 t(text);
    CvDPOid* oid = nullptr;
    CvDPStatus s = CvDPOidCreateRefBasedOnString(accessor_, &t.record, -1, mode, &oid);
    // The error word is reported in place of the returned status, so a case that expects "error N"
    // checks what the accessor was left with.
    if (s != 0) return "error " + std::to_string(accessor_->errorWord);
    std::string out = Dotted(*oid);
    EXPECT_EQ(CvDPOidReleaseRef(accessor_, &oid), 0);
    EXPECT_EQ(oid, nullptr);
    return out;
  }

  std::u16string Interpret(const CvDPOid& oid, uint32_t capacity, uint32_t* closest,
                           CvDPStatus* status) {
    char16_t buf[300];
    // The filler makes a write beyond the stated capacity visible. Capacity must stay within the
    // 300 characters of buf, and a successful call must leave a terminator, since buf is returned
    // as a C string.
    std::fill(std::begin(buf), std::end(buf), u'#');
    *status = CvDPOidInterpretRefWithClosest(accessor_, &oid, -1, buf, capacity, closest);
    if (*status != 0) return {};
    // Nothing is written past the capacity.
    for (uint32_t i = capacity; i < 300; ++i) EXPECT_EQ(buf[i], u'#') << "at " << i;
    return buf;
  }
};

TEST_F(OidTest, OwnIdentifiersShareTheTenBytePrefixAndAreThirteenBytes) {
  const CvDPOid own = CvDPOwnOid(3, 2, 20);
  EXPECT_EQ(own.tag, kCvDPOidTag);
  // The first two arcs share one byte and 32473 needs three, so 1.3.6.1.4.1.32473.1 takes 1 + 4 +
  // 3 + 1 = 9 bytes. The attribute arc is the tenth, and 3, 2 and 20 take one byte each, which
  // gives 13.
  EXPECT_EQ(own.length, 13);
  EXPECT_EQ(Dotted(own), "1.3.6.1.4.1.32473.1.2.3.2.20");
  EXPECT_EQ(std::memcmp(own.arcs, kCvDPServiceArcPrefix, 9), 0);
  EXPECT_EQ(own.arcs[9], kCvDPAttributeArc);
  // States and methods share only the first nine bytes.
  const CvDPOid running = CvDPServiceOid(1, 9, 1);
  EXPECT_EQ(running.length, 12);
  EXPECT_EQ(Dotted(running), "1.3.6.1.4.1.32473.1.1.9.1");
  EXPECT_EQ(Dotted(CvDPServiceOid(1, 10, 3)), "1.3.6.1.4.1.32473.1.1.10.3");
}

TEST_F(OidTest, DottedTextRoundTripsAndBadTextNamesNoOid) {
  // The accepted cases sit at the limits: 39 is the largest second arc under 0 or 1, 999 is
  // allowed under 2, and 4294967295 is the largest 32-bit arc, so 4294967296 is refused.
  struct Case {
    std::u16string text;
    std::string expected;
  } cases[] = {
      {u"1.3.6.1.4.1.32473.1.2.3.2.20", "1.3.6.1.4.1.32473.1.2.3.2.20"},
      {u"1.0.10175.1.0.0.6.30.5", "1.0.10175.1.0.0.6.30.5"},
      {u"2.999.4294967295", "2.999.4294967295"},
      {u"0.39", "0.39"},
      {u"", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"1", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"1..3", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"1.3.", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"3.1", "error " + std::to_string(kCvDPErrNotAnOid)},   // first arc above 2
      {u"1.40", "error " + std::to_string(kCvDPErrNotAnOid)},  // second arc too large
      {u"1.3.4294967296", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"1.3.x", "error " + std::to_string(kCvDPErrNotAnOid)},
      {u"Printer Nowhere", "error " + std::to_string(kCvDPErrNotAnOid)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.text, kCvDPOidModeAny), c.expected) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(OidTest, TooManyArcsForOneRecordAreRefused) {
  // 1.3 packs into one byte and each 200 needs two, because a byte carries seven bits of an arc: 1
  // + 70 * 2 = 141 bytes.
  std::u16string text = u"1.3";
  for (int i = 0; i < 70; ++i) text += u".200";  // two bytes per arc: over 127 bytes
  EXPECT_EQ(Parse(text, kCvDPOidModeAny), "error " + std::to_string(kCvDPErrNotAnOid));
}

TEST_F(OidTest, DisplayTextsNameTheirIdentifierOnlyWhenTheModeAllows) {
  // Display texts are matched without regard to case. Each narrow mode refuses the other kind of
  // input, even when that input would be valid in the mode that takes both.
  EXPECT_EQ(Parse(u"broker name", kCvDPOidModeAny), Dotted(CvDPOwnOid(3, 2, 20)));
  EXPECT_EQ(Parse(u"Manager Name", kCvDPOidModeDisplayText), Dotted(*Entry(4)));
  EXPECT_EQ(Parse(u"Manager Name", kCvDPOidModeDotted),
            "error " + std::to_string(kCvDPErrNotAnOid));
  EXPECT_EQ(Parse(u"1.3.6.1", kCvDPOidModeDisplayText),
            "error " + std::to_string(kCvDPErrNotAnOid));
}

TEST_F(OidTest, WorldNamedIdentifiersHaveTexts) {
  scoped_.World().identifierNames["1.0.10175.1.0.0.6.30.5"] = "Standard Printer Protocol";
  EXPECT_EQ(Parse(u"standard printer protocol", 0), "1.0.10175.1.0.0.6.30.5");
  CvDPOid oid{};
  // The first nine arcs are exactly the named identifier; taking all ten adds a 7 below it.
  // CvDPOidFromArcs returns 1 on success, not 0.
  const uint32_t arcs[] = {1, 0, 10175, 1, 0, 0, 6, 30, 5, 7};
  ASSERT_EQ(CvDPOidFromArcs(arcs, 9, &oid), 1);
  // 9 is neither of the flag's expected values, so a call that leaves the flag untouched fails the
  // test.
  uint32_t closest = 9;
  CvDPStatus s = 0;
  EXPECT_EQ(Interpret(oid, 256, &closest, &s), u"Standard Printer Protocol");
  EXPECT_EQ(closest, 0u);
  // One arc further down only the closest text exists.
  ASSERT_EQ(CvDPOidFromArcs(arcs, 10, &oid), 1);
  EXPECT_EQ(Interpret(oid, 256, &closest, &s), u"Standard Printer Protocol");
  EXPECT_EQ(closest, 1u);
}

TEST_F(OidTest, InterpretGivesExactClosestOrNothing) {
  uint32_t closest = 9;
  CvDPStatus s = 0;
  EXPECT_EQ(Interpret(CvDPOwnOid(3, 2, 20), 256, &closest, &s), u"Broker Name");
  EXPECT_EQ(closest, 0u);
  // An own identifier the library does not describe: the attribute arc's text.
  EXPECT_EQ(Interpret(CvDPOwnOid(3, 2, 99), 256, &closest, &s), u"Vesk Attribute");
  EXPECT_EQ(closest, 1u);
  EXPECT_EQ(Interpret(CvDPServiceOid(1, 9, 99), 256, &closest, &s), u"Vesk State");
  EXPECT_EQ(closest, 1u);
  // No ancestor of this identifier has a text either, so even the closest lookup ends in an error.
  // The returned string is ignored because only the status matters.
  CvDPOid foreign{};
  const uint32_t arcs[] = {1, 2, 840, 5};
  ASSERT_EQ(CvDPOidFromArcs(arcs, 4, &foreign), 1);
  Interpret(foreign, 256, &closest, &s);
  EXPECT_EQ(static_cast<uint32_t>(s), kCvDPErrNoText);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoText);
}

TEST_F(OidTest, InterpretWritesAtMostCapacityMinusOneCharacters) {
  const std::u16string full = u"Broker Name";
  // Capacity counts characters including the terminator: 1 gives an empty string, 5 gives "Brok",
  // 12 is the first that holds all 11 characters, and 13 changes nothing more. Cutting the text
  // short still counts as success.
  for (uint32_t cap = 1; cap <= full.size() + 2; ++cap) {
    uint32_t closest = 9;
    CvDPStatus s = 0;
    std::u16string got = Interpret(CvDPOwnOid(3, 2, 20), cap, &closest, &s);
    ASSERT_EQ(s, 0) << cap;
    EXPECT_EQ(got, full.substr(0, cap - 1)) << cap;
  }
  uint32_t closest = 0;
  CvDPStatus s = 0;
  // With capacity 0 there is no room even for the terminator, so this is an error and not an empty
  // text.
  Interpret(CvDPOwnOid(3, 2, 20), 0, &closest, &s);
  EXPECT_EQ(static_cast<uint32_t>(s), kCvDPErrBufferTooSmall);
}

TEST_F(OidTest, InterpretRefAsksForTheSizeItNeeds) {
  const CvDPOid oid = CvDPOwnOid(3, 2, 20);
  char16_t small[4];
  // This variant measures in bytes, unlike the capacity in characters above, and refuses a short
  // buffer where the other one truncates. The 8 bytes offered hold 4 characters; the answer is 11
  // characters plus terminator, 12 * 2 = 24 bytes.
  uint32_t size = sizeof small;
  EXPECT_EQ(static_cast<uint32_t>(CvDPOidInterpretRef(accessor_, &oid, -1, small, &size)),
            kCvDPErrBufferTooSmall);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrBufferTooSmall);
  EXPECT_EQ(size, 12u * sizeof(char16_t));
  // Bytes back to characters: 24 / 2 = 12, exactly enough for the text with its terminator.
  std::u16string buf(size / 2, u'#');
  EXPECT_EQ(CvDPOidInterpretRef(accessor_, &oid, -1, buf.data(), &size), 0);
  EXPECT_EQ(std::u16string(buf.c_str()), u"Broker Name");
  // Closest texts do not count as the identifier's own.
  const CvDPOid unknown = CvDPOwnOid(3, 2, 99);
  EXPECT_EQ(static_cast<uint32_t>(CvDPOidInterpretRef(accessor_, &unknown, -1, buf.data(), &size)),
            kCvDPErrNoText);
}

TEST_F(OidTest, CharacteristicsOfDescribedAttributesAndOthers) {
  struct Case {
    CvDPOid oid;
    uint32_t type;
    uint32_t multi;
  } cases[] = {
      {*Entry(kCvDPAttrManagerName), 96, 0}, {*Entry(kCvDPAttrNetworkAddress), 12, 1},
      {CvDPOwnOid(3, 2, 26), 90, 0},         {CvDPOwnOid(0, 2, 0), 55, 1},
      {*Entry(kCvDPAttrDefaultDrivers), 99, 1},
  };
  for (const Case& c : cases) {
    // Both start at values that no case expects, so outputs that were not written show up.
    uint32_t type = 0, multi = 9;
    EXPECT_EQ(CvDPOidGetAttrCharacteristics(accessor_, &c.oid, &type, &multi), 0);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(multi, c.multi);
  }
  // Identifiers that are not attributes, or that nobody describes.
  for (const CvDPOid& oid : {CvDPOwnOid(3, 2, 99), CvDPServiceOid(1, 9, 1), *Entry(78)}) {
    uint32_t type = 0;
    // The second output is optional and passed as null here.
    EXPECT_EQ(static_cast<uint32_t>(CvDPOidGetAttrCharacteristics(accessor_, &oid, &type, nullptr)),
              kCvDPErrNotDescribed);
    EXPECT_EQ(accessor_->errorWord, 0xD0002u);
  }
}

TEST_F(OidTest, AttributeTableCoversEveryIndexWithDistinctIdentifiers) {
  const uint32_t named[] = {3,  4,  5,  6,  9,  10, 11, 12, 13, 14, 15, 17, 18, 19, 70, 71, 72, 73,
                            24, 26, 27, 33, 49, 50, 51, 52, 53, 54, 57, 65, 67, 68,
                            78, 79, 80, 81, 86, 89, 90, 91, 92, 94, 98, 99, 100, 101,
                            102, 103, 104, 108, 109, 111, 113, 115, 118, 119, 120};
  std::set<std::string> seen;
  for (uint32_t i : named) {
    const CvDPOid* oid = Entry(i);
    ASSERT_NE(oid, nullptr) << i;
    EXPECT_EQ(accessor_->attributeTable[i].oid, oid);
    EXPECT_EQ(accessor_->attributeTable[i].index, i);
    // insert reports false in second when the text was already there, so two indexes sharing one
    // identifier are caught at the later one.
    EXPECT_TRUE(seen.insert(Dotted(*oid)).second) << "entry " << i << " repeats an identifier";
    uint32_t closest = 9;
    char16_t buf[64];
    EXPECT_EQ(CvDPOidInterpretRefWithClosest(accessor_, oid, -1, buf, 64, &closest), 0) << i;
    // Closest must be 0: a fallback to an ancestor's text would mean the entry lacks its own.
    EXPECT_EQ(closest, 0u) << i;
  }
  // Index 0 and the first index past the table both give null, so callers can test the pointer in
  // place of the range.
  EXPECT_EQ(Entry(0), nullptr);
  EXPECT_EQ(Entry(kCvDPAttrTableSize), nullptr);
  // The features list is an enumeration whose identifier sits beside entry 14.
  ASSERT_NE(accessor_->attributeTable[14].enumeration, nullptr);
  char16_t buf[64];
  uint32_t closest = 9;
  // Looks up the text of one value of the enumeration; value 1 has one, value 2 does not.
  EXPECT_EQ(CvDPOidInterpretRefValue(accessor_, accessor_->attributeTable[14].enumeration, 1, -1,
                                     buf, 64, &closest),
            0);
  EXPECT_EQ(std::u16string(buf), u"Duplex");
  EXPECT_EQ(static_cast<uint32_t>(CvDPOidInterpretRefValue(
                accessor_, accessor_->attributeTable[14].enumeration, 2, -1, buf, 64, &closest)),
            kCvDPErrNoText);
}

TEST_F(OidTest, CompareOrdersByEncodedArcs) {
  const CvDPOid a = CvDPOwnOid(3, 2, 20), b = CvDPOwnOid(3, 2, 21);
  CvDPOid tagged = a;
  // Only the tag differs from a, and the comparison must still report equality.
  tagged.tag = 0;
  int32_t r = 9;
  EXPECT_EQ(CvDPOidCompare(accessor_, &a, &tagged, &r), 0);
  EXPECT_EQ(r, 0);
  CvDPOidCompare(accessor_, &a, &b, &r);
  EXPECT_LT(r, 0);
  CvDPOidCompare(accessor_, &b, &a, &r);
  EXPECT_GT(r, 0);
  const CvDPOid prefix = CvDPServiceOid(1, 9, 1);
  // The temporary array lives until the end of this full expression, long enough for the call to
  // read its four bytes.
  const CvDPOid longer = CvDPServiceOidFromArcs(std::array<uint8_t, 4>{1, 9, 1, 1}.data(), 4);
  CvDPOidCompare(accessor_, &prefix, &longer, &r);
  // When one identifier is a prefix of the other, the shorter sorts first.
  EXPECT_LT(r, 0);
}

}  // namespace
}  // namespace vesk::test
