/*
 * Checks the behaviour the library's calls share whatever their job: the parts an accessor is
 * created with, the error record a failure fills in, injected faults, the call log and the refusal
 * of bad accessors. Most tests use the fixture's accessor, while the last supplies its own invalid
 * ones. Faults and log entries live in state reached through TheFaults and TheCallLog, so a fault
 * is armed before the call it should hit, and the log is cleared before its entries are counted.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::test {
namespace {

class CallGateTest : public PrintsvcTest {};

TEST_F(CallGateTest, TheAccessorComesWithItsRecordBuffersTableAndHandles) {
  ASSERT_NE(accessor_, nullptr);
  EXPECT_EQ(accessor_->errorWord, 0u);
  ASSERT_NE(accessor_->moduleName, nullptr);
  ASSERT_NE(accessor_->detailText, nullptr);
  ASSERT_NE(accessor_->detailRecord, nullptr);
  ASSERT_NE(accessor_->attributeTable, nullptr);
  ASSERT_NE(accessor_->conversionHandles, nullptr);
  EXPECT_NE(accessor_->conversionHandles->localToUnicode, nullptr);
  EXPECT_NE(accessor_->conversionHandles->unicodeToLocal, nullptr);
  EXPECT_STREQ(CvDPAccessorHostName(accessor_), "WS1");
  // The buffers are as large as promised: fill them to the last byte.
  std::memset(accessor_->moduleName, 'm', kCvDPModuleNameSize);
  std::memset(accessor_->detailText, 'd', kCvDPDetailTextSize);
  CvDSContext_T context = kCvDSNoContext;
  EXPECT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &context), 0);
  EXPECT_NE(context, kCvDSNoContext);
  // Starting again from kCvDSNoContext shows that the second call fills in the context itself, and
  // with the same value.
  CvDSContext_T again = kCvDSNoContext;
  EXPECT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &again), 0);
  EXPECT_EQ(again, context);
}

TEST_F(CallGateTest, LibraryFailuresSetTheErrorRecordAndReturnTheWord) {
  // Nonzero start values make the zeroes checked below prove that the words were overwritten. The
  // set created next stays empty, so removing an attribute from it fails.
  accessor_->detailWord1 = 5;
  accessor_->detailWord2 = 6;
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, 1, &set), 0);
  const CvDPOid oid = CvDPOwnOid(3, 2, 20);
  CvDPStatus s = CvDPASRemoveAttribute(accessor_, set, &oid);
  EXPECT_EQ(static_cast<uint32_t>(s), kCvDPErrAttributeAbsent);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrAttributeAbsent);
  EXPECT_EQ(accessor_->detailWord1, 0);
  EXPECT_EQ(accessor_->detailWord2, 0);
  EXPECT_NE(accessor_->line, 0u);
  EXPECT_STREQ(accessor_->moduleName, kCvDPModuleName);
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(CallGateTest, AnArmedFaultFailsTheNamedCallWithItsStatusAndWord) {
  // The second argument is what the call returns and the third lands in errorWord, so -77 and
  // 0x123456 are checked apart.
  TheFaults().FailNext("CvDPASCreateRef", -77, 0x123456);
  CvDPASRef_T set = nullptr;
  EXPECT_EQ(CvDPASCreateRef(accessor_, 1, &set), -77);
  EXPECT_EQ(accessor_->errorWord, 0x123456u);
  EXPECT_EQ(set, nullptr);
  // Once only; other calls were never affected.
  EXPECT_EQ(CvDPASCreateRef(accessor_, 1, &set), 0);
  TheFaults().FailAlways("CvDPOidInterpretRefWithClosest", 3, 0x100003);
  const CvDPOid oid = CvDPOwnOid(3, 2, 20);
  char16_t buf[32];
  uint32_t closest = 0;
  // Two rounds tell FailAlways from FailNext, which is used up by one call.
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(CvDPOidInterpretRefWithClosest(accessor_, &oid, -1, buf, 32, &closest), 3);
  }
  EXPECT_EQ(CvDPASReleaseRef(accessor_, &set), 0);
}

TEST_F(CallGateTest, EveryCallIsLoggedWithItsKeyArgumentsInOrder) {
  TheCallLog().Clear();
  CvDPOSRef_T oids = nullptr;
  CvDPOSCreateRef(accessor_, 3, &oids);
  CvDPOSAddOid(accessor_, oids, CvDPAttrTableOid(accessor_, kCvDPAttrManagerName));
  CvDPOSReleaseRef(accessor_, &oids);
  std::vector<CallEntry> calls = TheCallLog().Entries();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], (CallEntry{"CvDPOSCreateRef", "size=3"}));
  EXPECT_EQ(calls[1], (CallEntry{"CvDPOSAddOid", "oid=1.3.6.1.4.1.32473.1.2.50.4"}));
  EXPECT_EQ(calls[2].name, "CvDPOSReleaseRef");
  // A failing call is logged too, before it fails.
  TheFaults().FailNext("CvDPOSCreateRef", 1, 1);
  // Together with the first creation this makes two entries under the name, the failed one
  // included.
  CvDPOSCreateRef(accessor_, -1, &oids);
  EXPECT_EQ(TheCallLog().Count("CvDPOSCreateRef"), 2u);
}

TEST(AccessorLifetime, NullsAndForeignPointersAreRefusedWithoutTouchingThem) {
  ScopedWorld world;
  EXPECT_EQ(static_cast<uint32_t>(CvDPCreateAccessor("x", nullptr)), kCvDPErrBadArgument);
  AccessorRef_T none = nullptr;
  EXPECT_EQ(CvDPDestroyAccessor(&none), 0);
  EXPECT_EQ(CvDPDestroyAccessor(nullptr), 0);
  // Zeroed so that an errorWord still at 0 shows the refusal left the struct alone.
  CvDPAccessor fake{};  // not made by the library
  CvDPASRef_T set = nullptr;
  EXPECT_EQ(static_cast<uint32_t>(CvDPASCreateRef(&fake, 1, &set)), kCvDPErrBadArgument);
  EXPECT_EQ(fake.errorWord, 0u);
  EXPECT_EQ(static_cast<uint32_t>(CvDPASCreateRef(nullptr, 1, &set)), kCvDPErrBadArgument);
}

}  // namespace
}  // namespace vesk::test
