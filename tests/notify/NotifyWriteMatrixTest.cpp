// Every write of the notification profile list, failing at each of its calls and
// allocations in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "NotifyWorld.h"
#include "notify/NotiProfileList.h"
#include "support/FaultMatrix.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

using namespace notify;

// alice's pop-up profile as stored before the write: printer events, delivered to "alice".
vesk::World StoredProfileWorld() {
  vesk::World world = NotifyWorld();
  vesk::NotificationProfile p;
  p.id = 40;
  p.owner = "CN=alice.OU=Sales.O=Acme";
  p.method = kPopup;
  p.selections = {{kPrinterEvents, 0, 0, {}}};
  world.FindPrinter("P1")->profiles.push_back(p);
  return world;
}

// alice's profiles read, then the job events added for the pop-up method and the
// address set; `stored` 0 has the stored profiles removed before the write.
class ProfileWrite : public ClientWrite {
 public:
  enum class Kind { kModify, kRemove };
  ProfileWrite(Kind kind, int32_t stored) : kind_(kind), list_(accessor_, Printer(u"P1")) {
    EXPECT_EQ(list_.GetUserProfile("alice.Sales.Acme"), 0);
    if (kind_ == Kind::kModify) {
      EXPECT_EQ(list_.SetNotify(&popup_.key, &jobEvents_.oid, 1), 0);
      EXPECT_EQ(list_.SetParameterText(&popup_.key, 0, 5, "alice"), 0);
    }
    list_.SetStoredFlag(stored);
  }
  int32_t Write() override {
    return kind_ == Kind::kModify ? list_.ModifyUserProfile() : list_.RemoveUserProfile();
  }
  void ExpectUserValues() override {
    if (kind_ != Kind::kModify) return;
    NotiMethod* popup = list_.Get(&popup_.key);
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(list_.GetEventObjectCount(popup), 2);  // job events in two classes
    auto* user =
        static_cast<NotiParameter*>(popup->parameters->GetItem(0, HeyItemParameter)->payload);
    EXPECT_EQ(std::u16string(user->value.text.chars, user->value.text.count), u"alice");
  }

 private:
  Kind kind_;
  Key popup_{kPopup};
  Key jobEvents_{kJobEvents};
  NotiProfileList list_;
};

TEST(NotifyWriteMatrixTest, ModifyAddsANewProfile) {
  RunFaultMatrix({"profile list: modify adding a profile", NotifyWorld,
                  [] { return std::make_unique<ProfileWrite>(ProfileWrite::Kind::kModify, 1); }});
}

TEST(NotifyWriteMatrixTest, ModifyChangesTheStoredProfile) {
  RunFaultMatrix({"profile list: modify of a stored profile", StoredProfileWorld,
                  [] { return std::make_unique<ProfileWrite>(ProfileWrite::Kind::kModify, 1); }});
}

TEST(NotifyWriteMatrixTest, ModifyWithTheStoredFlagClearReplacesTheProfiles) {
  RunFaultMatrix({"profile list: modify after removing the stored profiles", StoredProfileWorld,
                  [] { return std::make_unique<ProfileWrite>(ProfileWrite::Kind::kModify, 0); }});
}

TEST(NotifyWriteMatrixTest, RemoveTakesTheProfilesAway) {
  RunFaultMatrix({"profile list: remove", StoredProfileWorld,
                  [] { return std::make_unique<ProfileWrite>(ProfileWrite::Kind::kRemove, 1); }});
}

// The log-file method enabled for printer events: its folder made on the volume, the broker
// made its trustee, the file created. What it changes is the world and the volume's files.
class LogFileWrite : public ClientWrite {
 public:
  LogFileWrite() : list_(accessor_, Printer(u"P1")) {
    std::filesystem::create_directories(SandboxRoot() / "FS1" / "SYS");
    EXPECT_EQ(list_.SetParameterText(&log_.key, 0, 2, "CN=FS1_SYS.OU=Sales.O=Acme"), 0);
    EXPECT_EQ(list_.SetParameterText(&log_.key, 1, 0, "logs/p1.log"), 0);
    EXPECT_EQ(list_.SetNotify(&log_.key, &printerEvents_.oid, 1), 0);
  }
  int32_t Write() override { return list_.CheckLogFile(); }
  std::string Observe() override {
    std::string seen = WriteUnderTest::Observe();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SandboxRoot())) {
      seen += "\n" + std::filesystem::relative(entry.path(), SandboxRoot()).string();
    }
    return seen;
  }

 private:
  Key log_{kLog};
  Key printerEvents_{kPrinterEvents};
  NotiProfileList list_;
};

TEST(NotifyWriteMatrixTest, LogFileIsMadeAndGranted) {
  RunFaultMatrix({"profile list: check the log file", NotifyWorld,
                  [] { return std::make_unique<LogFileWrite>(); }});
}

}  // namespace
}  // namespace vesk::test
