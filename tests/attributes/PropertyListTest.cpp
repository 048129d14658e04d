/*
 * Runs a property list against a simulated print world: attributes are read into displayable
 * properties, filtered, edited and written back. The fixture opens an accessor and a reference to
 * P1, and the tests build their lists on that pair, so lists and references depend on the accessor
 * staying open. A property's changed flag links editing to writing, since Apply sends flagged
 * properties and resets the flag after success. Injected faults make chosen service calls or
 * allocations fail, and the tests then compare the return value, the accessor's error record and
 * the world's stored attributes.
 */
#include "attributes/PropertyList.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>

#include "core/ErrorRecord.h"
#include "printsvc/CvDP.h"
#include "runtime/FaultInjector.h"
#include "support/WorldBuilder.h"

namespace {

using vesk::test::NumberValue;
using vesk::test::OidValue;
using vesk::test::QualifiedNameValue;
using vesk::test::TextValue;

// The index becomes the last arc, so EntryId(18) ends in ".50.18". The tests use the same text to
// seed an attribute and to find it again in the world.
std::string EntryId(int index) { return "1.3.6.1.4.1.32473.1.2.50." + std::to_string(index); }
std::string OwnId(const char* arcs) { return std::string("1.3.6.1.4.1.32473.1.2.") + arcs; }
const std::string kUndescribed = "1.3.6.1.4.1.32473.1.2.9.9.9";

// Seven distinct identifiers are seeded on P1 and three of them reach a property list.
// EntryId(118) is added twice, which gives one attribute with two values, not two attributes.
vesk::World PrinterWorld() {
  vesk::test::WorldBuilder b;
  b.Tree("T").Org("Acme").Manager("PSM1").Broker("BRK1").Printer("P1");
  b.Attribute(EntryId(18), TextValue(1, "Floor 2"))             // shown
      .Attribute(EntryId(103), QualifiedNameValue("BRK1"))      // left to other wrappers
      .Attribute(OwnId("3.2.26"), TextValue(90, "ext.dll"))     // left to other wrappers
      .Attribute(EntryId(118), OidValue(36, OwnId("3.2.15")))   // shown, multi-valued
      .Attribute(EntryId(118), OidValue(36, OwnId("3.2.16")))
      .Attribute(EntryId(51), QualifiedNameValue("CN=op.O=Acme"))  // no display form
      .Attribute(kUndescribed, NumberValue(9, 4))                  // not described
      .Attribute(EntryId(6), NumberValue(34, 1));                  // shown, integer
  b.Job("J1").Document("d1");
  // Job attributes are put straight into the raw world. back() has to name the job added just
  // above, so adding another printer or job before this point would redirect the values.
  vesk::Job& job = b.Raw().printers.back().jobs.back();
  job.attributes[EntryId(90)] = {TextValue(6, "report")};
  job.attributes[EntryId(92)] = {NumberValue(57, 50)};
  job.documents.back().attributes[EntryId(94)] = {NumberValue(13, 2)};
  // The document carries the same identifier as the printer's location, with a different text. A
  // write that went to the wrong object would therefore show up as a changed value.
  job.documents.back().attributes[EntryId(18)] = {TextValue(1, "tray")};
  return b.Build();
}

// A multi-valued property of each value kind, built by hand: the three forms of the
// value operations and their refusals.
struct Multi {
  Property property;
  // Passing 0 for multi gives a single-valued property, which the refusal tests need.
  explicit Multi(uint32_t type, uint32_t kind, uint32_t multi = 1) {
    const CvDPOid oid = CvDPOwnOid(3, 2, 30);
    // SetOid makes its own copy, so the local identifier may go out of scope when the constructor
    // ends.
    property.SetOid(&oid);
    property.type = type;
    property.valueKind = kind;
    property.multiValued = multi;
  }
};

class PropertyListTest : public ::testing::Test {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow. A failed setup is reported, but the test body still runs.
  PropertyListTest() : scoped_(PrinterWorld()) {
    EXPECT_EQ(CvDPCreateAccessor("WS1", &accessor_), 0);
    const char16_t name[] = u"P1";
    CvDPFullName full{0, const_cast<char16_t*>(name), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &full, &printer_), 0);
  }
  // The reference goes first because releasing it needs the accessor. Clearing the faults last
  // keeps a fault that is still armed from hitting the next test.
  ~PropertyListTest() override {
    CvDPPrtReleaseRef(accessor_, &printer_);
    CvDPDestroyAccessor(&accessor_);
    vesk::TheFaults().Clear();
  }

  // Reads the stored state of the world, not the list's copy, so a check through it proves what
  // Apply really wrote. P1 must exist, as the pointer is not tested.
  const vesk::Printer& WorldPrinter() { return *scoped_.World().FindPrinter("P1"); }

  // Declared first so that the world is in place before the constructor body opens the accessor,
  // and is taken down after the destructor body has closed it.
  vesk::test::ScopedWorld scoped_;
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
};

TEST_F(PropertyListTest, PrinterListShowsOnlyTheAttributesNoWrapperCovers) {
  PropertyList list(accessor_, printer_, kHeyRefPrinter);
  ASSERT_EQ(list.GetList(nullptr), 0);
  // Location, job state reasons and the colour flag; excluded, undescribed and
  // display-less attributes are gone without failing the read.
  ASSERT_EQ(list.GetPropertyCount(), 3);
  // The lookup ignores case: the display name is "Location", and both spellings find it.
  Property* location = list.GetProperty("location");
  ASSERT_NE(location, nullptr);
  EXPECT_EQ(location->type, 1u);
  EXPECT_EQ(location->multiValued, 0u);
  EXPECT_STREQ(list.GetMultiValue(location, 0)->text, "Floor 2");
  Property* reasons = list.GetProperty("Job State Reasons");
  ASSERT_NE(reasons, nullptr);
  EXPECT_EQ(reasons->multiValued, 1u);
  // Identifier values come back as display text. The value ending in 3.2.15 reads "Spool Space
  // Used" and the one ending in 3.2.16 reads "Spool Space Free".
  ASSERT_EQ(list.GetMultiValueCount(reasons), 2);
  // Every value is read, in the service's order.
  EXPECT_STREQ(list.GetMultiValue(reasons, 0)->text, "Spool Space Used");
  EXPECT_STREQ(list.GetMultiValue(reasons, 1)->text, "Spool Space Free");
  EXPECT_EQ(list.GetProperty("Resource Service Name"), nullptr);
  EXPECT_EQ(list.GetProperty("Extension Module"), nullptr);
  // Valid indexes are 0 to 2, so 3 is the first one past the end and gives null.
  EXPECT_EQ(list.GetProperty(3), nullptr);

  // A second read replaces the first.
  ASSERT_EQ(list.GetList(nullptr), 0);
  // Three again and not six: the properties of the first read were dropped, not added to.
  EXPECT_EQ(list.GetPropertyCount(), 3);
  list.CleanList();
  EXPECT_EQ(list.GetPropertyCount(), 0);
}

TEST_F(PropertyListTest, JobAndDocumentListsDropTheirOwnExclusions) {
  CvDPRef_T job = nullptr;
  CvDPRef_T document = nullptr;
  // The job's id is taken from the world instead of being assumed. The document is then addressed
  // by its number within the job, here 1.
  const uint32_t jobId = WorldPrinter().jobs.front().id;
  ASSERT_EQ(CvDPJobCreateRefBasedOnJobId(accessor_, printer_, jobId, &job), 0);
  ASSERT_EQ(CvDPDocCreateRefBasedOnDocId(accessor_, job, 1, &document), 0);
  {
    // The inner scope ends both lists before the job and document references they were built on
    // are destroyed.
    PropertyList jobs(accessor_, job, kHeyRefJob);
    ASSERT_EQ(jobs.GetList(nullptr), 0);
    // The job's own attribute and the state every job reports.
    ASSERT_EQ(jobs.GetPropertyCount(), 2);
    EXPECT_NE(jobs.GetProperty("Job Name"), nullptr);
    EXPECT_NE(jobs.GetProperty("Job State"), nullptr);
    PropertyList documents(accessor_, document, kHeyRefDocument);
    ASSERT_EQ(documents.GetList(nullptr), 0);
    ASSERT_EQ(documents.GetPropertyCount(), 1);
    EXPECT_STREQ(documents.GetProperty(0)->name, "Location");

    // Writing a document's property reaches the document only.
    Property* tray = documents.GetProperty(0);
    tray->ReplaceValues(HeyNewTextValue("manual"));
    // The flag is set by hand because Apply picks what to send by it.
    tray->changed = 1;
    ASSERT_EQ(documents.Apply(), 0);
    EXPECT_EQ(scoped_.World().FindPrinter("P1")->jobs.front().documents.front()
                  .attributes.at(EntryId(18)).front().text,
              "manual");
  }
  CvDPDocDestroyRef(accessor_, &document);
  CvDPJobDestroyRef(accessor_, &job);

  // 7 is cast to a kind the list does not handle. The read has to fail with an error record
  // instead of returning an empty list as a success.
  PropertyList other(accessor_, printer_, static_cast<HeyRefEnum>(7));
  EXPECT_EQ(other.GetList(nullptr), -1);
  EXPECT_EQ(accessor_->errorWord, kErrUnhandledKind);
  EXPECT_EQ(accessor_->line, 143u);
}

TEST_F(PropertyListTest, GivenSetIsFilteredInPlaceAndFailuresKeepWhatWasGathered) {
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPPrtGetAttributeSet(accessor_, printer_, nullptr, &set), 0);
  PropertyList list(accessor_, printer_, kHeyRefPrinter);
  ASSERT_EQ(list.GetList(set), 0);
  EXPECT_EQ(list.GetPropertyCount(), 3);
  CvDPASAVPStruct cursor{};
  // The seeded attribute 103 can no longer be found in the caller's own set, which proves that
  // GetList removed it there and not from a copy. The set stays the caller's to release.
  EXPECT_NE(CvDPASSetAVPByAttributeId(accessor_, set, CvDPAttrTableOid(accessor_, 103), &cursor),
            0);

  // A characteristics failure other than "not described" ends the listing; what was
  // gathered before stays.
  vesk::TheFaults().FailLater("CvDPOidGetAttrCharacteristics", 1, 0x30001, 0x30001);
  // The skip of 1 lets the first attribute's query through and fails the second, so one finished
  // property remains.
  EXPECT_EQ(list.GetList(set), 0x30001);
  EXPECT_EQ(list.GetPropertyCount(), 1);
  // The property record, its identifier's copy and the display-name buffer, in the order
  // the first attribute allocates them.
  for (const auto& [skip, line] : {std::pair{0, 420u}, {1, 347u}, {2, 374u}}) {
    // skip is the number of allocations that succeed before one fails. With skip 1 the property
    // record is allocated and the copy of its identifier is not.
    vesk::TheFaults().FailLater("GlobalAlloc", skip, -1, 0);
    EXPECT_NE(list.GetList(set), 0) << line;
    EXPECT_EQ(accessor_->errorWord, kErrMemory) << line;
    EXPECT_EQ(accessor_->line, line);
    // All three allocations belong to the first attribute, so a half-built property must not
    // appear in the list, nor may the one left by the previous read.
    EXPECT_EQ(list.GetPropertyCount(), 0) << line;
  }
  vesk::TheFaults().Clear();
  // A kind the list does not know can neither filter a given set nor be written.
  PropertyList other(accessor_, printer_, static_cast<HeyRefEnum>(7));
  EXPECT_EQ(other.GetList(set), -1);
  EXPECT_EQ(accessor_->line, 284u);
  Property* property = HeyNewProperty();
  const CvDPOid oid = CvDPOwnOid(3, 2, 30);
  property->SetOid(&oid);
  property->type = 9;
  property->valueKind = kHeyValueNumber;
  property->PutFirst(HeyNewNumberValue(kHeyValueNumber, 1, 0));
  property->changed = 1;
  // The list owns the property from here on, so the test does not free it. The pointer stays
  // usable while the list lives.
  other.PutFirst(property);
  EXPECT_EQ(other.Apply(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrUnhandledKind);
  EXPECT_EQ(accessor_->line, 515u);
  EXPECT_EQ(property->changed, 1u);
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(PropertyListTest, ApplyWritesChangedPropertiesAndKeepsThemOnFailure) {
  PropertyList list(accessor_, printer_, kHeyRefPrinter);
  ASSERT_EQ(list.GetList(nullptr), 0);
  // Nothing changed: nothing is sent.
  vesk::TheFaults().FailAlways("CvDPPrtModifyAttrs", 0x30001, 0x30001);
  // The standing fault would turn a modify call into 0x30001, so 0 proves that no such call was
  // made.
  EXPECT_EQ(list.Apply(), 0);

  Property* location = list.GetProperty("Location");
  location->ReplaceValues(HeyNewTextValue("Floor 3"));
  location->changed = 1;
  // The service refuses: the change stays pending.
  EXPECT_EQ(list.Apply(), 0x30001);
  EXPECT_EQ(location->changed, 1u);
  EXPECT_EQ(WorldPrinter().attributes.at(EntryId(18)).front().text, "Floor 2");

  // A value of the wrong kind on another property stops everything before writing.
  vesk::TheFaults().Clear();
  // The refused location change is still pending, so the next Apply handles two changed
  // properties, one good and one bad.
  Property* color = list.GetProperty("Color Supported");
  color->ReplaceValues(HeyNewTextValue("yes"));
  color->changed = 1;
  EXPECT_EQ(list.Apply(), -1);
  EXPECT_EQ(accessor_->errorWord, kErrArgument);
  // The location's value was valid, yet it is held back too: the changed properties are converted
  // first and sent only once they have all passed.
  EXPECT_EQ(location->changed, 1u);
  EXPECT_EQ(WorldPrinter().attributes.at(EntryId(18)).front().text, "Floor 2");

  color->ReplaceValues(HeyNewNumberValue(kHeyValueInteger, 0, 0));
  // With an integer in place the same call sends both pending changes, and success resets both
  // flags.
  ASSERT_EQ(list.Apply(), 0);
  EXPECT_EQ(location->changed, 0u);
  EXPECT_EQ(color->changed, 0u);
  EXPECT_EQ(WorldPrinter().attributes.at(EntryId(18)).front().text, "Floor 3");
  EXPECT_EQ(WorldPrinter().attributes.at(EntryId(6)).front().number, 0);
}

TEST_F(PropertyListTest, MultiValuesAreTestedAddedAndRemovedByKind) {
  // This list is not filled. It supplies the value operations and the accessor for error records,
  // while the properties belong to the local Multi objects.
  PropertyList list(accessor_, printer_, kHeyRefPrinter);
  Multi numbers(9, kHeyValueNumber);
  ASSERT_EQ(list.AddMultiValue(&numbers.property, 5u), 0);
  ASSERT_EQ(list.AddMultiValue(&numbers.property, 7u), 0);
  EXPECT_EQ(numbers.property.changed, 1u);
  // New values go to the front, so adding 5 and then 7 gives the order 7, 5. That makes 5 the last
  // value for the removal below.
  EXPECT_EQ(list.GetMultiValue(&numbers.property, 0)->number, 7u);
  // Exactly the matching value goes, also when it is the last one.
  numbers.property.changed = 0;
  ASSERT_EQ(list.RemoveMultiValue(&numbers.property, 5u), 0);
  EXPECT_EQ(numbers.property.changed, 1u);
  ASSERT_EQ(list.GetMultiValueCount(&numbers.property), 1);
  EXPECT_EQ(list.GetMultiValue(&numbers.property, 0)->number, 7u);
  ASSERT_EQ(list.RemoveMultiValue(&numbers.property, 7u), 0);
  EXPECT_EQ(list.GetMultiValueCount(&numbers.property), 0);

  Multi texts(1, kHeyValueText);
  ASSERT_EQ(list.AddMultiValue(&texts.property, "Alpha"), 0);
  // Text values are matched without regard to case, so "ALPHA" removes "Alpha".
  ASSERT_EQ(list.RemoveMultiValue(&texts.property, "ALPHA"), 0);
  EXPECT_EQ(list.GetMultiValueCount(&texts.property), 0);

  // TestValue converts without keeping anything.
  Multi integer(34, kHeyValueInteger, 0);
  integer.property.PutFirst(HeyNewNumberValue(kHeyValueInteger, 1, 0));
  EXPECT_EQ(list.TestValue(&integer.property, 3u), 0);
  // Text is not parsed into a number, so "3" is refused where 3u was accepted.
  EXPECT_EQ(list.TestValue(&integer.property, "3"), -1);
  EXPECT_EQ(integer.property.changed, 0u);
  ASSERT_EQ(list.GetMultiValueCount(&integer.property), 1);
  // The count alone would not show a swapped value. The number must still be 1 and not the tried
  // 3.
  EXPECT_EQ(list.GetMultiValue(&integer.property, 0)->number, 1u);

  // A 64-bit value cannot go to a 32-bit type; the property keeps its values.
  Multi wide(9, kHeyValueWide);
  // The value 3 would fit into 32 bits; it is refused because of the kinds involved, not its size.
  EXPECT_EQ(list.AddMultiValue(&wide.property, nuint64{3}), -1);
  EXPECT_EQ(accessor_->line, 1858u);
  EXPECT_EQ(list.GetMultiValueCount(&wide.property), 0);
}

TEST_F(PropertyListTest, RefusalsRecordTheirLines) {
  PropertyList list(accessor_, printer_, kHeyRefPrinter);
  Multi single(9, kHeyValueNumber, 0);
  Multi texts(1, kHeyValueText);
  Multi wide(9, kHeyValueWide);
  struct Case {
    const char* what;
    // A std::function lets calls with text, 32-bit and 64-bit arguments share one table. The
    // lambdas capture by reference, so the properties must outlive it.
    std::function<int32_t()> call;
    uint32_t line;
  };
  // The calls are all refused, so no row changes a property that a later row uses. The 64-bit
  // removal looks for 1 << 40, whose low word is 0 and whose high word is 256, in a property
  // without values.
  const Case cases[] = {
      {"add to single-valued", [&] { return list.AddMultiValue(&single.property, 2u); }, 783},
      {"add text to numbers", [&] { return list.AddMultiValue(&single.property, "x"); }, 723},
      {"add unsigned to text", [&] { return list.AddMultiValue(&texts.property, 1u); }, 833},
      {"add 64-bit to text", [&] { return list.AddMultiValue(&texts.property, nuint64{1}); }, 887},
      {"remove missing text", [&] { return list.RemoveMultiValue(&texts.property, "z"); }, 942},
      {"remove text from 64-bit", [&] { return list.RemoveMultiValue(&wide.property, "z"); }, 949},
      {"remove missing 64-bit",
       [&] { return list.RemoveMultiValue(&wide.property, nuint64{1} << 40); }, 1090},
      {"remove from single", [&] { return list.RemoveMultiValue(&single.property, 1u); }, 978},
      {"test without property", [&] { return list.TestValue(nullptr, nuint64{1}); }, 668},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), -1) << c.what;
    EXPECT_EQ(accessor_->errorWord, kErrArgument) << c.what;
    // Return value and error word are the same for all rows, so the recorded line is what tells
    // which check refused the call.
    EXPECT_EQ(accessor_->line, c.line) << c.what;
  }
}

}  // namespace
