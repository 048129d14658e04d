/*
 * Exercises the attribute-set calls: building a set, walking values with a cursor, listing through
 * callbacks, copying, and releasing handles. The fixture gives each test a set with one
 * three-valued attribute and one without values, and releases it afterwards. Listing callbacks get
 * their state through the context pointer and write into a Seen, which the test then compares with
 * the expected sequence of calls. Failures are checked as returned codes and, in places, also as
 * the word left in the accessor.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintsvcFixture.h"

namespace vesk::test {
namespace {

// Fits only types whose payload is the plain number. Tests also pass type codes that the set must
// refuse, such as 0, 8 and 200.
CvDPAttributeValue Number(uint32_t type, uint32_t n) {
  CvDPAttributeValue v{};
  v.type = type;
  v.number = n;
  return v;
}

// What a listing saw: one entry per call, "i/n:item" or "close i/n".
struct Seen {
  std::vector<std::string> calls;
  int endAt = -1;  // return 1 (without an error word) at this index
  // Word the callback puts into the accessor before it ends the listing; 0 leaves the accessor
  // alone, so the library's own word can be seen.
  uint32_t setWord = 0;
};

// A null item marks the closing call, where index equals count: a full walk over three values ends
// with "close 3/3". The entry is recorded before the stop check, so the item that ends a listing
// still appears in calls.
int32_t RecordValues(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                     void* item) {
  auto* seen = static_cast<Seen*>(context);
  if (item == nullptr) {
    seen->calls.push_back("close " + std::to_string(index) + "/" + std::to_string(count));
    return 0;
  }
  auto* v = static_cast<CvDPAttributeValue*>(item);
  seen->calls.push_back(std::to_string(index) + "/" + std::to_string(count) + ":" +
                        std::to_string(v->number));
  // The comparison is signed so that the default endAt of -1 matches no index of a listing.
  if (static_cast<int>(index) == seen->endAt) {
    if (seen->setWord != 0) accessor->errorWord = seen->setWord;
    // The listing call returns this number unchanged, which lets a test tell the callback's result
    // from a library error code.
    return 7;
  }
  return 0;
}

// Reads the value type through the cursor record without a null check: an attribute that has no
// values still comes with a value record, of type 0.
int32_t RecordAttributes(AccessorRef_T, void* context, uint32_t index, uint32_t count,
                         void* item) {
  auto* seen = static_cast<Seen*>(context);
  if (item == nullptr) {
    seen->calls.push_back("close " + std::to_string(index) + "/" + std::to_string(count));
    return 0;
  }
  auto* avp = static_cast<CvDPASAVPStruct*>(item);
  char dotted[128];
  CvDPOidFormatDotted(avp->attributeId, dotted, sizeof dotted);
  seen->calls.push_back(std::string(dotted) + " type " + std::to_string(avp->value->type));
  return 0;
}

// Starting state for the tests: jobs_ holds 10, 20, 30 as type 9, and empty_ is present with a
// remove operation and no values. EXPECT is used in the constructor because the ASSERT macros
// return from the function and cannot be used there.
class AttributeSetTest : public PrintsvcTest {
 protected:
  AttributeSetTest() {
    EXPECT_EQ(CvDPASCreateRef(accessor_, 2, &set_), 0);
    EXPECT_EQ(CvDPASAddAttribute(accessor_, set_, &jobs_, kCvDPASOpSetValues), 0);
    for (uint32_t n : {10u, 20u, 30u}) {
      CvDPAttributeValue v = Number(9, n);
      EXPECT_EQ(CvDPASAddAttrValue(accessor_, set_, &jobs_, &v), 0);
    }
    EXPECT_EQ(CvDPASAddAttribute(accessor_, set_, &empty_, kCvDPASOpRemoveAttribute), 0);
  }
  // Runs before the base fixture is torn down, so the accessor still exists. A test that releases
  // set_ itself would fail here, which is why tests that give up a set work on a copy.
  ~AttributeSetTest() override {
    EXPECT_EQ(CvDPASReleaseRef(accessor_, &set_), 0);
    EXPECT_EQ(set_, nullptr);
  }

  // Tells two empty-looking cases apart: {9999} means the attribute is not in the set, an empty
  // vector means it is there without values. For jobs_ the walk collects 10, 20, 30 and the step
  // after 30 fails.
  std::vector<uint32_t> Values(const CvDPOid& oid) {
    std::vector<uint32_t> out;
    CvDPASAVPStruct avp{};
    if (CvDPASSetAVPByAttributeId(accessor_, set_, &oid, &avp) != 0) return {9999};
    while (avp.value->type != 0) {
      out.push_back(avp.value->number);
      // The loop leaves on the failed step without reading the cursor again; the type check in the
      // loop condition covers an attribute that had no value to begin with.
      if (CvDPASNextAttrValue(accessor_, set_, &avp) != 0) break;
    }
    return out;
  }

  // Initialised before the constructor body runs, which already passes their addresses. The
  // absent_ identifier differs from jobs_ only in its last part, 31 against 30, so a match on a
  // prefix would be noticed.
  const CvDPOid jobs_ = CvDPOwnOid(3, 2, 30);
  const CvDPOid empty_ = CvDPOwnOid(1, 2, 1);
  const CvDPOid absent_ = CvDPOwnOid(3, 2, 31);
  CvDPASRef_T set_ = nullptr;
};

TEST_F(AttributeSetTest, CursorWalksValuesInOrderAndShowsAnEmptyValueForNone) {
  EXPECT_EQ(Values(jobs_), (std::vector<uint32_t>{10, 20, 30}));
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set_, &empty_, &avp), 0);
  ASSERT_NE(avp.value, nullptr);
  EXPECT_EQ(avp.value->type, 0u);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASNextAttrValue(accessor_, set_, &avp)), kCvDPErrNoValue);
  // Count starts at 9 so that the expected 0 proves the call wrote it.
  uint32_t op = 0, count = 9;
  EXPECT_EQ(CvDPASGetAttrInfo(accessor_, set_, &empty_, &op, &count), 0);
  EXPECT_EQ(op, kCvDPASOpRemoveAttribute);
  EXPECT_EQ(count, 0u);
}

TEST_F(AttributeSetTest, AbsentAttributesFailWith100001AndLeaveTheCursorOnNothing) {
  CvDPASAVPStruct avp{};
  // Points the cursor at something first; otherwise the null checks below could pass without the
  // failed call having reset it.
  avp.attributeId = const_cast<CvDPOid*>(&jobs_);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASSetAVPByAttributeId(accessor_, set_, &absent_, &avp)),
            0x100001u);
  EXPECT_EQ(accessor_->errorWord, 0x100001u);
  EXPECT_EQ(avp.attributeId, nullptr);
  EXPECT_EQ(avp.value, nullptr);
  CvDPAttributeValue v = Number(9, 1);
  // Adding a value does not create the attribute: it must have been added before.
  EXPECT_EQ(static_cast<uint32_t>(CvDPASAddAttrValue(accessor_, set_, &absent_, &v)), 0x100001u);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASRemoveAttribute(accessor_, set_, &absent_)), 0x100001u);
  Seen seen;
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPASListAttrValues(accessor_, set_, &absent_, RecordValues, &seen)),
            0x100001u);
  // A listing that fails at the lookup does not make the closing call either.
  EXPECT_TRUE(seen.calls.empty());
}

TEST_F(AttributeSetTest, ValuesAreCopiedAndRefusedWhenTheirShapeIsUnknown) {
  std::u16string chars = u"spool";
  CvDPAttributeValue text{};
  text.type = 1;
  // Text sizes are in bytes and include the terminator: "spool" gives (5 + 1) * 2 = 12.
  text.text = {static_cast<uint32_t>((chars.size() + 1) * 2), chars.data()};
  const CvDPOid name = CvDPOwnOid(1, 2, 5);
  ASSERT_EQ(CvDPASAddAttribute(accessor_, set_, &name, kCvDPASOpDefault), 0);
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, set_, &name, &text), 0);
  chars[0] = u'X';  // the caller's text changes; the set keeps its copy
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set_, &name, &avp), 0);
  EXPECT_EQ(std::u16string(avp.value->text.text), u"spool");
  EXPECT_NE(avp.value->text.text, chars.data());

  // Type 0 is the mark of "no value" in a cursor, so it cannot be stored as a value.
  for (uint32_t badType : {0u, 8u, 200u}) {
    CvDPAttributeValue bad = Number(badType, 1);
    EXPECT_EQ(static_cast<uint32_t>(CvDPASAddAttrValue(accessor_, set_, &name, &bad)),
              kCvDPErrUnknownType)
        << badType;
  }
  EXPECT_EQ(static_cast<uint32_t>(CvDPASAddAttribute(accessor_, set_, &name, 4)),
            kCvDPErrBadOperation);
}

TEST_F(AttributeSetTest, ModifyReplacesTheMatchingValueInPlace) {
  CvDPAttributeValue oldV = Number(9, 20), newV = Number(9, 25);
  EXPECT_EQ(CvDPASModifyAttrValue(accessor_, set_, &jobs_, &oldV, &newV), 0);
  EXPECT_EQ(Values(jobs_), (std::vector<uint32_t>{10, 25, 30}));
  CvDPAttributeValue missing = Number(9, 99);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASModifyAttrValue(accessor_, set_, &jobs_, &missing, &newV)),
            kCvDPErrNoValue);
  // The same number under another type code is another value.
  CvDPAttributeValue otherType = Number(13, 10);
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPASModifyAttrValue(accessor_, set_, &jobs_, &otherType, &newV)),
            kCvDPErrNoValue);
  // Neither of the two refused changes may have touched the list; 25 is still the only
  // replacement.
  EXPECT_EQ(Values(jobs_), (std::vector<uint32_t>{10, 25, 30}));
}

TEST_F(AttributeSetTest, RemoveAndAddAgainStartsWithoutValues) {
  EXPECT_EQ(CvDPASRemoveAttribute(accessor_, set_, &jobs_), 0);
  uint32_t count = 0;
  CvDPASGetCount(accessor_, set_, &count);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(Values(jobs_), (std::vector<uint32_t>{9999}));
  EXPECT_EQ(CvDPASAddAttribute(accessor_, set_, &jobs_, kCvDPASOpAddValues), 0);
  // Present again but empty: the old 10, 20, 30 do not come back with the identifier.
  EXPECT_EQ(Values(jobs_), (std::vector<uint32_t>{}));
}

TEST_F(AttributeSetTest, ListingsCallEachItemThenClose) {
  Seen values;
  EXPECT_EQ(CvDPASListAttrValues(accessor_, set_, &jobs_, RecordValues, &values), 0);
  EXPECT_EQ(values.calls, (std::vector<std::string>{"0/3:10", "1/3:20", "2/3:30", "close 3/3"}));
  Seen attributes;
  EXPECT_EQ(CvDPASListAttributes(accessor_, set_, RecordAttributes, &attributes), 0);
  // Attributes come in the order they were added, each with the type of its first value, or 0 when
  // it has none.
  EXPECT_EQ(attributes.calls,
            (std::vector<std::string>{"1.3.6.1.4.1.32473.1.2.3.2.30 type 9",
                                      "1.3.6.1.4.1.32473.1.2.1.2.1 type 0", "close 2/2"}));
  Seen none;
  CvDPASRef_T emptySet = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &emptySet), 0);
  EXPECT_EQ(CvDPASListAttributes(accessor_, emptySet, RecordAttributes, &none), 0);
  // An empty set still gets its closing call, so a callback can rely on it to finish its work.
  EXPECT_EQ(none.calls, (std::vector<std::string>{"close 0/0"}));
  CvDPASReleaseRef(accessor_, &emptySet);
}

TEST_F(AttributeSetTest, ANonZeroReturnEndsTheListingAndFailsIt) {
  Seen plain;
  plain.endAt = 1;
  EXPECT_EQ(CvDPASListAttrValues(accessor_, set_, &jobs_, RecordValues, &plain), 7);
  // No closing entry follows: a listing ended by its callback is not closed.
  EXPECT_EQ(plain.calls, (std::vector<std::string>{"0/3:10", "1/3:20"}));
  EXPECT_EQ(accessor_->errorWord, kCvDPErrListingEnded);
  // A word the callback set itself stays.
  Seen own;
  own.endAt = 0;
  own.setWord = 0xA0003;
  EXPECT_EQ(CvDPASListAttrValues(accessor_, set_, &jobs_, RecordValues, &own), 7);
  EXPECT_EQ(accessor_->errorWord, 0xA0003u);
}

// The context is the address of the caller's own handle. Releasing through it sets the handle to
// null, so the null check stops a second release if the walk makes another call.
int32_t ReleaseTheSet(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  auto* set = static_cast<CvDPASRef_T*>(context);
  if (item != nullptr && *set != nullptr) CvDPASReleaseRef(accessor, set);
  return 0;
}

TEST_F(AttributeSetTest, ACallbackThatReleasesTheSetEndsTheWalkSafely) {
  CvDPASRef_T copy = nullptr;
  ASSERT_EQ(CvDPASCreateRefBasedOnSet(accessor_, set_, &copy), 0);
  EXPECT_EQ(CvDPASListAttrValues(accessor_, copy, &jobs_, ReleaseTheSet, &copy), 0);
  EXPECT_EQ(copy, nullptr);
  // The callback released the first copy, so the second kind of listing needs a new one.
  ASSERT_EQ(CvDPASCreateRefBasedOnSet(accessor_, set_, &copy), 0);
  EXPECT_EQ(CvDPASListAttributes(accessor_, copy, ReleaseTheSet, &copy), 0);
  EXPECT_EQ(copy, nullptr);
}

TEST_F(AttributeSetTest, CopiesAreIndependentOfTheirSource) {
  CvDPASRef_T copy = nullptr;
  ASSERT_EQ(CvDPASCreateRefBasedOnSet(accessor_, set_, &copy), 0);
  EXPECT_EQ(CvDPASRemoveAttribute(accessor_, set_, &jobs_), 0);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, copy, &jobs_, &avp), 0);
  EXPECT_EQ(avp.value->number, 10u);
  uint32_t op = 0;
  // The count pointer may be null when only the operation is wanted.
  CvDPASGetAttrInfo(accessor_, copy, &empty_, &op, nullptr);
  EXPECT_EQ(op, kCvDPASOpRemoveAttribute);
  EXPECT_EQ(CvDPASDestroyRef(accessor_, &copy), 0);
}

TEST_F(AttributeSetTest, HandlesThatAreNotLiveAreRefused) {
  CvDPASRef_T copy = nullptr;
  ASSERT_EQ(CvDPASCreateRefBasedOnSet(accessor_, set_, &copy), 0);
  // Release clears only the variable it is given, so this second variable keeps the old handle
  // value.
  CvDPASRef_T stale = copy;
  ASSERT_EQ(CvDPASReleaseRef(accessor_, &copy), 0);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASReleaseRef(accessor_, &stale)), kCvDPErrBadArgument);
  uint32_t count = 0;
  EXPECT_EQ(static_cast<uint32_t>(CvDPASGetCount(accessor_, stale, &count)), kCvDPErrBadArgument);
  // A cursor placed on one set does not move on another.
  CvDPASRef_T other = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &other), 0);
  // The other set holds the same identifier, so the refusal below comes from the cursor belonging
  // to another set and not from a missing attribute.
  ASSERT_EQ(CvDPASAddAttribute(accessor_, other, &jobs_, 0), 0);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set_, &jobs_, &avp), 0);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASNextAttrValue(accessor_, other, &avp)),
            kCvDPErrBadArgument);
  CvDPASReleaseRef(accessor_, &other);
  // Sets a host forgets are freed with the accessor (the leak checker would say otherwise).
  CvDPASRef_T forgotten = nullptr;
  ASSERT_EQ(CvDPASCreateRefBasedOnSet(accessor_, set_, &forgotten), 0);
}

TEST_F(AttributeSetTest, OidSetsKeepEachIdentifierOnce) {
  CvDPOSRef_T oids = nullptr;
  ASSERT_EQ(CvDPOSCreateRef(accessor_, 2, &oids), 0);
  // Four additions, all reported as successful, with jobs_ twice: the set ends with three
  // identifiers.
  for (const CvDPOid* oid : {&jobs_, &empty_, &jobs_, Entry(4)}) {
    EXPECT_EQ(CvDPOSAddOid(accessor_, oids, oid), 0);
  }
  uint32_t count = 0;
  EXPECT_EQ(CvDPOSGetCount(accessor_, oids, &count), 0);
  EXPECT_EQ(count, 3u);
  // A zeroed identifier is refused as a bad argument.
  CvDPOid bad{};
  EXPECT_EQ(static_cast<uint32_t>(CvDPOSAddOid(accessor_, oids, &bad)), kCvDPErrBadArgument);
  EXPECT_EQ(CvDPOSReleaseRef(accessor_, &oids), 0);
  EXPECT_EQ(oids, nullptr);
}

}  // namespace
}  // namespace vesk::test
