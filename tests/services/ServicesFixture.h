// What the manager wrapper tests share: an accessor for the test's world and a reference
// to one of its managers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

class ManagerTest : public ::testing::Test {
 protected:
  ManagerTest(vesk::World world, std::u16string manager) : scoped_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    CvDPFullName fqn{0, manager.data(), nullptr};
    EXPECT_EQ(CvDPPsmCreateRefBasedOnFQN(accessor_, &fqn, &manager_), 0);
    TheCallLog().Clear();
  }
  ~ManagerTest() override {
    CvDPPsmReleaseRef(accessor_, &manager_);
    CvDPDestroyAccessor(&accessor_);
  }

  // Names of the manager's and printers' calls since the last Clear, in order.
  static std::vector<std::string> ServiceCalls() {
    std::vector<std::string> out;
    for (const std::string& name : TheCallLog().Names()) {
      if (name.starts_with("CvDPPsm") || name.starts_with("CvDPPrt")) out.push_back(name);
    }
    return out;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T manager_ = nullptr;
};

}  // namespace vesk::test
