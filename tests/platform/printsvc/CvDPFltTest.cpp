// Search filters over the installable printers: every match operator, alternatives and
// groups, values that look like delimiters, and filters that are not complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPFlt.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::test {
namespace {

// Builds one world of printers with known attribute values, runs filters against it through the
// library and compares the names the listing returns. A test describes a filter as a list of Step
// items; Build appends them in order to a new filter, and List runs the listing and turns its
// outcome, names or error, into strings. Bad single parts are refused while the filter is being
// built, but a bad order of parts shows up only when the filter is used, so the refusal test looks
// in both places. The test destroys the filter itself, also after a failed Build.
constexpr const char* kPrefix = "1.3.6.1.4.1.32473.1.2.50.";
constexpr const char* kOwnPrefix = "1.3.6.1.4.1.32473.1.2.3.2.";
// The literal is split after \x01 because a hex escape takes in all hex digits that follow: in one
// piece, \x01B would be the single character 0x1B. The printer Tricky holds the same text in
// narrow form, and the two must stay equal.
const std::u16string kTricky = u"A\x01" u"B\x02|(C)*\x09\x0a\x0b";

vesk::World FilterWorld() {
  WorldBuilder b;
  b.Tree("ACME").Org("Acme").Broker("BRK1").Manager("PSM1");
  auto entry = [](int n) { return kPrefix + std::to_string(n); };
  auto own = [](int n) { return kOwnPrefix + std::to_string(n); };
  // The expected names in the tests follow from these numbers, so a change here moves results
  // there. Mono and Plot hold their resolution in entry 12 (600 and 300), Color holds it in own
  // attribute 61 (1200), which is why the resolution cases need an "or" of two attributes.
  b.Printer("Mono").WithDirectoryObject()
      .Attribute(entry(17), TextValue(3, "Office mono")).Attribute(entry(18), TextValue(1, "Room 1"))
      .Attribute(entry(6), NumberValue(34, 0)).Attribute(entry(12), NumberValue(11, 600))
      .Attribute(entry(15), NumberValue(95, 1)).Attribute(entry(10), NumberValue(11, 8))
      .Attribute(entry(11), NumberValue(11, 300));
  b.Printer("Color").WithDirectoryObject()
      .Attribute(entry(89), TextValue(3, "Brochure colour")).Attribute(entry(98), TextValue(1, "Room 2"))
      .Attribute(entry(6), NumberValue(34, 1)).Attribute(own(59), NumberValue(72, 2))
      .Attribute(own(61), NumberValue(11, 1200)).Attribute(entry(15), NumberValue(95, 1))
      .Attribute(entry(15), NumberValue(95, 3)).Attribute(entry(10), NumberValue(11, 8))
      .Attribute(entry(11), NumberValue(11, 120));
  b.Printer("Plot").WithDirectoryObject()
      .Attribute(entry(17), TextValue(3, "Plotter")).Attribute(entry(18), TextValue(1, "Lab"))
      .Attribute(entry(6), NumberValue(34, 1)).Attribute(entry(12), NumberValue(11, 300))
      .Attribute(entry(15), NumberValue(95, 5));
  b.Printer("Tricky").WithDirectoryObject()
      .Attribute(entry(17), TextValue(3, "A\x01" "B\x02|(C)*\x09\x0a\x0b"))
      .Attribute(entry(18), TextValue(1, "Lab"));
  // Direct and Hidden carry the same first text as Plot but have no directory object, so the kind
  // 2 listing must leave them out. Direct also gets a registry address below, which puts it in the
  // kind 4 listing; Hidden has neither and must not turn up at all.
  b.Printer("Direct").Attribute(entry(17), TextValue(3, "Plotter")).Attribute(entry(6), NumberValue(34, 1));
  b.Printer("Hidden").Attribute(entry(17), TextValue(3, "Plotter"));
  b.RegistryServer("Direct", 2).RegistryAddress(1, {0, 0, 10, 0, 0, 7});
  return b.Build();
}

// One value of a match: a text (types 1, 3) or a number.
struct V {
  // Decides which member Build reads: text for types 1 and 3, number for the rest. For type 34 the
  // number is stored as a signed integer, so {34, {}, 1} ends up in value.integer.
  uint32_t type;
  std::u16string text;
  uint32_t number = 0;
};
// One item of a filter: a delimiter, or (delimiter 0) a match of one attribute.
struct Step {
  uint32_t delimiter = 0;
  CvDPOid attribute{};
  std::vector<V> values;
  uint32_t op = 0;
};

class FltTest : public PrintsvcTest {
 protected:
  FltTest() : PrintsvcTest(FilterWorld()) {}

  // The code must not be 0, because Build takes a Step with delimiter 0 for an attribute match.
  static Step D(uint32_t d) { return Step{d, {}, {}, 0}; }
  Step M(uint32_t entry, std::vector<V> values, uint32_t op) {
    // Entry's result is dereferenced at once, so the number must be one the fixture knows. The
    // identifier is copied into the Step, which therefore stays valid on its own.
    return Step{0, *Entry(entry), std::move(values), op};
  }
  static Step Own(uint8_t last, std::vector<V> values, uint32_t op) {
    return Step{0, CvDPOwnOid(3, 2, last), std::move(values), op};
  }

  // Builds the filter as the filter dialog does: every match from the one attribute set.
  // Returns the first failing call's status (0 when all were taken).
  CvDPStatus Build(const std::vector<Step>& steps, CvDPRef_T* filter) {
    // One set serves the whole filter and is not emptied here between matches. If creating it or
    // the filter fails, the loop stops at its first check and the status goes back unchanged.
    CvDPASRef_T set = nullptr;
    CvDPStatus status = CvDPASCreateRef(accessor_, 1, &set);
    if (status == 0) status = CvDPFltCreateRef(accessor_, filter);
    for (const Step& s : steps) {
      if (status != 0) break;
      if (s.delimiter != 0) {
        status = CvDPFltAppendDelimiter(accessor_, *filter, s.delimiter);
        continue;
      }
      status = CvDPASAddAttribute(accessor_, set, &s.attribute, 0);
      for (const V& v : s.values) {
        // This leaves just the value loop. The status is tested again before the match is appended
        // and at the top of the next step, so the first failure is the one returned.
        if (status != 0) break;
        CvDPAttributeValue value{};
        value.type = v.type;
        // A local copy gives the value a writable buffer that lives until the add call below has
        // returned. The length is in bytes and counts the terminator: "Lab" gives (3 + 1) * 2 = 8.
        std::u16string text = v.text;
        if (v.type == 1 || v.type == 3) {
          value.text = {static_cast<uint32_t>((text.size() + 1) * 2), text.data()};
        } else if (v.type == 34) {
          value.integer = static_cast<int32_t>(v.number);
        } else {
          value.number = v.number;
        }
        status = CvDPASAddAttrValue(accessor_, set, &s.attribute, &value);
      }
      if (status == 0) status = CvDPFltAppendAttrSetMatch(accessor_, *filter, set, s.op);
    }
    // Both ways of breaking off lead here, so the set is released on failure too. The filter is
    // left to the caller.
    CvDPASReleaseRef(accessor_, &set);
    return status;
  }

  // The names the listing of `kind` gives through `filter`; "failed 0x..." when it fails.
  std::vector<std::string> List(uint32_t kind, CvDPRef_T filter) {
    std::vector<std::string> names;
    auto callback = [](AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) -> int32_t {
      // The listing makes a closing call with index equal to count. It carries no printer, so item
      // must not be read then.
      if (index == count) return 0;
      std::string name;
      // Names are narrowed one character at a time, which keeps them intact because the printers
      // here have ASCII names.
      for (const char16_t* c = static_cast<CvDPPrtGlobalListItem*>(item)->name; *c; ++c) name += char(*c);
      static_cast<std::vector<std::string>*>(context)->push_back(name);
      return 0;
    };
    // On failure the names gathered so far are dropped and one text with the error word is
    // returned, so a test can compare success and failure with the same EXPECT_EQ.
    if (CvDPPrtListGlobalPrinters(accessor_, 0, kind, callback, &names, filter) != 0) {
      char word[32];
      std::snprintf(word, sizeof word, "failed 0x%X", accessor_->errorWord);
      return {word};
    }
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(FltTest, EveryOperatorTheFilterDialogBuildsSelectsThePrintersItShould) {
  const V office{3, u"Office mono"}, brochure{3, u"Brochure colour"}, lab{1, u"Lab"};
  const V room2{1, u"Room 2"}, yes{34, {}, 1};
  const Step open = D(kCvDPFltOpen), close = D(kCvDPFltClose), end = D(kCvDPFltEnd);
  const Step orJoin = D(kCvDPFltOr), andJoin = D(kCvDPFltAnd);
  // Wraps two matches as ((a) or (b)), both with the same values and op 7. A printer passes if
  // either attribute holds one of the values, so {office, brochure} finds Mono through entry 17
  // and Color through entry 89.
  auto texts = [&](uint32_t a, uint32_t b, std::vector<V> values) {
    return std::vector<Step>{open, open, M(a, values, 7), close, orJoin,
                             open, M(b, values, 7), close, close};
  };
  // Puts "and" between the criteria and one end after the last: two criteria become first, and,
  // second, end. Each criterion has to bring its own group, since the joiner is added with no
  // parentheses around it.
  auto join = [&](std::vector<std::vector<Step>> criteria) {
    std::vector<Step> out;
    for (size_t i = 0; i < criteria.size(); ++i) {
      if (i != 0) out.push_back(andJoin);
      out.insert(out.end(), criteria[i].begin(), criteria[i].end());
    }
    out.push_back(end);
    return out;
  };
  const std::vector<Step> color{open, M(6, {yes}, 0), close};
  struct Case {
    const char* what;
    uint32_t kind;
    std::vector<Step> steps;
    Names expected;
  };
  // The cases pin down three operators. With op 2 the limit itself counts: 600 accepts Mono's 600
  // and Color's 1200 but not Plot's 300. With op 7 one value is enough: {3, 5} finds Color through
  // 3 and Plot through 5. With op 0 each given value must be present: {1, 3} finds Color but not
  // Mono, which has just 1. The speed case leaves Color out because its 120 is below 240.
  const Case cases[] = {
      {"either first text in either attribute", 2, join({texts(17, 89, {office, brochure})}),
       {"Mono", "Color"}},
      {"second texts", 2, join({texts(18, 98, {lab, room2})}), {"Color", "Plot", "Tricky"}},
      {"color", 2, join({color}), {"Color", "Plot"}},
      {"both sides", 2, join({{open, Own(59, {{72, {}, 2}}, 0), close}}), {"Color"}},
      {"resolution at least 600 in either attribute", 2,
       join({{open, M(12, {{11, {}, 600}}, 2), orJoin, Own(61, {{11, {}, 600}}, 2), close}}),
       {"Mono", "Color"}},
      {"resolution at least 300", 2,
       join({{open, M(12, {{11, {}, 300}}, 2), orJoin, Own(61, {{11, {}, 300}}, 2), close}}),
       {"Mono", "Color", "Plot"}},
      {"one of two features", 2, join({{open, M(15, {{95, {}, 3}, {95, {}, 5}}, 7), close}}),
       {"Color", "Plot"}},
      {"each of two features", 2, join({{open, M(15, {{95, {}, 1}, {95, {}, 3}}, 0), close}}),
       {"Color"}},
      {"speed: mode 8 and at least 240", 2,
       join({{open, M(10, {{11, {}, 8}}, 0), andJoin, M(11, {{11, {}, 240}}, 2), close}}),
       {"Mono"}},
      {"criteria joined", 2, join({color, {open, M(15, {{95, {}, 1}}, 7), close}}), {"Color"}},
      {"address-only printers", 4, join({texts(17, 89, {{3, u"Plotter"}})}), {"Direct"}},
      {"address-only printers, not color", 4, join({{open, M(6, {{34, {}, 0}}, 0), close}}), {}},
      // Values are records: characters that are delimiter codes or look like syntax are
      // only characters, matched exactly.
      {"a value holding delimiter codes", 2, join({texts(17, 89, {{3, kTricky}})}), {"Tricky"}},
      {"a prefix of it", 2, join({texts(17, 89, {{3, u"A\x01"}})}), {}},
      {"a wildcard", 2, join({texts(17, 89, {{3, u"*"}})}), {}},
      {"a text that closes the group", 2,
       join({texts(17, 89, {{3, u"Plotter\x0a\x02\x09"}, {3, u"\x0b"}})}), {}},
  };
  // Without a filter the listings show which printers each kind offers, so a name absent from a
  // case below was removed by the filter and not by the kind.
  EXPECT_EQ(List(2, nullptr), (Names{"Mono", "Color", "Plot", "Tricky"}));
  EXPECT_EQ(List(4, nullptr), (Names{"Direct"}));
  for (const Case& c : cases) {
    CvDPRef_T filter = nullptr;
    ASSERT_EQ(Build(c.steps, &filter), 0) << c.what;
    EXPECT_EQ(List(c.kind, filter), c.expected) << c.what;
    CvDPFltDestroyRef(accessor_, &filter);
  }
}

TEST_F(FltTest, FiltersThatAreNotCompleteAreRefusedAndBadPartsNotTaken) {
  const Step open = D(kCvDPFltOpen), close = D(kCvDPFltClose), end = D(kCvDPFltEnd);
  const Step m = M(6, {{34, {}, 1}}, 0);
  std::vector<Step> deep;
  // The loops run 41 times each, so the parentheses balance around a valid match and the depth of
  // the nesting is the one thing left to refuse.
  for (int i = 0; i <= 40; ++i) deep.push_back(open);
  deep.push_back(m);
  for (int i = 0; i <= 40; ++i) deep.push_back(close);
  deep.push_back(end);
  const std::vector<std::vector<Step>> refused = {
      {open, m, close},                                      // no end
      {open, m, end},                                        // a group left open
      {m, close, end},                                       // a close without open
      {m, D(kCvDPFltAnd), m, D(kCvDPFltOr), m, end},         // and/or without a group
      {m, D(kCvDPFltAnd), end},                              // a joiner with nothing after it
      {end},                                                 // nothing
      {m, end, m, end},                                      // something after the end
      deep,
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    CvDPRef_T filter = nullptr;
    // Every part is valid by itself, so building must succeed; the ASSERT makes sure that the
    // failure checked next comes from the listing.
    ASSERT_EQ(Build(refused[i], &filter), 0) << i;
    EXPECT_EQ(List(2, filter), (Names{"failed 0xC0012"})) << i;
    CvDPFltDestroyRef(accessor_, &filter);
  }

  CvDPRef_T filter = nullptr;
  // Here the append itself fails, because of op 3. The filter had already been created by then, so
  // it is destroyed before the variable is used again.
  EXPECT_EQ(static_cast<uint32_t>(Build({M(6, {{34, {}, 1}}, 3)}, &filter)), kCvDPErrBadOperation);
  CvDPFltDestroyRef(accessor_, &filter);
  EXPECT_EQ(static_cast<uint32_t>(Build({D(5)}, &filter)), kCvDPErrBadArgument);
  CvDPFltDestroyRef(accessor_, &filter);
  // An attribute without values matches nothing anyone could mean: refused.
  EXPECT_EQ(static_cast<uint32_t>(Build({open, M(6, {}, 0)}, &filter)), kCvDPErrBadArgument);
  CvDPFltDestroyRef(accessor_, &filter);
  // Kind 3 is refused even with no filter. The lambda formats the constant with the same %X that
  // List uses, so the texts agree whatever its value is.
  EXPECT_EQ(List(3, nullptr), (Names{"failed 0x" + [] {
                                 char b[16];
                                 std::snprintf(b, sizeof b, "%X", kCvDPErrBadArgument);
                                 return std::string(b);
                               }()}));
}

}  // namespace
}  // namespace vesk::test
