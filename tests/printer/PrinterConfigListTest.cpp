#include "printer/PrinterConfigList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrinterFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "printer/PrinterConfig.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::test {
namespace {


// P stores "Keep" (priority 20), "Gone" and "Old" (priority 80), in that order, and a
// default priority of 12; its notification service cannot be reached, so no profiles travel
// with the records.
vesk::World ListWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.Printer("P").NotificationUnavailable()
      .JobConfig("Keep", {{kPriority, {NumberValue(57, 20)}}})
      .JobConfig("Gone")
      .JobConfig("Old", {{kPriority, {NumberValue(57, 80)}}})
      .DefaultObject(EntryId(70), "default", {{kPriority, {NumberValue(57, 12)}}});
  return b.Build();
}

class PrinterConfigListTest : public ::testing::Test {
 protected:
  PrinterConfigListTest() : scoped_(ListWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string wide = u"P";
    CvDPFullName full{0, wide.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref_), 0);
  }
  ~PrinterConfigListTest() override {
    TheFaults().Clear();
    defaults_.reset();  // its records use the accessor
    CvDPPrtReleaseRef(accessor_, &ref_);
    CvDPDestroyAccessor(&accessor_);
  }

  vesk::Printer& Agent() { return *scoped_.World().FindPrinter("P"); }
  std::vector<std::string> StoredNames() {
    std::vector<std::string> names;
    for (const auto& c : Agent().jobConfigurations) names.push_back(c.name);
    return names;
  }
  // The priority stored with `name`: -1 without one, -2 when nothing is stored so.
  int64_t StoredPriority(const char* name) {
    const vesk::JobConfiguration* config = Agent().FindJobConfiguration(name);
    if (config == nullptr) return -2;
    auto found = config->jobAttributes.find(kPriority);
    return found == config->jobAttributes.end() || found->second.empty()
               ? -1
               : found->second.front().number;
  }
  // The visible names in list order.
  static std::vector<std::string> Names(PrinterConfigList& list) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetConfigCount(); ++i) names.push_back(Str(list.GetName(i)));
    return names;
  }
  static int32_t StateOf(PrinterConfigList& list, const char* name) {
    HeyListItem* item = nullptr;
    if (list.items.Find(name, &item, HeyItemConfig) != 0) return -99;
    return item->state;
  }
  // Calls that reached the printer's stored configurations since the log was cleared.
  static size_t ConfigCalls() {
    size_t n = 0;
    for (const char* call : {"CvDPPrtGetJobConfig", "CvDPPrtAddJobConfig",
                             "CvDPPrtRemoveJobConfig", "CvDPPrtRenameJobConfig",
                             "CvDPPrtListJobConfigs"}) {
      n += TheCallLog().Count(call);
    }
    return n;
  }
  // A default configuration whose record is already there, so the list reads nothing.
  PrinterDefaultConfig* Defaults(int32_t priority) {
    defaults_ = std::make_unique<PrinterDefaultConfig>(accessor_, ref_);
    defaults_->defaults = new PrinterConfig(accessor_, ref_, nullptr);
    defaults_->defaults->priority = priority;
    EXPECT_EQ(HeySetString(&defaults_->defaults->medium, "A4"), 0);
    return defaults_.get();
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T ref_ = nullptr;
  std::unique_ptr<PrinterDefaultConfig> defaults_;
};

TEST_F(PrinterConfigListTest, GetListAddsStoredNamesNewestFirstWithoutClearing) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.valid, 1u);
  ASSERT_EQ(list.Add("Draft"), 0);
  ASSERT_EQ(list.GetList(), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Old", "Gone", "Keep", "Draft"}));
  EXPECT_EQ(StateOf(list, "Keep"), kHeyStateUnchanged);
  EXPECT_EQ(StateOf(list, "Draft"), kHeyStateAdded);
  EXPECT_EQ(list.GetName(4), nullptr);
  EXPECT_EQ(list.GetName(-1), nullptr);

  // A second listing meets names already in the list.
  EXPECT_NE(list.GetList(), 0);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
}

TEST_F(PrinterConfigListTest, GetReadsAStoredConfigurationOnceAndRefusesUnknownNames) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Get("old", &record), 0);  // names compare case-blind
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Str(record->name), "Old");
  EXPECT_EQ(record->priority, 80);
  EXPECT_EQ(list.GetConfig(0), record);  // "Old" is the newest item
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetJobConfig"), 1u);

  EXPECT_EQ(list.Get("Missing", &record), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(list.FindConfig("Missing"), -1);
  EXPECT_EQ(list.FindConfig("KEEP"), 0);
}

TEST_F(PrinterConfigListTest, PendingRemovalsAreHidden) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Remove("Gone"), 0);
  EXPECT_EQ(list.GetConfigCount(), 2);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Old", "Keep"}));
  EXPECT_EQ(Str(list.GetConfig(1)->name), "Keep");
  EXPECT_EQ(list.GetConfig(2), nullptr);  // index == count
  EXPECT_EQ(list.GetConfig(-1), nullptr);

  PrinterConfig* record = nullptr;
  EXPECT_EQ(list.Get("Gone", &record), -1);
  EXPECT_EQ(accessor_->errorWord, kErrConfigNotStored);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
  EXPECT_EQ(list.FindConfig("Gone"), 0);  // still an item, in any state
  EXPECT_EQ(list.Remove("Gone"), -1);     // not twice
  EXPECT_EQ(list.Modify("Gone"), -1);
  EXPECT_EQ(list.Rename("Gone", "Back"), -1);
}

// Walking the indexes remembers where it was; every edit between two walks shows at once.
TEST_F(PrinterConfigListTest, IndexesFollowEditsBetweenWalks) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"Old", "Gone", "Keep"}));
  ASSERT_EQ(Str(list.GetName(2)), "Keep");
  ASSERT_EQ(list.Remove("Gone"), 0);  // hidden: Keep moves up
  EXPECT_EQ(Str(list.GetName(1)), "Keep");
  EXPECT_EQ(list.GetName(2), nullptr);
  ASSERT_EQ(list.Add("Gone"), 0);  // back as a change, in its old place
  EXPECT_EQ(Str(list.GetName(2)), "Keep");
  ASSERT_EQ(list.Add("New"), 0);  // new items come first
  EXPECT_EQ(Str(list.GetName(0)), "New");
  EXPECT_EQ(Str(list.GetName(3)), "Keep");
  ASSERT_EQ(list.Rename("Old", "Older"), 0);
  EXPECT_EQ(Str(list.GetName(1)), "Older");
  ASSERT_EQ(list.Remove("New"), 0);  // never stored: dropped at once
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Older", "Gone", "Keep"}));
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Older", "Gone", "Keep"}));
}

TEST_F(PrinterConfigListTest, AddRenameApplyStoresOnlyTheNewName) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Add("Draft", &record), 0);
  record->priority = 5;
  ASSERT_EQ(list.Rename("Draft", "Middle"), 0);
  ASSERT_EQ(list.Rename("Middle", "Final"), 0);
  EXPECT_EQ(StateOf(list, "Final"), kHeyStateAdded);
  EXPECT_EQ(Str(record->name), "Final");
  EXPECT_EQ(record->oldName, nullptr);  // never stored under an earlier name

  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Gone", "Old", "Final"}));
  EXPECT_EQ(StateOf(list, "Final"), kHeyStateUnchanged);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRemoveJobConfig"), 0u);
}

// A configuration added and renamed before it was stored has no stored name to replace, so
// a second new configuration given its first name survives the Apply.
TEST_F(PrinterConfigListTest, FreedNameOfAnUnstoredRenameCanBeAddedAgain) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.Add("A", nullptr), 0);
  ASSERT_EQ(list.Rename("A", "B"), 0);
  ASSERT_EQ(list.Add("A"), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Gone", "Old", "A", "B"}));
}

TEST_F(PrinterConfigListTest, RemovingAnUnappliedAdditionNeverReachesThePrinter) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Add("Temp", &record), 0);
  ASSERT_EQ(list.Remove("Temp"), 0);
  EXPECT_EQ(list.FindConfig("Temp"), -1);
  EXPECT_EQ(list.GetConfigCount(), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(ConfigCalls(), 0u);
  EXPECT_EQ(StoredNames().size(), 3u);
}

TEST_F(PrinterConfigListTest, AddingAPendingRemovalReplacesTheStoredConfiguration) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Remove("Old"), 0);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Add("Old", &record), 0);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateModified);
  EXPECT_EQ(record->priority, -1);  // a fresh record, not the stored one
  record->priority = 60;
  TheCallLog().Clear();
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRemoveJobConfig"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtAddJobConfig"), 1u);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateUnchanged);
  EXPECT_EQ(StoredPriority("Old"), 60);
}

TEST_F(PrinterConfigListTest, RenameOntoAnotherItemChangesNothing) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Remove("Gone"), 0);
  for (const char* taken : {"keep", "Gone"}) {  // a pending removal still holds its name
    SCOPED_TRACE(taken);
    EXPECT_EQ(list.Rename("Old", taken), -1);
    EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
    EXPECT_EQ(StateOf(list, "Old"), kHeyStateUnchanged);
    PrinterConfig* record = list.GetConfig(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Str(record->name), "Old");
    EXPECT_EQ(record->oldName, nullptr);
  }
  EXPECT_EQ(list.Rename("Missing", "New"), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
}

TEST_F(PrinterConfigListTest, RenamingAStoredConfigurationDropsIntermediateNames) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Rename("Old", "Middle"), 0);
  ASSERT_EQ(list.Rename("Middle", "New"), 0);
  EXPECT_EQ(StateOf(list, "New"), kHeyStateRenamed);
  PrinterConfig* record = list.GetConfig(0);
  EXPECT_EQ(Str(record->oldName), "Old");
  // Keep's record is changed too: a rename and a change of the same Apply.
  ASSERT_EQ(list.Rename("Keep", "Kept"), 0);
  ASSERT_EQ(list.Modify("Kept"), 0);
  EXPECT_EQ(StateOf(list, "Kept"), kHeyStateModified);
  PrinterConfig* kept = nullptr;
  ASSERT_EQ(list.Get("Kept", &kept), 0);
  kept->priority = 30;

  TheCallLog().Clear();
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRenameJobConfig"), 1u);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Gone", "New", "Kept"}));
  EXPECT_EQ(StoredPriority("New"), 80);
  EXPECT_EQ(StoredPriority("Kept"), 30);
  EXPECT_EQ(record->oldName, nullptr);
}

// The configuration is still stored under its old name when the removal is applied.
TEST_F(PrinterConfigListTest, RemovingARenamedConfigurationRemovesTheStoredOne) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Rename("Old", "New"), 0);
  ASSERT_EQ(list.Remove("New"), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Gone"}));
  EXPECT_EQ(list.FindConfig("New"), -1);
}

TEST_F(PrinterConfigListTest, RenamingBackLeavesNothingToRename) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Rename("Old", "Other"), 0);
  ASSERT_EQ(list.Rename("Other", "Old"), 0);
  TheCallLog().Clear();
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(ConfigCalls(), 0u);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateUnchanged);
}

TEST_F(PrinterConfigListTest, ChangeOfCaseOnlyIsStored) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Rename("Old", "OLD"), 0);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateRenamed);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Gone", "OLD"}));
}

TEST_F(PrinterConfigListTest, ModifyWithoutARecordWritesNothing) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Modify("Keep"), 0);
  TheCallLog().Clear();
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(ConfigCalls(), 0u);
  EXPECT_EQ(StateOf(list, "Keep"), kHeyStateUnchanged);
}

// Marked changed first and edited afterwards: the record starts from what is stored, so
// the Apply keeps every stored value it did not change.
TEST_F(PrinterConfigListTest, RecordOfAConfigurationMarkedChangedIsReadFromThePrinter) {
  PrinterConfigList list(accessor_, ref_, Defaults(7));
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Modify("Old"), 0);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Get("Old", &record), 0);
  EXPECT_EQ(record->priority, 80);
  ASSERT_EQ(HeySetString(&record->medium, "Letter"), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredPriority("Old"), 80);
}

TEST_F(PrinterConfigListTest, UnreadableStoredConfigurationIsHandedOutWithTheDefaults) {
  PrinterConfigList list(accessor_, ref_, Defaults(7));
  ASSERT_EQ(list.valid, 1u);
  ASSERT_EQ(list.GetList(), 0);
  TheFaults().FailNext("CvDPPrtGetJobConfig", -1, kCvDPErrNoSuchConfig);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Get("Old", &record), 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Str(record->name), "Old");
  EXPECT_EQ(record->priority, 7);
  EXPECT_EQ(Str(record->medium), "A4");
  EXPECT_NE(accessor_->errorWord, kCvDPErrNoSuchConfig);  // the ignored read left no trace
  EXPECT_TRUE(list.ReadFailed(record));

  // A readable one takes the stored values over the defaults, keeping what it lacks.
  ASSERT_EQ(list.Get("Keep", &record), 0);
  EXPECT_FALSE(list.ReadFailed(record));
  EXPECT_EQ(record->priority, 20);
  EXPECT_EQ(Str(record->medium), "A4");
}

TEST_F(PrinterConfigListTest, ConstructionReadsADefaultConfigurationNotReadYet) {
  PrinterDefaultConfig read(accessor_, ref_);
  PrinterConfigList list(accessor_, ref_, &read);
  EXPECT_EQ(list.valid, 1u);
  ASSERT_NE(read.defaults, nullptr);
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Add("Fresh", &record), 0);
  EXPECT_EQ(record->priority, 12);

  TheFaults().FailAlways("CvDPPrtGetMODObjectAttrSet", 77, 0xB7);
  PrinterDefaultConfig unreadable(accessor_, ref_);
  PrinterConfigList refused(accessor_, ref_, &unreadable);
  EXPECT_EQ(refused.valid, 0u);
}

TEST_F(PrinterConfigListTest, NewRecordsCopyTheDefaults) {
  PrinterConfigList list(accessor_, ref_, Defaults(9));
  PrinterConfig* record = nullptr;
  ASSERT_EQ(list.Add("Fresh", &record), 0);
  EXPECT_EQ(record->priority, 9);
  EXPECT_EQ(record->fromDefaults, 1u);
  // Apply makes the record of an addition that never asked for one.
  ASSERT_EQ(list.Add("Plain"), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(StoredPriority("Plain"), 9);
}

TEST_F(PrinterConfigListTest, RecordThatCannotBeNamedTakesItsItemOut) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  TheFaults().FailNext("GlobalAlloc", 0, 0);
  PrinterConfig* record = nullptr;
  EXPECT_EQ(list.Get("Keep", &record), -1);
  EXPECT_EQ(accessor_->errorWord, kErrMemory);
  EXPECT_EQ(list.FindConfig("Keep"), -1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Old", "Gone"}));

  // A failed Add leaves no item behind either. The item's own name is the first
  // allocation; let it through and fail the record's.
  TheFaults().FailLater("GlobalAlloc", 1, 0, 0);
  EXPECT_EQ(list.Add("New", &record), -1);
  EXPECT_EQ(accessor_->errorWord, kErrMemory);
  EXPECT_EQ(list.FindConfig("New"), -1);
}

TEST_F(PrinterConfigListTest, ApplyTriesEveryItemAndReturnsTheFirstFailure) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  // List order after these: New (add), Renamed (rename), Gone (remove), Keep (modify).
  ASSERT_EQ(list.Remove("Gone"), 0);
  ASSERT_EQ(list.Rename("Old", "Renamed"), 0);
  PrinterConfig* keep = nullptr;
  ASSERT_EQ(list.Get("Keep", &keep), 0);
  keep->priority = 40;
  ASSERT_EQ(list.Modify("Keep"), 0);
  ASSERT_EQ(list.Add("New"), 0);

  TheFaults().FailNext("CvDPPrtRenameJobConfig", 11, 0xB1);
  TheFaults().FailNext("CvDPPrtRemoveJobConfig", 12, 0xB2);  // Gone's removal
  TheCallLog().Clear();
  EXPECT_EQ(list.Apply(), 11);
  EXPECT_EQ(accessor_->errorWord, 0xB1u);
  EXPECT_EQ(StateOf(list, "New"), kHeyStateUnchanged);
  EXPECT_EQ(StateOf(list, "Renamed"), kHeyStateRenamed);
  EXPECT_EQ(StateOf(list, "Gone"), kHeyStateRemoved);
  EXPECT_EQ(StateOf(list, "Keep"), kHeyStateUnchanged);
  // The change keeps Keep in its place; the addition goes to the end.
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Gone", "Old", "New"}));
  EXPECT_EQ(StoredPriority("Keep"), 40);

  // The failed items are tried again, and only they.
  TheCallLog().Clear();
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRenameJobConfig"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRemoveJobConfig"), 1u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtAddJobConfig"), 0u);
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Keep", "Renamed", "New"}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"New", "Renamed", "Keep"}));
  EXPECT_EQ(list.FindConfig("Gone"), -1);
}

// Removals side by side: each applied one takes its item out and the walk goes on with the
// item that took its place.
TEST_F(PrinterConfigListTest, ApplyRemovesNeighbouringItems) {
  PrinterConfigList list(accessor_, ref_, nullptr);
  ASSERT_EQ(list.GetList(), 0);
  for (const char* name : {"Old", "Gone", "Keep"}) ASSERT_EQ(list.Remove(name), 0);
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_TRUE(StoredNames().empty());
  EXPECT_EQ(list.items.GetItemCount(HeyItemAny), 0);
}

TEST_F(PrinterConfigListTest, SyncMarksOnlyConfigurationsItChanged) {
  PrinterDefaultConfig* own = Defaults(7);
  PrinterConfigList list(accessor_, ref_, own);
  ASSERT_EQ(list.GetList(), 0);

  // The given default configuration limits the priority to 50: only Old (80) is above.
  PrinterDefaultConfig given(accessor_, ref_);
  given.defaults = new PrinterConfig(accessor_, ref_, nullptr);
  given.defaults->priority = 3;
  ASSERT_EQ(HeySetString(&given.defaults->medium, "Letter"), 0);
  given.priorityLimit = 50;
  TheCallLog().Clear();
  ASSERT_EQ(list.SyncWithLocksAndLimits(&given), 0);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateModified);
  EXPECT_EQ(list.GetConfig(0)->priority, 50);
  EXPECT_EQ(StateOf(list, "Keep"), kHeyStateUnchanged);
  EXPECT_EQ(StateOf(list, "Gone"), kHeyStateUnchanged);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtAddJobConfig"), 0u);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtRemoveJobConfig"), 0u);

  // The list's own default configuration took the given limits and defaults.
  EXPECT_EQ(own->priorityLimit, 50);
  EXPECT_EQ(own->defaults->priority, 3);
  EXPECT_EQ(Str(own->defaults->medium), "Letter");
}

TEST_F(PrinterConfigListTest, SyncUsesTheListsOwnDefaultsOrRefuses) {
  PrinterConfigList bare(accessor_, ref_, nullptr);
  EXPECT_EQ(bare.SyncWithLocksAndLimits(nullptr), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);

  PrinterDefaultConfig* own = Defaults(7);
  own->priorityLimit = 10;
  PrinterConfigList list(accessor_, ref_, own);
  ASSERT_EQ(list.GetList(), 0);
  ASSERT_EQ(list.Remove("Old"), 0);  // hidden items are left alone
  ASSERT_EQ(list.SyncWithLocksAndLimits(nullptr), 0);
  EXPECT_EQ(StateOf(list, "Keep"), kHeyStateModified);
  EXPECT_EQ(StateOf(list, "Old"), kHeyStateRemoved);
  EXPECT_EQ(StateOf(list, "Gone"), kHeyStateUnchanged);  // the default 7 is within it
}

}  // namespace
}  // namespace vesk::test
