// The world the notification dialog tests share: a user in Sales, a broker offering a
// pop-up method (a user or container), mail (address, retries, an urgent flag, a mail
// server path), a log file (volume and path) and a programmatic method that the dialogs
// do not list, and a printer reporting printer and job events.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "printsvc/CvDPOid.h"

#include "module/ModuleState.h"
#include "notify/NotiProfileList.h"
#include "owl/Module.h"
#include "printsvc/CvDP.h"
#include "support/WorldBuilder.h"
#include "NotifyWorld.h"

namespace vesk::test {

inline const std::string kNotifyArc = "1.3.6.1.4.1.32473.1.1.";
inline const std::string kPopupMethod = kNotifyArc + "10.1";
inline const std::string kMailMethod = kNotifyArc + "10.4";
inline const std::string kLogMethod = kNotifyArc + "10.3";
inline const std::string kProgramMethod = kNotifyArc + "10.8";
inline const char* const kNotifyUser = "alice.Sales.Acme";

using notify::Key;

inline vesk::World NotifyDialogWorld(bool withProgrammaticOnly = false) {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").User("bob", "Sales");
  b.Group("Operators", "Sales").LoggedIn("alice");
  auto& broker = b.Broker("BRK1", "Sales");
  if (!withProgrammaticOnly) {
    broker.DeliveryMethod(kPopupMethod, "Pop-up message", {vesk::Prompt{"User or group", {7, 0, 0, 256}, 7}})
        .DeliveryMethod(kMailMethod, "Electronic mail",
                        {vesk::Prompt{"Mail address", {8, 0, 0, 256}, 8},
                         vesk::Prompt{"Retries", {14, 0, 0, 4}, 14},
                         vesk::Prompt{"Urgent", {13, 0, 0, 1}, 13},
                         vesk::Prompt{"Mail folder", {11, 0, 0, 256}, 11},
                         vesk::Prompt{"Relay", {15, 0, 0, 12}, 15}})
        .DeliveryMethod(kLogMethod, "Log file",
                        {vesk::Prompt{"Volume", {2, 0, 0, 256}, 2},
                         vesk::Prompt{"File path", {11, 0, 0, 256}, 11}});
  }
  broker.DeliveryMethod(kProgramMethod, "Programmatic",
                        {vesk::Prompt{"Port", {14, 0, 0, 4}, 14}, vesk::Prompt{"Address", {15, 0, 0, 12}, 15}});
  b.FileServer("FS1", "Sales").Volume("SYS");
  b.Printer("SalesLaser")
      .Attribute("1.3.6.1.4.1.32473.1.2.3.2.20", QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme"));
  b.Events({kNotifyArc + "11.1", "Printer",
            {{kNotifyArc + "11.11", "Printer state changed"}, {kNotifyArc + "11.12", "Paper out"}},
            {{kNotifyArc + "11.13", "Printer shut down"}},
            {{kNotifyArc + "11.14", "Toner low"}}});
  b.Events({kNotifyArc + "11.2", "Job",
            {{kNotifyArc + "11.21", "Job completed"}},
            {{kNotifyArc + "11.22", "Job held"}, {kNotifyArc + "11.23", "Job cancelled"}},
            {}});
  auto& names = b.Raw().identifierNames;
  names[kNotifyArc + "11.1"] = "Printer events";
  names[kNotifyArc + "11.2"] = "Job events";
  for (const auto& o : b.Raw().printers.back().events) {
    for (const auto* list : {&o.class1, &o.class2, &o.class3}) {
      for (const auto& e : *list) names[e.oid] = e.name;
    }
  }
  return b.Build();
}

// The resource module of the build for the length of a test.
class NotifyResources {
 public:
  NotifyResources()
      : module_(std::make_unique<TModule>(VESK_TEST_NLS_ROOT "/english/DPRWIN32.DLL")),
        previous_(TheModuleState().resourceModule) {
    TheModuleState().resourceModule = module_.get();
  }
  ~NotifyResources() { TheModuleState().resourceModule = previous_; }
  NotifyResources(const NotifyResources&) = delete;
  NotifyResources& operator=(const NotifyResources&) = delete;

 private:
  std::unique_ptr<TModule> module_;
  TModule* previous_;
};

// An accessor and a printer reference to SalesLaser, released in reverse order.
class NotifyPrinter {
 public:
  NotifyPrinter() {
    CvDPCreateAccessor("WS1", &accessor_);
    std::u16string name = u"SalesLaser";
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &printer_);
  }
  ~NotifyPrinter() {
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
  }
  NotifyPrinter(const NotifyPrinter&) = delete;
  NotifyPrinter& operator=(const NotifyPrinter&) = delete;
  AccessorRef_T Accessor() const { return accessor_; }
  CvDPRef_T Printer() const { return printer_; }

 private:
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
};

}  // namespace vesk::test
