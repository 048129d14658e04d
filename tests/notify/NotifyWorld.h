// The notification world the profile-list tests share: a printer whose broker offers a
// pop-up and a log-file method (and one method it does not list), a file server for log
// files, and printer and job events in several classes.
#pragma once

#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "support/WorldBuilder.h"

namespace vesk::test::notify {

inline const std::string kArc = "1.3.6.1.4.1.32473.1.1.";
inline const std::string kPopup = kArc + "10.1";
inline const std::string kLog = kArc + "10.3";
inline const std::string kPrinterEvents = kArc + "11.1";
inline const std::string kJobEvents = kArc + "11.2";

inline vesk::World NotifyWorld() {
  vesk::test::WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BRK1", "Sales")
      .DeliveryMethod(kPopup, "Pop-up", {vesk::Prompt{"User", {7, 0, 0, 256}, 0}})
      .DeliveryMethod(kLog, "Log file",
                      {vesk::Prompt{"Volume", {2, 0, 0, 256}, 2},
                       vesk::Prompt{"File path", {0, 0, 0, 256}, 0}})
      .DeliveryMethod("Hidden", "Hidden");
  b.Raw().brokers.back().notification.methods.back().listed = false;
  b.FileServer("FS1", "Sales").Volume("SYS");
  b.Printer("P1").Attribute("1.3.6.1.4.1.32473.1.2.3.2.20",
                            vesk::test::QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme"));
  b.Events({kPrinterEvents, "Printer",
            {{kArc + "11.11", "State changed"}, {kArc + "11.12", "Paper out"}},
            {{kArc + "11.13", "Shut down"}},
            {}});
  b.Events({kJobEvents, "Job", {{kArc + "11.21", "Job completed"}},
            {{kArc + "11.22", "Job held"}, {kArc + "11.23", "Job cancelled"}}, {}});
  auto& names = b.Raw().identifierNames;
  names[kPrinterEvents] = "Printer events";
  names[kJobEvents] = "Job events";
  for (const auto& o : b.Raw().printers.back().events) {
    for (const auto* list : {&o.class1, &o.class2, &o.class3}) {
      for (const auto& e : *list) names[e.oid] = e.name;
    }
  }
  return b.Build();
}

// SalesLaser, whose broker offers a pop-up, a mail and a log-file method, with the printer
// and job events of the profile-list tests; a file server FS1 with its volume SYS beside
// the Sales unit. alice (in Sales, logged in) has profile 31: pop-ups of "Job completed".
inline vesk::World NotifyCommandsWorld() {
  const vesk::World events = NotifyWorld();
  vesk::test::WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.Broker("BROKER1", "Sales")
      .DeliveryMethod(kPopup, "Pop-up message", {vesk::Prompt{"User or group", {7, 0, 0, 256}, 0}})
      .DeliveryMethod(kArc + "10.2", "Electronic mail",
                      {vesk::Prompt{"Mail address", {0, 0, 0, 256}, 8}})
      .DeliveryMethod(kLog, "Log file",
                      {vesk::Prompt{"Volume", {2, 0, 0, 256}, 2},
                       vesk::Prompt{"File path", {0, 0, 0, 256}, 11}});
  b.FileServer("FS1").Volume("SYS");
  b.Printer("SalesLaser").WithDirectoryObject("Sales")
      .Attribute("1.3.6.1.4.1.32473.1.2.3.2.20", vesk::test::QualifiedNameValue("CN=BROKER1.OU=Sales.O=Acme"));
  for (const vesk::EventObject& o : events.printers.back().events) b.Events(o);
  b.Raw().identifierNames = events.identifierNames;
  vesk::NotificationProfile popUp{31, "CN=alice.OU=Sales.O=Acme", kPopup,
                                  {{kJobEvents, 2, 1, {kArc + "11.21"}}}, {}};
  b.Raw().printers.back().profiles.push_back(popUp);
  return b.Build();
}

// A name-or-OID key and an OID that own their records.
struct Key {
  CvDPOid oid{};
  CvDPNameOrOid key{};
  explicit Key(const std::string& dotted) {
    std::vector<uint32_t> arcs;
    for (size_t start = 0; start < dotted.size();) {
      size_t end = dotted.find('.', start);
      if (end == std::string::npos) end = dotted.size();
      arcs.push_back(static_cast<uint32_t>(std::stoul(dotted.substr(start, end - start))));
      start = end + 1;
    }
    CvDPOidFromArcs(arcs.data(), static_cast<uint32_t>(arcs.size()), &oid);
    key.kind = kCvDPNameOrOidOid;
    key.oid = {oid.length + 2u, &oid};
  }
};

}  // namespace vesk::test::notify
