/*
 * Checks how PrinterDefaultConfig reads and writes a printer's default values and the locks on
 * them, and how SyncWithLimits applies those locks to a single job configuration. The data sit in
 * four default objects per printer, each found by an object class and a selector, which is either
 * the printer's full directory name or "default". The printers of the world differ in which
 * objects exist and how they are reached, and tests change or inspect these objects directly
 * between calls. Two tables step a fault through the library calls of Get and Set; a third lists
 * the locking rules one by one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// The classes of the four default objects, in the order in which Set writes them. The fault table
// for Set counts its calls in this order.
const std::string kJobDefaults = EntryId(70);
const std::string kDocumentDefaults = EntryId(71);
const std::string kJobLocks = EntryId(72);
const std::string kDocumentLocks = EntryId(73);

// Named default objects are kept under the printer's full directory name.
const std::string kSalesName = "CN=Sales.OU=Sales.O=Acme";
const std::string kFreshName = "CN=Fresh.OU=Sales.O=Acme";

vesk::Value Medium(const std::string& text) { return NameOrOidTextValue(74, text); }

// Fresh: a directory object and no default objects at all.
// Sales: a directory object; the job defaults both plain and named (the named ones win), the
//   document defaults plain only, and named locks: priority 50, 2 hours, list choice and user
//   hold locked, copies 10, medium locked.
// Agent: own attributes writable, no directory object, so everything is plain; job locks but
//   no document locks object.
// Desk: installed on the workstation and with a directory object; a plain job locks object.
vesk::World DefaultsWorld() {
  WorldBuilder b;
  // The organisation and unit are part of the directory names in kSalesName and kFreshName; a
  // change here has to be made there too.
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.Printer("Fresh").WithDirectoryObject("Sales");
  // The plain and the named job defaults carry different priorities, 1 and 30, so that reading the
  // wrong object shows.
  b.Printer("Sales")
      .WithDirectoryObject("Sales")
      .DefaultObject(kJobDefaults, "default", {{kPriority, {NumberValue(57, 1)}}})
      .DefaultObject(kJobDefaults, kSalesName,
                     {{kPriority, {NumberValue(57, 30)}},
                      {kPeriod, {NumberValue(9, 5400)}},
                      {kListChoice, {TextValue(1, "Letterhead")}},
                      {kUserHold, {NumberValue(34, 0)}}})
      .DefaultObject(kDocumentDefaults, "default",
                     {{kCopies, {NumberValue(13, 2)}}, {kMedium, {Medium("A4")}}})
      .DefaultObject(kJobLocks, kSalesName,
                     {{kPriority, {NumberValue(57, 50)}},
                      {kPeriod, {NumberValue(9, 7200)}},
                      {kListChoice, {}},
                      {kUserHold, {NumberValue(34, 0)}}})
      .DefaultObject(kDocumentLocks, kSalesName,
                     {{kCopies, {NumberValue(13, 10)}}, {kMedium, {Medium("A4")}}});
  b.Printer("Agent")
      .AgentAttributesWritable()
      .DefaultObject(
          kJobDefaults, "default",
          {{kListChoice, {TextValue(1, "Plain")}}, {kNotification, {OctetValue(56, {1, 2})}}})
      .DefaultObject(kDocumentDefaults, "default", {{kMedium, {Medium("Letter")}}})
      .DefaultObject(kJobLocks, "default", {{kPriority, {NumberValue(57, 60)}}});
  b.Printer("Desk").WithDirectoryObject("Sales").InstalledOnWorkstation().DefaultObject(
      kJobLocks, "default", {{kAuxFlag, {}}});
  // Notify reaches its notification service; its job defaults hold a value that is no profile.
  const std::string arc = "1.3.6.1.4.1.32473.1.1.";
  b.Broker("BRK1", "Sales").DeliveryMethod(arc + "10.1", "Pop-up");
  b.Printer("Notify")
      .AgentAttributesWritable()
      .Attribute(OwnId(3, 2, 20), QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme"))
      .DefaultObject(kJobDefaults, "default", {{kNotification, {OctetValue(56, {1, 2})}}});
  b.Events({arc + "11.1", "Printer", {{arc + "11.11", "State changed"}}, {}, {}});
  return b.Build();
}

// Opens one reference per printer of the world, so that a test can pick the kind of printer it
// needs by name.
class PrinterDefaultConfigTest : public ::testing::Test {
 protected:
  PrinterDefaultConfigTest() : scoped_(DefaultsWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    for (const char* name : {"Fresh", "Sales", "Agent", "Desk", "Notify"}) {
      // Widens the name one char at a time, which is right for ASCII names only.
      std::u16string wide(name, name + std::char_traits<char>::length(name));
      CvDPFullName full{0, wide.data(), nullptr};
      // Indexing inserts a null reference under the name, and the call then fills it in place.
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &refs_[name]), 0);
    }
    // Drops the calls made during setup, so that the counts in a test cover its own calls only.
    TheCallLog().Clear();
  }
  ~PrinterDefaultConfigTest() override {
    TheFaults().Clear();
    // Bound by reference, because the release takes the address of the entry in the map. The
    // accessor is still needed here and goes afterwards.
    for (auto& [name, ref] : refs_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
  }

  // Throws for a name the constructor did not open, where indexing would quietly hand out a null
  // reference.
  CvDPRef_T Ref(const std::string& name) { return refs_.at(name); }
  vesk::DefaultObject* Stored(const char* printer, const std::string& objectClass,
                              const std::string& selector) {
    return scoped_.World().FindPrinter(printer)->FindDefaultObject(objectClass, selector);
  }
  // The first value's number of `attribute` in a stored object; -2 when it is not there.
  int64_t StoredNumber(const char* printer, const std::string& objectClass,
                       const std::string& selector, const std::string& attribute) {
    vesk::DefaultObject* object = Stored(printer, objectClass, selector);
    // Not -1, because that is the record's own value for an unset member and could hide a missing
    // attribute.
    if (object == nullptr) return -2;
    auto it = object->attributes.find(attribute);
    if (it == object->attributes.end() || it->second.empty()) return -2;
    return it->second.front().number;
  }
  // An attribute without a value counts as held, although StoredNumber gives -2 for it. The
  // distinction matters for locks, which work by presence.
  bool Holds(const char* printer, const std::string& objectClass, const std::string& selector,
             const std::string& attribute) {
    vesk::DefaultObject* object = Stored(printer, objectClass, selector);
    return object != nullptr && object->attributes.count(attribute) == 1;
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::map<std::string, CvDPRef_T> refs_;
};

// The state of a record on which nothing is limited or locked. The unit of the period limit is
// left out, as it says nothing without an amount.
void ExpectNoLocks(const PrinterDefaultConfig& d) {
  EXPECT_EQ(d.copyCountLimit, 0xFFFFFFFFu);
  EXPECT_EQ(d.priorityLimit, -1);
  EXPECT_EQ(d.periodLimitSeconds, 0xFFFFFFFFu);
  EXPECT_EQ(d.periodLimitAmount, 0xFFFFFFFFu);
  for (uint32_t lock : {d.listChoiceLock, d.mediumLock, d.userHoldLock, d.operatorHoldLock,
                        d.firstMessageLock, d.secondMessageLock, d.auxFlagLock}) {
    EXPECT_EQ(lock, 0u);
  }
}

TEST_F(PrinterDefaultConfigTest, ConstructorReadsTheReferenceFlags) {
  // The flags add up as bits: 2 for a directory object, 4 for writable agent attributes and 1 for
  // a printer installed on the workstation. Desk is installed and has a directory object, so it
  // gives 1 + 2 = 3.
  EXPECT_EQ(PrinterDefaultConfig(accessor_, Ref("Fresh")).refFlags, 2);
  EXPECT_EQ(PrinterDefaultConfig(accessor_, Ref("Agent")).refFlags, 4);
  EXPECT_EQ(PrinterDefaultConfig(accessor_, Ref("Desk")).refFlags, 3);
  PrinterDefaultConfig d(accessor_, Ref("Fresh"));
  EXPECT_EQ(d.defaults, nullptr);
  ExpectNoLocks(d);
}

TEST_F(PrinterDefaultConfigTest, MissingAccessorOrPrinterFailsWithoutACrash) {
  // Without an accessor there is no place for an error word, so only the result can be checked.
  PrinterDefaultConfig noAccessor(nullptr, Ref("Fresh"));
  EXPECT_EQ(noAccessor.Get(), -1);
  EXPECT_EQ(noAccessor.defaults, nullptr);
  PrinterDefaultConfig noPrinter(accessor_, nullptr);
  EXPECT_EQ(noPrinter.refFlags, 0);
  EXPECT_EQ(noPrinter.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  // Set returns 0 at once when there is no defaults record, so one is supplied here to get as far
  // as the missing printer.
  noPrinter.defaults = new PrinterConfig(accessor_, nullptr, nullptr);
  // Reset, so that the check after Set does not see the value Get left behind.
  accessor_->errorWord = 0;
  EXPECT_EQ(noPrinter.Set(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
}

TEST_F(PrinterDefaultConfigTest, NeverWrittenReadsEmptyAndSetCreatesAllFourObjects) {
  PrinterDefaultConfig d(accessor_, Ref("Fresh"));
  // Missing default objects are no error: Get succeeds and hands out a record with its members
  // unset.
  ASSERT_EQ(d.Get(), 0);
  ASSERT_NE(d.defaults, nullptr);
  EXPECT_EQ(d.defaults->priority, -1);
  EXPECT_EQ(d.defaults->copyCount, 0xFFFFFFFFu);
  EXPECT_EQ(d.defaults->listChoiceState, -1);
  EXPECT_EQ(d.defaults->medium, nullptr);
  EXPECT_EQ(d.defaults->periodAmount, 0xFFFFFFFFu);
  ExpectNoLocks(d);

  ASSERT_EQ(d.Set(), 0);
  // One creation per object class. Set creates an object even when there is nothing to put into
  // it.
  EXPECT_EQ(TheCallLog().Count("CvDPPrtCreateMODObject"), 4u);
  for (const std::string& objectClass :
       {kJobDefaults, kDocumentDefaults, kJobLocks, kDocumentLocks}) {
    vesk::DefaultObject* object = Stored("Fresh", objectClass, kFreshName);
    ASSERT_NE(object, nullptr) << objectClass;
    EXPECT_TRUE(object->attributes.empty()) << objectClass;
  }
}

TEST_F(PrinterDefaultConfigTest, GetReadsNamedObjectsFallsBackToPlainAndReadsLocks) {
  PrinterDefaultConfig d(accessor_, Ref("Sales"));
  ASSERT_EQ(d.Get(), 0);
  ASSERT_NE(d.defaults, nullptr);
  EXPECT_EQ(d.defaults->priority, 30);  // the named job defaults, not the plain ones
  // The stored 5400 seconds do not divide by an hour, so they come back as 90 minutes.
  EXPECT_EQ(d.defaults->periodAmount, 90u);
  EXPECT_EQ(d.defaults->periodUnit, HeyTimeMinutes);
  EXPECT_EQ(Str(d.defaults->listChoice), "Letterhead");
  // The fallback is decided for each object separately, so one read can mix named job defaults
  // with plain document defaults.
  EXPECT_EQ(d.defaults->copyCount, 2u);  // the document defaults exist plain only
  EXPECT_EQ(Str(d.defaults->medium), "A4");

  EXPECT_EQ(d.priorityLimit, 50);
  // The limit is held twice, as 7200 seconds and as 2 hours. Set works from the amount and unit
  // and brings the seconds into line.
  EXPECT_EQ(d.periodLimitSeconds, 7200u);
  EXPECT_EQ(d.periodLimitAmount, 2u);
  EXPECT_EQ(d.periodLimitUnit, HeyTimeHours);
  EXPECT_EQ(d.listChoiceLock, 1u);  // present without a value still locks
  // The stored value is 0 and still locks: the presence of the attribute decides, not its number.
  EXPECT_EQ(d.userHoldLock, 1u);
  EXPECT_EQ(d.operatorHoldLock, 0u);
  EXPECT_EQ(d.auxFlagLock, 0u);
  EXPECT_EQ(d.copyCountLimit, 10u);
  EXPECT_EQ(d.mediumLock, 1u);
}

TEST_F(PrinterDefaultConfigTest, LocksThePrinterNoLongerKeepsAreNotCarriedOver) {
  PrinterDefaultConfig d(accessor_, Ref("Sales"));
  ASSERT_EQ(d.Get(), 0);
  ASSERT_EQ(d.priorityLimit, 50);
  // The attributes are taken away behind the record's back, so the second Get has to reset the
  // limits instead of just leaving out what it does not find.
  Stored("Sales", kJobLocks, kSalesName)->attributes.erase(kPriority);
  Stored("Sales", kJobLocks, kSalesName)->attributes.erase(kPeriod);
  Stored("Sales", kDocumentLocks, kSalesName)->attributes.erase(kCopies);
  ASSERT_EQ(d.Get(), 0);
  EXPECT_EQ(d.priorityLimit, -1);
  EXPECT_EQ(d.periodLimitSeconds, 0xFFFFFFFFu);
  EXPECT_EQ(d.periodLimitAmount, 0xFFFFFFFFu);
  EXPECT_EQ(d.copyCountLimit, 0xFFFFFFFFu);
  // Still in the locks object, which shows that the object was read again and not simply ignored.
  EXPECT_EQ(d.userHoldLock, 1u);
}

TEST_F(PrinterDefaultConfigTest, WritableAgentReadsPlainAndJobLocksStandWithoutDocumentLocks) {
  PrinterDefaultConfig d(accessor_, Ref("Agent"));
  ASSERT_EQ(d.Get(), 0);
  // There is no directory name to select by, so it must not even be asked for.
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetFQN"), 0u);
  EXPECT_EQ(Str(d.defaults->listChoice), "Plain");
  EXPECT_EQ(d.priorityLimit, 60);
  // The document locks object is missing; that leaves its limits unset and does not disturb the
  // job limit of 60 just read.
  EXPECT_EQ(d.copyCountLimit, 0xFFFFFFFFu);
  EXPECT_EQ(d.mediumLock, 0u);
}

TEST_F(PrinterDefaultConfigTest, InstalledPrinterWithoutDirectoryNameReadsPlain) {
  // Desk has its auxFlag lock in the plain object only, so auxFlagLock tells which selector Get
  // used.
  PrinterDefaultConfig named(accessor_, Ref("Desk"));
  ASSERT_EQ(named.Get(), 0);
  EXPECT_EQ(named.auxFlagLock, 0u);  // its named job locks do not exist

  // When the name of an installed printer cannot be read from the directory, Get goes on with the
  // plain objects instead of failing.
  TheFaults().FailNext("CvDPPrtGetFQN", 77, kCvDPErrDirectoryRead);
  PrinterDefaultConfig plain(accessor_, Ref("Desk"));
  ASSERT_EQ(plain.Get(), 0);
  EXPECT_EQ(plain.auxFlagLock, 1u);

  // The same failure on a printer that is not installed on the workstation ends Get.
  TheFaults().FailNext("CvDPPrtGetFQN", 77, kCvDPErrDirectoryRead);
  PrinterDefaultConfig fresh(accessor_, Ref("Fresh"));
  EXPECT_EQ(fresh.Get(), 77);
  EXPECT_EQ(fresh.defaults, nullptr);
}

// A failed Get leaves the record and the locks of the last complete read, whichever call fails. The
// world changes in between, so a half-applied read would show.
TEST_F(PrinterDefaultConfigTest, FailedGetKeepsThePreviousRead) {
  // skip is the number of calls of that name that still succeed before the one that fails.
  struct Case {
    const char* call;
    int skip;
  };
  // The reads count from 0: named job defaults, named document defaults, plain document defaults,
  // job locks, document locks. Sales has no named document defaults, so the fallback takes a call
  // of its own and moves the job locks to position 3.
  const Case cases[] = {{"CvDPPrtGetFQN", 0},
                        {"CvDPPrtGetMODObjectAttrSet", 0},  // job defaults
                        {"CvDPPrtGetMODObjectAttrSet", 2},  // plain document defaults
                        {"CvDPPrtGetMODObjectAttrSet", 3},  // job locks
                        {"CvDPPrtGetMODObjectAttrSet", 4},  // document locks
                        {"CvDPASSetAVPByAttributeId", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.skip));
    scoped_.World() = DefaultsWorld();  // each case starts from the same objects
    PrinterDefaultConfig d(accessor_, Ref("Sales"));
    ASSERT_EQ(d.Get(), 0);
    // The pointer itself is compared later: a failed Get must leave the very same record in place,
    // not replace it with another of equal content.
    PrinterConfig* before = d.defaults;
    // Each change would show in a half-applied read: the limit would go from 50 to 70, the user
    // hold lock would vanish and the copy limit would fall from 10 to 5.
    Stored("Sales", kJobLocks, kSalesName)->attributes[kPriority] = {NumberValue(57, 70)};
    Stored("Sales", kJobLocks, kSalesName)->attributes.erase(kUserHold);
    Stored("Sales", kDocumentLocks, kSalesName)->attributes[kCopies] = {NumberValue(13, 5)};
    TheFaults().FailLater(c.call, c.skip, 77, 0x30001);
    EXPECT_NE(d.Get(), 0);
    TheFaults().Clear();
    EXPECT_EQ(d.defaults, before);
    EXPECT_EQ(d.defaults->priority, 30);
    EXPECT_EQ(d.priorityLimit, 50);
    EXPECT_EQ(d.userHoldLock, 1u);
    EXPECT_EQ(d.copyCountLimit, 10u);
    EXPECT_EQ(d.mediumLock, 1u);
  }
}

TEST_F(PrinterDefaultConfigTest, SetWritesLocksAndLimitsThatReadBack) {
  PrinterDefaultConfig d(accessor_, Ref("Sales"));
  ASSERT_EQ(d.Get(), 0);
  d.priorityLimit = 40;
  d.userHoldLock = 0;  // unlocking removes the attribute from the locks object
  d.operatorHoldLock = 1;
  // A lock is stored together with the default's value, so the default is set as well.
  d.defaults->operatorHold = 1;
  // Only the amount and unit are changed. Set derives the seconds from them, 3 * 86400 = 259200,
  // and the old 7200 in periodLimitSeconds must not be written.
  d.periodLimitAmount = 3;
  d.periodLimitUnit = HeyTimeDays;
  d.copyCountLimit = 0xFFFFFFFFu;  // no limit: removed too
  HeySetString(&d.defaults->medium, "Letter");
  ASSERT_EQ(d.Set(), 0);

  EXPECT_EQ(d.periodLimitSeconds, 3u * 86400);  // follows the stored limit
  EXPECT_FALSE(Holds("Sales", kJobLocks, kSalesName, kUserHold));
  EXPECT_FALSE(Holds("Sales", kDocumentLocks, kSalesName, kCopies));
  EXPECT_EQ(StoredNumber("Sales", kJobLocks, kSalesName, kPeriod), 3 * 86400);
  // This lock was stored without a value. Writing it again puts the default's current text into
  // the locks object, so locks and defaults agree.
  EXPECT_EQ(Stored("Sales", kJobLocks, kSalesName)->attributes.at(kListChoice).at(0).text,
            "Letterhead");
  EXPECT_EQ(Stored("Sales", kDocumentLocks, kSalesName)->attributes.at(kMedium).at(0).text,
            "Letter");
  // The document defaults now exist under the printer's name as well.
  EXPECT_EQ(StoredNumber("Sales", kDocumentDefaults, kSalesName, kCopies), 2);

  // A second record, so that what it shows can only come from the stored objects.
  PrinterDefaultConfig back(accessor_, Ref("Sales"));
  ASSERT_EQ(back.Get(), 0);
  EXPECT_EQ(back.priorityLimit, 40);
  EXPECT_EQ(back.userHoldLock, 0u);
  EXPECT_EQ(back.operatorHoldLock, 1u);
  EXPECT_EQ(back.defaults->operatorHold, 1);
  EXPECT_EQ(back.periodLimitSeconds, 3u * 86400);
  EXPECT_EQ(back.periodLimitAmount, 3u);
  EXPECT_EQ(back.periodLimitUnit, HeyTimeDays);
  EXPECT_EQ(back.copyCountLimit, 0xFFFFFFFFu);
  EXPECT_EQ(back.mediumLock, 1u);
  EXPECT_EQ(Str(back.defaults->medium), "Letter");
  EXPECT_EQ(back.listChoiceLock, 1u);

  // Clearing the amount alone removes the limit; the seconds still hold 259200 at this point and
  // follow during Set.
  back.periodLimitAmount = 0xFFFFFFFFu;
  ASSERT_EQ(back.Set(), 0);
  EXPECT_FALSE(Holds("Sales", kJobLocks, kSalesName, kPeriod));
  EXPECT_EQ(back.periodLimitSeconds, 0xFFFFFFFFu);
}

TEST_F(PrinterDefaultConfigTest, SetRemovesClearedDefaultsButKeepsUnreadProfiles) {
  PrinterDefaultConfig d(accessor_, Ref("Agent"));
  ASSERT_EQ(d.Get(), 0);
  // State 0 means no list choice and is written by removing the attribute, just as a null medium
  // is.
  d.defaults->listChoiceState = 0;
  HeySetString(&d.defaults->medium, nullptr);
  ASSERT_EQ(d.Set(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetFQN"), 0u);  // no directory object: plain
  EXPECT_FALSE(Holds("Agent", kJobDefaults, "default", kListChoice));
  EXPECT_FALSE(Holds("Agent", kDocumentDefaults, "default", kMedium));
  // The notification service could not be reached, so the record never read them.
  EXPECT_TRUE(Holds("Agent", kJobDefaults, "default", kNotification));
}

// The stored octets are the same as on Agent, but here the service can be reached. The record
// therefore knows that it holds no profile, and Set removes the attribute instead of leaving it
// alone.
TEST_F(PrinterDefaultConfigTest, SetRemovesTheProfilesWhenTheRecordHoldsNone) {
  PrinterDefaultConfig d(accessor_, Ref("Notify"));
  ASSERT_EQ(d.Get(), 0);
  ASSERT_TRUE(d.defaults->notifications.IsSupported());
  ASSERT_EQ(d.Set(), 0);
  EXPECT_FALSE(Holds("Notify", kJobDefaults, "default", kNotification));
}

TEST_F(PrinterDefaultConfigTest, SetRefusedOrSkipped) {
  PrinterDefaultConfig desk(accessor_, Ref("Desk"));
  ASSERT_EQ(desk.Get(), 0);
  // Drops the calls made by Get, so that the count below shows that Set gives up before modifying
  // an object.
  TheCallLog().Clear();
  EXPECT_EQ(desk.Set(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  EXPECT_STREQ(accessor_->moduleName, "prtguts");
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyMODObjectAttrs"), 0u);

  // Never read, so it has no defaults record. Set then has nothing to write and reports success
  // without creating objects.
  PrinterDefaultConfig unread(accessor_, Ref("Fresh"));
  EXPECT_EQ(unread.Set(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyMODObjectAttrs"), 0u);
  EXPECT_EQ(Stored("Fresh", kJobDefaults, kFreshName), nullptr);
}

// Every write path of a printer without default objects, failing: the failure is returned and the
// objects before it stay written. Modify calls come in pairs per object (the first finds no object,
// the second follows the creation).
TEST_F(PrinterDefaultConfigTest, SetFailureEndsTheWritesAndKeepsEarlierObjects) {
  struct Case {
    const char* call;
    int skip;
    int written;   // objects 70, 71, 72, 73 in turn that carry the new values
    int existing;  // objects that exist afterwards
  };
  // Take the modify call with skip 3: calls 0 and 1 deal with the job defaults, call 2 finds no
  // document defaults, they are created, and call 3 fails. One object is written and two exist. A
  // failing creation leaves both numbers equal, as with skip 1, where only the job defaults are
  // there.
  const Case cases[] = {
      {"CvDPPrtGetFQN", 0, 0, 0},
      {"CvDPASCreateRef", 0, 0, 0},
      {"CvDPPrtModifyMODObjectAttrs", 0, 0, 0},
      {"CvDPPrtCreateMODObject", 0, 0, 0},
      {"CvDPPrtModifyMODObjectAttrs", 1, 0, 1},
      {"CvDPPrtCreateMODObject", 1, 1, 1},
      {"CvDPPrtModifyMODObjectAttrs", 3, 1, 2},
      {"CvDPASCreateRef", 2, 2, 2},  // the job locks set
      {"CvDPPrtCreateMODObject", 2, 2, 2},
      {"CvDPPrtModifyMODObjectAttrs", 5, 2, 3},
      {"CvDPASCreateRef", 3, 3, 3},  // the document locks set
      {"CvDPPrtCreateMODObject", 3, 3, 3},
      {"CvDPPrtModifyMODObjectAttrs", 7, 3, 4},
  };
  const std::string classes[] = {kJobDefaults, kDocumentDefaults, kJobLocks, kDocumentLocks};
  // One attribute per object that shows whether its values arrived: the priority for the two job
  // objects, the copy count for the two document objects.
  const std::string marks[] = {kPriority, kCopies, kPriority, kCopies};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " after " + std::to_string(c.skip));
    scoped_.World() = DefaultsWorld();  // each case starts from the same objects
    PrinterDefaultConfig d(accessor_, Ref("Fresh"));
    ASSERT_EQ(d.Get(), 0);
    // These four values feed one mark each. Without them the objects would be created empty and
    // Holds would be false even after a successful write.
    d.defaults->priority = 77;
    d.defaults->copyCount = 7;
    d.priorityLimit = 40;
    d.copyCountLimit = 4;
    TheFaults().FailLater(c.call, c.skip, 77, 0x30001);
    EXPECT_EQ(d.Set(), 77);
    TheFaults().Clear();
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(classes[i]);
      // Objects are created in the order of classes, so those that exist are the first c.existing
      // ones. An object can exist and still be empty, when the modify call after its creation
      // fails.
      EXPECT_EQ(Stored("Fresh", classes[i], kFreshName) != nullptr, i < c.existing);
      EXPECT_EQ(Holds("Fresh", classes[i], kFreshName, marks[i]), i < c.written);
    }
  }
}

TEST_F(PrinterDefaultConfigTest, SetWritesIntoExistingObjectsWithoutCreating) {
  PrinterDefaultConfig d(accessor_, Ref("Agent"));
  ASSERT_EQ(d.Get(), 0);
  d.priorityLimit = 10;
  d.auxFlagLock = 1;
  // The lock carries the default's value, which is where the stored 1 checked below comes from.
  d.defaults->auxFlag = 1;
  ASSERT_EQ(d.Set(), 0);
  // The job defaults and job locks existed; the document locks did not.
  EXPECT_EQ(TheCallLog().Count("CvDPPrtCreateMODObject"), 1u);
  EXPECT_EQ(StoredNumber("Agent", kJobLocks, "default", kPriority), 10);
  EXPECT_EQ(StoredNumber("Agent", kJobLocks, "default", kAuxFlag), 1);
  EXPECT_NE(Stored("Agent", kDocumentLocks, "default"), nullptr);
}

// SyncWithLimits: one configuration against one set of locks and limits per case.
struct SyncCase {
  const char* name;
  std::function<void(PrinterDefaultConfig&, PrinterConfig&)> limits;  // and the defaults
  std::function<void(PrinterConfig&)> config;
  std::function<void(const PrinterConfig&)> expect;
  uint32_t changed;
};

// A null text clears the member; the rows use it for a text that is not there.
void SetText(char** member, const char* text) { ASSERT_EQ(HeySetString(member, text), 0); }

constexpr uint32_t kUnset = 0xFFFFFFFFu;

// Row builders for the period.
std::function<void(PrinterDefaultConfig&, PrinterConfig&)> PeriodLimit(uint32_t seconds,
                                                                       uint32_t amount,
                                                                       HeyTimeEnum unit) {
  // Captures by value, because the function is stored in the table and runs after the builder has
  // returned.
  return [=](PrinterDefaultConfig& l, PrinterConfig&) {
    l.periodLimitSeconds = seconds;
    l.periodLimitAmount = amount;
    l.periodLimitUnit = unit;
  };
}
std::function<void(PrinterConfig&)> WithPeriod(uint32_t amount, HeyTimeEnum unit) {
  return [=](PrinterConfig& c) {
    c.periodAmount = amount;
    c.periodUnit = unit;
  };
}
std::function<void(const PrinterConfig&)> ExpectPeriod(uint32_t amount, HeyTimeEnum unit) {
  return [=](const PrinterConfig& c) {
    EXPECT_EQ(c.periodAmount, amount);
    // Without an amount the unit has no meaning and is not compared.
    if (amount != kUnset) {
      EXPECT_EQ(c.periodUnit, unit);
    }
  };
}

// Row builders for the string locks. A state of -1 for the default's list choice leaves the lock
// set but the default unset.
using LimitsSetup = std::function<void(PrinterDefaultConfig&, PrinterConfig&)>;
using ConfigSetup = std::function<void(PrinterConfig&)>;
using ConfigCheck = std::function<void(const PrinterConfig&)>;

LimitsSetup MediumLock(uint32_t lock, const char* medium) {
  // Only the pointer is captured, and the table lives as long as the program, so pass string
  // literals.
  return [=](PrinterDefaultConfig& l, PrinterConfig& d) {
    l.mediumLock = lock;
    SetText(&d.medium, medium);
  };
}
ConfigSetup WithMedium(const char* medium) {
  return [=](PrinterConfig& c) { SetText(&c.medium, medium); };
}
ConfigCheck ExpectMedium(const char* medium) {
  // Str is applied to both sides, so that an expected null and a null member compare alike.
  return [=](const PrinterConfig& c) { EXPECT_EQ(Str(c.medium), Str(medium)); };
}
LimitsSetup ListLock(int32_t state, const char* text) {
  return [=](PrinterDefaultConfig& l, PrinterConfig& d) {
    l.listChoiceLock = 1;
    d.listChoiceState = state;
    SetText(&d.listChoice, text);
  };
}
ConfigSetup WithList(int32_t state, const char* text) {
  return [=](PrinterConfig& c) {
    c.listChoiceState = state;
    SetText(&c.listChoice, text);
  };
}
ConfigCheck ExpectList(int32_t state, const char* text) {
  return [=](const PrinterConfig& c) {
    EXPECT_EQ(c.listChoiceState, state);
    EXPECT_EQ(Str(c.listChoice), Str(text));
  };
}

const std::vector<SyncCase>& SyncCases() {
  // Each row sets only the limits it is about, so nothing else can cause a change. An equal text
  // in another case keeps the configuration's spelling, and a list choice with state 0 keeps no
  // text, whatever the default holds. In the row with 200 years, 200 * 31557600 = 6311520000
  // seconds do not fit into 32 bits, and the period must still come down to 1 day.
  static const std::vector<SyncCase> cases = {
      {"priority above the limit is lowered", [](auto& l, auto&) { l.priorityLimit = 50; },
       [](auto& c) { c.priority = 100; }, [](const auto& c) { EXPECT_EQ(c.priority, 50); }, 1},
      {"unset priority stays unset", [](auto& l, auto&) { l.priorityLimit = 50; },
       [](auto& c) { c.priority = -1; }, [](const auto& c) { EXPECT_EQ(c.priority, -1); }, 0},
      {"priority below the limit stays", [](auto& l, auto&) { l.priorityLimit = 50; },
       [](auto& c) { c.priority = 1; }, [](const auto& c) { EXPECT_EQ(c.priority, 1); }, 0},
      {"copy count above the limit is lowered", [](auto& l, auto&) { l.copyCountLimit = 10; },
       [](auto& c) { c.copyCount = 20; }, [](const auto& c) { EXPECT_EQ(c.copyCount, 10u); }, 1},
      {"unset copy count stays unset", [](auto& l, auto&) { l.copyCountLimit = 10; }, [](auto&) {},
       [](const auto& c) { EXPECT_EQ(c.copyCount, 0xFFFFFFFFu); }, 0},
      // Period: the limit in seconds and as amount and unit, the configuration's period.
      {"3 hours against a limit of 2 hours", PeriodLimit(7200, 2, HeyTimeHours),
       WithPeriod(3, HeyTimeHours), ExpectPeriod(2, HeyTimeHours), 1},
      {"no period keeps none", PeriodLimit(7200, 2, HeyTimeHours), WithPeriod(kUnset, HeyTimeHours),
       ExpectPeriod(kUnset, HeyTimeHours), 0},
      {"90 minutes within 2 hours", PeriodLimit(7200, 2, HeyTimeHours),
       WithPeriod(90, HeyTimeMinutes), ExpectPeriod(90, HeyTimeMinutes), 0},
      {"a period of 0 stays", PeriodLimit(7200, 2, HeyTimeHours), WithPeriod(0, HeyTimeYears),
       ExpectPeriod(0, HeyTimeYears), 0},
      {"a period too long for 32 bits is still above the limit", PeriodLimit(86400, 1, HeyTimeDays),
       WithPeriod(200, HeyTimeYears), ExpectPeriod(1, HeyTimeDays), 1},
      {"a period limit of 0 is none", PeriodLimit(0, 0, HeyTimeYears), WithPeriod(5, HeyTimeDays),
       ExpectPeriod(5, HeyTimeDays), 0},
      // Medium: the default's text, the lock, the configuration's text.
      {"locked medium differing only in case is equal", MediumLock(1, "A4"), WithMedium("a4"),
       ExpectMedium("a4"), 0},
      {"locked medium replaces another", MediumLock(1, "A4"), WithMedium("Letter"),
       ExpectMedium("A4"), 1},
      {"locked medium fills an empty one", MediumLock(1, "A4"), WithMedium(nullptr),
       ExpectMedium("A4"), 1},
      {"unlocked medium stays", MediumLock(0, "A4"), WithMedium("Letter"), ExpectMedium("Letter"),
       0},
      // List choice: the default's state and text, then the configuration's.
      {"differing state takes the default's state and text", ListLock(1, "Letterhead"),
       WithList(0, nullptr), ExpectList(1, "Letterhead"), 1},
      {"state cleared by the default drops the text", ListLock(0, "Stale"), WithList(1, "Mine"),
       ExpectList(0, nullptr), 1},
      {"equal states, text differing only in case stays", ListLock(1, "Letterhead"),
       WithList(1, "LETTERHEAD"), ExpectList(1, "LETTERHEAD"), 0},
      {"equal states, another text is replaced", ListLock(1, "Letterhead"), WithList(1, "Plain"),
       ExpectList(1, "Letterhead"), 1},
      {"equal states, a text where the default has none is dropped", ListLock(1, nullptr),
       WithList(1, "Plain"), ExpectList(1, nullptr), 1},
      {"both cleared drops the text", ListLock(0, nullptr), WithList(0, "Left over"),
       ExpectList(0, nullptr), 1},
      {"an unset default changes nothing", ListLock(-1, nullptr), WithList(1, "Mine"),
       ExpectList(1, "Mine"), 0},
      {"locked flags take the default's value, message texts are not locked",
       [](auto& l, auto& d) {
         l.userHoldLock = l.operatorHoldLock = l.firstMessageLock = l.secondMessageLock = 1;
         l.auxFlagLock = 1;
         d.userHold = d.operatorHold = d.firstMessageFlag = d.secondMessageFlag = 1;
         // Runs opposite to the other flags, so that both changes are covered, 0 to 1 and 1 to 0.
         d.auxFlag = 0;
         SetText(&d.firstMessage, "Theirs");
       },
       [](auto& c) {
         c.userHold = c.operatorHold = c.firstMessageFlag = c.secondMessageFlag = 0;
         c.auxFlag = 1;
         SetText(&c.firstMessage, "Mine");
       },
       [](const auto& c) {
         EXPECT_EQ(c.userHold, 1);
         EXPECT_EQ(c.operatorHold, 1);
         EXPECT_EQ(c.firstMessageFlag, 1);
         EXPECT_EQ(c.secondMessageFlag, 1);
         EXPECT_EQ(c.auxFlag, 0);
         EXPECT_EQ(Str(c.firstMessage), "Mine");
       },
       1},
      {"a locked flag unset on either side stays",
       [](auto& l, auto& d) {
         // Covers both sides at once: the user hold has a default but is unset in the
         // configuration, and auxFlag is set there but has no default. Neither may change.
         l.userHoldLock = l.auxFlagLock = 1;
         d.userHold = 1;
       },
       [](auto& c) { c.auxFlag = 1; },
       [](const auto& c) {
         EXPECT_EQ(c.userHold, -1);
         EXPECT_EQ(c.auxFlag, 1);
       },
       0},
      {"an unlocked flag stays", [](auto&, auto& d) { d.operatorHold = 1; },
       [](auto& c) { c.operatorHold = 0; }, [](const auto& c) { EXPECT_EQ(c.operatorHold, 0); }, 0},
  };
  return cases;
}

TEST_F(PrinterDefaultConfigTest, SyncWithLimitsCases) {
  for (const SyncCase& c : SyncCases()) {
    SCOPED_TRACE(c.name);
    PrinterDefaultConfig limits(accessor_, Ref("Fresh"));
    // Supplied directly instead of through Get, so that only the values of the row are in play.
    limits.defaults = new PrinterConfig(accessor_, Ref("Fresh"), nullptr);
    c.limits(limits, *limits.defaults);
    PrinterConfig config(accessor_, Ref("Fresh"), nullptr);
    c.config(config);
    // Neither 0 nor 1, so the call has to write the result even when nothing changed.
    uint32_t changed = 7;
    ASSERT_EQ(config.SyncWithLimits(&limits, &changed), 0);
    EXPECT_EQ(changed, c.changed);
    c.expect(config);
  }
}

TEST_F(PrinterDefaultConfigTest, SyncWithLimitsNeedsDefaultsAndAResult) {
  PrinterConfig config(accessor_, Ref("Fresh"), nullptr);
  PrinterDefaultConfig unread(accessor_, Ref("Fresh"));
  // Properly read, so that in the last case only the missing result pointer can be the reason for
  // the failure.
  PrinterDefaultConfig read(accessor_, Ref("Fresh"));
  ASSERT_EQ(read.Get(), 0);
  uint32_t changed = 0;
  // The cases are no limits at all, limits that were never read and so have no defaults, and no
  // place for the result. The casts give the pairs one common type; a bare nullptr would be
  // deduced as its own type and the list would not compile.
  for (auto [limits, out] :
       {std::pair{static_cast<PrinterDefaultConfig*>(nullptr), &changed},
        std::pair{&unread, &changed}, std::pair{&read, static_cast<uint32_t*>(nullptr)}}) {
    accessor_->errorWord = 0;
    EXPECT_EQ(config.SyncWithLimits(limits, out), -1);
    EXPECT_EQ(accessor_->errorWord, kErrArgument);
    EXPECT_STREQ(accessor_->moduleName, "prtguts");
  }
}

}  // namespace
}  // namespace vesk::test
