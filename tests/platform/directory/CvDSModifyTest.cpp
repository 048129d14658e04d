/*
 * Checks how changes to a directory object are requested, applied and refused. A test puts changes
 * into a buffer opened for modification, each change followed by its values, and CvDSModifyObject
 * then applies the buffer to one object. The Modify helper does this for text values and hands
 * back the final status, while Texts looks straight into the stored object, so the outcome is
 * judged without going through the read calls. Tests that need other value syntaxes or a faulty
 * request fill the buffer themselves. The last test also points the state file at a place that can
 * or cannot be written.
 */
#include <filesystem>
#include <fstream>

#include "DirectoryFixture.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

constexpr const char16_t* kPrinter = u"CN=P1.OU=Sales.O=Acme";

class CvDSModifyTest : public DirectoryFixture {
 protected:
  struct Change {
    uint32_t type;
    const char16_t* attribute;
    // May be empty: removing an attribute takes no values, and an attribute can be added before it
    // has one.
    std::vector<const char16_t*> texts;  // case-ignore values
  };

  // One modification of the printer object made of `changes`.
  int32_t Modify(std::initializer_list<Change> changes, const char16_t* object = kPrinter) {
    CvDSBuf_T buffer = Buffer(4096, kCvDSOpModify);
    // The change has to go in before its values, because a value is attached to the change put
    // last; RequestsAreChecked shows that a value with no change before it is refused.
    for (const Change& change : changes) {
      EXPECT_EQ(CvDSPutChange(context_, buffer, change.type, change.attribute), kCvDSOk);
      for (const char16_t* text : change.texts)
        EXPECT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxCaseIgnore, text), kCvDSOk);
    }
    CvDSIteration_T iteration = kCvDSNoIteration;
    return CvDSModifyObject(context_, object, &iteration, 0, buffer);
  }

  // Returns the stored texts in stored order. "(absent)" stands for a missing attribute, which
  // keeps it apart from one that exists with an empty value list.
  std::vector<std::string> Texts(const std::string& attribute) {
    std::vector<std::string> texts;
    auto& attributes = Object("CN=P1.OU=Sales.O=Acme").attributes;
    auto it = attributes.find(attribute);
    if (it == attributes.end()) return {"(absent)"};
    for (const DirectoryValue& value : it->second) texts.push_back(value.text);
    return texts;
  }
};

TEST_F(CvDSModifyTest, EachChangeTypeAndItsStatus) {
  using V = std::vector<std::string>;
  struct Case {
    Change change;
    int32_t status;
    V after;  // "Description" afterwards
  };
  // Applied in order, each on what the cases before it left.
  const Case cases[] = {
      {{kCvDSChangeAddValue, u"Description", {u"second"}}, kCvDSOk, V{"first floor", "second"}},
      {{kCvDSChangeAddValue, u"Description", {u"FIRST FLOOR"}}, kCvDSErrValueExists,
       V{"first floor", "second"}},
      {{kCvDSChangeAddAttribute, u"description", {u"x"}}, kCvDSErrAttributeExists,
       V{"first floor", "second"}},
      {{kCvDSChangeRemoveValue, u"Description", {u"third"}}, kCvDSErrNoSuchAttribute,
       V{"first floor", "second"}},
      {{kCvDSChangeRemoveValue, u"Description", {u"Second"}}, kCvDSOk, V{"first floor"}},
      // The last value gone, the attribute is gone.
      {{kCvDSChangeRemoveValue, u"Description", {u"first floor"}}, kCvDSOk, V{"(absent)"}},
      {{kCvDSChangeRemoveValue, u"Description", {u"first floor"}}, kCvDSErrNoSuchAttribute,
       V{"(absent)"}},
      {{kCvDSChangeRemoveAttribute, u"Description", {}}, kCvDSErrNoSuchAttribute, V{"(absent)"}},
      {{kCvDSChangeAddAttribute, u"Description", {u"new"}}, kCvDSOk, V{"new"}},
      {{kCvDSChangeRemoveAttribute, u"DESCRIPTION", {}}, kCvDSOk, V{"(absent)"}},
      // Adding a value to an absent attribute makes the attribute.
      {{kCvDSChangeAddValue, u"Description", {u"again"}}, kCvDSOk, V{"again"}},
  };
  for (const Case& c : cases) {
    // A case that goes wrong usually upsets the ones after it as well, so the printed index of the
    // first failure is the one to look at.
    EXPECT_EQ(Modify({c.change}), c.status) << int(&c - cases);
    EXPECT_EQ(Texts("Description"), c.after) << int(&c - cases);
  }
}

TEST_F(CvDSModifyTest, AllOrNothing) {
  // The first two changes would succeed alone; the third names an attribute the printer lacks. The
  // call reports that third failure, and the checks below show that the two earlier changes left
  // no trace.
  EXPECT_EQ(Modify({{kCvDSChangeAddValue, u"Description", {u"kept out"}},
                    {kCvDSChangeAddAttribute, u"Location", {u"hall"}},
                    {kCvDSChangeRemoveAttribute, u"Missing", {}}}),
            kCvDSErrNoSuchAttribute);
  EXPECT_EQ(Texts("Description"), std::vector<std::string>{"first floor"});
  EXPECT_EQ(Texts("Location"), std::vector<std::string>{"(absent)"});
  // A value twice in one change is a duplicate too.
  EXPECT_EQ(Modify({{kCvDSChangeAddValue, u"Location", {u"hall", u"HALL"}}}), kCvDSErrValueExists);
  EXPECT_EQ(Texts("Location"), std::vector<std::string>{"(absent)"});
}

TEST_F(CvDSModifyTest, ReplacingAnAttributeAsRemoveThenAdd) {
  // Removing an absent attribute fails alone; then adding it with its value works.
  EXPECT_EQ(Modify({{kCvDSChangeRemoveAttribute, u"Location", {}}}), kCvDSErrNoSuchAttribute);
  // The second change relies on the first: a change sees what earlier ones in the same buffer did.
  // The failing removal above is a call of its own, since in this buffer it would undo the adding
  // too.
  EXPECT_EQ(Modify({{kCvDSChangeAddAttribute, u"Location", {}},
                    {kCvDSChangeAddValue, u"Location", {u"hall"}}}),
            kCvDSOk);
  EXPECT_EQ(Texts("Location"), std::vector<std::string>{"hall"});
}

TEST_F(CvDSModifyTest, NamesInValuesAreStoredCanonical) {
  CvDSBuf_T buffer = Buffer(4096, kCvDSOpModify);
  ASSERT_EQ(CvDSPutChange(context_, buffer, kCvDSChangeAddValue, u"Server"), kCvDSOk);
  // Relative and typeless: placed in the name context OU=Sales.O=Acme.
  ASSERT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxDistName, u"alice"), kCvDSOk);
  ASSERT_EQ(CvDSPutChange(context_, buffer, kCvDSChangeAddValue, u"Vesk Printer Queue List"), kCvDSOk);
  // The leading period makes the name start at the root, so the name context is not added to it.
  // The 30 is the level, which ends up in the stored value's number.
  CvDSTypedName_T queue{const_cast<char16_t*>(u".Q1.Sales.Acme"), 30, 0};
  ASSERT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxTypedName, &queue), kCvDSOk);
  // The object name may be relative too: P1 is placed in OU=Sales.O=Acme. No iteration is passed,
  // which the call accepts.
  ASSERT_EQ(CvDSModifyObject(context_, u"P1", nullptr, 0, buffer), kCvDSOk);
  EXPECT_EQ(Texts("Server"), std::vector<std::string>{"CN=alice.OU=Sales.O=Acme"});
  // A modification replaces the attributes, so each look is a fresh one.
  auto stored = [&] { return Object("CN=P1.OU=Sales.O=Acme").attributes["Vesk Printer Queue List"]; };
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].text, "CN=Q1.OU=Sales.O=Acme");
  EXPECT_EQ(stored()[0].number, 30);

  // A typed name is one value with its level: another level is another value.
  struct Step {
    uint32_t change;
    uint32_t level;
    int32_t status;
  };
  // Starting from one value at level 30: removing level 15 finds no match, adding 30 is a
  // duplicate, adding 15 makes two values, and removing 30 leaves just 15. The name is written in
  // other letter cases than the stored one and still has to match.
  for (const Step& step : {Step{kCvDSChangeRemoveValue, 15, kCvDSErrNoSuchAttribute},
                           Step{kCvDSChangeAddValue, 30, kCvDSErrValueExists},
                           Step{kCvDSChangeAddValue, 15, kCvDSOk},
                           Step{kCvDSChangeRemoveValue, 30, kCvDSOk}}) {
    // Starting the buffer over drops the previous step's change. Otherwise the failing removal of
    // the first step would be sent again and spoil the later ones.
    ASSERT_EQ(CvDSInitBuf(context_, kCvDSOpModify, buffer), kCvDSOk);
    ASSERT_EQ(CvDSPutChange(context_, buffer, step.change, u"Vesk Printer Queue List"), kCvDSOk);
    CvDSTypedName_T value{const_cast<char16_t*>(u"CN=q1.OU=SALES.O=Acme"), step.level, 0};
    ASSERT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxTypedName, &value), kCvDSOk);
    EXPECT_EQ(CvDSModifyObject(context_, kPrinter, nullptr, 0, buffer), step.status);
  }
  ASSERT_EQ(stored().size(), 1u);
  EXPECT_EQ(stored()[0].number, 15);
}

TEST_F(CvDSModifyTest, RequestsAreChecked) {
  EXPECT_EQ(Modify({{kCvDSChangeAddValue, u"Description", {u"x"}}}, u"CN=Nobody.O=Acme"),
            kCvDSErrNoSuchEntry);
  // Small on purpose: the two changes put below fit, but a text of 40 characters needs 82 bytes in
  // UTF-16 with its terminator, more than the whole buffer.
  CvDSBuf_T buffer = Buffer(64, kCvDSOpModify);
  const int32_t number = 5;
  // No change has been put yet, so the value has nothing to belong to.
  EXPECT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxInteger, &number), kCvDSErrBadRequest);
  ASSERT_EQ(CvDSPutChange(context_, buffer, kCvDSChangeRemoveAttribute, u"Description"), kCvDSOk);
  // The change put last removes a whole attribute, and such a change takes no values.
  EXPECT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxInteger, &number), kCvDSErrBadRequest);
  ASSERT_EQ(CvDSPutChange(context_, buffer, kCvDSChangeAddValue, u"Count"), kCvDSOk);
  EXPECT_EQ(CvDSPutAttrVal(context_, buffer, 99, &number), kCvDSErrBadSyntax);
  const uint8_t notBoolean = 2;
  EXPECT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxBoolean, &notBoolean), kCvDSErrBadSyntax);
  // What is left of 64 bytes cannot take a long text; the text is not read past that.
  EXPECT_EQ(CvDSPutAttrVal(context_, buffer, kCvDSSyntaxCaseIgnore,
                           std::u16string(40, u'z').c_str()),
            kCvDSErrBufferFull);
  EXPECT_EQ(CvDSPutChange(context_, buffer, 4, u"Count"), kCvDSErrBadParameter);
  CvDSIteration_T iteration = kCvDSNoIteration;
  // Same call as in Modify except for the 1 in place of 0, which is refused here even though the
  // buffer is of the right kind.
  EXPECT_EQ(CvDSModifyObject(context_, kPrinter, &iteration, 1, buffer), kCvDSErrBadParameter);
  CvDSBuf_T read = Buffer(64, kCvDSOpRead);
  // A buffer opened for reading is not accepted as a list of changes.
  EXPECT_EQ(CvDSModifyObject(context_, kPrinter, &iteration, 0, read), kCvDSErrBadBuffer);
}

TEST_F(CvDSModifyTest, ChangesAreSavedOrUndone) {
  const std::filesystem::path state = world_.Sandbox() / "state.json";
  SetStatePath(state);
  ASSERT_EQ(Modify({{kCvDSChangeAddValue, u"Description", {u"saved"}}}), kCvDSOk);
  EXPECT_TRUE(std::filesystem::exists(state));
  // A state file that cannot be written (its folder is a file): the object stays as it was.
  const std::filesystem::path blocker = world_.Sandbox() / "blocker";
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // next line uses it as if it were a folder.
  std::ofstream(blocker) << "x";
  SetStatePath(blocker / "state.json");
  EXPECT_EQ(Modify({{kCvDSChangeAddValue, u"Description", {u"lost"}}}), kCvDSErrNotSaved);
  // "saved" from the first call stays, and "lost" is taken back although the change itself was
  // valid: the failed save undoes it.
  EXPECT_EQ(Texts("Description"), (std::vector<std::string>{"first floor", "saved"}));
  // Replaces the unwritable path so that no later save goes there.
  SetStatePath({});
}

}  // namespace
}  // namespace vesk::test
