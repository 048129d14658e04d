/*
 * Checks the conversion between typed attribute values and the texts and numbers a Property holds,
 * in both directions. Reading hands HeyGetAvpValue a cursor over a value built by the helpers
 * below; writing lets HeyPutAvpValues fill an attribute set, whose values are then walked and in
 * one test read back. The fixture supplies the accessor, a set that already contains the
 * attribute, and a property with the same identifier. Failures are told apart by the error word
 * and line left in the accessor, so the numbers in the tables must match the ones the conversion
 * records.
 */
#include "attributes/AvpValue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ErrorRecord.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAccessor.h"
#include "printsvc/CvDPOid.h"
#include "runtime/FaultInjector.h"

namespace {

// Identifiers with an exact display text, with only a closest one, and with none.
const CvDPOid kExact = CvDPOwnOid(3, 2, 15);
// One arc below 3.2.15, so a lookup finds that identifier's text as the closest one but no exact
// text. Such a value still reads successfully, with a null text, whereas kUnknown makes the read
// fail.
const uint8_t kBelowExactArcs[5] = {kCvDPAttributeArc, 3, 2, 15, 1};
const CvDPOid kClosest = CvDPServiceOidFromArcs(kBelowExactArcs, 5);
const CvDPOid kUnknown = {kCvDPOidTag, 2, {0x2A, 0x03}};
constexpr const char* kExactText = "Spool Space Used";

// The attribute the written values go to.
const CvDPOid kAttribute = CvDPOwnOid(3, 2, 30);

// A typed value together with the texts and bytes its payload points at. Copies point at
// their own data.
struct Value {
  // The typed value, whose pointers lead to the members below it. Whoever changes `text`, `bytes`
  // or `oid` afterwards has to set the pointers again.
  CvDPAttributeValue v{};
  std::u16string text;
  std::string bytes;
  CvDPOid oid{};
  CvDPText textRecord{};

  Value() = default;
  // Copying `v` alone would leave its pointers in the source, which is often a temporary, so
  // Point() redirects them. Declaring this constructor also suppresses the implicit move, so
  // std::vector copies its elements through here when it grows.
  Value(const Value& other)
      : v(other.v), text(other.text), bytes(other.bytes), oid(other.oid),
        textRecord(other.textRecord) {
    Point();
  }
  Value& operator=(const Value&) = delete;

  // The size is in bytes and counts the terminator: "one" gives (3 + 1) * 2 = 8, and an empty text
  // gives 2, not 0. The pointer leads into this object, so `text` has to be filled first.
  CvDPText Text() { return CvDPText{static_cast<uint32_t>((text.size() + 1) * 2), text.data()}; }

  // The kind decides which of the two pointers is in use. A kind that is neither name nor
  // identifier is left untouched.
  void PointNameOrOid(CvDPNameOrOid& value) {
    if (value.kind == kCvDPNameOrOidName) value.name.text = text.data();
    if (value.kind == kCvDPNameOrOidOid) value.oid.oid = &oid;
  }
  // The type selects the payload that holds a pointer, so a new type with a pointer needs a case
  // here or its copies will point at the source. Numbers fall to the default. Type 89 needs two
  // steps, since the value points at the record and the record points at the text.
  void Point() {
    auto* octetBytes = reinterpret_cast<uint8_t*>(bytes.data());
    switch (v.type) {
      case 7: case 79: v.textWord.text.text = text.data(); break;
      case 89: textRecord.text = text.data(); v.textRef = &textRecord; break;
      case 4: case 5: case 38: PointNameOrOid(v.nameOrOid); break;
      case 36: v.oid.oid = &oid; break;
      case 56: case 63: v.octets.bytes = octetBytes; break;
      case 68:
        if (v.form68.form == 1) v.form68.text.text = text.data();
        if (v.form68.form == 0) PointNameOrOid(v.form68.nameOrOid);
        break;
      case 75:
        if (v.form75.form == 1) v.form75.text.text = text.data();
        if (v.form75.form == 0) v.form75.octets.bytes = octetBytes;
        break;
      case 1: case 2: case 3: case 6: case 40: case 50: case 58: v.text.text = text.data(); break;
      default: break;
    }
  }
};

// Puts the text into the payload form that belongs to the type. Types without a case of their own
// take the plain text member.
Value TextValue(uint32_t type, std::u16string text) {
  Value value;
  value.text = std::move(text);
  value.v.type = type;
  switch (type) {
    case 7: case 79:
      value.v.textWord.text = value.Text();
      // A non-zero word beside the text. Reading must give the text alone, and writing type 7
      // later is expected to put 0 here.
      value.v.textWord.extra = 9;
      break;
    case 89:
      value.textRecord = value.Text();
      value.v.textRef = &value.textRecord;
      break;
    case 4: case 5: case 38:
      value.v.nameOrOid.kind = kCvDPNameOrOidName;
      value.v.nameOrOid.name = value.Text();
      break;
    case 68:
      value.v.form68.form = 1;
      value.v.form68.text = value.Text();
      break;
    case 75:
      value.v.form75.form = 1;
      value.v.form75.text = value.Text();
      break;
    default:
      value.v.text = value.Text();
  }
  // The result is either built in place or made by the copy constructor, so its pointers lead to
  // its own data in both cases.
  return value;
}

Value OidValue(uint32_t type, const CvDPOid& oid) {
  Value value;
  value.oid = oid;
  value.v.type = type;
  // The length covers the identifier's tag and length bytes as well as its arcs: 2 arc bytes, as
  // in kUnknown, give 4.
  const uint32_t length = static_cast<uint32_t>(oid.length) + 2;
  switch (type) {
    case 36:
      value.v.oid = CvDPOidValue{length, &value.oid};
      break;
    case 68:
      value.v.form68.form = 0;
      value.v.form68.nameOrOid.kind = kCvDPNameOrOidOid;
      value.v.form68.nameOrOid.oid.length = length;
      value.v.form68.nameOrOid.oid.oid = &value.oid;
      break;
    default:
      value.v.nameOrOid.kind = kCvDPNameOrOidOid;
      value.v.nameOrOid.oid.length = length;
      value.v.nameOrOid.oid.oid = &value.oid;
  }
  return value;
}

// The pointer is taken after the bytes have moved into the value. The size has no terminator in
// it, so "ab c" counts 4 and an empty string 0.
Value OctetValue(uint32_t type, std::string bytes) {
  Value value;
  value.bytes = std::move(bytes);
  value.v.type = type;
  CvDPOctetString octets{static_cast<uint32_t>(value.bytes.size()),
                         reinterpret_cast<uint8_t*>(value.bytes.data())};
  if (type == 75) {
    value.v.form75.form = 0;
    value.v.form75.octets = octets;
  } else {
    value.v.octets = octets;
  }
  return value;
}

// Type 88 keeps its number in the third of its words. Every other type uses the plain number,
// including types such as 99 and 120 that the failure tests expect to be refused.
Value NumberValue(uint32_t type, uint32_t number) {
  Value value;
  value.v.type = type;
  if (type == 88) {
    value.v.words88.words[2] = number;
  } else {
    value.v.number = number;
  }
  return value;
}

class AvpValueTest : public ::testing::Test {
 protected:
  // The attribute is entered in the set before anything is written to it. A fatal failure here
  // keeps the test body from running with a missing accessor or set.
  void SetUp() override {
    ASSERT_EQ(CvDPCreateAccessor(nullptr, &accessor_), 0);
    ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &set_), 0);
    ASSERT_EQ(CvDPASAddAttribute(accessor_, set_, &kAttribute, kCvDPASOpDefault), 0);
    ASSERT_EQ(property_.SetOid(&kAttribute), 0);
  }
  void TearDown() override {
    // Faults go first, so that one left over cannot hit the release calls. The set is released
    // before the accessor that created it.
    vesk::TheFaults().Clear();
    CvDPASReleaseRef(accessor_, &set_);
    CvDPDestroyAccessor(&accessor_);
  }

  // The cursor is made by hand around the value, so reading is tested without any attribute set.
  // The value must outlive the call.
  int32_t Read(Value& value, Property& property) {
    CvDPASAVPStruct cursor{&property.oid[0], &value.v, nullptr};
    return HeyGetAvpValue(accessor_, &cursor, &property);
  }

  // Several failures share one error word, so the line is what shows that the expected branch was
  // taken.
  void ExpectRecord(uint32_t word, uint32_t line) {
    EXPECT_EQ(accessor_->errorWord, word);
    EXPECT_EQ(accessor_->line, line);
    EXPECT_STREQ(accessor_->moduleName, "propguts");
  }

  // The values the set holds for the attribute, in order.
  std::vector<const CvDPAttributeValue*> Written() {
    std::vector<const CvDPAttributeValue*> values;
    CvDPASAVPStruct cursor{};
    if (CvDPASSetAVPByAttributeId(accessor_, set_, &kAttribute, &cursor) != 0) return values;
    // The walk ends at a null value, at the empty type or when the next step fails. An attribute
    // that holds no value therefore gives an empty vector, which the refusal tests rely on.
    while (cursor.value != nullptr && cursor.value->type != kCvDPTypeEmpty) {
      values.push_back(cursor.value);
      if (CvDPASNextAttrValue(accessor_, set_, &cursor) != 0) break;
    }
    return values;
  }

  AccessorRef_T accessor_ = nullptr;
  CvDPASRef_T set_ = nullptr;
  Property property_;
};

// Every type family read into the kind it is held as.
struct ReadCase {
  const char* what;
  Value value;
  uint32_t kind;
  const char* text;  // kind 0; null: no text
  uint32_t number;   // other kinds
};

TEST_F(AvpValueTest, EveryTypeFamilyReadsIntoItsKind) {
  std::vector<ReadCase> cases;
  // These types all give kind 0, the text in UTF-8: the character U+00E9 becomes the two bytes C3
  // A9.
  for (uint32_t type : {1u, 2u, 3u, 6u, 40u, 50u, 58u, 7u, 79u, 89u, 4u, 5u, 38u, 68u, 75u}) {
    cases.push_back({"text", TextValue(type, u"Lobby \u00E9"), 0, "Lobby \xC3\xA9", 0});
  }
  cases.push_back({"38 oid", OidValue(38, kExact), 0, kExactText, 0});
  cases.push_back({"36 oid", OidValue(36, kExact), 0, kExactText, 0});
  // With just a closest text the read succeeds and stores a value whose text is null.
  cases.push_back({"36 closest", OidValue(36, kClosest), 0, nullptr, 0});
  cases.push_back({"68 oid", OidValue(68, kExact), 0, kExactText, 0});
  cases.push_back({"56 bytes", OctetValue(56, "ab c"), 0, "ab c", 0});
  // Octets of length 0 read as two spaces, not as an empty or null text; type 75 does the same.
  cases.push_back({"63 empty", OctetValue(63, ""), 0, "  ", 0});
  cases.push_back({"75 bytes", OctetValue(75, "xyz"), 0, "xyz", 0});
  cases.push_back({"75 empty", OctetValue(75, ""), 0, "  ", 0});
  for (uint32_t type : {9u, 11u, 15u, 18u, 19u, 35u, 57u, 72u}) {
    // 70000 does not fit in 16 bits, so a number cut to a short would show up here.
    cases.push_back({"number", NumberValue(type, 70000), 3, nullptr, 70000});
  }
  cases.push_back({"10", NumberValue(10, 5), 4, nullptr, 5});
  cases.push_back({"13", NumberValue(13, 6), 4, nullptr, 6});
  cases.push_back({"88", NumberValue(88, 7), 4, nullptr, 7});
  for (uint32_t type : {42u, 77u, 78u, 83u}) {
    cases.push_back({"unsigned", NumberValue(type, 0xFFFFFFFFu), 1, nullptr, 0xFFFFFFFFu});
  }
  Value negative = NumberValue(34, 0);
  // Set through the signed member. The stored number is compared as unsigned, so -5 is expected as
  // 0xFFFFFFFB.
  negative.v.integer = -5;
  cases.push_back({"34", negative, 2, nullptr, static_cast<uint32_t>(-5)});

  for (ReadCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " type " + std::to_string(c.value.v.type));
    Value value = c.value;
    Property property;
    ASSERT_EQ(property.SetOid(&kAttribute), 0);
    ASSERT_EQ(Read(value, property), 0);
    EXPECT_EQ(property.type, value.v.type);
    EXPECT_EQ(property.valueKind, c.kind);
    ASSERT_EQ(property.GetValueCount(), 1);
    const PropertyValue* read = property.GetValue(0);
    EXPECT_EQ(read->valueKind, c.kind);
    if (c.kind == kHeyValueText) {
      if (c.text == nullptr) {
        EXPECT_EQ(read->text, nullptr);
      } else {
        EXPECT_STREQ(read->text, c.text);
      }
    } else {
      EXPECT_EQ(read->number, c.number);
    }
  }
}

// Without the multiValued mark a second read replaces the first value. With it the newest value
// goes to the front, so reading "one" and then "two" gives the order two, one.
TEST_F(AvpValueTest, SingleValuedReplacesMultiValuedPutsFirst) {
  Value first = TextValue(1, u"one");
  Value second = TextValue(1, u"two");
  ASSERT_EQ(Read(first, property_), 0);
  ASSERT_EQ(Read(second, property_), 0);
  ASSERT_EQ(property_.GetValueCount(), 1);
  EXPECT_STREQ(property_.GetValue(0)->text, "two");

  Property multi;
  ASSERT_EQ(multi.SetOid(&kAttribute), 0);
  multi.multiValued = 1;
  ASSERT_EQ(Read(first, multi), 0);
  ASSERT_EQ(Read(second, multi), 0);
  ASSERT_EQ(multi.GetValueCount(), 2);
  EXPECT_STREQ(multi.GetValue(0)->text, "two");
  EXPECT_STREQ(multi.GetValue(1)->text, "one");
}

struct ReadFailure {
  const char* what;
  Value value;
  uint32_t word;
  uint32_t line;
};

TEST_F(AvpValueTest, ReadingFailuresRecordTheirPoint) {
  Value badForm4 = TextValue(4, u"x");
  // Each value is valid apart from its selector, set to a number outside the accepted ones: 3 for
  // the name-or-identifier kind, 2 for the form of types 68 and 75. The sub-form case keeps form
  // 0, so the refusal comes from the inner kind and records a different line.
  badForm4.v.nameOrOid.kind = 3;
  Value badForm68 = TextValue(68, u"x");
  badForm68.v.form68.form = 2;
  Value badSubForm68 = OidValue(68, kExact);
  badSubForm68.v.form68.nameOrOid.kind = 3;
  Value badForm75 = TextValue(75, u"x");
  badForm75.v.form75.form = 2;

  std::vector<ReadFailure> cases;
  cases.push_back({"4 form 3", badForm4, kErrNoExactText, 1404});
  cases.push_back({"68 form 2", badForm68, kErrNoExactText, 1606});
  cases.push_back({"68 sub-form 3", badSubForm68, kErrNoExactText, 1589});
  cases.push_back({"75 form 2", badForm75, kErrNoExactText, 1659});
  cases.push_back({"type 99", NumberValue(99, 1), kErrNoExactText, 1746});
  cases.push_back({"type 120", NumberValue(120, 1), kErrNoExactText, 1746});
  cases.push_back({"empty value", NumberValue(0, 0), kErrNoExactText, 1746});
  for (ReadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    Value value = c.value;
    ASSERT_EQ(Read(value, property_), -1);
    ExpectRecord(c.word, c.line);
    // The property is shared by all cases, so this also shows that a failed read leaves no value
    // behind for the next one.
    EXPECT_EQ(property_.GetValueCount(), 0);
  }

  // Identifiers that have no display text at all.
  struct {
    uint32_t type;
    uint32_t line;
  } unknown[] = {{38, 1392}, {36, 1506}, {68, 1577}};
  for (const auto& c : unknown) {
    SCOPED_TRACE(c.type);
    Value value = OidValue(c.type, kUnknown);
    ASSERT_EQ(Read(value, property_), -1);
    ExpectRecord(kErrNoExactText, c.line);
  }

  CvDPASAVPStruct noValue{&property_.oid[0], nullptr, nullptr};
  EXPECT_EQ(HeyGetAvpValue(accessor_, &noValue, &property_), -1);
  ExpectRecord(kErrArgument, 1307);
  EXPECT_EQ(HeyGetAvpValue(accessor_, nullptr, &property_), -1);
  ExpectRecord(kErrArgument, 1307);
  Value value = NumberValue(9, 1);
  CvDPASAVPStruct cursor{&property_.oid[0], &value.v, nullptr};
  // A null accessor has no record to look at, so these two calls are checked by their result
  // alone.
  EXPECT_EQ(HeyGetAvpValue(accessor_, &cursor, nullptr), -1);
  EXPECT_EQ(HeyGetAvpValue(nullptr, &cursor, &property_), -1);
  EXPECT_EQ(property_.GetValueCount(), 0);
}

// Each case names the first allocation its type makes during a read. A number needs just the value
// record, while the identifier and octet cases fail at their text buffer before reaching that
// record.
TEST_F(AvpValueTest, ReadingAllocationFailuresRecordTheirPoint) {
  struct {
    const char* what;
    Value value;
    uint32_t line;
  } cases[] = {
      {"value record", NumberValue(9, 1), 1766},
      {"38 buffer", OidValue(38, kExact), 1364},
      {"36 buffer", OidValue(36, kExact), 1478},
      {"68 buffer", OidValue(68, kExact), 1549},
      {"56 copy", OctetValue(56, "abc"), 1437},
      {"75 copy", OctetValue(75, "abc"), 1633},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Value value = c.value;
    // Armed after the value has been copied, directly before the read, so that the fault meets the
    // conversion's own allocation.
    vesk::TheFaults().FailNext("GlobalAlloc", -1, 0);
    ASSERT_EQ(Read(value, property_), -1);
    ExpectRecord(kErrMemory, c.line);
    EXPECT_EQ(property_.GetValueCount(), 0);
    vesk::TheFaults().Clear();
  }
}

// --- Writing ---

struct WriteCase {
  uint32_t type;
  uint32_t kind;
  const char* text;
  uint32_t number;
};

// Makes a new value from the table row; every kind other than text takes the number.
PropertyValue* MakeValue(const WriteCase& c) {
  return c.kind == kHeyValueText ? HeyNewTextValue(c.text) : HeyNewNumberValue(c.kind, c.number, 0);
}

TEST_F(AvpValueTest, WrittenValuesReadBackAsTheyWere) {
  const WriteCase cases[] = {
      {1, 0, "Lobby \xC3\xA9", 0}, {7, 0, "with word", 0},  {89, 0, "by reference", 0},
      {38, 0, "a name", 0},          {36, 0, kExactText, 0},  {56, 0, "ab c", 0},
      {68, 0, "plain text", 0},      {68, 0, kExactText, 0},  {75, 0, "t", 0},
      {9, 3, nullptr, 70000},        {10, 4, nullptr, 5},     {88, 4, nullptr, 7},
      {34, 2, nullptr, static_cast<uint32_t>(-5)},            {42, 1, nullptr, 0xFFFFFFFFu},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.text ? std::string(" ") + c.text : ""));
    // A fresh set for each case, since the values written by the case before would otherwise be
    // counted too.
    CvDPASReleaseRef(accessor_, &set_);
    ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &set_), 0);
    ASSERT_EQ(CvDPASAddAttribute(accessor_, set_, &kAttribute, kCvDPASOpDefault), 0);
    Property property;
    ASSERT_EQ(property.SetOid(&kAttribute), 0);
    property.type = c.type;
    property.valueKind = c.kind;
    property.multiValued = 1;
    // Two equal values go in, so the count shows that all of them are written and their order does
    // not matter to the checks.
    property.PutFirst(MakeValue(c));
    property.PutFirst(MakeValue(c));

    ASSERT_EQ(HeyPutAvpValues(accessor_, set_, &property), 0);
    // PutFirst does not set this mark: the refusal test below finds it at 0 after the same call.
    // The successful write is what turns it to 1.
    EXPECT_EQ(property.changed, 1u);
    const std::vector<const CvDPAttributeValue*> written = Written();
    ASSERT_EQ(written.size(), 2u);
    for (const CvDPAttributeValue* value : written) {
      EXPECT_EQ(value->type, c.type);
      Property back;
      ASSERT_EQ(back.SetOid(&kAttribute), 0);
      // The cursor takes a pointer to a non-const value, hence the cast.
      CvDPASAVPStruct cursor{&back.oid[0], const_cast<CvDPAttributeValue*>(value), nullptr};
      ASSERT_EQ(HeyGetAvpValue(accessor_, &cursor, &back), 0);
      EXPECT_EQ(back.valueKind, c.kind);
      if (c.kind == kHeyValueText) {
        EXPECT_STREQ(back.GetValue(0)->text, c.text);
      } else {
        EXPECT_EQ(back.GetValue(0)->number, c.number);
      }
    }
    // The payload forms chosen for writing.
    const CvDPAttributeValue& first = *written[0];
    // The property has no place for the extra word, so writing fills it with 0.
    if (c.type == 7) {
      EXPECT_EQ(first.textWord.extra, 0u);
    }
    if (c.type == 38) {
      EXPECT_EQ(first.nameOrOid.kind, kCvDPNameOrOidName);
    }
    // Type 75 can be read from a text or from octets but is written in the text form.
    if (c.type == 75) {
      EXPECT_EQ(first.form75.form, 1u);
    }
    if (c.type == 88) {
      EXPECT_EQ(first.words88.words[2], c.number);
    }
    // The display text is turned back into its identifier, with 2 added to the arc length for the
    // tag and length bytes.
    if (c.type == 36) {
      EXPECT_EQ(first.oid.length, kExact.length + 2u);
      EXPECT_EQ(std::memcmp(first.oid.oid->arcs, kExact.arcs, kExact.length), 0);
    }
    if (c.type == 68) {
      // A text that names an identifier goes as that identifier; any other as a text.
      const bool named = std::strcmp(c.text, kExactText) == 0;
      EXPECT_EQ(first.form68.form, named ? 0u : 1u);
      if (named) {
        EXPECT_EQ(first.form68.nameOrOid.kind, kCvDPNameOrOidOid);
      }
    }
  }
}

TEST_F(AvpValueTest, AnEmptyTextIsWrittenBackEmpty) {
  Value empty = TextValue(1, u"");
  // TextValue would give size 2 for the terminator, so the payload is replaced by one with size 0
  // and no pointer. It reads as a value with a null text, which must be written as size 0 again
  // and not be skipped.
  empty.v.text = CvDPText{0, nullptr};
  ASSERT_EQ(Read(empty, property_), 0);
  ASSERT_EQ(property_.GetValueCount(), 1);
  EXPECT_EQ(property_.GetValue(0)->text, nullptr);
  ASSERT_EQ(HeyPutAvpValues(accessor_, set_, &property_), 0);
  ASSERT_EQ(Written().size(), 1u);
  EXPECT_EQ(Written()[0]->type, 1u);
  EXPECT_EQ(Written()[0]->text.size, 0u);
}

// Each type accepts one kind and converts nothing: the text "9" is refused for type 9, and kind 3
// is refused for type 10, which takes kind 4. A refusal must leave the set empty and the property
// unmarked.
TEST_F(AvpValueTest, WritingRefusesAValueOfAnotherKind) {
  const WriteCase cases[] = {
      {1, 3, nullptr, 1},  {9, 0, "9", 0},    {56, 1, nullptr, 1}, {4, 4, nullptr, 1},
      {7, 2, nullptr, 1},  {10, 3, nullptr, 1}, {34, 0, "34", 0},  {36, 1, nullptr, 1},
      {42, 2, nullptr, 1}, {68, 6, nullptr, 1}, {75, 4, nullptr, 1}, {88, 3, nullptr, 1},
      {89, 1, nullptr, 1},
  };
  // Runs parallel to `cases`: the entry at index i is the line recorded for case i, so both arrays
  // have to be changed together.
  const uint32_t lines[] = {1833, 1858, 1934, 1884, 1911, 1954, 1994,
                            2025, 2046, 2101, 2127, 2148, 2182};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const WriteCase& c = cases[i];
    SCOPED_TRACE("type " + std::to_string(c.type));
    Property property;
    ASSERT_EQ(property.SetOid(&kAttribute), 0);
    property.type = c.type;
    property.valueKind = c.kind;
    property.PutFirst(MakeValue(c));
    EXPECT_EQ(HeyPutAvpValues(accessor_, set_, &property), -1);
    ExpectRecord(kErrArgument, lines[i]);
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(property.changed, 0u);
  }
}

TEST_F(AvpValueTest, WritingFailuresEndTheConversion) {
  // The type and kind are valid and the value list is still empty, so the first call fails for
  // that reason alone.
  property_.type = 9;
  property_.valueKind = kHeyValueNumber;
  // No values, no set, no identifier.
  EXPECT_EQ(HeyPutAvpValues(accessor_, set_, &property_), -1);
  ExpectRecord(kErrArgument, 1797);
  property_.PutFirst(HeyNewNumberValue(kHeyValueNumber, 1, 0));
  EXPECT_EQ(HeyPutAvpValues(accessor_, nullptr, &property_), -1);
  ExpectRecord(kErrArgument, 1797);
  Property noOid;
  noOid.type = 9;
  noOid.PutFirst(HeyNewNumberValue(kHeyValueNumber, 1, 0));
  EXPECT_EQ(HeyPutAvpValues(accessor_, set_, &noOid), -1);
  ExpectRecord(kErrArgument, 1797);
  EXPECT_EQ(HeyPutAvpValues(accessor_, set_, nullptr), -1);

  // A type without a display form.
  property_.type = 120;
  EXPECT_EQ(HeyPutAvpValues(accessor_, set_, &property_), -1);
  ExpectRecord(kErrNoExactText, 2254);

  // The first value that does not fit ends the walk after the ones before it went in.
  property_.type = 9;
  property_.multiValued = 1;
  // The value already in the list gets a kind that type 9 refuses, and a good value of 2 is put in
  // front of it. The walk writes the 2 and then stops at the bad one, so a failed write can leave
  // earlier values in the set.
  property_.values->valueKind = kHeyValueCount;
  property_.PutFirst(HeyNewNumberValue(kHeyValueNumber, 2, 0));
  EXPECT_EQ(HeyPutAvpValues(accessor_, set_, &property_), -1);
  ExpectRecord(kErrArgument, 1858);
  ASSERT_EQ(Written().size(), 1u);
  EXPECT_EQ(Written()[0]->number, 2u);

  // A text that names no identifier: the library's status comes back unchanged.
  Property oid;
  ASSERT_EQ(oid.SetOid(&kAttribute), 0);
  oid.type = 36;
  oid.PutFirst(HeyNewTextValue("no such identifier"));
  const int32_t status = HeyPutAvpValues(accessor_, set_, &oid);
  EXPECT_NE(status, 0);
  EXPECT_NE(status, -1);
  // The set still holds the 2 from the step before, so a count of 1 means that nothing was added.
  EXPECT_EQ(Written().size(), 1u);
}

TEST_F(AvpValueTest, WritingSurvivesAllocationFailureAtEveryStep) {
  // Type 89 allocates the most: the Unicode text and the record that points at it.
  bool sawRecord = false;
  int32_t result = -1;
  // Each round lets `skip` allocations through and fails the next. The loop ends with the first
  // round that succeeds, when `skip` has passed the last allocation; the bound of 16 keeps a write
  // that never succeeds from looping forever.
  for (int skip = 0; skip < 16 && result != 0; ++skip) {
    SCOPED_TRACE(skip);
    Property property;
    ASSERT_EQ(property.SetOid(&kAttribute), 0);
    property.type = 89;
    property.PutFirst(HeyNewTextValue("by reference"));
    // Armed after the property has its identifier and value, so that the allocations counted are
    // those of the write.
    vesk::TheFaults().FailLater("GlobalAlloc", skip, -1, 0);
    result = HeyPutAvpValues(accessor_, set_, &property);
    vesk::TheFaults().Clear();
    if (result != 0) {
      EXPECT_EQ(accessor_->errorWord, kErrMemory);
      EXPECT_TRUE(Written().empty());
      // 2174 is the line recorded when the record for the reference cannot be allocated. Seeing it
      // shows that a round got past the text's allocation and failed at the later one.
      sawRecord = sawRecord || accessor_->line == 2174;
    }
  }
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(sawRecord);
  // One value in all: the failed rounds left nothing in the shared set, and the last round wrote
  // its own.
  EXPECT_EQ(Written().size(), 1u);
}

}  // namespace
