// What the print-services client tests share: an accessor for the test's world, and texts.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "printsvc/CvDP.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

// A 16-bit text that a CvDPText can point at.
struct Text16 {
  explicit Text16(std::u16string s) : chars(std::move(s)) {
    record.size = static_cast<uint32_t>((chars.size() + 1) * sizeof(char16_t));
    record.text = chars.data();
  }
  Text16(const Text16&) = delete;
  Text16& operator=(const Text16&) = delete;
  std::u16string chars;
  CvDPText record{};
};

// A reference to the printer agent with the service name `name` (released by the caller).
inline CvDPRef_T PrinterByName(AccessorRef_T accessor, const char16_t* name) {
  std::u16string n = name;
  CvDPFullName fqn{0, n.data(), nullptr};
  CvDPRef_T ref = nullptr;
  EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor, &fqn, &ref), 0);
  return ref;
}

class PrintsvcTest : public ::testing::Test {
 protected:
  explicit PrintsvcTest(vesk::World world = {}) : scoped_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
  }
  ~PrintsvcTest() override { CvDPDestroyAccessor(&accessor_); }

  const CvDPOid* Entry(uint32_t index) { return CvDPAttrTableOid(accessor_, index); }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
};

}  // namespace vesk::test
