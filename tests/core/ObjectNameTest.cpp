/*
 * Checks that a reference to a broker, printer or manager is turned into its full typed name in
 * local text. Each test builds a world containing these objects, makes a reference from a dotted
 * name, asks for the name by type code and releases the reference. The type code has to match the
 * function that made the reference.
 */
#include "core/ObjectName.h"

#include <gtest/gtest.h>

#include <string>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPsm.h"

namespace {

using vesk::test::WorldAccessor;
using vesk::test::WorldBuilder;

using CreateRef = CvDPStatus (*)(AccessorRef_T, const CvDPFullName*, CvDPRef_T*);
using ReleaseRef = CvDPStatus (*)(AccessorRef_T, CvDPRef_T*);

class ObjectNameTest : public ::testing::Test {
 protected:
  ObjectNameTest()
      : acc_(WorldBuilder()
                 .Tree("T")
                 .Org("Acme")
                 .Unit("Sales")
                 .Broker("B\u00E9", "Sales")
                 .Manager("PSM1", "Sales")
                 .Printer("P1")
                 .WithDirectoryObject("Sales")
                 .Build()) {}

  // The cast only satisfies the non-const field. EXPECT is used because gtest's ASSERT macros
  // cannot return from a function with a result; if creation fails, the test goes on with whatever
  // is in ref.
  CvDPRef_T Ref(CreateRef create, const char16_t* name) {
    CvDPFullName full{0, const_cast<char16_t*>(name), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(create(acc_.get(), &full, &ref), 0);
    return ref;
  }

  WorldAccessor acc_;
};

TEST_F(ObjectNameTest, NamesOfEachObjectType) {
  struct Case {
    uint32_t type;
    CreateRef create;
    ReleaseRef release;
    const char16_t* name;
    const char* expected;
  };
  // The untyped "P1.Sales.Acme" comes back as "CN=P1.OU=Sales.O=Acme". The broker's U+00E9 also
  // shows the conversion to UTF-8, as the bytes C3 A9.
  const Case cases[] = {
      {1, CvDPBrkCreateRefBasedOnFQN, CvDPBrkReleaseRef, u"B\u00E9.Sales.Acme",
       "CN=B\xC3\xA9.OU=Sales.O=Acme"},
      {2, CvDPPrtCreateRefBasedOnFQN, CvDPPrtReleaseRef, u"P1.Sales.Acme", "CN=P1.OU=Sales.O=Acme"},
      {4, CvDPPsmCreateRefBasedOnFQN, CvDPPsmReleaseRef, u"PSM1.Sales.Acme",
       "CN=PSM1.OU=Sales.O=Acme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CvDPRef_T ref = Ref(c.create, c.name);
    char* out = nullptr;
    EXPECT_EQ(HeyGetName(acc_.get(), ref, c.type, &out), 0);
    EXPECT_STREQ(out, c.expected);
    MyFree(out);
    c.release(acc_.get(), &ref);
  }
}

TEST_F(ObjectNameTest, ErrorPoints) {
  CvDPRef_T ref = Ref(CvDPPrtCreateRefBasedOnFQN, u"P1.Sales.Acme");
  char* out = nullptr;
  EXPECT_EQ(HeyGetName(acc_.get(), ref, 2, nullptr), -1);
  acc_.ExpectRecorded(kErrArgument, 1128, "heyguts");
  // Code 3 lies between the accepted 1, 2 and 4 and is refused at its own error point, apart from
  // the null output.
  EXPECT_EQ(HeyGetName(acc_.get(), ref, 3, &out), -1);
  acc_.ExpectRecorded(kErrArgument, 1158, "heyguts");
  // The library's status is passed on unchanged.
  vesk::TheFaults().FailNext("CvDPPrtGetFQN", 0x30001, 0x30001);
  EXPECT_EQ(HeyGetName(acc_.get(), ref, 2, &out), 0x30001);
  // A reference of another kind is the library's to refuse.
  EXPECT_NE(HeyGetName(acc_.get(), ref, 1, &out), 0);
  // None of the failed calls may leave a string behind, so there is nothing to free.
  EXPECT_EQ(out, nullptr);
  CvDPPrtReleaseRef(acc_.get(), &ref);
}

}  // namespace
