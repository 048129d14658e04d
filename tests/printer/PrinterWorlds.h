// Worlds that more than one printer test starts from.
#pragma once

#include <string>

#include "PrinterFixture.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

inline const std::string kOctets = OwnId(3, 2, 22);

inline const std::string kArc = "1.3.6.1.4.1.32473.1.1.";
inline const std::string kPopup = kArc + "10.1";
inline const std::string kPrinterEvents = kArc + "11.1";

inline vesk::Value Medium(uint32_t leadingWord, const std::string& text) {
  vesk::Value v = NameOrOidTextValue(74, text);
  v.number = leadingWord;
  return v;
}

// P stores "Office" (every kind of member) and "Bare" (nothing); its notification service
// cannot be reached, so no profiles are exchanged.
inline vesk::World ConfigWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales");
  b.Printer("P").NotificationUnavailable()
      .JobConfig("Office",
                 {{EntryId(92), {NumberValue(57, 50)}},
                  {kListChoice, {TextValue(1, "Letterhead")}},
                  {kOctets, {OctetValue(56, {'A', 0, 200})}},
                  {kUserHold, {NumberValue(34, 1)}},
                  {kFirstMessage, {NameOrOidTextValue(4, "Hello")}},
                  {kPeriod, {NumberValue(9, 7200)}},
                  {OwnId(1, 0, 34), {NumberValue(10, 1000000)}}},
                 {{EntryId(94), {NumberValue(13, 3)}}, {kMedium, {Medium(0, "A4")}}})
      .JobConfig("Bare")
      .JobConfig("BadMedium", {}, {{kMedium, {Medium(7, "A4")}}});
  // PN reaches its notification service: one delivery method, printer events.
  b.Broker("BRK1", "Sales").DeliveryMethod(kPopup, "Pop-up");
  b.Printer("PN").Attribute(OwnId(3, 2, 20), QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme"));
  b.Events({kPrinterEvents, "Printer", {{kArc + "11.11", "State changed"}}, {}, {}});
  b.Raw().identifierNames[kPrinterEvents] = "Printer events";
  b.Raw().identifierNames[kArc + "11.11"] = "State changed";
  return b.Build();
}

inline constexpr const char* kChoiceClass = "1.3.6.1.4.1.32473.1.2.0.12";
inline constexpr const char* kP1 = "CN=P1.OU=Sales.O=Acme";
inline constexpr const char* kQueueList = "Vesk Printer Queue List";
inline constexpr uint32_t kNoLimit = 0x7FFFFFFF;

inline vesk::AttributeMap ChoiceObject(const std::string& name) {
  return {{OwnId(12, 2, 0), {NameOrOidTextValue(38, name)}}};
}

// P1 services Q1 (polling every 30 s) and Q2 (60 s) and has every setting; P2 has no queue
// list and no settings.
inline vesk::World SpoolWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales").FileServer("FS1", "Sales")
      .Volume("SYS");
  b.Printer("P1").WithDirectoryObject("Sales")
      .Attribute(EntryId(4), QualifiedNameValue("CN=PSM1.OU=Sales.O=Acme", "T"))
      .Attribute(OwnId(3, 2, 3), QualifiedNameValue("FS1_SYS.Sales.Acme"))
      .Attribute(OwnId(3, 2, 15), NumberValue(9, 1200))
      .Attribute(OwnId(3, 2, 16), NumberValue(9, 800000))
      .Attribute(OwnId(3, 2, 11), NumberValue(13, kNoLimit))
      .Attribute(OwnId(3, 2, 12), NumberValue(13, 50))
      .Attribute(OwnId(3, 2, 10), NameOrOidTextValue(38, "Smallest first"))
      .DefaultObject(kChoiceClass, "First in, first out", ChoiceObject("First in, first out"))
      .DefaultObject(kChoiceClass, "Smallest first", ChoiceObject("Smallest first"))
      .Queue("Q1", "Sales").Queue("Q2", "Sales");
  b.Object("Queue", "Q3", "Sales");  // a queue nobody services yet
  b.Printer("P2").WithDirectoryObject("Sales").Attribute(EntryId(4), QualifiedNameValue("PSM1"));
  b.Printer("P3").Attribute(EntryId(4), QualifiedNameValue("PSM1"));  // no directory object
  vesk::World w = b.Build();
  // The level carries the polling interval.
  auto& list = w.FindDirectoryObject(kP1)->attributes[kQueueList];
  list[0].number = 30;
  list[1].number = 60;
  for (auto& v : list) v.number2 = 0;
  return w;
}

inline const std::string kMediaClass = "1.3.6.1.4.1.32473.1.2.0.4";

// PD of PrinterWorld gets two supported media, two media objects and one input with A4
// mounted; PA none of them.
inline void AddMediaTo(vesk::World& w) {
  vesk::Printer& pd = *w.FindPrinter("PD");
  pd.attributes[OwnId(3, 0, 21)] = {NameOrOidTextValue(38, "Letter"),
                                    NameOrOidTextValue(38, "Legal")};
  vesk::Value input;
  input.type = 88;
  input.words = {1, 0, 3, 0, 0, 0, 0, 0};
  pd.attributes[OwnId(3, 2, 64)] = {input};
  for (const char* medium : {"Letter", "A4"}) {
    vesk::DefaultObject o;
    o.className = kMediaClass;
    o.selector = medium;
    o.attributes[OwnId(4, 0, 0)] = {NameOrOidTextValue(38, medium)};
    pd.defaultObjects.push_back(o);
  }
  vesk::DefaultObject mounted;
  mounted.className = EntryId(68);
  mounted.selector = "input:3";
  mounted.attributes[EntryId(111)] = {NameOrOidTextValue(38, "A4")};
  pd.defaultObjects.push_back(mounted);
}

}  // namespace vesk::test
