// What the configuration dialog tests share: a world of printers in each mode the profiles
// dialog knows, the built resource module, an accessor with references to every printer,
// and the UI driver on a virtual clock.
//   Sales  a directory object: configurations "Keep" (priority 20, 3 copies) and "Rush"
//          (priority 100); named locks: priority 50, period 2 hours, list choice locked,
//          copies 10; supported choices and media;
//   Fresh  a directory object, one supported list choice and nothing stored;
//   Desk   installed on this workstation: one configuration "Only" with 20 copies against a
//          copies limit of 10; the "devices" section knows it;
//   Empty  installed on this workstation, nothing stored;
//   Agent  own attributes writable only;
//   Jobs   a directory object and job "Report" with a document;
//   Notes  a directory object, a configuration "Mail" and a broker with two delivery methods,
//          so its configurations carry notification profiles.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../controls/OwnerRecorder.h"
#include "../printer/PrinterFixture.h"
#include "controls/NIncDec.h"
#include "controls/NNumericEdit.h"
#include "module/ModuleState.h"
#include "owl/UiDriver.h"
#include "printsvc/CvDPJob.h"
#include "support/ui/UiTest.h"
#include "win/Settings.h"

namespace vesk::test {

inline const std::string kJobDefaults = EntryId(70);
inline const std::string kDocumentDefaults = EntryId(71);
inline const std::string kJobLocks = EntryId(72);
inline const std::string kDocumentLocks = EntryId(73);
inline const std::string kSalesName = "CN=Sales.OU=Sales.O=Acme";
inline const std::string kChoices = OwnId(3, 2, 36);
inline const std::string kMedia = OwnId(3, 0, 21);

inline vesk::World ConfigWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.Printer("Sales")
      .WithDirectoryObject("Sales")
      .NotificationUnavailable()
      .Attribute(kChoices, NameOrOidTextValue(38, "Standard"))
      .Attribute(kChoices, NameOrOidTextValue(38, "Letterhead"))
      .Attribute(kMedia, NameOrOidTextValue(38, "Letter"))
      .Attribute(kMedia, NameOrOidTextValue(38, "A4"))
      .JobConfig("Keep", {{kPriority, {NumberValue(57, 20)}}}, {{kCopies, {NumberValue(13, 3)}}})
      .JobConfig("Rush", {{kPriority, {NumberValue(57, 100)}}})
      .DefaultObject(kJobLocks, kSalesName,
                     {{kPriority, {NumberValue(57, 50)}},
                      {kPeriod, {NumberValue(9, 7200)}},
                      {kListChoice, {}}})
      .DefaultObject(kDocumentLocks, kSalesName, {{kCopies, {NumberValue(13, 10)}}});
  b.Printer("Fresh")
      .WithDirectoryObject("Sales")
      .NotificationUnavailable()
      .Attribute(kChoices, NameOrOidTextValue(38, "Letterhead"));
  b.Printer("Desk")
      .InstalledOnWorkstation()
      .NotificationUnavailable()
      .JobConfig("Only", {}, {{kCopies, {NumberValue(13, 20)}}})
      .DefaultObject(kDocumentLocks, "Desk", {{kCopies, {NumberValue(13, 10)}}});  // its service name
  b.Printer("Empty").InstalledOnWorkstation().NotificationUnavailable();
  b.Printer("Agent").AgentAttributesWritable().NotificationUnavailable();
  b.Printer("Jobs").WithDirectoryObject("Sales").NotificationUnavailable().Job("Report", "CN=U1.O=Acme").Document("D1");
  const std::string arc = "1.3.6.1.4.1.32473.1.1.";
  b.Broker("BRK1", "Sales").DeliveryMethod(arc + "10.0", "Message").DeliveryMethod(arc + "10.3", "Log file");
  b.Printer("Notes")
      .WithDirectoryObject("Sales")
      .Attribute(OwnId(3, 2, 20), QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme"))
      .JobConfig("Mail");
  b.Events({arc + "11.1", "Printer", {{arc + "11.11", "State changed"}, {arc + "11.12", "Paper out"}}, {}, {}});
  b.Raw().identifierNames[arc + "11.1"] = "Printer";
  b.Raw().identifierNames[arc + "11.11"] = "State changed";
  b.Raw().identifierNames[arc + "11.12"] = "Paper out";
  vesk::World w = b.Build();
  vesk::Job& job = w.FindPrinter("Jobs")->jobs.at(0);
  job.attributes[kPriority] = {NumberValue(57, 50)};
  job.attributes[EntryId(3)] = {TextValue(1, "Left to the list")};
  job.attributes[EntryId(12)] = {NumberValue(11, 24)};
  job.documents.at(0).attributes[kCopies] = {NumberValue(13, 2)};
  return w;
}

// Types `text` over the whole value of numeric entry `id`, as a person who selected it all.
inline void TypeNumber(owl::UiDriver& d, int id, const std::string& text) {
  NNumericEdit& edit = *d.Get<NIncDec>(id).GetEdit();
  edit.SetFocus();
  edit.SetSelection(0, -1);
  for (char c : text) edit.SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
  d.Pump();
}

class ConfigDialogTest : public UiTest {
 protected:
  ConfigDialogTest() : scoped_(ConfigWorld()) {
    EXPECT_TRUE(resources_.Loaded());
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    for (const char* name : {"Sales", "Fresh", "Desk", "Empty", "Agent", "Jobs", "Notes"}) {
      std::u16string wide(name, name + std::char_traits<char>::length(name));
      CvDPFullName full{0, wide.data(), nullptr};
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &refs_[name]), 0);
    }
    EXPECT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, refs_["Jobs"], Agent("Jobs").jobs.at(0).id, &job_), 0);
    vesk::win::Settings::The().Set("devices", "Desk", "vesk,LPT1:");
    TheCallLog().Clear();
  }
  ~ConfigDialogTest() override {
    TheFaults().Clear();
    vesk::win::Settings::The().Erase("devices", "Desk");
    CvDPJobReleaseRef(accessor_, &job_);
    for (auto& [name, ref] : refs_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
  }

  CvDPRef_T Ref(const std::string& name) { return refs_.at(name); }
  vesk::Printer& Agent(const char* name) { return *scoped_.World().FindPrinter(name); }
  // A number stored with configuration `config` of `printer` (job set, else document set);
  // -1 when the attribute is absent, -2 without the configuration.
  int64_t Stored(const char* printer, const char* config, const std::string& id) {
    const vesk::JobConfiguration* c = Agent(printer).FindJobConfiguration(config);
    if (c == nullptr) return -2;
    for (const vesk::AttributeMap* m : {&c->jobAttributes, &c->documentAttributes}) {
      auto found = m->find(id);
      if (found != m->end() && !found->second.empty()) return found->second.front().number;
    }
    return -1;
  }
  // Client calls that change something on the service, since the log was cleared.
  static std::vector<std::string> WriteCalls() {
    std::vector<std::string> writes;
    auto has = [](const std::string& name, const char* part) { return name.find(part) != std::string::npos; };
    for (const std::string& name : TheCallLog().Names()) {
      // Calls on local sets, OID sets and references only build what a write sends.
      if (name.rfind("CvDPAS", 0) == 0 || name.rfind("CvDPOS", 0) == 0 || has(name, "Ref") ||
          has(name, "Get") || has(name, "List") || has(name, "Free")) {
        continue;
      }
      for (const char* verb : {"Add", "Remove", "Rename", "Modify", "Create", "Delete", "Set"}) {
        if (has(name, verb)) {
          writes.push_back(name);
          break;
        }
      }
    }
    return writes;
  }

  ResourceModuleScope resources_;
  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::map<std::string, CvDPRef_T> refs_;
  CvDPRef_T job_ = nullptr;
};

}  // namespace vesk::test
