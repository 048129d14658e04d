/*
 * Runs the attribute helpers against a small built world and checks both what they return and what
 * the world holds afterwards. A read or write goes either to the printer agent, through a
 * reference and with a null name, or to the printer's directory object, through its name. The same
 * table entry can therefore give "Floor 2" from the agent and "Hall" from the directory. The
 * fixture opens the accessor, the printer reference and the directory context that the tests
 * share, and it clears injected faults when a test ends.
 */
#include "attributes/AttrAccess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Memory.h"
#include "directory/CvDSContext.h"
#include "printsvc/CvDP.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace {

using vesk::test::DirText;
using vesk::test::NumberValue;
using vesk::test::OctetValue;
using vesk::test::OidValue;
using vesk::test::QualifiedNameValue;
using vesk::test::TextValue;

// Entry n of the attribute table ends in "50.n" here, so "50.18" becomes
// 1.3.6.1.4.1.32473.1.2.50.18. An argument such as "3.2.35" names the identifier that
// CvDPOwnOid(3, 2, 35) builds.
std::string Dotted(const char* lastArcs) {
  return std::string("1.3.6.1.4.1.32473.1.2.") + lastArcs;
}

// The agent's attributes each serve one case of the read test, with entry 108 as the type the
// helper refuses. Entry 98 must stay out, because that test uses it as the absent attribute.
vesk::World AccessWorld() {
  vesk::test::WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1").Printer("P1").WithDirectoryObject("Sales")
      .DirAttribute("Location", DirText("Hall"))
      .DirAttribute("Description", DirText("A long description of the printer"))
      .Attribute(Dotted("50.18"), TextValue(1, "Floor 2"))
      .Attribute(Dotted("50.17"), TextValue(3, ""))
      .Attribute(Dotted("50.6"), NumberValue(34, -5))
      .Attribute(Dotted("50.54"), OidValue(36, Dotted("3.2.15")))
      .Attribute(Dotted("3.2.35"), OctetValue(56, {1, 2, 3}))
      .Attribute(Dotted("50.4"), QualifiedNameValue("CN=PSM1.O=Acme", "T"))
      .Attribute(Dotted("50.108"), NumberValue(9, 3));
  return b.Build();
}

class AttrAccessTest : public ::testing::Test {
 protected:
  // The checks are EXPECT because gtest's fatal assertions cannot be used in a constructor.
  AttrAccessTest() : scoped_(AccessWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    char16_t name[] = u"P1";
    CvDPFullName full{0, name, nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printer_), 0);
    EXPECT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &context_), 0);
  }
  // The reference goes back before the accessor it was made with. Members are destroyed after this
  // body, so the world in scoped_ still exists during both calls.
  ~AttrAccessTest() override {
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
    vesk::TheFaults().Clear();
  }
  const CvDPOid* Entry(uint32_t index) { return CvDPAttrTableOid(accessor_, index); }
  // Looks the object up at every call, so a check after a write sees the present state. The result
  // is dereferenced untested, so the object has to be in the world.
  vesk::DirectoryObject& Dir() {
    return *scoped_.World().FindDirectoryObject("CN=P1.OU=Sales.O=Acme");
  }

  vesk::test::ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
  CvDSContext_T context_ = kCvDSNoContext;
};

// The storage argument is untyped, so the variable must match the value type: a char buffer for
// texts and qualified names, an int32_t for type 34, a CvDPOid for identifiers and a
// CvDPOctetString for octets.
TEST_F(AttrAccessTest, GetAttrStoresEachValueTypeInItsForm) {
  char text[64];
  std::memset(text, '#', sizeof text);
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, Entry(18), text, printer_, 0), 0);
  EXPECT_STREQ(text, "Floor 2");
  // A text without characters leaves the storage alone.
  std::memset(text, '#', sizeof text);
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, Entry(17), text, printer_, 0), 0);
  EXPECT_EQ(text[0], '#');
  int32_t integer = 0;
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, Entry(6), &integer, printer_, 0), 0);
  EXPECT_EQ(integer, -5);
  CvDPOid oid{};
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, Entry(54), &oid, printer_, 0), 0);
  const CvDPOid expected = CvDPOwnOid(3, 2, 15);
  EXPECT_EQ(oid.length, expected.length);
  EXPECT_EQ(std::memcmp(oid.arcs, expected.arcs, expected.length), 0);
  CvDPOctetString octets{};
  const CvDPOid deviceId = CvDPOwnOid(3, 2, 35);
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, &deviceId, &octets, printer_, 0), 0);
  ASSERT_EQ(octets.length, 3u);
  EXPECT_EQ(octets.bytes[2], 3);
  // The octets arrive in a block of their own, which the caller frees.
  MyFree(octets.bytes);
  ASSERT_EQ(VeskGetAttr(accessor_, nullptr, Entry(4), text, printer_, 0), 0);
  EXPECT_STREQ(text, "CN=PSM1.O=Acme");

  // Another type, an absent attribute and an undersized buffer give -1.
  EXPECT_EQ(VeskGetAttr(accessor_, nullptr, Entry(108), text, printer_, 0), -1);
  EXPECT_EQ(VeskGetAttr(accessor_, nullptr, Entry(98), text, printer_, 0), -1);
  // "Floor 2" needs 8 bytes with its terminator, so 4 are too few. The first '#' must survive,
  // which shows that no cut-off text is written.
  char small[4] = {'#', '#', '#', '#'};
  EXPECT_EQ(VeskGetAttrBounded(accessor_, nullptr, Entry(18), small, sizeof small, printer_, 0),
            -1);
  EXPECT_EQ(small[0], '#');

  // By name, through the printer's directory object.
  ASSERT_EQ(VeskGetAttr(accessor_, ".P1.Sales.Acme", Entry(18), text, nullptr, kCvDPNSrvPrinter),
            0);
  EXPECT_STREQ(text, "Hall");
  // A name that finds nothing gives the service's own status, not the general -1.
  EXPECT_EQ(VeskGetAttr(accessor_, "nobody", Entry(18), text, nullptr, kCvDPNSrvPrinter),
            static_cast<int32_t>(kCvDPErrNoSuchObject));
}

TEST_F(AttrAccessTest, ModifyAttrWritesTheAgentOrTheDirectoryObject) {
  char16_t chars[] = u"Floor 5";
  CvDPAttributeValue value{};
  value.type = 1;
  // The size counts bytes and includes the terminator: 8 characters of 2 bytes make 16.
  value.text = {sizeof chars, chars};
  ASSERT_EQ(VeskModifyAttr(accessor_, nullptr, Entry(18), &value, printer_, 1), 0);
  EXPECT_EQ(scoped_.World().FindPrinter("P1")->attributes.at(Dotted("50.18")).front().text,
            "Floor 5");
  // For the directory object, entry 18 lands in the attribute "Location". Operator 2 adds, so
  // "Hall" stays and the count becomes 2.
  ASSERT_EQ(VeskModifyAttr(accessor_, "CN=P1.OU=Sales.O=Acme", Entry(18), &value, nullptr, 2), 0);
  ASSERT_EQ(Dir().attributes.at("Location").size(), 2u);
  EXPECT_EQ(Dir().attributes.at("Location").back().text, "Floor 5");

  // The injected status must come back unchanged, and the count of 2 below shows that the failed
  // write left the object alone.
  vesk::TheFaults().FailNext("CvDPNSrvModifyAttrs", 0x30001, 0x30001);
  EXPECT_EQ(VeskModifyAttr(accessor_, "CN=P1.OU=Sales.O=Acme", Entry(18), &value, nullptr, 1),
            0x30001);
  EXPECT_EQ(Dir().attributes.at("Location").size(), 2u);
  // A value the library cannot take is refused before anything is sent.
  value.type = 200;
  EXPECT_NE(VeskModifyAttr(accessor_, nullptr, Entry(18), &value, printer_, 1), 0);
  EXPECT_EQ(scoped_.World().FindPrinter("P1")->attributes.at(Dotted("50.18")).front().text,
            "Floor 5");
}

TEST_F(AttrAccessTest, DirectoryValueIsReadOnlyWhenItFits) {
  char16_t buffer[64];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  ASSERT_EQ(GetDSObjectAttrVal(accessor_, context_, "CN=P1.OU=Sales.O=Acme", u"Location", buffer,
                               sizeof buffer),
            0);
  EXPECT_EQ(std::u16string(buffer), u"Hall");
  // Too small for the description: empty and -1.
  EXPECT_EQ(GetDSObjectAttrVal(accessor_, context_, "CN=P1.OU=Sales.O=Acme", u"Description",
                               buffer, 20),
            -1);
  EXPECT_EQ(buffer[0], 0);
  // Without an attribute name the call succeeds and must leave the buffer as it was.
  buffer[0] = u'#';
  EXPECT_EQ(GetDSObjectAttrVal(accessor_, context_, "CN=P1.OU=Sales.O=Acme", nullptr, buffer,
                               sizeof buffer),
            0);
  EXPECT_EQ(buffer[0], u'#');
  EXPECT_EQ(GetDSObjectAttrVal(accessor_, context_, "CN=none.O=Acme", u"Location", buffer,
                               sizeof buffer),
            kCvDSErrNoSuchEntry);
}

// The last argument of SetDSAttrVal chooses between replacing all values (0) and adding one (1).
// The steps build on each other: Title holds Lab, then Lab and Den, then Bay alone, and the later
// checks rely on Bay.
TEST_F(AttrAccessTest, DirectoryAttributeIsAddedToOrReplaced) {
  const char* object = "CN=P1.OU=Sales.O=Acme";
  // Replacing an attribute the object lacks adds it.
  ASSERT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", u"Lab", kCvDSSyntaxCaseIgnore, 0),
            0);
  ASSERT_EQ(Dir().attributes.at("Title").size(), 1u);
  EXPECT_EQ(Dir().attributes.at("Title").front().text, "Lab");
  ASSERT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", u"Den", kCvDSSyntaxCaseIgnore, 1),
            0);
  EXPECT_EQ(Dir().attributes.at("Title").size(), 2u);
  ASSERT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", u"Bay", kCvDSSyntaxCaseIgnore, 0),
            0);
  ASSERT_EQ(Dir().attributes.at("Title").size(), 1u);
  EXPECT_EQ(Dir().attributes.at("Title").front().text, "Bay");
  // Adding without a value sends nothing.
  EXPECT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", nullptr, kCvDSSyntaxCaseIgnore, 1),
            0);
  EXPECT_EQ(Dir().attributes.at("Title").size(), 1u);

  // A refused replacement keeps the old value.
  vesk::TheFaults().FailNext("CvDSModifyObject", kCvDSErrNotSaved, 0);
  EXPECT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", u"Pit", kCvDSSyntaxCaseIgnore, 0),
            kCvDSErrNotSaved);
  EXPECT_EQ(Dir().attributes.at("Title").front().text, "Bay");
  // A value of an unknown syntax cannot be put into the request.
  EXPECT_EQ(SetDSAttrVal(accessor_, context_, object, u"Title", u"Pit", 999, 1), -1);
}

}  // namespace
