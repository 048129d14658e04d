// A small sales office for the administrator host's command tests, built in code:
//   alice (in Sales, logged in) and her pop-up profile 31 ("Job completed") on SalesLaser;
//   BROKER1 delivers by pop-up, mail and log file; PSM_SALES runs SalesLaser, SalesColor and
//   FrontDesk, which is running (a start is refused);
//   SalesLaser is installed here and has a directory object, the media Letter, A4 and Legal,
//     the job lists Standard and Rush, Letter mounted on input 3, the queue SalesLaser_Q, the scheduling choices "First in, first out" and
//     "Smallest first", printer and job events, plain defaults and two configurations
//     (Draft; Two copies held);
//   SalesColor has a directory object and writable agent attributes, the job lists Standard
//     and Proofs and the same media;
//   FS1 keeps the volumes SYS (1024 MB, 240 free) and DATA (10240 MB, 6400 free), SalesLaser
//     spools to SYS.
#pragma once

#include <initializer_list>
#include <string>

#include "printer/PrinterFixture.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

// The two configurations of the last printer: Draft (no hold, priority 50, one copy) and
// "Two copies held" (held, a first message, priority 100, two copies on A4).
inline void SalesConfigurations(WorldBuilder& b) {
  b.JobConfig("Draft", {{kUserHold, {NumberValue(34, 0)}}, {kPriority, {NumberValue(57, 50)}}},
              {{kCopies, {NumberValue(13, 1)}}})
      .JobConfig("Two copies held",
                 {{OwnId(1, 0, 30), {NumberValue(34, 1)}},
                  {kUserHold, {NumberValue(34, 1)}},
                  {kFirstMessage, {NameOrOidTextValue(4, "Job is waiting")}},
                  {kPriority, {NumberValue(57, 100)}}},
                 {{kMedium, {NameOrOidTextValue(74, "A4")}}, {kCopies, {NumberValue(13, 2)}}});
}

inline vesk::World SalesWorld() {
  const std::string arc = "1.3.6.1.4.1.32473.1.1.";
  const std::string popUp = arc + "10.1";
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").User("alice", "Sales").LoggedIn("alice");
  b.FileServer("FS1").Volume("SYS").Volume("DATA");
  {
    vesk::FileServer& fs1 = b.Raw().fileServers.back();
    fs1.volumes[0].totalClusters = 262144;  // of 4 KiB
    fs1.volumes[0].freeClusters = 61440;
    fs1.volumes[1].sectorsPerCluster = 64;
    fs1.volumes[1].totalClusters = 327680;
    fs1.volumes[1].freeClusters = 204800;
  }
  b.Manager("PSM_SALES", "Sales");
  b.Broker("BROKER1")
      .DeliveryMethod(popUp, "Pop-up message", {vesk::Prompt{"User or group", {7, 0, 0, 256}, 0}})
      .DeliveryMethod(arc + "10.2", "Electronic mail", {vesk::Prompt{"Mail address", {0, 0, 0, 256}, 8}})
      .DeliveryMethod(arc + "10.3", "Log file",
                      {vesk::Prompt{"Volume", {2, 0, 0, 256}, 2}, vesk::Prompt{"File path", {0, 0, 0, 256}, 11}});
  const auto names = [&b](const std::string& id, std::initializer_list<const char*> texts) {
    for (const char* text : texts) b.Attribute(id, NameOrOidTextValue(38, text));
  };
  const auto served = [&b] {
    b.Attribute(OwnId(3, 2, 20), QualifiedNameValue("BROKER1", "T"))
        .Attribute(EntryId(103), QualifiedNameValue("BROKER1", "T"));
  };
  const std::string choiceClass = "1.3.6.1.4.1.32473.1.2.0.12";

  b.Printer("SalesLaser").WithDirectoryObject("Sales").InstalledOnWorkstation();
  served();
  b.Attribute(EntryId(4), QualifiedNameValue("PSM_SALES", "T"))
      .Attribute(OwnId(3, 2, 3), QualifiedNameValue("FS1_SYS.Acme", "T"))
      .Attribute(OwnId(3, 2, 11), NumberValue(13, 0x7FFFFFFF))
      .Attribute(OwnId(3, 2, 12), NumberValue(13, 0x7FFFFFFF))
      .Attribute(OwnId(3, 2, 15), NumberValue(9, 1200))
      .Attribute(OwnId(3, 2, 16), NumberValue(9, 800000))
      .Queue("SalesLaser_Q", "Sales");
  names(OwnId(3, 0, 21), {"Letter", "A4", "Legal"});
  // Input 3 holds Letter; Letter and A4 have media objects.
  vesk::Value input;
  input.type = 88;
  input.words = {1, 0, 3, 0, 0, 0, 0, 0};
  b.Attribute(OwnId(3, 2, 64), input);
  for (const char* medium : {"Letter", "A4"}) {
    b.DefaultObject("1.3.6.1.4.1.32473.1.2.0.4", medium,
                    {{kMedium, {NameOrOidTextValue(74, medium)}}, {OwnId(4, 0, 0), {NameOrOidTextValue(38, medium)}}});
  }
  b.DefaultObject(EntryId(68), "input:3", {{EntryId(111), {NameOrOidTextValue(38, "Letter")}}});
  names(OwnId(3, 2, 36), {"Standard", "Rush"});
  names(OwnId(3, 2, 10), {"First in, first out"});
  for (const char* choice : {"First in, first out", "Smallest first"}) {
    b.DefaultObject(choiceClass, choice, {{OwnId(12, 2, 0), {NameOrOidTextValue(38, choice)}}});
  }
  SalesConfigurations(b);
  b.DefaultObject(EntryId(70), "default",
                  {{kPeriod, {NumberValue(9, 3600)}}, {kPriority, {NumberValue(57, 50)}}})
      .DefaultObject(EntryId(71), "default",
                     {{kMedium, {NameOrOidTextValue(74, "Letter")}}, {kCopies, {NumberValue(13, 1)}}});
  b.Events({arc + "11.1", "Printer", {{arc + "11.11", "Printer state changed"}, {arc + "11.12", "Paper out"}},
            {{arc + "11.13", "Printer shut down"}}, {}});
  b.Events({arc + "11.2", "Job", {{arc + "11.21", "Job completed"}},
            {{arc + "11.22", "Job held"}, {arc + "11.23", "Job cancelled"}}, {}});
  b.Raw().printers.back().profiles.push_back(
      {31, "CN=alice.OU=Sales.O=Acme", popUp, {{arc + "11.2", 2, 1, {arc + "11.21"}}}, {}});
  auto& idNames = b.Raw().identifierNames;
  idNames[arc + "11.1"] = "Printer events";
  idNames[arc + "11.2"] = "Job events";
  for (const auto& o : b.Raw().printers.back().events) {
    for (const auto* list : {&o.class1, &o.class2, &o.class3}) {
      for (const auto& e : *list) idNames[e.oid] = e.name;
    }
  }

  b.Printer("SalesColor").WithDirectoryObject("Sales").AgentAttributesWritable();
  served();
  names(OwnId(3, 0, 21), {"Letter", "A4", "Legal"});
  names(OwnId(3, 2, 36), {"Standard", "Proofs"});

  b.Printer("FrontDesk").AgentAttributesWritable().NotificationUnavailable();
  served();
  return b.Build();
}

}  // namespace vesk::test
