#include "attributes/Property.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/FaultInjector.h"

namespace {

TEST(PropertyTest, ValueListKeepsOrderAndOwnership) {
  Property property;
  property.PutFirst(HeyNewTextValue("older"));
  property.PutFirst(HeyNewNumberValue(kHeyValueWide, 1, 2));
  property.PutFirst(HeyNewTextValue("newest"));
  ASSERT_EQ(property.GetValueCount(), 3);
  EXPECT_STREQ(property.GetValue(0)->text, "newest");
  EXPECT_EQ(property.GetValue(1)->high, 2u);
  EXPECT_STREQ(property.GetValue(2)->text, "older");
  EXPECT_EQ(property.GetValue(3), nullptr);
  EXPECT_EQ(property.GetValue(-1), nullptr);

  // Trying a value out: the real values come back, the trial one is freed.
  PropertyValue* real = property.TakeValues();
  property.PutFirst(HeyNewTextValue("trial"));
  property.RestoreValues(real);
  ASSERT_EQ(property.GetValueCount(), 3);
  EXPECT_STREQ(property.GetValue(0)->text, "newest");

  // Removing the last value, then one that is not there.
  PropertyValue* last = property.GetValue(2);
  EXPECT_TRUE(property.RemoveValue(last));
  EXPECT_EQ(property.GetValueCount(), 2);
  PropertyValue* stranger = HeyNewTextValue("stranger");
  EXPECT_FALSE(property.RemoveValue(stranger));
  HeyFreeValue(stranger);

  property.ReplaceValues(HeyNewNumberValue(kHeyValueNumber, 9, 0));
  ASSERT_EQ(property.GetValueCount(), 1);
  EXPECT_EQ(property.GetValue(0)->number, 9u);
}

TEST(PropertyTest, OidIsAnOwnedBoundedCopy) {
  Property property;
  CvDPOid source{kCvDPOidTag, 3, {1, 2, 3}};
  ASSERT_EQ(property.SetOid(&source), 0);
  source.arcs[0] = 9;
  ASSERT_NE(property.oid, nullptr);
  EXPECT_EQ(property.oid->length, 3);
  EXPECT_EQ(property.oid->arcs[0], 1);
  EXPECT_EQ(property.oid->arcs[3], 0);

  // A failed allocation keeps the old record; null clears it.
  vesk::TheFaults().FailNext("GlobalAlloc", -1, 0);
  EXPECT_EQ(property.SetOid(&source), -1);
  EXPECT_EQ(property.oid->arcs[0], 1);
  ASSERT_EQ(property.SetOid(nullptr), 0);
  EXPECT_EQ(property.oid, nullptr);

  // A length byte beyond the record's room is cut to the record.
  CvDPOid oversized{};
  std::memset(&oversized, 0xFF, sizeof oversized);
  ASSERT_EQ(property.SetOid(&oversized), 0);
  EXPECT_EQ(property.oid->length, sizeof oversized.arcs);
  vesk::TheFaults().Clear();
}

TEST(PropertyTest, FailedValueAllocationsGiveNull) {
  vesk::TheFaults().FailNext("GlobalAlloc", -1, 0);
  EXPECT_EQ(HeyNewNumberValue(kHeyValueNumber, 1, 0), nullptr);
  // The record, then its text: either failing gives null and leaks nothing.
  vesk::TheFaults().FailLater("GlobalAlloc", 1, -1, 0);
  EXPECT_EQ(HeyNewTextValue("text"), nullptr);
  vesk::TheFaults().Clear();
}

}  // namespace
