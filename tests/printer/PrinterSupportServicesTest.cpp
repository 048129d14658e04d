/*
 * Checks how PrinterSupportServices reads a printer's manager, broker and service names with Get
 * and writes two of them back with Set. PD has a directory object, PA only an agent that gives the
 * name directly, and PB has both. Tests change the stored attributes or the wrapper's public
 * fields, or make a chosen call fail, then compare the status, the accessor's error word, the call
 * log and the stored world. Field edits must come after Get, which fills the same fields, and
 * before Set.
 */
#include "printer/PrinterSupportServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrinterFixture.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"

namespace vesk::test {
namespace {

using PrinterSupportServicesTest = PrinterTest;

TEST_F(PrinterSupportServicesTest, WithADirectoryObjectTheManagerIsACanonicalDirectoryName) {
  PrinterSupportServices services(accessor_, Ref("PD"));
  ASSERT_EQ(services.Get(), 0);
  // Only the manager's name is turned into the form with a leading period; the broker and resource
  // service names keep the form in which they are stored.
  EXPECT_EQ(Str(services.managerName), ".PSM1.Sales.Acme");
  EXPECT_EQ(Str(services.resourceServiceName), "CN=BRK1.OU=Sales.O=Acme");
  EXPECT_EQ(Str(services.brokerName), "CN=BRK1.OU=Sales.O=Acme");
  EXPECT_EQ(Str(services.firstServiceName), "FirstSvc");
  EXPECT_EQ(services.secondServiceName, nullptr);
  // The wrapper is still alive here, so the name service reference was released by Get itself and
  // not left for the destructor.
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvReleaseRef"), 1u);
}

TEST_F(PrinterSupportServicesTest, AWritableAgentGivesItsManagerAsItStands) {
  PrinterSupportServices services(accessor_, Ref("PA"));
  ASSERT_EQ(services.Get(), 0);
  EXPECT_EQ(Str(services.managerName), "PSM1");
  EXPECT_EQ(Str(services.secondServiceName), "SecondSvc");
  for (const char* unset :
       {services.resourceServiceName, services.brokerName, services.firstServiceName}) {
    EXPECT_EQ(unset, nullptr);
  }
  EXPECT_EQ(TheCallLog().Count("CvDPNSrvCreateRef"), 0u);

  // Both flags: the agent's name replaces the directory's. PB's directory object names no
  // manager, its agent none either: null.
  PrinterSupportServices both(accessor_, Ref("PB"));
  ASSERT_EQ(both.Get(), 0);
  EXPECT_EQ(both.managerName, nullptr);
}

TEST_F(PrinterSupportServicesTest, AQualifiedNameOfAnotherKindFailsTheRead) {
  vesk::Value odd = QualifiedNameValue("BRK9");
  odd.form = 3;
  // This attribute holds the broker's name, which is read after the manager and the resource
  // service, so those two are filled and brokerName stays null.
  Agent("PD").attributes[OwnId(3, 2, 20)] = {odd};
  PrinterSupportServices services(accessor_, Ref("PD"));
  EXPECT_EQ(services.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  // What was read before the failing attribute keeps its new value.
  EXPECT_EQ(Str(services.managerName), ".PSM1.Sales.Acme");
  EXPECT_EQ(Str(services.resourceServiceName), "CN=BRK1.OU=Sales.O=Acme");
  EXPECT_EQ(services.brokerName, nullptr);
}

TEST_F(PrinterSupportServicesTest, SetWithoutADirectoryObjectDoesNothing) {
  PrinterSupportServices services(accessor_, Ref("PA"));
  ASSERT_EQ(services.Get(), 0);
  HeySetString(&services.firstServiceName, "NewSvc");
  // A full copy of the world, taken after the field edit. There is a changed name to write, so an
  // empty call log and an equal world show that Set stopped before doing anything.
  const vesk::World before = scoped_.World();
  TheCallLog().Clear();
  EXPECT_EQ(services.Set(), 0);
  EXPECT_EQ(TheCallLog().Size(), 0u);
  EXPECT_EQ(scoped_.World(), before);
}

TEST_F(PrinterSupportServicesTest, SetWritesTheSupportServicesAsQualifiedNames) {
  PrinterSupportServices services(accessor_, Ref("PD"));
  ASSERT_EQ(services.Get(), 0);
  HeySetString(&services.firstServiceName, "Svc1");
  HeySetString(&services.secondServiceName, "Svc2");
  // Set must ignore this field; the attribute check below still finds the broker's old name.
  HeySetString(&services.brokerName, "not written");
  ASSERT_EQ(services.Set(), 0);
  // Qualified names of kind 2, with no tree part.
  auto kind2 = [](std::string text) {
    vesk::Value v = QualifiedNameValue(std::move(text));
    v.form = 2;
    return std::vector<vesk::Value>{v};
  };
  const vesk::Printer& agent = Agent("PD");
  // Compares whole values, so the kind and the other parts must match as well as the text.
  EXPECT_EQ(agent.attributes.at(OwnId(3, 2, 39)), kind2("Svc1"));
  EXPECT_EQ(agent.attributes.at(OwnId(3, 2, 38)), kind2("Svc2"));
  EXPECT_EQ(agent.attributes.at(OwnId(3, 2, 20))[0].text, "CN=BRK1.OU=Sales.O=Acme");
  const std::vector<CallEntry> calls = TheCallLog().Entries();
  ASSERT_FALSE(calls.empty());
  // The attribute set built for the write is released last, after the single modify call that
  // carries both names.
  EXPECT_EQ(calls.back().name, "CvDPASReleaseRef");
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 1u);
  // Starts false, so the final check also fails if no modify call was logged.
  bool setValues = false;
  for (const CallEntry& c : calls) {
    if (c.name == "CvDPPrtModifyAttrs") setValues = c.args.find("op=1") != std::string::npos;
  }
  EXPECT_TRUE(setValues);

  PrinterSupportServices none(accessor_, Ref("PB"));  // nothing read, nothing to write
  TheCallLog().Clear();
  EXPECT_EQ(none.Set(), 0);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtModifyAttrs"), 0u);
}

TEST_F(PrinterSupportServicesTest, EveryFailingCallEndsGetOrSet) {
  const std::vector<const char*> getCalls = {
      "CvDPNSrvCreateRef", "CvDPOSCreateRef", "CvDPOSAddOid", "CvDPNSrvObjGetAttributeSet",
      "CvDPASSetAVPByAttributeId", "CvDPPrtGetAttributeSet"};
  for (const char* call : getCalls) {
    SCOPED_TRACE(call);
    PrinterSupportServices services(accessor_, Ref("PD"));
    TheFaults().FailNext(call, 77, 0x30001);
    // Get returns the failing call's own status, 77, rather than a general -1. Clear then drops
    // the fault so that it cannot reach the next pass.
    EXPECT_EQ(services.Get(), 77);
    TheFaults().Clear();
  }
  // A manager name the directory cannot make canonical.
  PrinterSupportServices services(accessor_, Ref("PD"));
  TheFaults().FailNext("CvDSCanonicalizeName", -601, 0);
  // A directory failure is reported differently: Get returns -1 and records kErrDirectory, and
  // -601 is not passed back as the status.
  EXPECT_EQ(services.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrDirectory);
  TheFaults().Clear();

  const std::vector<const char*> setCalls = {"CvDPASCreateRef", "CvDPASAddAttribute",
                                             "CvDPASAddAttrValue", "CvDPPrtModifyAttrs"};
  for (const char* call : setCalls) {
    SCOPED_TRACE(call);
    PrinterSupportServices writer(accessor_, Ref("PD"));
    // Set directly, without Get, so that Set has one name to write and gets as far as each of the
    // four calls.
    HeySetString(&writer.firstServiceName, "Svc1");
    const vesk::World before = scoped_.World();
    TheFaults().FailNext(call, 77, 0x30001);
    EXPECT_EQ(writer.Set(), 77);
    // Whichever step fails, the stored world must be the same as before, with no partly written
    // name.
    EXPECT_EQ(scoped_.World(), before);
    TheFaults().Clear();
  }
}

TEST_F(PrinterSupportServicesTest, NullAccessorOrReferenceIsRefused) {
  // Without an accessor there is no place to record an error, so only the -1 is checked; with a
  // null printer reference the error word is checked too.
  PrinterSupportServices noAccessor(nullptr, Ref("PD"));
  EXPECT_EQ(noAccessor.Get(), -1);
  EXPECT_EQ(noAccessor.Set(), -1);
  PrinterSupportServices noPrinter(accessor_, nullptr);
  EXPECT_EQ(noPrinter.Get(), -1);
  EXPECT_EQ(accessor_->errorWord, 0x1000001u);
  EXPECT_EQ(noPrinter.Set(), -1);
}

}  // namespace
}  // namespace vesk::test
