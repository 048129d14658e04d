// The supported configuration choices and the printer features, read against the small
// printer world: PD is given every attribute the two classes read, PA none of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PrinterFixture.h"
#include "core/ErrorRecord.h"
#include "printer/PrinterConfigSupported.h"
#include "printer/PrinterFeatures.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::test {
namespace {

const std::string kChoices = OwnId(3, 2, 36);
const std::string kMedia = OwnId(3, 0, 21);
const std::string kLevel = OwnId(3, 2, 68);

// The items of a list, front (newest) first.
std::vector<std::string> Texts(HeyList& list) {
  std::vector<std::string> texts;
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    texts.push_back(item->name);
  }
  return texts;
}

class FeaturesTest : public PrinterTest {
 protected:
  FeaturesTest() {
    vesk::Printer& pd = Agent("PD");
    pd.attributes[kChoices] = {NameOrOidTextValue(38, "Standard"),
                               NameOrOidTextValue(38, "Rush")};
    pd.attributes[kMedia] = {NameOrOidTextValue(38, "Letter"), NameOrOidTextValue(38, "A4")};
    pd.attributes[EntryId(14)] = {NumberValue(9, 3)};
    pd.attributes[EntryId(9)] = {TextValue(1, "Duplex"), TextValue(1, "Stapling")};
    pd.attributes[EntryId(12)] = {NumberValue(11, 600)};
    pd.attributes[EntryId(15)] = {NumberValue(95, 4), NumberValue(95, 1)};
    pd.attributes[EntryId(11)] = {NumberValue(11, 1440)};
    pd.attributes[EntryId(10)] = {NumberValue(11, 8)};
    pd.attributes[kLevel] = {NumberValue(9, 2)};
  }
  uint32_t ErrorWord() const { return accessor_->errorWord; }
  std::string Module() const { return accessor_->moduleName; }
};

TEST_F(FeaturesTest, SupportedChoicesAndMediaComeFromOneRead) {
  PrinterConfigSupported supported(accessor_, Ref("PD"));
  EXPECT_EQ(supported.valid, 1);
  EXPECT_EQ(Texts(supported.supportedChoices), (std::vector<std::string>{"Rush", "Standard"}));
  EXPECT_EQ(Texts(supported.supportedMedia), (std::vector<std::string>{"A4", "Letter"}));
  for (HeyListItem* item = supported.supportedMedia.GetFirst(); item; item = item->next) {
    EXPECT_EQ(item->state, -1);  // plain items, not tracked
  }
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetAttributeSet"), 1u);
}

TEST_F(FeaturesTest, FeaturesReadEveryMember) {
  PrinterFeatures features(accessor_, Ref("PD"));
  EXPECT_EQ(features.valid, 1);
  EXPECT_EQ(features.featureCount, 2);
  EXPECT_EQ(Texts(features.featuresSupported),
            (std::vector<std::string>{"Stapling", "Duplex"}));
  EXPECT_EQ(Str(features.printerFeatures), "Stapling");  // the first value only
  EXPECT_EQ(features.resolution, 600);
  EXPECT_EQ(features.speed, 1440);
  EXPECT_EQ(Str(features.speedUnit), "Pages per Hour");
  EXPECT_EQ(Str(features.featureLevel), "2");
  // One read asking for all seven attributes, in the order they are taken up.
  std::vector<std::string> asked;
  for (const CallEntry& c : TheCallLog().Entries()) {
    if (c.name == "CvDPOSAddOid") asked.push_back(c.args);
  }
  const std::vector<std::string> expected = {
      "oid=" + EntryId(14), "oid=" + EntryId(9),  "oid=" + EntryId(12), "oid=" + EntryId(15),
      "oid=" + EntryId(10), "oid=" + EntryId(11), "oid=" + kLevel};
  EXPECT_EQ(asked, expected);
  EXPECT_EQ(TheCallLog().Count("CvDPPrtGetAttributeSet"), 1u);
}

// The printer features are members of the enumeration the table keeps beside the feature
// count, which need not be entry 15's own identifier.
TEST_F(FeaturesTest, PrinterFeaturesUseTheFeatureCountsEnumeration) {
  CvDPOid* kept = accessor_->attributeTable[14].enumeration;
  accessor_->attributeTable[14].enumeration = accessor_->attributeTable[10].oid;
  Agent("PD").attributes[EntryId(15)] = {NumberValue(95, 2)};
  PrinterFeatures features(accessor_, Ref("PD"));
  accessor_->attributeTable[14].enumeration = kept;
  EXPECT_EQ(features.valid, 1);
  EXPECT_EQ(Str(features.printerFeatures), "Inches per Minute");
}

TEST_F(FeaturesTest, AbsentAttributesLeaveInitialValues) {
  // PA holds none of them; PB holds the list attributes without any value.
  Agent("PB").attributes[kChoices] = {};
  Agent("PB").attributes[EntryId(9)] = {};
  Agent("PB").attributes[EntryId(12)] = {};
  for (const char* printer : {"PA", "PB"}) {
    SCOPED_TRACE(printer);
    PrinterConfigSupported supported(accessor_, Ref(printer));
    EXPECT_EQ(supported.valid, 1);
    EXPECT_EQ(supported.supportedChoices.GetFirst(), nullptr);
    EXPECT_EQ(supported.supportedMedia.GetFirst(), nullptr);
    PrinterFeatures features(accessor_, Ref(printer));
    EXPECT_EQ(features.valid, 1);
    EXPECT_EQ(features.featureCount, -1);
    EXPECT_EQ(features.featuresSupported.GetFirst(), nullptr);
    EXPECT_EQ(features.printerFeatures, nullptr);
    EXPECT_EQ(features.resolution, -1);
    EXPECT_EQ(features.speed, -1);
    EXPECT_EQ(features.speedUnit, nullptr);
    EXPECT_EQ(features.featureLevel, nullptr);
    EXPECT_NE(ErrorWord(), kCvDPErrAttributeAbsent);  // absence is taken back
  }
}

// One listed value of each type, through both lists that follow the rule: the supported
// job lists and the features supported.
TEST_F(FeaturesTest, ListedValuesBecomeTextsByTheirType) {
  struct Case {
    const char* what;
    vesk::Value value;
    const char* text;    // null: nothing added
    uint32_t errorWord;  // 0: the read succeeds
  };
  const Case cases[] = {
      {"empty value", vesk::Value{}, nullptr, 0},
      {"text", TextValue(1, "Rush"), "Rush", 0},
      {"name text", NameOrOidTextValue(90, "Folio"), "Folio", 0},
      {"identifier", OidValue(36, "1.3.6.1.4.1.32473.1.1.9.1"), "Running", 0},
      {"identifier, closest text only", OidValue(36, "1.3.6.1.4.1.32473.1.1.9.77"), nullptr,
       kErrNoExactText},
      {"name-or-OID text", NameOrOidTextValue(38, "Proofs"), "Proofs", 0},
      {"name-or-OID identifier", OidValue(38, "1.3.6.1.4.1.32473.1.1.9.2"), "Shut Down", 0},
      {"number", NumberValue(72, 4000000000), "4000000000", 0},
      // Neither list attribute has enumeration texts, so the library has none to give.
      {"enumeration value", NumberValue(95, 1), nullptr, kCvDPErrNoText},
      {"other type", NumberValue(13, 5), nullptr, kErrNoExactText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> expected =
        c.text ? std::vector<std::string>{c.text} : std::vector<std::string>{};
    Agent("PA").attributes[kChoices] = {c.value};
    Agent("PA").attributes[EntryId(9)] = {c.value};
    accessor_->errorWord = 0;
    PrinterConfigSupported supported(accessor_, Ref("PA"));
    EXPECT_EQ(supported.valid, c.errorWord == 0 ? 1 : 0);
    EXPECT_EQ(ErrorWord(), c.errorWord);
    EXPECT_EQ(Texts(supported.supportedChoices), expected);
    accessor_->errorWord = 0;
    PrinterFeatures features(accessor_, Ref("PA"));
    EXPECT_EQ(features.valid, c.errorWord == 0 ? 1 : 0);
    EXPECT_EQ(ErrorWord(), c.errorWord);
    EXPECT_EQ(Texts(features.featuresSupported), expected);
  }
}

TEST_F(FeaturesTest, EnumerationValuesAreInterpretedForTheListedAttribute) {
  Agent("PA").attributes[kMedia] = {NumberValue(95, 1)};
  PrinterConfigSupported supported(accessor_, Ref("PA"));
  EXPECT_EQ(supported.valid, 0);
  bool asked = false;
  for (const CallEntry& c : TheCallLog().Entries()) {
    if (c.name == "CvDPOidInterpretRefValue") {
      asked = true;
      EXPECT_NE(c.args.find("oid=" + kMedia), std::string::npos) << c.args;
    }
  }
  EXPECT_TRUE(asked);
}

// A failed step leaves valid 0, the members after it untouched and nothing leaked (the
// tests run leak-checked).
TEST_F(FeaturesTest, AFailedStepLeavesTheRestUnread) {
  TheFaults().FailNext("CvDPPrtGetAttributeSet", 0x30001, 0x30001);
  {
    PrinterConfigSupported supported(accessor_, Ref("PD"));
    EXPECT_EQ(supported.valid, 0);
    EXPECT_EQ(ErrorWord(), 0x30001u);
    EXPECT_EQ(supported.supportedChoices.GetFirst(), nullptr);
  }
  TheFaults().FailNext("CvDPPrtGetAttributeSet", 0x30001, 0x30001);
  {
    PrinterFeatures features(accessor_, Ref("PD"));
    EXPECT_EQ(features.valid, 0);
    EXPECT_EQ(features.featureCount, -1);
    EXPECT_EQ(features.featuresSupported.GetFirst(), nullptr);
  }
  // The second listing fails: the job lists stay read.
  TheFaults().FailLater("CvDPASListAttrValues", 1, 0x30002, 0x30002);
  {
    PrinterConfigSupported supported(accessor_, Ref("PD"));
    EXPECT_EQ(supported.valid, 0);
    EXPECT_EQ(Texts(supported.supportedChoices), (std::vector<std::string>{"Rush", "Standard"}));
    EXPECT_EQ(supported.supportedMedia.GetFirst(), nullptr);
  }
  // The printer features' text fails: what was read before it stays, nothing after it.
  TheFaults().FailNext("CvDPOidInterpretRefValue", 0x30003, 0x30003);
  {
    PrinterFeatures features(accessor_, Ref("PD"));
    EXPECT_EQ(features.valid, 0);
    EXPECT_EQ(features.featureCount, 2);
    EXPECT_EQ(Texts(features.featuresSupported).size(), 2u);
    EXPECT_EQ(features.resolution, 600);
    EXPECT_EQ(features.printerFeatures, nullptr);
    EXPECT_EQ(features.speed, -1);
    EXPECT_EQ(features.speedUnit, nullptr);
    EXPECT_EQ(features.featureLevel, nullptr);
  }
}

TEST_F(FeaturesTest, NoAccessorOrNoPrinterIsAFailedRead) {
  struct Case {
    AccessorRef_T accessor;
    CvDPRef_T printer;
  };
  for (const Case& c : {Case{accessor_, nullptr}, Case{nullptr, Ref("PD")}}) {
    PrinterConfigSupported supported(c.accessor, c.printer);
    EXPECT_EQ(supported.valid, 0);
    PrinterFeatures features(c.accessor, c.printer);
    EXPECT_EQ(features.valid, 0);
    EXPECT_EQ(features.featureCount, -1);
  }
}

TEST_F(FeaturesTest, SpeedUnitWithoutDisplayTextFailsTheRead) {
  Agent("PD").attributes[EntryId(10)] = {NumberValue(11, 99)};
  PrinterFeatures features(accessor_, Ref("PD"));
  EXPECT_EQ(features.valid, 0);
  EXPECT_EQ(ErrorWord(), kCvDPErrNoText);
  EXPECT_EQ(features.speed, 1440);
  EXPECT_EQ(features.speedUnit, nullptr);
  EXPECT_EQ(features.featureLevel, nullptr);
}

TEST_F(FeaturesTest, FeatureLevelTextThatCannotBeAllocatedIsRecorded) {
  Agent("PA").attributes[kLevel] = {NumberValue(9, 7)};
  TheFaults().FailNext("GlobalAlloc", 0, 0);  // the only text this printer needs
  PrinterFeatures features(accessor_, Ref("PA"));
  EXPECT_EQ(features.valid, 0);
  EXPECT_EQ(ErrorWord(), kErrMemory);
  EXPECT_EQ(Module(), "prtguts");
  EXPECT_EQ(features.featureLevel, nullptr);
}

// A value of a shape without a number word (a text where a number belongs) is not read as
// one.
TEST_F(FeaturesTest, NumbersOfAnotherShapeAreNotRead) {
  Agent("PD").attributes[EntryId(12)] = {TextValue(1, "fast")};
  PrinterFeatures features(accessor_, Ref("PD"));
  EXPECT_EQ(features.valid, 1);
  EXPECT_EQ(features.resolution, -1);
  EXPECT_EQ(features.speed, 1440);
}

}  // namespace
}  // namespace vesk::test
