/*
 * Checks the helpers that duplicate, compare and free attribute values, over a table with a pair
 * of differing samples for each payload shape. Each sample builds its values in a Store, which
 * owns the memory they point into; the main test compares the pair, copies one payload and one
 * whole value, and frees the copies. The Pointers function lists the addresses inside a payload,
 * which is how a shallow copy is found out. The other tests cover name matching, refused types and
 * kinds, and empty or oversized input.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"

namespace vesk::test {
namespace {

// Storage that sample values point into; lives as long as the test.
struct Store {
  std::vector<std::u16string> texts;
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<CvDPOid> oids;
  std::vector<CvDPText> textRecords;

  // The reserved counts are hard limits: a 65th text, or a 17th entry in one of the others, would
  // move the elements and leave earlier samples pointing at freed memory. For texts a move is
  // enough to break them, since short strings usually keep their characters inside the string
  // object.
  Store() {
    // Pointers into these vectors must stay put.
    texts.reserve(64);
    bytes.reserve(16);
    oids.reserve(16);
    textRecords.reserve(16);
  }
  // The size is in bytes with the terminator: "A4" gives (2 + 1) * 2 = 6. Octets below count their
  // bytes alone.
  CvDPText Text(std::u16string s) {
    texts.push_back(std::move(s));
    return {static_cast<uint32_t>((texts.back().size() + 1) * 2), texts.back().data()};
  }
  CvDPOctetString Octets(std::vector<uint8_t> b) {
    bytes.push_back(std::move(b));
    return {static_cast<uint32_t>(bytes.back().size()), bytes.back().data()};
  }
  CvDPOid* Oid(CvDPOid oid) {
    oids.push_back(oid);
    return &oids.back();
  }
  // The kind field tells which of the two forms is filled in, so both overloads must set it;
  // comparing, copying and the Pointers function depend on it.
  CvDPNameOrOid NameOrOid(CvDPOid oid) {
    CvDPNameOrOid n{};
    n.kind = kCvDPNameOrOidOid;
    n.oid.oid = Oid(oid);
    // The length recorded here is two more than the identifier's own length, as in the type 36
    // sample.
    n.oid.length = oid.length + 2u;
    return n;
  }
  CvDPNameOrOid NameOrOid(std::u16string s) {
    CvDPNameOrOid n{};
    n.kind = kCvDPNameOrOidName;
    n.name = Text(std::move(s));
    return n;
  }
};

// One sample per payload shape, with a second that differs from it.
struct Sample {
  // Variants 0 and 1 of a sample differ in a single place, so a comparison that skips that part
  // reports them equal and fails the test. A new sample should keep to this.
  const char* what;
  std::function<CvDPAttributeValue(Store&, int variant)> make;
};

const Sample kSamples[] = {
    {"text 1", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 1;
       x.text = s.Text(v ? u"Room 2" : u"Room 1");
       return x;
     }},
    {"name-or-OID 38 as OID", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 38;
       x.nameOrOid = s.NameOrOid(CvDPOwnOid(3, 0, v ? 22 : 21));
       return x;
     }},
    {"name-or-OID 4 as text", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 4;
       x.nameOrOid = s.NameOrOid(v ? u"Letter" : u"A4");
       return x;
     }},
    {"text and word 7", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 7;
       // Same text, different word: the comparison has to go on after the texts match.
       x.textWord = {s.Text(u"tray"), static_cast<uint32_t>(v ? 2 : 1)};
       return x;
     }},
    {"number 9", [](Store&, int v) {
       CvDPAttributeValue x{};
       x.type = 9;
       x.number = v ? 7 : 6;
       return x;
     }},
    {"integer 34", [](Store&, int v) {
       CvDPAttributeValue x{};
       x.type = 34;
       x.integer = v ? 1 : -1;
       return x;
     }},
    {"identifier 36", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 36;
       x.oid.oid = s.Oid(CvDPServiceOid(1, 9, v ? 1 : 0));
       x.oid.length = x.oid.oid->length + 2u;
       return x;
     }},
    {"octets 56", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 56;
       // Variant 0 is a prefix of variant 1, so only the length tells them apart.
       x.octets = s.Octets(v ? std::vector<uint8_t>{0, 1, 2} : std::vector<uint8_t>{0, 1});
       return x;
     }},
    {"form 68 name-or-OID", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 68;
       x.form68.form = 0;
       x.form68.nameOrOid = s.NameOrOid(v ? u"B" : u"A");
       return x;
     }},
    {"medium 74", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 74;
       x.medium.nameOrOid = s.NameOrOid(v ? u"Letter" : u"A4");
       return x;
     }},
    {"form 75 octets", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 75;
       x.form75.form = 0;
       x.form75.octets = s.Octets({static_cast<uint8_t>(v ? 9 : 8)});
       return x;
     }},
    {"words 88", [](Store&, int v) {
       CvDPAttributeValue x{};
       x.type = 88;
       x.words88.words[2] = v ? 5 : 4;
       return x;
     }},
    {"text pointer 89", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 89;
       // The payload of this type is a pointer to a text record, so the record itself also needs a
       // place in the store.
       s.textRecords.push_back(s.Text(v ? u"second" : u"first"));
       x.textRef = &s.textRecords.back();
       return x;
     }},
    {"qualified name 96", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = 96;
       x.qualifiedName = {2, s.Text(v ? u"CN=PSM2.O=Acme" : u"CN=PSM1.O=Acme"), s.Text(u"T")};
       return x;
     }},
    {"network address 12", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = kCvDPTypeNetAddress;
       CvDPOctetString o = s.Octets({0, 0, 10, 0, 0, static_cast<uint8_t>(v ? 2 : 1)});
       x.netAddress = {1, o.length, o.bytes};
       return x;
     }},
    {"state reason 14", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = kCvDPTypeStateReason;
       x.stateReason = {s.NameOrOid(u"Paper jam"), static_cast<uint32_t>(v ? 3 : 2)};
       return x;
     }},
    {"resource printer id 99", [](Store& s, int v) {
       CvDPAttributeValue x{};
       x.type = kCvDPTypeResourcePrinterId;
       // The first two texts and the number agree; only the third text differs.
       x.printerId = {s.Text(u"Driver"), s.Text(u"A"), s.Text(v ? u"C" : u"B"), 2};
       return x;
     }},
};

// Every pointer in a payload of `type`, so a copy can be checked to share none of them.
std::vector<const void*> Pointers(uint32_t type, const void* payload) {
  // Only the payload record's own bytes are read: each case casts to its record type.
  switch (type) {
    case 1: return {static_cast<const CvDPText*>(payload)->text};
    case 4: case 38: {
      auto& n = *static_cast<const CvDPNameOrOid*>(payload);
      // The kind decides which pointer is read, as in the samples: type 38 uses the identifier
      // form and type 4 the text form.
      return {n.kind == kCvDPNameOrOidOid ? static_cast<const void*>(n.oid.oid) : n.name.text};
    }
    case 7: return {static_cast<const CvDPTextWord*>(payload)->text.text};
    case 36: return {static_cast<const CvDPOidValue*>(payload)->oid};
    case 56: return {static_cast<const CvDPOctetString*>(payload)->bytes};
    // Types 68, 74 and the state reason read the name form without looking at the kind. That holds
    // because their samples are built from texts; an identifier sample would need the check made
    // for types 4 and 38.
    case 68: return {static_cast<const CvDPForm68*>(payload)->nameOrOid.name.text};
    case 74: return {static_cast<const CvDPMediumValue*>(payload)->nameOrOid.name.text};
    case 75: return {static_cast<const CvDPForm75*>(payload)->octets.bytes};
    case 89: {
      // The payload is itself a pointer, hence the extra level in the cast. Both the record and
      // its characters must be new in a copy.
      const CvDPText* t = *static_cast<CvDPText* const*>(payload);
      return {t, t->text};
    }
    case 96: {
      auto& q = *static_cast<const CvDPQualifiedName*>(payload);
      return {q.first.text, q.second.text};
    }
    case kCvDPTypeNetAddress: return {static_cast<const CvDPNetAddress*>(payload)->bytes};
    case kCvDPTypeStateReason:
      return {static_cast<const CvDPStateReason*>(payload)->reason.name.text};
    case kCvDPTypeResourcePrinterId: {
      auto& p = *static_cast<const CvDPResourcePrinterId*>(payload);
      return {p.name.text, p.first.text, p.second.text};
    }
    // An empty list makes the sharing check pass without comparing anything. That is right for
    // plain numbers, but a new type with pointers needs a case of its own here.
    default: return {};
  }
}

class ValueTest : public PrintsvcTest {
 protected:
  // Passes the address of the text member as the payload for every type, which relies on the
  // payload members sharing one address. The result starts at 99, so a call that succeeds without
  // writing it fails the equality check.
  int32_t Compare(const CvDPAttributeValue& a, const CvDPAttributeValue& b) {
    int32_t r = 99;
    EXPECT_EQ(CvDPAUtilCompareDataType(accessor_, a.type, &a.text, &b.text, &r), 0);
    return r;
  }
};

TEST_F(ValueTest, EveryPayloadShapeDuplicatesDeeplyComparesAndFrees) {
  for (const Sample& sample : kSamples) {
    SCOPED_TRACE(sample.what);
    // A new store for each sample keeps the use far below the reserved counts, and it outlives the
    // copies made in this pass.
    Store store;
    CvDPAttributeValue a = sample.make(store, 0), b = sample.make(store, 1);
    EXPECT_EQ(Compare(a, a), 0);
    EXPECT_NE(Compare(a, b), 0);
    // Swapping the sides must flip the result exactly, not just its sign.
    EXPECT_EQ(Compare(a, b), -Compare(b, a));

    void* copy = nullptr;
    ASSERT_EQ(CvDPAUtilDupDataType(accessor_, a.type, &a.text, &copy), 0);
    int32_t r = 99;
    ASSERT_EQ(CvDPAUtilCompareDataType(accessor_, a.type, &a.text, copy, &r), 0);
    EXPECT_EQ(r, 0);
    // Compares every pointer with every other one, so a copy that shares memory under a different
    // member is found too.
    for (const void* p : Pointers(a.type, &a.text)) {
      for (const void* q : Pointers(a.type, copy)) EXPECT_NE(p, q);
    }
    EXPECT_EQ(CvDPAUtilFreeDataType(accessor_, a.type, &copy), 0);
    EXPECT_EQ(copy, nullptr);

    // The payload calls above take the type separately; these take a whole value, with the type
    // read from it.
    CvDPAttributeValue* whole = nullptr;
    ASSERT_EQ(CvDPAUtilDupValue(accessor_, &b, &whole), 0);
    ASSERT_EQ(CvDPAUtilCompareValue(accessor_, &b, whole, &r), 0);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(CvDPAUtilFreeValue(accessor_, &whole), 0);
  }
}

TEST_F(ValueTest, NamesCompareWithoutCaseAndNamingTypesTextsExactly) {
  Store store;
  CvDPNameOrOid a = store.NameOrOid(u"CN=Printer1.O=Acme"), b = store.NameOrOid(u"printer1.acme");
  int32_t r = 9;
  // "CN=Printer1.O=Acme" and "printer1.acme" count as the same name: type 38 ignores letter case
  // and the CN= and O= labels.
  ASSERT_EQ(CvDPAUtilCompareDataType(accessor_, 38, &a, &b, &r), 0);
  EXPECT_EQ(r, 0);
  CvDPNameOrOid oidForm = store.NameOrOid(CvDPOwnOid(3, 0, 21));
  // A name and an identifier under the same type can be compared: the call succeeds and reports
  // them as different.
  ASSERT_EQ(CvDPAUtilCompareDataType(accessor_, 38, &a, &oidForm, &r), 0);
  EXPECT_NE(r, 0);
  CvDPText x = store.Text(u"Room"), y = store.Text(u"ROOM");
  ASSERT_EQ(CvDPAUtilCompareDataType(accessor_, 1, &x, &y, &r), 0);
  EXPECT_NE(r, 0);
}

TEST_F(ValueTest, UnknownTypesAndInvalidKindsAreRefused) {
  // A readable payload is passed each time, so the refusal can only come from the type code.
  uint32_t n = 1;
  void* copy = nullptr;
  for (uint32_t type : {0u, 8u, 100u, 1000u}) {
    EXPECT_EQ(static_cast<uint32_t>(CvDPAUtilDupDataType(accessor_, type, &n, &copy)),
              kCvDPErrUnknownType)
        << type;
    EXPECT_EQ(copy, nullptr);
  }
  CvDPNameOrOid bad{};
  bad.kind = 3;
  EXPECT_EQ(static_cast<uint32_t>(CvDPAUtilDupDataType(accessor_, 38, &bad, &copy)),
            kCvDPErrUnknownType);
  int32_t r = 0;
  // Even a value compared with itself is checked first; equal addresses must not lead to an early
  // 0.
  EXPECT_EQ(static_cast<uint32_t>(CvDPAUtilCompareDataType(accessor_, 38, &bad, &bad, &r)),
            kCvDPErrUnknownType);
  // Four bytes claimed at a null address is an error, while a null address with length 0 is
  // accepted in the next test.
  CvDPOctetString dangling{4, nullptr};
  EXPECT_EQ(static_cast<uint32_t>(CvDPAUtilDupDataType(accessor_, 56, &dangling, &copy)),
            kCvDPErrBadArgument);
}

TEST_F(ValueTest, EmptyTextsAndZeroLengthOctetsCopyAsEmpty) {
  CvDPText none{0, nullptr};
  void* copy = nullptr;
  ASSERT_EQ(CvDPAUtilDupDataType(accessor_, 1, &none, &copy), 0);
  EXPECT_EQ(static_cast<CvDPText*>(copy)->size, 0u);
  EXPECT_EQ(static_cast<CvDPText*>(copy)->text, nullptr);
  // Freeing has to cope with a record whose inner pointer is null.
  CvDPAUtilFreeDataType(accessor_, 1, &copy);
  CvDPOctetString zero{0, nullptr};
  ASSERT_EQ(CvDPAUtilDupDataType(accessor_, 63, &zero, &copy), 0);
  EXPECT_EQ(static_cast<CvDPOctetString*>(copy)->length, 0u);
  CvDPAUtilFreeDataType(accessor_, 63, &copy);
  // A text whose size claims more than its characters is cut at the terminator.
  char16_t chars[] = u"ab\0cd";
  CvDPText oversized{sizeof chars, chars};
  ASSERT_EQ(CvDPAUtilDupDataType(accessor_, 1, &oversized, &copy), 0);
  // The array holds six units, 12 bytes, with a terminator after "ab". The copy keeps two
  // characters and one terminator: (2 + 1) * 2 = 6.
  EXPECT_EQ(static_cast<CvDPText*>(copy)->size, 6u);
  CvDPAUtilFreeDataType(accessor_, 1, &copy);
}

}  // namespace
}  // namespace vesk::test
