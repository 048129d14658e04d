#include "printer/PrinterSpoolingConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PrinterFixture.h"
#include "PrinterWorlds.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

class SpoolTest : public ::testing::Test {
 protected:
  SpoolTest() : scoped_(SpoolWorld()) { EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0); }
  ~SpoolTest() override {
    for (auto& [name, ref] : refs_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
  }

  // The printer's reference, made on first use (the call log is cleared after making it).
  CvDPRef_T Ref(const std::string& name) {
    CvDPRef_T& ref = refs_[name];
    if (ref == nullptr) {
      std::u16string wide(name.begin(), name.end());
      CvDPFullName full{0, wide.data(), nullptr};
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
      TheCallLog().Clear();
    }
    return ref;
  }
  vesk::Printer& Agent(const char* name) { return *scoped_.World().FindPrinter(name); }
  vesk::DirectoryObject& Dir(const std::string& name) {
    return *scoped_.World().FindDirectoryObject(name);
  }
  // The stored queue list of P1 as (name, level) pairs, sorted.
  std::vector<std::pair<std::string, int64_t>> StoredQueues() {
    std::vector<std::pair<std::string, int64_t>> out;
    for (const auto& v : Dir(kP1).attributes[kQueueList]) {
      EXPECT_EQ(v.number2, 0);  // the interval field is always written as 0
      out.emplace_back(v.text, v.number);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Servers(const std::string& queue) {
    std::vector<std::string> out;
    for (const auto& v : Dir(queue).attributes["Server"]) out.push_back(v.text);
    return out;
  }
  uint32_t Number(const char* printer, const std::string& id) {
    const auto& values = Agent(printer).attributes.at(id);
    EXPECT_EQ(values.size(), 1u);
    return static_cast<uint32_t>(values.at(0).number);
  }
  std::vector<std::string> Names(PrinterSpoolingConfig& c) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < c.GetQueueCount(); ++i) out.push_back(c.GetQueue(i));
    return out;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::map<std::string, CvDPRef_T> refs_;
};

const std::string kQ1 = "CN=Q1.OU=Sales.O=Acme";
const std::string kQ2 = "CN=Q2.OU=Sales.O=Acme";
const std::string kQ3 = "CN=Q3.OU=Sales.O=Acme";
const std::string kManager = "CN=PSM1.OU=Sales.O=Acme";

TEST_F(SpoolTest, GetReadsSettingsFileServerChoicesAndQueues) {
  PrinterSpoolingConfig c(accessor_, Ref("P1"));
  ASSERT_EQ(c.valid, 1);
  EXPECT_EQ(c.number1Text, nullptr);  // nothing before Get
  ASSERT_EQ(c.Get(), 0);
  EXPECT_EQ(Str(c.number1Text), "1200");
  EXPECT_EQ(Str(c.number2Text), "800000");
  EXPECT_EQ(Str(c.spoolVolume), "FS1_SYS.Sales.Acme");
  EXPECT_EQ(Str(c.fileServer), "CN=FS1.OU=Sales.O=Acme");  // as the volume stores it
  EXPECT_EQ(c.limitEnabled, 1);          // limit 2 is set
  EXPECT_EQ(c.limit1Text, nullptr);      // 0x7FFFFFFF is no limit
  EXPECT_EQ(Str(c.limit2Text), "50");
  EXPECT_EQ(Str(c.spoolChoice), "Smallest first");
  ASSERT_EQ(c.spoolChoices.GetItemCount(HeyItemAny), 2);
  EXPECT_EQ(Str(c.spoolChoices.GetItem(0, HeyItemAny)->name), "Smallest first");
  EXPECT_EQ(Names(c), (std::vector<std::string>{".Q2.Sales.Acme", ".Q1.Sales.Acme"}));
  EXPECT_EQ(c.FindQueue(".Q1.Sales.Acme")->interval, 30u);
  EXPECT_EQ(c.FindQueue("q2.sales.acme")->interval, 60u);
  EXPECT_EQ(c.GetQueue(2), nullptr);
  EXPECT_EQ(c.GetQueue(-1), nullptr);
  // The references made for the manager's name are gone again.
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvCreateRef"), TheCallLog().Count("CvDPNSrvReleaseRef"));

  // Read again: the list is not emptied first, so a queue met twice is refused.
  EXPECT_EQ(c.GetQueues(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
}

TEST_F(SpoolTest, APrinterWithoutQueueListOrSettingsReadsEmpty) {
  for (const char* printer : {"P2", "P3"}) {  // without a queue list; without directory object
    SCOPED_TRACE(printer);
    PrinterSpoolingConfig c(accessor_, Ref(printer));
    ASSERT_EQ(c.valid, 1);
    ASSERT_EQ(c.Get(), 0);
    EXPECT_EQ(c.GetQueueCount(), 0);
    EXPECT_EQ(c.limitEnabled, 0);
    for (const char* unset : {c.number1Text, c.spoolVolume, c.fileServer, c.limit1Text,
                              c.spoolChoice}) {
      EXPECT_EQ(unset, nullptr);
    }
  }
  EXPECT_EQ(TheCallLog().Count("CvDPLibDisplayError"), 0u);
}

TEST_F(SpoolTest, VolumeNamesWithAndWithoutLeadingPeriodFindTheHostServer) {
  for (const char* volume : {"FS1_SYS.Sales.Acme", ".FS1_SYS.Sales.Acme", "NoSuchVol.Sales"}) {
    SCOPED_TRACE(volume);
    Agent("P1").attributes[OwnId(3, 2, 3)] = {QualifiedNameValue(volume)};
    PrinterSpoolingConfig c(accessor_, Ref("P1"));
    ASSERT_EQ(c.Get(), 0);  // a file server that cannot be read only leaves it unset
    EXPECT_EQ(Str(c.fileServer),
              std::string(volume).rfind("No", 0) == 0 ? "(null)" : "CN=FS1.OU=Sales.O=Acme");
  }
}

TEST_F(SpoolTest, AChoiceObjectWithoutItsNameEndsTheListingWithoutFailing) {
  Agent("P1").defaultObjects.push_back({kChoiceClass, "Unnamed", {}});
  PrinterSpoolingConfig c(accessor_, Ref("P1"));
  ASSERT_EQ(c.Get(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPLibDisplayError"), 1u);
  EXPECT_EQ(c.spoolChoices.GetItemCount(HeyItemAny), 2);
  EXPECT_EQ(c.GetQueueCount(), 2);
}

TEST_F(SpoolTest, AManagerNameOfAnotherKindLeavesTheWrapperInvalid) {
  vesk::Value other = QualifiedNameValue("PSM1");
  other.form = 3;
  Agent("P2").attributes[EntryId(4)] = {other};
  PrinterSpoolingConfig c(accessor_, Ref("P2"));
  EXPECT_EQ(c.valid, 0);
  EXPECT_EQ(accessor_->errorWord, kErrNoExactText);
  Agent("P2").attributes.erase(EntryId(4));
  PrinterSpoolingConfig none(accessor_, Ref("P2"));
  EXPECT_EQ(none.valid, 0);
}

TEST_F(SpoolTest, SetWritesLimitsChoiceAndVolumeThenResyncs) {
  PrinterSpoolingConfig c(accessor_, Ref("P1"));
  ASSERT_EQ(c.Get(), 0);
  // Without limits both are written as none.
  c.limitEnabled = 0;
  ASSERT_EQ(c.Set(), 0);
  EXPECT_EQ(Number("P1", OwnId(3, 2, 11)), kNoLimit);
  EXPECT_EQ(Number("P1", OwnId(3, 2, 12)), kNoLimit);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtResyncWithNameService"), 1u);

  c.limitEnabled = 1;
  HeySetString(&c.limit1Text, "7");
  HeySetString(&c.limit2Text, nullptr);  // an enabled limit without text is left alone
  HeySetString(&c.spoolChoice, "First in, first out");
  HeySetString(&c.spoolVolume, "FS1_SYS.Sales.Acme");
  ASSERT_EQ(c.Set(), 0);
  EXPECT_EQ(Number("P1", OwnId(3, 2, 11)), 7u);
  EXPECT_EQ(Number("P1", OwnId(3, 2, 12)), kNoLimit);
  EXPECT_EQ(Agent("P1").attributes.at(OwnId(3, 2, 10)).at(0).text, "First in, first out");

  PrinterSpoolingConfig again(accessor_, Ref("P1"));
  ASSERT_EQ(again.Get(), 0);
  EXPECT_EQ(again.limitEnabled, 1);
  EXPECT_EQ(Str(again.limit1Text), "7");
  EXPECT_EQ(again.limit2Text, nullptr);
  EXPECT_EQ(Str(again.spoolChoice), "First in, first out");

  HeySetString(&c.limit1Text, "seven");
  EXPECT_EQ(c.Set(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  EXPECT_EQ(Number("P1", OwnId(3, 2, 11)), 7u);
}

TEST_F(SpoolTest, QueueEditsSendExactlyTheirChanges) {
  PrinterSpoolingConfig c(accessor_, Ref("P1"));
  ASSERT_EQ(c.Get(), 0);
  // Removed and added back with another interval: one change of interval.
  ASSERT_EQ(c.RemoveQueue(".Q1.Sales.Acme"), 0);
  EXPECT_EQ(c.GetQueueCount(), 1);
  ASSERT_EQ(c.AddQueue(".Q1.Sales.Acme", 90), 0);
  // Only added, then removed: dropped without any directory change.
  ASSERT_EQ(c.AddQueue("Q3.Sales.Acme", 10), 0);
  ASSERT_EQ(c.RemoveQueue(".Q3.Sales.Acme"), 0);
  ASSERT_EQ(c.RemoveQueue("Q2.Sales.Acme"), 0);
  TheCallLog().Clear();
  ASSERT_EQ(c.SetQueues(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDSModifyObject"), 4u);  // Q1 twice, Q2 list and Server
  EXPECT_EQ(StoredQueues(), (std::vector<std::pair<std::string, int64_t>>{{kQ1, 90}}));
  EXPECT_EQ(Servers(kQ1), std::vector<std::string>{kManager});
  EXPECT_TRUE(Servers(kQ2).empty());
  EXPECT_EQ(Names(c), std::vector<std::string>{".Q1.Sales.Acme"});

  // A second write has nothing left to send.
  TheCallLog().Clear();
  ASSERT_EQ(c.SetQueues(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDSModifyObject"), 0u);

  // Adding back Q2 writes the queue list and the queue's server; an interval edit of it
  // before the write only changes what is added.
  ASSERT_EQ(c.AddQueue(".Q2.Sales.Acme", 5), 0);
  ASSERT_EQ(c.ModifyQueuePollingInterval(".Q2.Sales.Acme", 45), 0);
  ASSERT_EQ(c.ModifyQueuePollingInterval(".Q1.Sales.Acme", 120), 0);
  ASSERT_EQ(c.SetQueues(), 0);
  EXPECT_EQ(StoredQueues(),
            (std::vector<std::pair<std::string, int64_t>>{{kQ1, 120}, {kQ2, 45}}));
  EXPECT_EQ(Servers(kQ2), std::vector<std::string>{kManager});
}

TEST_F(SpoolTest, UnknownOrRemovedQueuesAreRefusedWithoutCallingTheService) {
  PrinterSpoolingConfig c(accessor_, Ref("P1"));
  ASSERT_EQ(c.Get(), 0);
  TheCallLog().Clear();
  EXPECT_EQ(c.RemoveQueue(".Nope.Sales.Acme"), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(c.ModifyQueuePollingInterval(".Nope.Sales.Acme", 5), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  ASSERT_EQ(c.RemoveQueue(".Q1.Sales.Acme"), 0);
  EXPECT_EQ(c.RemoveQueue(".Q1.Sales.Acme"), -1);  // already pending removal
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(c.ModifyQueuePollingInterval(".Q1.Sales.Acme", 5), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(c.AddQueue(".Q2.Sales.Acme", 5), -1);  // already serviced
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_EQ(c.AddQueue("", 5), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  for (const CallEntry& e : TheCallLog().Entries()) {
    EXPECT_NE(e.name.rfind("CvD", 0), 0u) << e.name;
  }
}

// Each directory write of each edit fails once in turn; the walk goes on with the other
// items, the failure is returned with its record although later items succeed, and the
// failed edit stays pending (and none is left half made) so that a second write completes it.
TEST_F(SpoolTest, AFailedQueueWriteKeepsTheEditAndIsNotHiddenByLaterSuccesses) {
  // In list order: Q3 added (list, then Server), Q2 removed (list, Server), Q1's interval
  // changed (old value out, new value in).
  for (int skip = 0; skip < 6; ++skip) {
    SCOPED_TRACE(skip);
    scoped_.World() = SpoolWorld();
    PrinterSpoolingConfig c(accessor_, Ref("P1"));
    ASSERT_EQ(c.Get(), 0);
    ASSERT_EQ(c.AddQueue(".Q3.Sales.Acme", 7), 0);
    ASSERT_EQ(c.RemoveQueue(".Q2.Sales.Acme"), 0);
    ASSERT_EQ(c.ModifyQueuePollingInterval(".Q1.Sales.Acme", 99), 0);
    TheFaults().FailLater("CvDSModifyObject", skip, -601, 0);
    EXPECT_EQ(c.SetQueues(), -1);
    EXPECT_EQ(accessor_->errorWord, kErrDirectory);
    EXPECT_EQ(accessor_->detailWord1, -601);
    // A failed second write of an edit takes its first back.
    EXPECT_EQ(TheCallLog().Count("CvDSModifyObject"), skip % 2 == 0 ? 5u : 7u);
    TheFaults().Clear();
    EXPECT_EQ(c.SetQueues(), 0);
    EXPECT_EQ(StoredQueues(),
              (std::vector<std::pair<std::string, int64_t>>{{kQ1, 99}, {kQ3, 7}}));
    EXPECT_EQ(Servers(kQ3), std::vector<std::string>{kManager});
    EXPECT_TRUE(Servers(kQ2).empty());
    EXPECT_EQ(Names(c), (std::vector<std::string>{".Q3.Sales.Acme", ".Q1.Sales.Acme"}));
    TheCallLog().Clear();
  }
}

TEST_F(SpoolTest, WriteFailuresOfTheSettingsAndTheResync) {
  for (const char* call : {"CvDPPrtModifyAttrs", "CvDPPrtResyncWithNameService"}) {
    SCOPED_TRACE(call);
    PrinterSpoolingConfig c(accessor_, Ref("P1"));
    ASSERT_EQ(c.Get(), 0);
    c.limitEnabled = 0;
    ASSERT_EQ(c.RemoveQueue(".Q1.Sales.Acme"), 0);
    TheFaults().FailNext(call, 77, 0x30001);
    EXPECT_EQ(c.Set(), 77);
    EXPECT_EQ(accessor_->errorWord, 0x30001u);
    TheFaults().Clear();
    // A failed settings write ends Set before the queues; the resync comes after them.
    const bool queuesWritten = std::string(call) != "CvDPPrtModifyAttrs";
    EXPECT_EQ(StoredQueues().size(), queuesWritten ? 1u : 2u);
  }
}

}  // namespace
}  // namespace vesk::test
