// What the broker wrapper tests share: an accessor for the test's world and a reference
// to its broker B1 (directory object CN=B1.OU=Sales.O=Acme), and a world file that cannot
// be written.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPBrk.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"
#include "world/WorldRegistry.h"

namespace vesk::test {

class BrokerTest : public ::testing::Test {
 protected:
  explicit BrokerTest(vesk::World world) : scoped_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string name = u"CN=B1.OU=Sales.O=Acme";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPBrkCreateRefBasedOnFQN(accessor_, &fqn, &broker_), 0);
    TheCallLog().Clear();
  }
  ~BrokerTest() override {
    CvDPBrkReleaseRef(accessor_, &broker_);
    CvDPDestroyAccessor(&accessor_);
  }

  vesk::Broker& B() { return scoped_.World().brokers[0]; }
  // Every later save of the world fails: its folder is a plain file.
  void BlockSaving() {
    std::ofstream(scoped_.Sandbox() / "blocker") << "x";
    SetStatePath(scoped_.Sandbox() / "blocker" / "world.json");
  }
  static size_t Count(const std::string& call) {
    size_t n = 0;
    for (const std::string& name : TheCallLog().Names()) n += name == call;
    return n;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T broker_ = nullptr;
};

}  // namespace vesk::test
