/*
 * Runs PrinterConfig against a simulated printer world and checks both sides: the members of the
 * record and the job configurations the printer then holds. The fixture opens an accessor and a
 * reference to printer P; a test names a record, lets it read, store, rename or delete, and looks
 * at the result through the world, not only through the record. Library failures are injected by
 * call name just before the operation under test. After such a failure the record must still hold
 * the user's values and any pending old name, so that the operation can be repeated.
 */
#include "printer/PrinterConfig.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "PrinterFixture.h"
#include "PrinterWorlds.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::test {
namespace {

class PrinterConfigTest : public ::testing::Test {
 protected:
  PrinterConfigTest() : scoped_(ConfigWorld()) {
    // Setup uses EXPECT because the ASSERT macros contain a return that does not compile in a
    // constructor.
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string wide = u"P";
    CvDPFullName full{0, wide.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref_), 0);
  }
  ~PrinterConfigTest() override {
    // Cleared first, so that a fault a test left unused cannot fail the releases below. These need
    // the accessor, which therefore goes last.
    TheFaults().Clear();
    CvDPPrtReleaseRef(accessor_, &ref_);
    if (notifying_ != nullptr) CvDPPrtReleaseRef(accessor_, &notifying_);
    CvDPDestroyAccessor(&accessor_);
  }
  // Opened on demand. Each call overwrites notifying_ and the destructor releases only what is
  // there at the end, so call it at most once per test.
  CvDPRef_T NotifyingPrinter() {
    std::u16string wide = u"PN";
    CvDPFullName full{0, wide.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &notifying_), 0);
    return notifying_;
  }
  vesk::Printer& Agent() { return *scoped_.World().FindPrinter("P"); }
  // Null when the printer holds no such configuration. The pointer leads into the world, so ask
  // again after a write rather than keep it.
  vesk::JobConfiguration* Stored(const char* name) { return Agent().FindJobConfiguration(name); }
  void Name(PrinterConfig& c, const char* name) { ASSERT_EQ(HeySetString(&c.name, name), 0); }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T ref_ = nullptr;
  CvDPRef_T notifying_ = nullptr;
};

TEST_F(PrinterConfigTest, GetReadsEveryKindOfMember) {
  PrinterConfig c(accessor_, ref_, nullptr);
  ASSERT_EQ(c.valid, 1u);
  Name(c, "office");  // names compare case-blind
  ASSERT_EQ(c.Get(), 0);
  EXPECT_EQ(c.copyCount, 3u);
  EXPECT_EQ(c.priority, 50);
  EXPECT_EQ(c.listChoiceState, 1);
  EXPECT_EQ(Str(c.listChoice), "Letterhead");
  EXPECT_EQ(Str(c.medium), "A4");
  // The value has three octets; its text form keeps the letter and spells out the zero octet and
  // 0xC8, while octetValue keeps the raw length of 3.
  EXPECT_EQ(Str(c.octetText), "A<NUL><0xC8>");
  ASSERT_NE(c.octetValue, nullptr);
  EXPECT_EQ(c.octetValue->length, 3u);
  EXPECT_EQ(c.octetText2, nullptr);
  EXPECT_EQ(c.userHold, 1);
  // -1 means unset and is distinct from a stored 0.
  EXPECT_EQ(c.operatorHold, -1);
  EXPECT_EQ(Str(c.firstMessage), "Hello");
  EXPECT_EQ(c.periodAmount, 2u);
  EXPECT_EQ(c.periodUnit, HeyTimeHours);
  EXPECT_EQ(c.scheduledTime, 1000000u);

  // Reading a configuration that lacks them sets the members back to unset; the medium
  // and the messages keep their text.
  Name(c, "Bare");
  ASSERT_EQ(c.Get(), 0);
  // The unset value depends on the member: all ones for the unsigned counts, -1 for signed
  // members, null for octets and 0 for the scheduled time.
  EXPECT_EQ(c.copyCount, 0xFFFFFFFFu);
  EXPECT_EQ(c.priority, -1);
  EXPECT_EQ(c.listChoiceState, -1);
  EXPECT_EQ(c.octetText, nullptr);
  EXPECT_EQ(c.octetValue, nullptr);
  EXPECT_EQ(c.periodAmount, 0xFFFFFFFFu);
  EXPECT_EQ(c.scheduledTime, 0u);
  EXPECT_EQ(Str(c.medium), "A4");
  EXPECT_EQ(Str(c.firstMessage), "Hello");
}

TEST_F(PrinterConfigTest, GetErrors) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Missing");
  EXPECT_NE(c.Get(), 0);
  Name(c, "BadMedium");
  EXPECT_EQ(c.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNoExactText);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
}

// A record built from a source has fromDefaults set, and that turns the reading rule round:
// members the stored configuration lacks keep the copied values instead of going back to unset.
// The copy count stays 3 here, where a plain record falls to 0xFFFFFFFF.
TEST_F(PrinterConfigTest, CopyFromDefaultsKeepsWhatTheStoredConfigurationLacks) {
  PrinterConfig source(accessor_, ref_, nullptr);
  Name(source, "Office");
  ASSERT_EQ(source.Get(), 0);
  HeySetString(&source.reservedText, "kept");
  PrinterConfig c(accessor_, ref_, &source);
  ASSERT_EQ(c.valid, 1u);
  EXPECT_EQ(c.fromDefaults, 1u);
  // The name is not copied, so the new record has to be named before Get.
  EXPECT_EQ(c.name, nullptr);
  EXPECT_EQ(c.octetText, nullptr);  // octets are not copied
  EXPECT_EQ(Str(c.reservedText), "kept");
  EXPECT_EQ(Str(c.listChoice), "Letterhead");
  Name(c, "Bare");
  ASSERT_EQ(c.Get(), 0);
  EXPECT_EQ(c.copyCount, 3u);
  EXPECT_EQ(c.priority, 50);
  EXPECT_EQ(c.listChoiceState, 1);
  EXPECT_EQ(c.periodAmount, 2u);
  EXPECT_EQ(c.scheduledTime, 1000000u);
}

TEST_F(PrinterConfigTest, EmptyRecordWritesTwoEmptySets) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Empty");
  // Unset members write no attribute, yet the configuration itself is stored.
  ASSERT_EQ(c.Create(), 0);
  ASSERT_NE(Stored("Empty"), nullptr);
  EXPECT_TRUE(Stored("Empty")->jobAttributes.empty());
  EXPECT_TRUE(Stored("Empty")->documentAttributes.empty());
}

TEST_F(PrinterConfigTest, WrittenValuesReadBack) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "New");
  c.copyCount = 2;
  c.priority = 100;
  c.listChoiceState = 1;  // without a text: the attribute goes without a value
  HeySetString(&c.medium, "Letter");
  c.operatorHold = 0;
  HeySetString(&c.firstMessage, "Hi there");
  c.periodAmount = 90;
  c.periodUnit = HeyTimeMinutes;
  ASSERT_EQ(c.Create(), 0);
  const vesk::JobConfiguration* s = Stored("New");
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->jobAttributes.at(kListChoice).empty());
  // The printer keeps the period in seconds: 90 minutes are 90 * 60 = 5400.
  EXPECT_EQ(s->jobAttributes.at(kPeriod).at(0).number, 5400);
  EXPECT_EQ(s->documentAttributes.at(kMedium).at(0).number, 0);
  EXPECT_EQ(s->documentAttributes.at(kMedium).at(0).text, "Letter");

  PrinterConfig back(accessor_, ref_, nullptr);
  // Filled beforehand to show that an attribute without a value sets the state but leaves the text
  // alone.
  HeySetString(&back.listChoice, "untouched");
  Name(back, "New");
  ASSERT_EQ(back.Get(), 0);
  EXPECT_EQ(back.copyCount, 2u);
  EXPECT_EQ(back.priority, 100);
  EXPECT_EQ(back.listChoiceState, 1);
  EXPECT_EQ(Str(back.listChoice), "untouched");
  EXPECT_EQ(Str(back.medium), "Letter");
  EXPECT_EQ(back.operatorHold, 0);
  EXPECT_EQ(Str(back.firstMessage), "Hi there");
  EXPECT_EQ(back.periodAmount, 90u);
  EXPECT_EQ(back.periodUnit, HeyTimeMinutes);
}

TEST_F(PrinterConfigTest, PeriodReadsInTheLargestUnitThatDividesIt) {
  struct Case {
    uint32_t amount;
    HeyTimeEnum unit;
    int64_t seconds;
    uint32_t readAmount;
    HeyTimeEnum readUnit;
  };
  // 5400 seconds are one and a half hours, so they read as 90 minutes; 7200 divide by an hour and
  // read as 2 hours. A year counts 365.25 days of 86400 seconds, 31557600. Every unit divides 0,
  // so the largest one, years, is chosen.
  const Case cases[] = {
      {90, HeyTimeMinutes, 5400, 90, HeyTimeMinutes},
      {2, HeyTimeHours, 7200, 2, HeyTimeHours},
      {2, HeyTimeDays, 172800, 2, HeyTimeDays},
      {1, HeyTimeYears, 31557600, 1, HeyTimeYears},
      {0, HeyTimeMinutes, 0, 0, HeyTimeYears},
      {5, HeyTimeSeconds, 300, 5, HeyTimeMinutes},  // seconds are written as minutes
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.seconds);
    PrinterConfig c(accessor_, ref_, nullptr);
    Name(c, "Timed");
    c.periodAmount = k.amount;
    c.periodUnit = k.unit;
    ASSERT_EQ(c.Create(), 0);
    // Checked before reading back, as errors in writing and reading could cancel each other out.
    EXPECT_EQ(Stored("Timed")->jobAttributes.at(kPeriod).at(0).number, k.seconds);
    PrinterConfig back(accessor_, ref_, nullptr);
    Name(back, "Timed");
    ASSERT_EQ(back.Get(), 0);
    EXPECT_EQ(back.periodAmount, k.readAmount);
    EXPECT_EQ(back.periodUnit, k.readUnit);
    // Frees the name, since the next case creates "Timed" again.
    ASSERT_EQ(c.Delete(), 0);
    EXPECT_EQ(Stored("Timed"), nullptr);
  }
}

TEST_F(PrinterConfigTest, RenameBeforeTheFirstStoreCreatesUnderTheNewName) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Draft");
  c.priority = 1;
  EXPECT_NE(c.Rename("Draft2"), 0);  // nothing stored under "Draft" yet
  EXPECT_EQ(Str(c.oldName), "Draft");
  EXPECT_NE(c.Rename("Final"), 0);
  EXPECT_EQ(Str(c.oldName), "Draft");  // the intermediate name is dropped
  // Create would first remove the configuration under the old name. "Draft" was never stored, and
  // its absence must not make Create fail.
  ASSERT_EQ(c.Create(), 0);
  EXPECT_EQ(c.oldName, nullptr);
  ASSERT_NE(Stored("Final"), nullptr);
  EXPECT_EQ(Stored("Draft2"), nullptr);
}

// A renamed record whose stored configuration cannot be removed is not added beside it: the
// printer would hold both and the record would no longer know the old name.
TEST_F(PrinterConfigTest, CreateWithARenamePendingFailsWhenTheOldConfigurationStays) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Office");
  ASSERT_EQ(c.Get(), 0);
  c.priority = 9;
  // Set by hand, because Rename would rename the stored configuration at once and leave nothing
  // pending.
  ASSERT_EQ(HeySetString(&c.oldName, "Office"), 0);
  Name(c, "Renamed");
  // The fault strikes one call only, so the second Create below takes the same path with the
  // removal succeeding.
  TheFaults().FailNext("CvDPPrtRemoveJobConfig", 77, 0x30001);
  EXPECT_EQ(c.Create(), 77);
  EXPECT_NE(Stored("Office"), nullptr);
  EXPECT_EQ(Stored("Renamed"), nullptr);
  EXPECT_EQ(Str(c.oldName), "Office");
  ASSERT_EQ(c.Create(), 0);
  EXPECT_EQ(Stored("Office"), nullptr);
  ASSERT_NE(Stored("Renamed"), nullptr);
  EXPECT_EQ(Stored("Renamed")->jobAttributes.at(EntryId(92)).at(0).number, 9);
}

TEST_F(PrinterConfigTest, RenameStoredConfiguration) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Office");
  EXPECT_EQ(c.Rename("OFFICE"), 0);  // same name, nothing pending: nothing to do
  EXPECT_EQ(Str(c.name), "Office");
  EXPECT_EQ(c.oldName, nullptr);
  ASSERT_EQ(c.Rename("Main"), 0);
  EXPECT_EQ(c.oldName, nullptr);
  EXPECT_EQ(Stored("Office"), nullptr);
  ASSERT_NE(Stored("Main"), nullptr);

  TheFaults().FailNext("CvDPPrtRenameJobConfig", 77, 0x30001);
  EXPECT_EQ(c.Rename("Other"), 77);
  EXPECT_EQ(Str(c.oldName), "Main");  // kept, so the rename can be done later
  // Without a new name, Rename carries out the pending one, here from "Main" to "Other".
  EXPECT_EQ(c.Rename(nullptr), 0);
  ASSERT_NE(Stored("Other"), nullptr);
}

TEST_F(PrinterConfigTest, ModifyReplacesTheStoredConfiguration) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Office");
  ASSERT_EQ(c.Get(), 0);
  c.priority = 1;
  ASSERT_EQ(HeySetString(&c.oldName, "Office"), 0);  // renamed in the list
  Name(c, "Office2");
  // With an old name pending, Modify replaces the configuration stored under that name, so
  // "Office" goes and "Office2" takes its place.
  ASSERT_EQ(c.Modify(), 0);
  EXPECT_EQ(Stored("Office"), nullptr);
  ASSERT_NE(Stored("Office2"), nullptr);
  EXPECT_EQ(Stored("Office2")->jobAttributes.at(EntryId(92)).at(0).number, 1);
  EXPECT_EQ(c.oldName, nullptr);
}

// A refused addition puts the previous configuration back and keeps the user's values.
TEST_F(PrinterConfigTest, ModifyFailureRestoresTheStoredConfiguration) {
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Office");
  ASSERT_EQ(c.Get(), 0);
  // A copy by value, because the stored object is removed and put back during Modify.
  const vesk::JobConfiguration before = *Stored("Office");
  c.priority = 100;
  TheFaults().FailNext("CvDPPrtAddJobConfig", 77, 0x30001);
  EXPECT_EQ(c.Modify(), 77);
  ASSERT_NE(Stored("Office"), nullptr);
  EXPECT_EQ(*Stored("Office"), before);
  EXPECT_EQ(c.priority, 100);

  // The same for a record renamed before it is stored again.
  ASSERT_EQ(HeySetString(&c.oldName, "Office"), 0);
  Name(c, "Renamed");
  TheFaults().FailNext("CvDPPrtAddJobConfig", 77, 0x30001);
  // Create with a pending old name replaces a stored configuration too, so it has to restore it in
  // the same way.
  EXPECT_EQ(c.Create(), 77);
  ASSERT_NE(Stored("Office"), nullptr);
  EXPECT_EQ(*Stored("Office"), before);
  EXPECT_EQ(Stored("Renamed"), nullptr);
  EXPECT_EQ(Str(c.oldName), "Office");
  Name(c, "Office");
  ASSERT_EQ(c.Modify(), 0);
  EXPECT_EQ(Stored("Office")->jobAttributes.at(EntryId(92)).at(0).number, 100);
}

// Every write path with a failing library call returns the failure and loses nothing.
TEST_F(PrinterConfigTest, WriteFailuresKeepTheRecord) {
  const char* calls[] = {"CvDPASCreateRef", "CvDPASAddAttribute", "CvDPASAddAttrValue",
                         "CvDPPrtAddJobConfig"};
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    PrinterConfig c(accessor_, ref_, nullptr);
    Name(c, "Fresh");
    // Some member must be set, as an empty record writes no attribute and would not reach the
    // attribute calls.
    c.priority = 50;
    HeySetString(&c.medium, "A4");
    TheFaults().FailNext(call, 77, 0x30001);
    EXPECT_EQ(c.Create(), 77);
    EXPECT_EQ(Stored("Fresh"), nullptr);
    EXPECT_EQ(c.priority, 50);
    EXPECT_EQ(Str(c.medium), "A4");
    EXPECT_EQ(Str(c.name), "Fresh");
    TheFaults().Clear();
  }
  PrinterConfig c(accessor_, ref_, nullptr);
  Name(c, "Office");
  TheFaults().FailNext("CvDPPrtRemoveJobConfig", 77, 0x30001);
  EXPECT_EQ(c.Delete(), 77);
  EXPECT_NE(Stored("Office"), nullptr);
}

// With a reachable notification service the profiles are copied and exchanged too; a
// failing copy step leaves the record invalid.
TEST_F(PrinterConfigTest, NotificationProfilesTravelWithTheRecord) {
  CvDPRef_T printer = NotifyingPrinter();
  uint32_t arcs[] = {1, 3, 6, 1, 4, 1, 32473, 1, 1, 10, 1};
  CvDPOid oid{};
  CvDPOidFromArcs(arcs, 11, &oid);
  CvDPNameOrOid popup{kCvDPNameOrOidOid, {}};
  // Points at oid itself, which therefore has to outlive popup.
  popup.oid = {oid.length + 2u, &oid};

  PrinterConfig source(accessor_, printer, nullptr);
  ASSERT_EQ(source.notifications.IsSupported(), 1);
  ASSERT_EQ(source.notifications.SetNotify(&popup, "Printer events", 1, 1), 0);
  const int32_t enabled =
      source.notifications.GetEventObjectCount(source.notifications.Get(&popup));
  // Ensures that the comparison with the copy below is not merely 0 against 0.
  ASSERT_GT(enabled, 0);

  PrinterConfig copy(accessor_, printer, &source);
  ASSERT_EQ(copy.valid, 1u);
  EXPECT_EQ(copy.notifications.GetEventObjectCount(copy.notifications.Get(&popup)), enabled);
  CvDPASRef_T jobSet = nullptr;
  CvDPASRef_T documentSet = nullptr;
  // ConfigToASRef fills sets that the caller creates and releases.
  ASSERT_EQ(CvDPASCreateRef(accessor_, 0, &jobSet), 0);
  ASSERT_EQ(CvDPASCreateRef(accessor_, 0, &documentSet), 0);
  ASSERT_EQ(copy.ConfigToASRef(jobSet, documentSet), 0);
  const CvDPOid profiles = CvDPOwnOid(0, 2, 0);
  uint32_t count = 0;
  EXPECT_EQ(CvDPASGetAttrInfo(accessor_, jobSet, &profiles, nullptr, &count), 0);
  EXPECT_EQ(count, 1u);
  CvDPASReleaseRef(accessor_, &jobSet);
  CvDPASReleaseRef(accessor_, &documentSet);

  // Gives the constructor something to copy after the failing step; a null listChoice then proves
  // that it stopped there.
  HeySetString(&source.listChoice, "Letterhead");
  TheFaults().FailNext("CvDPASCreateRef", 77, 0x30001);
  PrinterConfig failed(accessor_, printer, &source);
  EXPECT_EQ(failed.valid, 0u);
  EXPECT_EQ(failed.listChoice, nullptr);  // later steps are not taken
}

}  // namespace
}  // namespace vesk::test
