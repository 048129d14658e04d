// What the printer wrapper tests share: a small world and an accessor with references to
// its printers.
//   PD has a directory object (description, location, an IP address, its manager's name)
//      and identity texts on the agent too;
//   PA has no directory object, and its own attributes may be written on the agent;
//   PB has a directory object whose agent attributes are writable as well.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "printsvc/CvDP.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

inline std::string EntryId(int index) {
  return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index);
}
inline std::string OwnId(int a, int b, int c) {
  return "1.3.6.1.4.1.32473.1.2." + std::to_string(a) + "." + std::to_string(b) + "." +
         std::to_string(c);
}

// The world keys of a job configuration's settings.
inline const std::string kListChoice = OwnId(1, 2, 1);
inline const std::string kMedium = OwnId(2, 0, 63);
inline const std::string kPeriod = OwnId(1, 0, 38);
inline const std::string kScheduled = OwnId(1, 0, 34);
inline const std::string kUserHold = OwnId(1, 0, 32);
inline const std::string kOperatorHold = OwnId(1, 2, 2);
inline const std::string kFirstMessage = OwnId(1, 2, 5);
inline const std::string kAuxFlag = OwnId(1, 2, 0);
inline const std::string kNotification = OwnId(0, 2, 0);
inline const std::string kPriority = EntryId(92);
inline const std::string kCopies = EntryId(94);

inline vesk::Value ModuleValue(std::string name) { return NameOrOidTextValue(90, std::move(name)); }

inline vesk::DirectoryValue DirAddress(uint32_t kind, std::vector<uint8_t> bytes) {
  vesk::DirectoryValue v;
  v.syntax = 12;
  v.number = kind;
  v.bytes = std::move(bytes);
  return v;
}

inline vesk::World PrinterWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1", "Sales").Broker("BRK1", "Sales");
  b.Printer("PD").WithDirectoryObject("Sales")
      .DirAttribute("Description", DirText("Sales laser"))
      .DirAttribute("Location", DirText("Room 1"))
      .DirAttribute("Network Address", DirAddress(1, {0x23, 0x8C, 10, 1, 1, 100}))
      .DirAttribute("Manager Name", DirText("CN=PSM1.OU=Sales.O=Acme", 1))
      .Attribute(EntryId(89), TextValue(3, "Agent description"))
      .Attribute(EntryId(98), TextValue(1, "Agent location"))
      .Attribute(EntryId(13), TextValue(6, "Toner low"))
      .Attribute(EntryId(3), TextValue(1, "Acme Laser 4"))
      .Attribute(EntryId(5), TextValue(1, "4.2"))
      .Attribute(EntryId(4), QualifiedNameValue("CN=PSM1.OU=Sales.O=Acme", "T"))
      .Attribute(EntryId(103), QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme", "T"))
      .Attribute(OwnId(3, 2, 20), QualifiedNameValue("CN=BRK1.OU=Sales.O=Acme", "T"))
      .Attribute(OwnId(3, 2, 39), QualifiedNameValue("FirstSvc"))
      .Attribute(OwnId(3, 2, 26), ModuleValue("first.pc2"))
      .Attribute(OwnId(3, 2, 26), OidValue(90, "1.3.6.1.4.1.32473.1.1.9.1"))
      .Attribute(OwnId(3, 2, 26), ModuleValue("last.pc2"));
  b.Printer("PA").AgentAttributesWritable()
      .Attribute(EntryId(89), TextValue(3, "Front desk"))
      .Attribute(EntryId(98), TextValue(1, "Reception"))
      .Attribute(EntryId(4), QualifiedNameValue("PSM1"))
      .Attribute(OwnId(3, 2, 38), QualifiedNameValue("SecondSvc"));
  b.Printer("PB").WithDirectoryObject().AgentAttributesWritable()
      .DirAttribute("Description", DirText("Plotter"));
  return b.Build();
}

class PrinterTest : public ::testing::Test {
 protected:
  PrinterTest() : scoped_(PrinterWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    for (auto name : {u"PD", u"PA", u"PB"}) {
      std::u16string n = name;
      CvDPFullName full{0, n.data(), nullptr};
      CvDPRef_T ref = nullptr;
      EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &ref), 0);
      refs_[std::string(n.begin(), n.end())] = ref;
    }
    TheCallLog().Clear();
  }
  ~PrinterTest() override {
    for (auto& [name, ref] : refs_) CvDPPrtReleaseRef(accessor_, &ref);
    CvDPDestroyAccessor(&accessor_);
  }

  CvDPRef_T Ref(const std::string& name) { return refs_.at(name); }
  vesk::Printer& Agent(const char* name) { return *scoped_.World().FindPrinter(name); }
  vesk::DirectoryObject& Dir(const char* name) {
    return *scoped_.World().FindDirectoryObject(name);
  }

  ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  std::map<std::string, CvDPRef_T> refs_;
};

// A text member as a std::string, "(null)" for null, so a table can expect either.
inline std::string Str(const char* s) { return s ? std::string(s) : std::string("(null)"); }

}  // namespace vesk::test
