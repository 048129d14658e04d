// Associating directory printer objects with an agent: kept as own 3.2.67 without the
// leading dot, refused twice, and taken back when the world cannot be saved.
#include <gtest/gtest.h>

#include <string>

#include "PrintsvcFixture.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace vesk::test {
namespace {

const std::string kAssociated = "1.3.6.1.4.1.32473.1.2.3.2.67";

// A single printer agent is enough: the directory objects named in the tests are plain names, and
// P2 is accepted without existing in this world.
vesk::World OneAgent() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Manager("PSM1").Printer("P1");
  return b.Build();
}

class PrtApoTest : public PrintsvcTest {
 protected:
  PrtApoTest() : PrintsvcTest(OneAgent()) {
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &p1_), 0);
  }
  ~PrtApoTest() override { CvDPPrtReleaseRef(accessor_, &p1_); }

  // The name is taken by value to give the call a writable buffer that lives until it returns.
  CvDPStatus Change(bool add, std::u16string name) {
    CvDPFullName object{0, name.data(), nullptr};
    return add ? CvDPPrtAddPrinterObjToPA(accessor_, p1_, &object)
               : CvDPPrtRemovePrinterObjFromPA(accessor_, p1_, &object);
  }
  // Reads the world directly, past the calls under test. A missing attribute and one without
  // values both come back as an empty list.
  std::vector<std::string> Stored() {
    std::vector<std::string> names;
    auto& a = scoped_.World().FindPrinter("P1")->attributes;
    if (auto it = a.find(kAssociated); it != a.end()) {
      for (const vesk::Value& v : it->second) names.push_back(v.text);
    }
    return names;
  }

  CvDPRef_T p1_ = nullptr;
};

TEST_F(PrtApoTest, AddsAndRemovesByNameWithoutTheLeadingDot) {
  ASSERT_EQ(Change(true, u".CN=P1.O=Acme"), 0);
  ASSERT_EQ(Change(true, u"CN=P2.O=Acme"), 0);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"CN=P1.O=Acme", "CN=P2.O=Acme"}));
  // Removal matches names without regard to case, and drops a leading dot as adding does.
  ASSERT_EQ(Change(false, u"cn=p1.o=acme"), 0);
  ASSERT_EQ(Change(false, u".CN=P2.O=Acme"), 0);
  EXPECT_TRUE(Stored().empty());
  // An empty list alone would not show this: removing the last name must erase the attribute
  // itself.
  EXPECT_EQ(scoped_.World().FindPrinter("P1")->attributes.count(kAssociated), 0u);
}

TEST_F(PrtApoTest, RefusesDuplicatesUnknownAndEmptyNames) {
  ASSERT_EQ(Change(true, u"CN=P1.O=Acme"), 0);
  // The first differs from the stored name only in case, so it is a duplicate; "." has nothing
  // left once its dot is dropped.
  for (auto [add, name] : {std::pair{true, u"cn=P1.o=Acme"}, {false, u"CN=P9.O=Acme"},
                           {true, u"."}, {true, u""}}) {
    EXPECT_NE(Change(add, name), 0);
    EXPECT_EQ(accessor_->errorWord, kCvDPErrBadArgument);
  }
  EXPECT_EQ(Stored(), (std::vector<std::string>{"CN=P1.O=Acme"}));
  // The injected status comes back unchanged, and P2 must not have been stored.
  TheFaults().FailNext("CvDPPrtAddPrinterObjToPA", 77, 0x30001);
  EXPECT_EQ(Change(true, u"CN=P2.O=Acme"), 77);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"CN=P1.O=Acme"}));
}

}  // namespace
}  // namespace vesk::test
