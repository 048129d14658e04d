/*
 * Exercises BrokerNOTI, which keeps a local list of a broker's delivery methods in step with the
 * notification service. The wrapper holds a service reference, and when a call through it fails it
 * makes a new reference and tries once more. Add and Delete change the service before the list, so
 * a failure leaves both sides as they were. The tests therefore look at three things: the list
 * through Names, the service's own state through Offered, and the exact order of calls in the log.
 */
#include "services/BrokerNOTI.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BrokerTest.h"
#include "core/ErrorRecord.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::test {
namespace {

// Builds two offered methods and a third, Mail, that the service knows but does not offer. Mail is
// what the Add tests turn on, and it must stay out of the list until then.
vesk::World MethodWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Broker("B1", "Sales");
  b.DeliveryMethod("1.3.6.1.4.1.32473.1.1.1.10.3", "Log File").DeliveryMethod("popup", "Pop-up");
  vesk::World w = b.Build();
  w.brokers[0].notification.methods[0].secondText = "file";
  vesk::DeliveryMethod mail;
  mail.key = "mail";
  mail.name = "Mail";
  mail.secondText = "smtp";
  mail.listed = false;
  w.brokers[0].notification.methods.push_back(mail);
  return w;
}

class BrokerNOTITest : public BrokerTest {
 protected:
  BrokerNOTITest() : BrokerTest(MethodWorld()) {}

  static std::vector<std::string> Names(BrokerNOTI& noti) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < noti.GetMethodCount(); ++i) out.push_back(noti.GetMethod(i)->name);
    return out;
  }
  // Reads the service's side of the world and not the wrapper's list, so a test can tell when the
  // two differ. An unknown key counts as not offered.
  bool Offered(const std::string& key) {
    for (const vesk::DeliveryMethod& m : B().notification.methods) {
      if (m.key == key) return m.listed;
    }
    return false;
  }
};

TEST_F(BrokerNOTITest, GetListHoldsEveryOfferedMethodWithItsIdentifier) {
  BrokerNOTI noti(accessor_, broker_);
  ASSERT_EQ(noti.valid, 1);
  ASSERT_EQ(noti.GetList(), 0) << std::hex << accessor_->errorWord;
  // The order is the reverse of the world's: Log File was built first and so ends up last. Its
  // dotted-number key gives an identifier of the OID kind, while "popup" gives one of the name
  // kind.
  EXPECT_EQ(Names(noti), (std::vector<std::string>{"Pop-up", "Log File"}));
  EXPECT_EQ(noti.GetMethod(0)->method->kind, kCvDPNameOrOidName);
  EXPECT_EQ(noti.GetMethod(1)->method->kind, kCvDPNameOrOidOid);
  EXPECT_STREQ(noti.GetMethod(1)->secondText, "file");
  EXPECT_EQ(noti.list.GetItem(0, HeyItemBrokerMethod)->state, 0);
  // Reading again must replace the entries; adding to them would give 4.
  ASSERT_EQ(noti.GetList(), 0);
  EXPECT_EQ(noti.GetMethodCount(), 2);
}

TEST_F(BrokerNOTITest, AFailedCallIsRetriedOnceThroughARenewedReference) {
  BrokerNOTI noti(accessor_, broker_);
  CvDPRef_T first = noti.notiRef;
  TheFaults().FailNext("CvDPNtfyListMethods", 0xA000A, 0xA000A);
  // Clears the constructor's own calls, so that the sequence below starts with the failing list
  // call. The new reference is made before the old one is destroyed.
  TheCallLog().Clear();
  ASSERT_EQ(noti.GetList(), 0);
  EXPECT_EQ(TheCallLog().NamesStartingWith("CvDPNtfy"),
            (std::vector<std::string>{"CvDPNtfyListMethods", "CvDPNtfyCreateRefBasedOnFQN",
                                      "CvDPNtfyDestroyRef", "CvDPNtfyListMethods"}));
  EXPECT_NE(noti.notiRef, first);
  EXPECT_EQ(noti.GetMethodCount(), 2);

  TheFaults().FailNext("CvDPNtfyAddMethod", 0xA000A, 0xA000A);
  BrokerMethod* mail = noti.Add("Mail");
  ASSERT_NE(mail, nullptr) << std::hex << accessor_->errorWord;
  // Two calls are expected, the one that failed and its repeat, which shows that Add has the same
  // single retry as GetList.
  EXPECT_EQ(Count("CvDPNtfyAddMethod"), 2u);
  EXPECT_TRUE(Offered("mail"));

  // A second failure is the caller's.
  TheFaults().FailNext("CvDPNtfyListMethods", 0x30001, 0x30001, 2);
  EXPECT_EQ(noti.GetList(), 0x30001);
}

TEST_F(BrokerNOTITest, AServiceRestartedSinceTheReferenceWasMadeIsReachedAgain) {
  BrokerNOTI noti(accessor_, broker_);
  ASSERT_EQ(noti.GetList(), 0);
  // A new world generation: every reference made before it is stale.
  InstallWorld(std::make_shared<vesk::World>(scoped_.World()));
  ASSERT_EQ(noti.GetList(), 0) << std::hex << accessor_->errorWord;
  EXPECT_EQ(noti.GetMethodCount(), 2);
  ASSERT_NE(noti.Add("Mail"), nullptr) << std::hex << accessor_->errorWord;
  // Copies the current world, in which Mail has been added, so that Delete has an entry to remove
  // through its stale reference. The count goes from 2 to 3 with Add and back to 2.
  InstallWorld(std::make_shared<vesk::World>(*CurrentWorld()));
  EXPECT_EQ(noti.Delete("Mail"), 0) << std::hex << accessor_->errorWord;
  EXPECT_EQ(noti.GetMethodCount(), 2);
}

TEST_F(BrokerNOTITest, AddAsksTheServiceOnlyForMethodsNotListed) {
  BrokerNOTI noti(accessor_, broker_);
  ASSERT_EQ(noti.GetList(), 0);
  TheCallLog().Clear();
  // The name matches without regard to case, and Add returns the existing entry, not a new one.
  BrokerMethod* popup = noti.Add("POP-UP");
  EXPECT_EQ(popup, noti.GetMethod(0));
  EXPECT_EQ(Count("CvDPNtfyAddMethod"), 0u);

  BrokerMethod* mail = noti.Add("Mail");
  ASSERT_NE(mail, nullptr) << std::hex << accessor_->errorWord;
  // A new method goes to the head of the list, ahead of Pop-up. Its second text comes from the
  // info calls that follow the add, as the log below shows.
  EXPECT_EQ(mail, noti.GetMethod(0));
  EXPECT_STREQ(mail->name, "Mail");
  EXPECT_STREQ(mail->secondText, "smtp");
  EXPECT_EQ(mail->method->kind, kCvDPNameOrOidName);
  EXPECT_TRUE(Offered("mail"));
  EXPECT_EQ(TheCallLog().NamesStartingWith("CvDPNtfy"),
            (std::vector<std::string>{"CvDPNtfyAddMethod", "CvDPNtfyCreateMethodInfoRef",
                                      "CvDPNtfyGetDeliveryMethodInfo",
                                      "CvDPNtfyReleaseMethodInfoRef"}));
}

TEST_F(BrokerNOTITest, AFailedAddLeavesListAndServiceAsTheyWere) {
  BrokerNOTI noti(accessor_, broker_);
  ASSERT_EQ(noti.GetList(), 0);
  EXPECT_EQ(noti.Add(nullptr), nullptr);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  EXPECT_STREQ(accessor_->moduleName, "brokguts");

  // The service cannot store the change, so Add returns null, with the reason in the accessor's
  // error word.
  BlockSaving();
  EXPECT_EQ(noti.Add("Mail"), nullptr);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoConnection);
  EXPECT_EQ(Names(noti), (std::vector<std::string>{"Pop-up", "Log File"}));
  EXPECT_FALSE(Offered("mail"));
}

TEST_F(BrokerNOTITest, DeleteRemovesFromServiceThenList) {
  BrokerNOTI noti(accessor_, broker_);
  ASSERT_EQ(noti.GetList(), 0);
  TheCallLog().Clear();
  // A name missing from the list gives -1 with the reason in the error word, whereas a service
  // failure below is returned as the error code itself.
  EXPECT_EQ(noti.Delete("Fax"), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(Count("CvDPNtfyRemoveMethod"), 0u);

  BlockSaving();
  EXPECT_EQ(noti.Delete("Log File"), static_cast<int32_t>(kCvDPErrNoConnection));
  EXPECT_EQ(noti.GetMethodCount(), 2);  // nothing dropped locally
  ASSERT_NE(noti.GetMethod(1), nullptr);
  EXPECT_TRUE(Offered("1.3.6.1.4.1.32473.1.1.1.10.3"));

  // Replaces the blocked path, so the same delete that failed above can now go through.
  SetStatePath({});
  ASSERT_EQ(noti.Delete("log file"), 0);
  EXPECT_EQ(Names(noti), (std::vector<std::string>{"Pop-up"}));
  EXPECT_FALSE(Offered("1.3.6.1.4.1.32473.1.1.1.10.3"));
}

TEST_F(BrokerNOTITest, EnableRenewsTheReferenceAndRefillsTheList) {
  B().notification.enabled = false;
  BrokerNOTI noti(accessor_, broker_);
  EXPECT_NE(noti.GetList(), 0);  // a disabled service does not answer
  uint32_t status = 9;
  ASSERT_EQ(noti.GetStatus(&status), 0);
  EXPECT_EQ(status, kCvDPBrkServiceDisabled);

  TheFaults().FailNext("CvDPBrkEnableService", 0x30001, 0x30001);
  // One injected failure is enough to reach the caller, so Enable does not retry as GetList does.
  EXPECT_EQ(noti.Enable(), 0x30001);
  EXPECT_FALSE(B().notification.enabled);
  ASSERT_EQ(noti.Enable(), 0);
  EXPECT_TRUE(B().notification.enabled);
  // The list was empty of any successful read until now; Enable filled it without a separate
  // GetList.
  EXPECT_EQ(noti.GetMethodCount(), 2);

  ASSERT_EQ(noti.Disable(), 0);
  EXPECT_FALSE(B().notification.enabled);
}

// Without a broker reference the constructor makes no service reference and reports this through
// valid, which callers need to check.
TEST_F(BrokerNOTITest, AnUnknownBrokerLeavesTheWrapperInvalid) {
  BrokerNOTI noti(accessor_, nullptr);
  EXPECT_EQ(noti.valid, 0);
  EXPECT_EQ(noti.notiRef, nullptr);
}

}  // namespace
}  // namespace vesk::test
