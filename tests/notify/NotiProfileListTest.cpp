/*
 * Tests the list that holds a printer's notification methods, their parameters and the events
 * enabled for each, against a simulated print service. A typical test builds a list, reads a
 * user's profiles or an attribute set into it, changes flags and parameter texts, writes it back
 * and then inspects the stored profiles directly. Failures are injected by call name and checked
 * through the return value and the error record in the accessor. The last tests follow the
 * log-file method to the file server, where a file is made and rights are granted.
 */
#include "notify/NotiProfileList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/ErrorRecord.h"
#include "netclient/CvCC.h"
#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "NotifyWorld.h"
#include "support/WorldBuilder.h"

namespace {

using namespace vesk::test::notify;
using vesk::test::QualifiedNameValue;
using vesk::test::ScopedWorld;
using vesk::test::WorldBuilder;

class NotiProfileListTest : public ::testing::Test {
 protected:
  // The world has to exist before the accessor is created. scoped_ is declared first, so it is
  // built before the body runs and destroyed after the destructor body has released both
  // references.
  explicit NotiProfileListTest(vesk::World world = NotifyWorld()) : scoped_(std::move(world)) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &printer_), 0);
    std::filesystem::create_directories(scoped_.Sandbox() / "FS1" / "SYS");
  }
  ~NotiProfileListTest() override {
    // The printer reference is released through the accessor, so it has to go first.
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
  }

  // The recorded line is compared exactly because it tells apart places that give the same error
  // word: 1605 and 1611 are both kErrNotFound. Code that records an error must keep its number for
  // these tests to pass.
  void ExpectError(uint32_t word, uint32_t line) {
    EXPECT_EQ(accessor_->errorWord, word);
    EXPECT_EQ(accessor_->line, line);
    EXPECT_STREQ(accessor_->moduleName, "notiguts");
  }

  // Returns the service's own vector, so tests can plant profiles and see writes at once. Take a
  // copy to compare before and after.
  std::vector<vesk::NotificationProfile>& Stored() {
    return scoped_.World().FindPrinter("P1")->profiles;
  }

  // The log-file method set up for the log file `path` on FS1's SYS volume.
  void SetUpLog(NotiProfileList& list, const char* path) {
    // Parameter 0 is the volume and parameter 1 the file path. A failed ASSERT in this helper
    // leaves only the helper, and the calling test goes on.
    ASSERT_EQ(list.SetParameterText(&log_.key, 0, 2, "CN=FS1_SYS.OU=Sales.O=Acme"), 0);
    ASSERT_EQ(list.SetParameterText(&log_.key, 1, 0, path), 0);
    ASSERT_EQ(list.SetNotify(&log_.key, &printerEvents_.oid, 1), 0);
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
  // Methods are looked up by a Key's key member, event objects and events by its oid member.
  Key popup_{kPopup};
  Key log_{kLog};
  Key printerEvents_{kPrinterEvents};
  Key jobEvents_{kJobEvents};
  Key paperOut_{kArc + "11.12"};
  Key jobHeld_{kArc + "11.22"};
};

TEST_F(NotiProfileListTest, ReadsOfferedMethodsTheirPromptsAndTheEventsByObjectAndClass) {
  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.IsSupported(), 1);
  EXPECT_EQ(list.GetMethodList().GetItemCount(HeyItemNotiMethod), 2);  // "Hidden" not offered
  EXPECT_EQ(list.GetEventCount(), 6);

  NotiMethod* log = list.Get(&log_.key);
  ASSERT_NE(log, nullptr);
  EXPECT_STREQ(log->displayName, "Log file");
  ASSERT_NE(log->parameters, nullptr);
  // Items stand newest first: the first in list order is the last prompt.
  HeyListItem* last = log->parameters->GetItem(0, HeyItemParameter);
  EXPECT_STREQ(last->name, "1");
  EXPECT_STREQ(static_cast<NotiParameter*>(last->payload)->displayText, "File path");
  auto* volume = static_cast<NotiParameter*>(log->parameters->GetItem(1, HeyItemParameter)->payload);
  EXPECT_EQ(volume->value.kind, 2u);
  EXPECT_EQ(volume->promptWords[0], 2u);
  EXPECT_EQ(volume->promptWords[3], 256u);

  NotiEventObject* job = list.Get(&popup_.key, &jobEvents_.oid);
  ASSERT_NE(job, nullptr);
  EXPECT_STREQ(job->displayName, "Job events");
  // The array index is the class number minus one: events[0] holds class 1 and events[1] class 2.
  // That is why "Job held" is found below under class 2 and not under class 1.
  EXPECT_EQ(job->events[0]->GetItemCount(HeyItemEvent), 1);
  EXPECT_EQ(job->events[1]->GetItemCount(HeyItemEvent), 2);
  // Names match in any case and lead to the same object as the identifier does.
  EXPECT_EQ(list.Get(&popup_.key, "JOB EVENTS"), job);
  NotiEvent* held = list.Get(&popup_.key, &jobEvents_.oid, 2, &jobHeld_.oid);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(list.Get(&popup_.key, "Job events", 2, "job held"), held);
  EXPECT_EQ(list.Get(&popup_.key, "Job events", 1, "Job held"), nullptr);

  // Rebuilding yields each method once.
  ASSERT_EQ(list.CleanList(), 0);
  ASSERT_EQ(list.GetSupported(), 0);
  EXPECT_EQ(list.GetMethodList().GetItemCount(HeyItemNotiMethod), 2);
  EXPECT_EQ(list.GetEventCount(), 6);
}

TEST_F(NotiProfileListTest, WithoutNotificationSupportReadsFailWithMinus1218) {
  scoped_.World().FindPrinter("P1")->notificationAvailable = false;
  NotiProfileList list(accessor_, printer_);
  EXPECT_EQ(list.IsSupported(), 0);
  EXPECT_EQ(list.GetUserProfile("alice.Sales.Acme"), -1);
  ExpectError(kErrNoNotification, 324);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &set), 0);
  EXPECT_EQ(list.ASRefToProfileList(set), -1);
  ExpectError(kErrNoNotification, 275);
  CvDPASReleaseRef(accessor_, &set);
  EXPECT_EQ(list.CheckLogFile(), 0);
}

TEST_F(NotiProfileListTest, SetNotifyForAnEventObjectEnablesAllThreeClasses) {
  NotiProfileList list(accessor_, printer_);
  NotiMethod* popup = list.Get(&popup_.key);
  // The last argument is the on/off flag in every overload. With only an object before it, a 1
  // means "on for all classes", not "class 1".
  ASSERT_EQ(list.SetNotify(&popup_.key, &printerEvents_.oid, 1), 0);
  EXPECT_EQ(list.GetEventObjectCount(popup), 2);  // classes 1 and 2; class 3 has no events
  // The count goes by object and class, not by event: class 2 of the job events has two events but
  // raises the count from 2 to 3. Once both objects are off, the single event set below gives 1.
  ASSERT_EQ(list.SetNotify(&popup_.key, "job events", 2, 1), 0);
  EXPECT_EQ(list.GetEventObjectCount(popup), 3);
  ASSERT_EQ(list.SetNotify(&popup_.key, &printerEvents_.oid, 0), 0);
  ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 2, 0), 0);
  ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 2, &jobHeld_.oid, 1), 0);
  EXPECT_EQ(list.GetEventObjectCount(popup), 1);
  EXPECT_EQ(list.GetEventObjectCount(list.Get(&log_.key)), 0);  // flags are per method
  EXPECT_EQ(list.SetNotify(&popup_.key, "Job events", 4, 1), 0);  // other classes: no change
}

TEST_F(NotiProfileListTest, SetNotifyRefusesWhatItCannotFind) {
  NotiProfileList list(accessor_, printer_);
  Key unknown(kArc + "10.9");
  // These four calls fail at different steps. An unknown method is caught first (1605, or 1699
  // without an event); "Job held" exists but not in class 1 (1611); and "Fax events" is no object
  // at all (1704).
  EXPECT_EQ(list.SetNotify(&unknown.key, "Job events", 1, "Job completed", 1), -1);
  ExpectError(kErrNotFound, 1605);
  EXPECT_EQ(list.SetNotify(&popup_.key, "Job events", 1, "Job held", 1), -1);
  ExpectError(kErrNotFound, 1611);
  EXPECT_EQ(list.SetNotify(&unknown.key, "Job events", 1, 1), -1);
  ExpectError(kErrNotFound, 1699);
  EXPECT_EQ(list.SetNotify(&popup_.key, "Fax events", 1, 1), -1);
  ExpectError(kErrNotFound, 1704);
  // The method is known but has no stored profile. The output pointer may be null when only the
  // answer is wanted.
  EXPECT_EQ(list.GetProfileId(&popup_.key, nullptr), -1);
  ExpectError(kErrNotFound, 1868);
}

TEST_F(NotiProfileListTest, ModifyWritesEnabledMethodsAndReadsBackWhatItWrote) {
  {
    // This list is gone before the second one reads, so the later checks see only what the service
    // stored.
    NotiProfileList list(accessor_, printer_);
    ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
    EXPECT_STREQ(list.GetUserName(), ".alice.Sales.Acme");
    ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 2, &jobHeld_.oid, 1), 0);
    ASSERT_EQ(list.SetNotify(&popup_.key, "Printer events", 1, 1), 0);
    ASSERT_EQ(list.SetParameterText(&popup_.key, 0, 5, "alice"), 0);
    // Drops the calls made by the reads, so the count below covers the write alone.
    vesk::TheCallLog().Clear();
    ASSERT_EQ(list.ModifyUserProfile(), 0);
    // The log-file method has no enabled events and no id: nothing is sent for it.
    EXPECT_EQ(vesk::TheCallLog().Count("CvDPNtfyAddProfile"), 1u);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].method, kPopup);
    EXPECT_EQ(Stored()[0].owner, "alice.Sales.Acme");
    ASSERT_EQ(Stored()[0].address.size(), 1u);
    EXPECT_EQ(Stored()[0].address[0].text, "alice");
    EXPECT_EQ(Stored()[0].address[0].word, 5u);
    uint32_t id = 0;
    ASSERT_EQ(list.GetProfileId(&popup_.key, &id), 0);
    EXPECT_EQ(id, Stored()[0].id);

    // A second write modifies the stored profile instead of adding one.
    ASSERT_EQ(list.SetNotify(&popup_.key, "Printer events", 1, 0), 0);
    ASSERT_EQ(list.ModifyUserProfile(), 0);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].id, id);
    ASSERT_EQ(Stored()[0].selections.size(), 1u);
    EXPECT_EQ(Stored()[0].selections[0].events, std::vector<std::string>{kArc + "11.22"});
  }
  NotiProfileList again(accessor_, printer_);
  ASSERT_EQ(again.GetUserProfile("alice.Sales.Acme"), 0);
  NotiMethod* popup = again.Get(&popup_.key);
  EXPECT_EQ(again.GetEventObjectCount(popup), 1);
  // The event's index picks its flag in the method's own selection array.
  EXPECT_EQ(popup->selection[again.Get(&popup_.key, "Job events", 2, "Job held")->index], 1u);
  auto* user = static_cast<NotiParameter*>(popup->parameters->GetItem(0, HeyItemParameter)->payload);
  // The count leaves out the terminator: "alice" is 5.
  ASSERT_EQ(user->value.text.count, 5u);
  EXPECT_EQ(std::u16string(user->value.text.chars), u"alice");

  ASSERT_EQ(again.RemoveUserProfile(), 0);
  EXPECT_TRUE(Stored().empty());
  EXPECT_EQ(again.GetProfileId(&popup_.key, nullptr), -1);
  EXPECT_EQ(again.GetProfileId(&log_.key, nullptr), -1);
}

TEST_F(NotiProfileListTest, ReadsEveryFormOfStoredSelection) {
  vesk::NotificationProfile p;
  p.id = 77;
  // The owner is stored with typed name parts while the read below asks without them; both must
  // match as the same user.
  p.owner = "CN=alice.OU=Sales.O=Acme";
  p.method = kPopup;
  // Neither selection lists events. The first stands for the whole object and adds its two
  // classes, the second adds one class of the job events, which makes the 3 expected below.
  p.selections = {{kPrinterEvents, 0, 0, {}}, {kJobEvents, 1, 2, {}}};
  Stored().push_back(p);
  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
  EXPECT_EQ(list.GetEventObjectCount(list.Get(&popup_.key)), 3);
  uint32_t id = 0;
  ASSERT_EQ(list.GetProfileId(&popup_.key, &id), 0);
  EXPECT_EQ(id, 77u);
}

// A stored profile that could not be read whole fails the read (after the others are read),
// so that a write from it does not drop what was missed; a profile of a method the service no
// longer offers is still skipped quietly.
TEST_F(NotiProfileListTest, AProfileReadThatFailsPartWayFailsTheRead) {
  vesk::NotificationProfile p;
  p.id = 77;
  p.owner = "CN=alice.OU=Sales.O=Acme";
  p.method = kPopup;
  p.selections = {{kPrinterEvents, 0, 0, {}}};
  Stored().push_back(p);
  p.id = 78;
  p.method = "Hidden";
  Stored().push_back(p);
  for (const char* call : {"CvDPNtfyListEventSelections", "CvDPNtfyGetProfileMethod"}) {
    SCOPED_TRACE(call);
    NotiProfileList list(accessor_, printer_);
    // Armed after the list is built, so the failure falls in the profile read. The injected code
    // must come back unchanged as both result and error word.
    vesk::TheFaults().FailNext(call, 0x30001, 0x30001);
    EXPECT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0x30001);
    EXPECT_EQ(accessor_->errorWord, 0x30001u);
  }
  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
  // Both classes of the printer events; the "Hidden" profile adds nothing.
  EXPECT_EQ(list.GetEventObjectCount(list.Get(&popup_.key)), 2);
}

TEST_F(NotiProfileListTest, AFailingWriteCallEndsModifyAndLeavesTheServiceUnchanged) {
  // No address is entered in this test, yet a failing CvDPNtfySetDeliveryAddress must end the
  // write, so that call is made for an untouched address too.
  for (const char* call : {"CvDPNtfyCreateProfileRef", "CvDPNtfyAddDetailEventObject",
                           "CvDPNtfySetDeliveryAddress", "CvDPNtfyAddProfile"}) {
    SCOPED_TRACE(call);
    NotiProfileList list(accessor_, printer_);
    ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
    ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 1), 0);
    vesk::TheFaults().FailNext(call, 0x30001, 0x30001);
    EXPECT_EQ(list.ModifyUserProfile(), 0x30001);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(list.GetStoredFlag(), 1);  // set by the read, untouched by the failed write
  }
  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
  ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 1), 0);
  ASSERT_EQ(list.ModifyUserProfile(), 0);
  std::vector<vesk::NotificationProfile> before = Stored();
  // With its events off the method still has a stored id, so the write must go to
  // CvDPNtfyModifyProfile and not be skipped.
  ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 0), 0);
  vesk::TheFaults().FailNext("CvDPNtfyModifyProfile", 0x30001, 0x30001);
  EXPECT_EQ(list.ModifyUserProfile(), 0x30001);
  EXPECT_EQ(Stored(), before);
  vesk::TheFaults().FailNext("CvDPNtfyRemoveProfile", 0x30001, 0x30001);
  EXPECT_EQ(list.RemoveUserProfile(), 0x30001);
  EXPECT_EQ(list.GetProfileId(&popup_.key, nullptr), 0);  // the id is kept
  // A host that clears the stored flag has the user's profiles removed before the write.
  list.SetStoredFlag(0);
  // The events were switched off above, so after the removal there is nothing to add and the store
  // ends up empty.
  ASSERT_EQ(list.ModifyUserProfile(), 0);
  EXPECT_TRUE(Stored().empty());
}

// A comparison the library refuses while looking up a method's stored id is a failure, not
// a method without a profile: adding one would put a second profile beside the stored one.
TEST_F(NotiProfileListTest, ARefusedLookupOfTheStoredIdFailsModifyWithoutAddingAProfile) {
  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.GetUserProfile("alice.Sales.Acme"), 0);
  ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 1), 0);
  ASSERT_EQ(list.ModifyUserProfile(), 0);
  ASSERT_EQ(list.SetNotify(&popup_.key, &printerEvents_.oid, 1), 0);
  // Refuses every comparison until cleared, so the lookup can't recover on a later one.
  vesk::TheFaults().FailAlways("CvDPAUtilCompareDataType", 0x30001, 0x30001);
  EXPECT_EQ(list.ModifyUserProfile(), 0x30001);
  vesk::TheFaults().Clear();
  EXPECT_EQ(Stored().size(), 1u);
  ASSERT_EQ(list.ModifyUserProfile(), 0);
  ASSERT_EQ(Stored().size(), 1u);
  // 2 objects x 2 classes with events = 4, which shows the retry wrote the change the refused
  // write had not.
  EXPECT_EQ(Stored()[0].selections.size(), 4u);  // both groups, two classes each
}

TEST_F(NotiProfileListTest, ModifyAndRemoveNeedAUser) {
  NotiProfileList list(accessor_, printer_);
  // No GetUserProfile call came first, so the list has no user to write for.
  EXPECT_EQ(list.ModifyUserProfile(), -1);
  ExpectError(kErrArgument, 396);
  EXPECT_EQ(list.RemoveUserProfile(), -1);
  ExpectError(kErrArgument, 471);
}

TEST_F(NotiProfileListTest, ProfilesGoIntoAnAttributeSetAndComeBack) {
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPASCreateRef(accessor_, -1, &set), 0);
  {
    NotiProfileList list(accessor_, printer_);
    EXPECT_EQ(list.ASRefToProfileList(set), 0);  // no profiles attribute: nothing to read
    ASSERT_EQ(list.SetNotify(&popup_.key, &jobEvents_.oid, 2, &jobHeld_.oid, 1), 0);
    ASSERT_EQ(list.SetNotify(&log_.key, "Printer events", 1, 1), 0);
    ASSERT_EQ(list.SetParameterText(&log_.key, 1, 0, "LOGS/p1.log"), 0);
    ASSERT_EQ(list.ProfileListToASRef(set), 0);
  }
  const CvDPOid attribute = CvDPOwnOid(0, 2, 0);
  uint32_t values = 0;
  ASSERT_EQ(CvDPASGetAttrInfo(accessor_, set, &attribute, nullptr, &values), 0);
  // One value for each method with enabled events, here the pop-up and the log file.
  EXPECT_EQ(values, 2u);
  EXPECT_TRUE(Stored().empty());  // a configuration's profiles are not the user's

  NotiProfileList list(accessor_, printer_);
  ASSERT_EQ(list.ASRefToProfileList(set), 0);
  EXPECT_EQ(list.GetEventObjectCount(list.Get(&popup_.key)), 1);
  EXPECT_EQ(list.GetEventObjectCount(list.Get(&log_.key)), 1);
  auto* path = static_cast<NotiParameter*>(
      list.Get(&log_.key)->parameters->GetItem(0, HeyItemParameter)->payload);
  EXPECT_EQ(std::u16string(path->value.text.chars), u"LOGS/p1.log");
  // The set belongs to the accessor, which the fixture destroys after the test, so it is released
  // here.
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(NotiProfileListTest, CheckLogFileCreatesTheFileAndGrantsTheBrokerItsFolder) {
  NotiProfileList list(accessor_, printer_);
  SetUpLog(list, "logs/p1.log");
  // Only SYS exists beforehand, so the "logs" folder has to be made along with the file.
  ASSERT_EQ(list.CheckLogFile(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(scoped_.Sandbox() / "FS1/SYS/logs/p1.log"));
  const auto& trustees = scoped_.World().fileServers[0].volumes[0].trustees;
  ASSERT_EQ(trustees.size(), 1u);
  EXPECT_EQ(trustees[0].rights, 251u);
  EXPECT_TRUE(vesk::NamesEqual(trustees[0].trustee, "CN=BRK1.OU=Sales.O=Acme"));
}

TEST_F(NotiProfileListTest, LogPathsThatLeaveTheVolumeAreRefusedBeforeAnythingIsMade) {
  // The second path goes down one folder and up two, ending one above the volume, so looking only
  // at its start would miss it. The last one doesn't climb but names a volume inside the path,
  // which is refused as well.
  for (const char* path : {"../p1.log", "logs/../../p1.log", "..\\..\\etc\\p1.log",
                           "SYS:logs\\p1.log"}) {
    SCOPED_TRACE(path);
    NotiProfileList list(accessor_, printer_);
    SetUpLog(list, path);
    vesk::TheCallLog().Clear();
    EXPECT_EQ(list.CheckLogFile(), -1);
    ExpectError(kErrLogPath, 942);
    EXPECT_EQ(list.GrantFileRights(), -1);
    EXPECT_EQ(accessor_->errorWord, kErrLogPath);
    EXPECT_TRUE(std::filesystem::is_empty(scoped_.Sandbox() / "FS1/SYS"));
    // Together with the empty volume this fixes the order: the path is judged before any
    // connection to the file server.
    EXPECT_EQ(vesk::TheCallLog().NamesStartingWith("CvCC").size(), 0u);
  }
}

TEST_F(NotiProfileListTest, GrantFileRightsLeavesAnAlreadyLicensedConnectionLicensed) {
  CvCCConnHandle_T mine = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenLicensed, 0, &mine), 0);
  NotiProfileList list(accessor_, printer_);
  SetUpLog(list, "p1.log");
  ASSERT_EQ(list.GrantFileRights(), 0);
  CvCCConnInfo_T info{};
  ASSERT_EQ(CvCCGetConnInfo(mine, &info), 0);
  EXPECT_EQ(info.licensed, 1u);
  // Only this test's own open is left, so GrantFileRights must have closed the one it made.
  EXPECT_EQ(info.openCount, 1u);
  CvCCCloseConn(mine);
}

TEST_F(NotiProfileListTest, GrantFileRightsRecordsEachFailingConnectionStep) {
  struct Case {
    const char* call;
    uint32_t line;
  };
  // The rows follow the order of the steps, as the rising line numbers show: open, authenticate,
  // license, look up the trustee, add it.
  for (const Case& c : {Case{"CvCCOpenConnByName", 709}, Case{"CvDSAuthenticateConn", 722},
                        Case{"CvCCLicenseConn", 734}, Case{"CvDSMapNameToID", 755},
                        Case{"CvAddTrustee", 774}}) {
    SCOPED_TRACE(c.call);
    NotiProfileList list(accessor_, printer_);
    SetUpLog(list, "logs/p1.log");
    vesk::TheFaults().FailNext(c.call, 34829, 0);
    EXPECT_EQ(list.GrantFileRights(), -1);
    ExpectError(kErrDirectory, c.line);
    EXPECT_EQ(accessor_->detailWord1, 34829);
    // FailNext was used up by the call above and has to be armed again. CheckLogFile then reports
    // its own error, kErrLogPath at 942, in place of the kErrDirectory of the step that failed.
    vesk::TheFaults().FailNext(c.call, 34829, 0);
    EXPECT_EQ(list.CheckLogFile(), -1);
    ExpectError(kErrLogPath, 942);
  }
}

TEST_F(NotiProfileListTest, CheckLogFileWithoutAVolumeIsRefused) {
  NotiProfileList list(accessor_, printer_);
  // Sets the path but leaves parameter 0, the volume, empty.
  ASSERT_EQ(list.SetParameterText(&log_.key, 1, 0, "p1.log"), 0);
  ASSERT_EQ(list.SetNotify(&log_.key, &printerEvents_.oid, 1), 0);
  EXPECT_EQ(list.GrantFileRights(), -1);
  EXPECT_EQ(list.CheckLogFile(), -1);
  ExpectError(kErrLogPath, 942);
  // Without enabled events there is nothing to check.
  ASSERT_EQ(list.SetNotify(&log_.key, &printerEvents_.oid, 0), 0);
  EXPECT_EQ(list.CheckLogFile(), 0);
}

}  // namespace
