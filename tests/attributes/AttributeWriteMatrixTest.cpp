// Every write of the attribute helpers (one attribute, a directory attribute, a property
// list, the identity texts of a new directory object, a user's profiles), failing at each
// of its calls and allocations in turn.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "attributes/AttrAccess.h"
#include "attributes/PropertyList.h"
#include "attributes/RefHelpers.h"
#include "notify/NotifyWorld.h"
#include "printsvc/CvDP.h"
#include "support/FaultMatrix.h"
#include "support/WorldBuilder.h"

namespace vesk::test {
namespace {

// The table index is the last arc, so 98 gives the identifier ending in 50.98.
std::string EntryId(int index) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index); }

// P1 has a directory object and its location on the agent; P2 a directory object only.
vesk::World AttributesWorld() {
  WorldBuilder b;
  b.Tree("T").Org("Acme").Unit("Sales").Manager("PSM1");
  // P1 has a value on both sides, "Hall" in the directory and "Floor 2" on the agent, so a write
  // to either finds something to change.
  b.Printer("P1").WithDirectoryObject("Sales")
      .DirAttribute("Location", DirText("Hall"))
      .DirAttribute("Title", DirText("Old"))
      .Attribute(EntryId(18), TextValue(1, "Floor 2"))
      .Attribute(EntryId(98), TextValue(1, "Agent location"))
      .Attribute(EntryId(89), TextValue(3, "Agent description"));
  // P2's directory object starts without attributes, which makes it the empty target for the texts
  // copied from P1.
  b.Printer("P2").WithDirectoryObject("Sales");
  return b.Build();
}

// One call of a helper on printer P1 and its name-service context.
class HelperWrite : public ClientWrite {
 public:
  using Call = std::function<int32_t(HelperWrite&)>;
  // The references and the context are fetched here, ahead of Write(), so that Write() itself does
  // nothing but run the helper under test.
  explicit HelperWrite(Call call) : call_(std::move(call)) {
    printer = Printer(u"P1");
    second = Printer(u"P2");
    EXPECT_EQ(CvDPNSrvGetNativeLodeContext(accessor_, &context), 0);
  }
  // The object passes itself, which gives the lambda the accessor, both printers and the context.
  int32_t Write() override { return call_(*this); }

  CvDPRef_T printer = nullptr;
  CvDPRef_T second = nullptr;
  CvDSContext_T context = 0;

 private:
  Call call_;
};

// Builds a scenario from a name, the world's factory and a factory for the write. The factory
// keeps its own copy of the call and copies it again into each HelperWrite, so it can be run
// repeatedly and gives a fresh object every time.
WriteScenario Helper(std::string name, HelperWrite::Call call) {
  return {std::move(name), AttributesWorld, [call] { return std::make_unique<HelperWrite>(call); }};
}

// A null `object` sends the value to the agent through the printer reference; otherwise the name
// selects the directory object and the reference is null. The text lives in a local array, which
// lasts until the helper has returned.
int32_t ModifyLocation(HelperWrite& w, const char* object, uint32_t modifyOperator) {
  char16_t chars[] = u"Floor 5";
  CvDPAttributeValue value{};
  value.type = 1;
  value.text = {sizeof chars, chars};
  return VeskModifyAttr(w.Accessor(), object, CvDPAttrTableOid(w.Accessor(), 18), &value,
                        object == nullptr ? w.printer : nullptr, modifyOperator);
}

TEST(AttributeWriteMatrixTest, SingleAttributes) {
  RunFaultMatrix(Helper("attribute: modify the agent's",
                        [](HelperWrite& w) { return ModifyLocation(w, nullptr, 1); }));
  RunFaultMatrix(Helper("attribute: add to the directory object's", [](HelperWrite& w) {
    return ModifyLocation(w, "CN=P1.OU=Sales.O=Acme", 2);
  }));
  // Title starts as "Old" in this world, so replacing has a value to remove and adding has one to
  // keep.
  RunFaultMatrix(Helper("directory attribute: replace", [](HelperWrite& w) {
    return SetDSAttrVal(w.Accessor(), w.context, "CN=P1.OU=Sales.O=Acme", u"Title", u"Lab",
                        kCvDSSyntaxCaseIgnore, 0);
  }));
  RunFaultMatrix(Helper("directory attribute: add", [](HelperWrite& w) {
    return SetDSAttrVal(w.Accessor(), w.context, "CN=P1.OU=Sales.O=Acme", u"Title", u"Den",
                        kCvDSSyntaxCaseIgnore, 1);
  }));
  RunFaultMatrix(Helper("identity texts: copy to a new directory object", [](HelperWrite& w) {
    return MigrateMODInfoForNewPO(w.Accessor(), w.printer, w.second);
  }));
}

TEST(AttributeWriteMatrixTest, PropertyList) {
  // The first lambda builds the list and changes one property, the second performs the write, and
  // the third expects Location still to be marked as changed.
  RunFaultMatrix(WrapperScenario<::PropertyList>(
      "property list: apply", AttributesWorld,
      {[](ClientWrite& w) {
         auto list = std::make_unique<::PropertyList>(w.Accessor(), w.Printer(u"P1"),
                                                      kHeyRefPrinter);
         EXPECT_EQ(list->GetList(nullptr), 0);
         Property* location = list->GetProperty("Location");
         EXPECT_NE(location, nullptr);
         // The EXPECT above reports a missing property but lets the lambda go on, so the pointer
         // is tested again before use.
         if (location != nullptr) {
           location->ReplaceValues(HeyNewTextValue("Floor 3"));
           // The mark is set by hand, after the new text has taken the place of the old values.
           location->changed = 1;
         }
         return list;
       },
       [](::PropertyList& l) { return l.Apply(); },
       [](::PropertyList& l) { EXPECT_EQ(l.GetProperty("Location")->changed, 1u); }}));
}

// Both of alice's profiles on P1 removed through its notification service.
class RemoveProfilesWrite : public ClientWrite {
 public:
  // The notification reference is derived from the printer's here, so Write() contains the removal
  // alone.
  RemoveProfilesWrite() {
    EXPECT_EQ(HeyCreateOtherRefBasedOnPrtRef(accessor_, Printer(u"P1"), kHeyRefNotification,
                                             &notification_),
              0);
  }
  ~RemoveProfilesWrite() override {
    // Creating the reference may have failed without stopping the constructor, hence the null
    // test. This body runs before the base class is destroyed, while the accessor member still
    // exists.
    if (notification_ != nullptr) CvDPNtfyReleaseRef(accessor_, &notification_);
  }
  int32_t Write() override {
    return RemoveUserProfile(accessor_, notification_, "CN=alice.OU=Sales.O=Acme");
  }

 private:
  CvDPRef_T notification_ = nullptr;
};

TEST(AttributeWriteMatrixTest, UsersProfiles) {
  RunFaultMatrix({"profiles: remove a user's",
                  [] {
                    // Two profiles with the same owner are added to the notification world: 40
                    // with the popup method and 41 with the log method. With two to remove, the
                    // helper has to go on after the first match.
                    vesk::World w = notify::NotifyWorld();
                    for (uint32_t id : {40u, 41u}) {
                      vesk::NotificationProfile p;
                      p.id = id;
                      p.owner = "CN=alice.OU=Sales.O=Acme";
                      p.method = id == 40 ? notify::kPopup : notify::kLog;
                      p.selections = {{notify::kPrinterEvents, 0, 0, {}}};
                      w.FindPrinter("P1")->profiles.push_back(p);
                    }
                    return w;
                  },
                  [] { return std::make_unique<RemoveProfilesWrite>(); }});
}

}  // namespace
}  // namespace vesk::test
