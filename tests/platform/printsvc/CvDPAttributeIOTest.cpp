/*
 * Checks how attributes, job configurations and status pass between the simulated world and the
 * library's attribute sets. The fixture opens references to two printers: P1 carries a value of
 * each shape and a directory object, while P2 starts bare and takes most of the writes. Tests act
 * through the library calls and then look straight into the world, or set up the world and read it
 * through the calls. Saving is made to fail by pointing the state path at a place that cannot
 * exist, which shows what a failed change leaves behind. The manager state test stands apart, with
 * a world and an accessor of its own for each case.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "PrintsvcFixture.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// Printer attributes are stored in the world under the dotted text of their identifier, so tests
// use this to reach an entry directly.
std::string Key(const CvDPOid& oid) {
  char buf[128];
  CvDPOidFormatDotted(&oid, buf, sizeof buf);
  return buf;
}

// One world value of every payload shape the world file can hold.
std::vector<vesk::Value> EveryShape() {
  // The position in this list becomes the last part of the identifier in TwoPrinters, so position
  // 0, "Room 101", is what the restricted read looks for; put new shapes at the end. The numbers
  // probe the ranges: 4000000000 does not fit a signed 32-bit integer and -5 needs the sign.
  std::vector<vesk::Value> out = {
      TextValue(1, "Room 101"),
      NameOrOidTextValue(38, "Letter"),
      OidValue(38, "1.3.6.1.4.1.32473.1.2.3.0.21"),
      NumberValue(9, 4000000000),
      NumberValue(34, -5),
      OidValue(36, "1.3.6.1.4.1.32473.1.1.9.1"),
      OctetValue(56, {0, 1, 2, 255}),
      QualifiedNameValue("CN=PSM1.O=Acme", "ACME_TREE"),
      QualifiedNameValue("CN=PSM1.O=Acme"),
  };
  vesk::Value tw = TextValue(7, "tray");
  tw.number = 3;
  vesk::Value f68 = NameOrOidTextValue(68, "choice");
  f68.form = 0;
  f68.subForm = 2;
  vesk::Value medium = NameOrOidTextValue(74, "A4");
  vesk::Value f75 = OctetValue(75, {9, 8});
  vesk::Value words;
  words.type = 88;
  // Zeros between and after the non-zero words show that position and count survive, not just the
  // words that are set.
  words.words = {1, 0, 42, 0, 0, 0, 0, 7};
  vesk::Value textRef = TextValue(89, "pointed at");
  vesk::Value address = OctetValue(12, {0, 0, 10, 1, 1, 100});
  address.form = 1;
  vesk::Value reason = NameOrOidTextValue(14, "Paper jam");
  reason.number = 3;
  vesk::Value driver = TextValue(99, "Driver");
  driver.text2 = "first";
  driver.text3 = "second";
  driver.number = 7;
  // Nine more shapes follow the nine above, which makes 18 in all, at positions 0 to 17.
  for (auto v : {tw, f68, medium, f75, words, textRef, address, reason, driver}) out.push_back(v);
  return out;
}

// The builder calls apply to the printer added last, so everything meant for P1 has to come before
// P2 is added. P2 gets neither attributes nor a directory object, and several tests depend on
// that.
vesk::World TwoPrinters() {
  WorldBuilder b;
  b.Tree("ACME_TREE").Org("Acme").Manager("PSM1", "").Printer("P1").WithDirectoryObject();
  b.DirAttribute("Description", DirText("Sales laser"))
      .DirAttribute("Location", DirText("Room 1"))
      .DirAttribute("Managers", DirText("CN=Admin.O=Acme", 1))
      .DirAttribute("Not A Known Attribute", DirText("x"));
  std::vector<vesk::Value> shapes = EveryShape();
  for (size_t i = 0; i < shapes.size(); ++i) {
    // Shape i is stored under the identifier ending in 9.9.i; the last part is a single byte,
    // which limits the list to 256 shapes.
    b.Attribute(Key(CvDPOwnOid(9, 9, static_cast<uint8_t>(i))), shapes[i]);
  }
  // A key that cannot be read as an identifier, to show that reading leaves it out instead of
  // failing.
  b.Attribute("not an identifier", TextValue(1, "ignored"));
  b.Printer("P2");
  return b.Build();
}

// While it lives, saving the world fails: its state path lies below a plain file.
class UnsavableWorld {
 public:
  // The old path is remembered before it is replaced. The process id in the file name keeps test
  // processes that run at the same time from using, or removing, each other's file.
  UnsavableWorld()
      : blocker_(std::filesystem::temp_directory_path() /
                 ("vesk-blocker-" + std::to_string(::getpid()))),
        previous_(vesk::StatePath()) {
    // The temporary stream is closed at the end of this statement, so the plain file exists before
    // the path points below it. A file cannot have entries, so the save fails whatever rights the
    // test runs with.
    std::ofstream(blocker_) << "x";
    vesk::SetStatePath(blocker_ / "world.json");
  }
  // Puts the path back first, so that from here on saves go to the usual place again.
  ~UnsavableWorld() {
    vesk::SetStatePath(previous_);
    std::filesystem::remove(blocker_);
  }

 private:
  std::filesystem::path blocker_;
  std::filesystem::path previous_;
};

class AttributeIOTest : public PrintsvcTest {
 protected:
  // The base class receives the world and is complete before the body runs, so the accessor is
  // ready when the two references are opened.
  AttributeIOTest() : PrintsvcTest(TwoPrinters()) {
    p1_ = Printer(u"P1");
    p2_ = Printer(u"P2");
  }
  ~AttributeIOTest() override {
    CvDPPrtReleaseRef(accessor_, &p1_);
    CvDPPrtReleaseRef(accessor_, &p2_);
  }
  // Takes the name by value because the record needs a pointer to characters that can be written;
  // that pointer is good only until this function returns.
  CvDPRef_T Printer(std::u16string name) {
    CvDPFullName fqn{0, name.data(), nullptr};
    CvDPRef_T ref = nullptr;
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &ref), 0);
    return ref;
  }
  // Looks the printer up on each call, so a test sees the world as the library left it. The result
  // is dereferenced unchecked: the name must exist.
  vesk::Printer& World(const char* name) { return *scoped_.World().FindPrinter(name); }

  // Writes one attribute with one operation word and values to P2 under `op`.
  CvDPStatus Write(const CvDPOid& oid, uint32_t word, std::vector<uint32_t> numbers,
                   uint32_t op) {
    // Only the status of the final write is returned; the steps that build the set are not checked
    // here. The set is released whether the write succeeds or not.
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(accessor_, 1, &set);
    CvDPASAddAttribute(accessor_, set, &oid, word);
    for (uint32_t n : numbers) {
      CvDPAttributeValue v{};
      v.type = 9;
      v.number = n;
      CvDPASAddAttrValue(accessor_, set, &oid, &v);
    }
    // Two instructions meet in this call: the word stored with the attribute and the operator
    // given for the whole write. The table in the operator test shows which one counts.
    CvDPStatus s = CvDPPrtModifyAttrs(accessor_, p2_, set, op);
    CvDPASReleaseRef(accessor_, &set);
    return s;
  }

  CvDPRef_T p1_ = nullptr;
  CvDPRef_T p2_ = nullptr;
};

TEST_F(AttributeIOTest, EveryShapeReadsFromTheWorldAndWritesBackUnchanged) {
  CvDPASRef_T set = nullptr;
  // A null identifier set asks for all attributes.
  ASSERT_EQ(CvDPPrtGetAttributeSet(accessor_, p1_, nullptr, &set), 0);
  uint32_t count = 0;
  CvDPASGetCount(accessor_, set, &count);
  EXPECT_EQ(count, EveryShape().size());  // the key that is no identifier is left out
  ASSERT_EQ(CvDPPrtModifyAttrs(accessor_, p2_, set, 1), 0);
  // Works on a copy, so the erase below leaves P1 itself alone. P2 started without attributes, so
  // the two maps must match entry for entry, with nothing lost or added in the conversion both
  // ways.
  vesk::AttributeMap expected = World("P1").attributes;
  expected.erase("not an identifier");
  EXPECT_EQ(World("P2").attributes, expected);
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(AttributeIOTest, AnOidSetRestrictsTheRead) {
  const CvDPOid first = CvDPOwnOid(9, 9, 0), absent = CvDPOwnOid(9, 8, 0);
  CvDPOSRef_T oids = nullptr;
  CvDPOSCreateRef(accessor_, 2, &oids);
  CvDPOSAddOid(accessor_, oids, &first);
  // An identifier that the printer does not have is no error in the request; it is simply missing
  // from the result, hence the count of 1.
  CvDPOSAddOid(accessor_, oids, &absent);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPPrtGetAttributeSet(accessor_, p1_, oids, &set), 0);
  uint32_t count = 0;
  CvDPASGetCount(accessor_, set, &count);
  EXPECT_EQ(count, 1u);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, &first, &avp), 0);
  EXPECT_EQ(avp.value->type, 1u);
  EXPECT_EQ(std::u16string(avp.value->text.text), u"Room 101");
  EXPECT_EQ(static_cast<uint32_t>(CvDPASSetAVPByAttributeId(accessor_, set, &absent, &avp)),
            0x100001u);
  CvDPASReleaseRef(accessor_, &set);
  CvDPOSReleaseRef(accessor_, &oids);
}

TEST_F(AttributeIOTest, OperatorsAndOperationWordsDecideWhatHappensToValues) {
  const CvDPOid oid = CvDPOwnOid(3, 2, 30);
  const std::string key = Key(oid);
  // Each case starts from the stored values {1, 2}. Adding {1, 4} gives {1, 2, 4}, because 1 is
  // already there; removing {2, 9} gives {1}, and the unknown 9 is ignored. The last case passes
  // operator 1 with an attribute marked for adding, and 3 joins the two values instead of
  // replacing them.
  struct Case {
    const char* what;
    uint32_t word;
    std::vector<uint32_t> values;
    uint32_t op;
    std::vector<int64_t> after;  // {-1}: attribute gone
  } cases[] = {
      {"set values", kCvDPASOpSetValues, {5}, 0, {5}},
      {"default word under operator 0 sets", kCvDPASOpDefault, {6, 7}, 0, {6, 7}},
      {"add values skips those present", kCvDPASOpDefault, {1, 4}, 2, {1, 2, 4}},
      {"remove values", kCvDPASOpDefault, {2, 9}, 3, {1}},
      {"remove attribute", kCvDPASOpRemoveAttribute, {}, 0, {-1}},
      {"the attribute's own word wins", kCvDPASOpAddValues, {3}, 1, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets the attribute for each case, since the case before may have changed or erased it.
    World("P2").attributes[key] = {NumberValue(9, 1), NumberValue(9, 2)};
    ASSERT_EQ(Write(oid, c.word, c.values, c.op), 0);
    // The lookup comes after the write: a removal would leave an earlier iterator invalid.
    auto it = World("P2").attributes.find(key);
    if (c.after == std::vector<int64_t>{-1}) {
      EXPECT_EQ(it, World("P2").attributes.end());
      // The attribute is gone, so the iterator must not be dereferenced below.
      continue;
    }
    ASSERT_NE(it, World("P2").attributes.end());
    std::vector<int64_t> got;
    for (const vesk::Value& v : it->second) got.push_back(v.number);
    EXPECT_EQ(got, c.after);
  }
  World("P2").attributes[key] = {NumberValue(9, 1)};
  // Operator 4 is refused, and 5 is not added next to the stored 1.
  EXPECT_EQ(static_cast<uint32_t>(Write(oid, kCvDPASOpDefault, {5}, 4)), kCvDPErrBadOperation);
  EXPECT_EQ(World("P2").attributes[key].size(), 1u);
}

TEST_F(AttributeIOTest, AWriteThatCannotBeKeptWritesNothing) {
  // The first attribute converts; the profile value of the second holds a reference that
  // is no profile reference.
  CvDPASRef_T set = nullptr;
  CvDPASCreateRef(accessor_, 2, &set);
  const CvDPOid a = CvDPOwnOid(3, 2, 30), profiles = CvDPOwnOid(0, 2, 0);
  CvDPASAddAttribute(accessor_, set, &a, kCvDPASOpSetValues);
  CvDPAttributeValue n{};
  n.type = 9;
  n.number = 5;
  CvDPASAddAttrValue(accessor_, set, &a, &n);
  Text16 name(u"P1");
  CvDPRef_T ns = nullptr;
  // A valid reference, but to a printer in the name service, where a profile value needs one to a
  // profile.
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name.record, &ns), 0);
  CvDPAttributeValue profile{};
  profile.type = kCvDPTypeProfile;
  profile.ref = ns;
  CvDPASAddAttribute(accessor_, set, &profiles, kCvDPASOpSetValues);
  // The set accepts the value with its wrong reference; the mistake only comes out when the write
  // converts it for the world.
  ASSERT_EQ(CvDPASAddAttrValue(accessor_, set, &profiles, &profile), 0);
  vesk::AttributeMap before = World("P2").attributes;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtModifyAttrs(accessor_, p2_, set, 1)),
            kCvDPErrBadReference);
  // The number 5 of the first attribute must not have been stored either: the write takes effect
  // as a whole or not at all.
  EXPECT_EQ(World("P2").attributes, before);
  CvDPNSrvReleaseRef(accessor_, &ns);
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(AttributeIOTest, DirectoryAttributesAreReadAndWrittenUnderTheirTableEntries) {
  Text16 name(u"CN=P1.O=Acme");
  CvDPRef_T ns = nullptr;
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name.record, &ns), 0);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPNSrvObjGetAttributeSet(accessor_, ns, nullptr, &set), 0);
  uint32_t count = 0;
  CvDPASGetCount(accessor_, set, &count);
  EXPECT_EQ(count, 3u);  // the unknown directory attribute is not in the table
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, Entry(kCvDPAttrLocation), &avp), 0);
  EXPECT_EQ(std::u16string(avp.value->text.text), u"Room 1");
  // The directory holds just the text "CN=Admin.O=Acme". Reading it gives a qualified name of kind
  // 2, and the tree name in its second part is filled in from the world.
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, set, Entry(kCvDPAttrManagerRole), &avp), 0);
  ASSERT_EQ(avp.value->type, 96u);
  EXPECT_EQ(avp.value->qualifiedName.kind, 2u);
  EXPECT_EQ(std::u16string(avp.value->qualifiedName.first.text), u"CN=Admin.O=Acme");
  EXPECT_EQ(std::u16string(avp.value->qualifiedName.second.text), u"ACME_TREE");
  CvDPASReleaseRef(accessor_, &set);

  // Location replaced, Description removed, in one write.
  ASSERT_EQ(CvDPASCreateRef(accessor_, 2, &set), 0);
  // Each attribute carries its own operation word, so one call under operator 0 can replace one
  // and remove the other.
  CvDPASAddAttribute(accessor_, set, Entry(kCvDPAttrLocation), kCvDPASOpSetValues);
  std::u16string room = u"Room 2";
  CvDPAttributeValue text{};
  text.type = 1;
  text.text = {static_cast<uint32_t>((room.size() + 1) * 2), room.data()};
  CvDPASAddAttrValue(accessor_, set, Entry(kCvDPAttrLocation), &text);
  CvDPASAddAttribute(accessor_, set, Entry(kCvDPAttrDescription), kCvDPASOpRemoveAttribute);
  ASSERT_EQ(CvDPNSrvModifyAttrs(accessor_, ns, set, 0), 0);
  const vesk::DirectoryObject* object = scoped_.World().FindDirectoryObject("CN=P1.O=Acme");
  ASSERT_NE(object, nullptr);
  // Removing takes the whole entry away; it does not stay behind with an empty list.
  EXPECT_EQ(object->attributes.count("Description"), 0u);
  ASSERT_EQ(object->attributes.at("Location").size(), 1u);
  EXPECT_EQ(object->attributes.at("Location")[0].text, "Room 2");
  // The caller gave no syntax number: the write supplied it for this attribute.
  EXPECT_EQ(object->attributes.at("Location")[0].syntax, 3u);
  CvDPASReleaseRef(accessor_, &set);
  CvDPNSrvReleaseRef(accessor_, &ns);

  // A printer without a directory object has nothing to read.
  Text16 agentOnly(u"P2");
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &agentOnly.record, &ns), 0);
  // Printer P2 is a valid target for a reference, so the failure comes only at the read.
  EXPECT_EQ(static_cast<uint32_t>(CvDPNSrvObjGetAttributeSet(accessor_, ns, nullptr, &set)),
            0xA0008u);
  CvDPNSrvReleaseRef(accessor_, &ns);
}

// Qualified names in a directory attribute name objects: the directory matches them by the
// name, whatever its spelling (typed or typeless, letter case, leading period).
TEST_F(AttributeIOTest, QualifiedNamesInDirectoryAttributesMatchAsNames) {
  Text16 name(u"CN=P1.O=Acme");
  CvDPRef_T ns = nullptr;
  ASSERT_EQ(CvDPNSrvCreateRef(accessor_, kCvDPNSrvPrinter, &name.record, &ns), 0);
  // Writes manager names under the given operation, with operator 0 for the call. The second part
  // of each qualified name, the tree, is left unset, so the match rests on the object name alone.
  auto write = [&](uint32_t operation, std::vector<std::u16string> names) {
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(accessor_, 1, &set);
    CvDPASAddAttribute(accessor_, set, Entry(kCvDPAttrManagerRole), operation);
    // Iterates by reference because each value points into the string it came from; those strings
    // live in the parameter until the write is done.
    for (std::u16string& n : names) {
      CvDPAttributeValue value{};
      value.type = 96;
      value.qualifiedName.kind = 2;
      value.qualifiedName.first = {static_cast<uint32_t>((n.size() + 1) * 2), n.data()};
      CvDPASAddAttrValue(accessor_, set, Entry(kCvDPAttrManagerRole), &value);
    }
    const CvDPStatus status = CvDPNSrvModifyAttrs(accessor_, ns, set, 0);
    CvDPASReleaseRef(accessor_, &set);
    return status;
  };
  // Returns the stored spellings in order. A missing attribute and an empty one both give an empty
  // list, so the last check below does not tell them apart.
  auto held = [&] {
    std::vector<std::string> texts;
    const vesk::DirectoryObject* object = scoped_.World().FindDirectoryObject("CN=P1.O=Acme");
    auto found = object->attributes.find("Managers");
    if (found != object->attributes.end()) {
      for (const vesk::DirectoryValue& v : found->second) texts.push_back(v.text);
    }
    return texts;
  };
  ASSERT_EQ(held(), (std::vector<std::string>{"CN=Admin.O=Acme"}));
  // Spellings of a held name add nothing; a new name is added once.
  ASSERT_EQ(
      write(kCvDPASOpAddValues, {u".admin.acme", u"Admin.ACME", u".bob.Acme", u"CN=BOB.O=Acme"}),
      0);
  // Two of the four names match the stored admin and are dropped. The third is new and keeps the
  // spelling it was given, and the fourth matches the third, so names are also compared with those
  // added earlier in the same write.
  EXPECT_EQ(held(), (std::vector<std::string>{"CN=Admin.O=Acme", ".bob.Acme"}));
  // The typeless form with a leading period removes the typed one; an unknown name nothing.
  ASSERT_EQ(write(kCvDPASOpRemoveValues, {u".ADMIN.Acme", u".nobody.Acme"}), 0);
  EXPECT_EQ(held(), (std::vector<std::string>{".bob.Acme"}));
  ASSERT_EQ(write(kCvDPASOpRemoveValues, {u"cn=bob.o=acme"}), 0);
  EXPECT_EQ(held(), (std::vector<std::string>{}));
  CvDPNSrvReleaseRef(accessor_, &ns);
}

// The items of this listing are text records. The closing call passes null and adds nothing.
int32_t CollectConfigNames(AccessorRef_T, void* context, uint32_t, uint32_t, void* item) {
  if (item != nullptr) {
    static_cast<std::vector<std::u16string>*>(context)->push_back(static_cast<CvDPText*>(item)->text);
  }
  return 0;
}

TEST_F(AttributeIOTest, JobConfigurationsAreStoredListedReadRenamedAndRemoved) {
  CvDPASRef_T job = nullptr, doc = nullptr;
  CvDPASCreateRef(accessor_, 1, &job);
  CvDPASCreateRef(accessor_, 1, &doc);
  CvDPAttributeValue priority{}, copies{};
  priority.type = 57;
  priority.number = 50;
  copies.type = 13;
  copies.number = 2;
  CvDPASAddAttribute(accessor_, job, Entry(kCvDPAttrJobPriority), kCvDPASOpDefault);
  CvDPASAddAttrValue(accessor_, job, Entry(kCvDPAttrJobPriority), &priority);
  CvDPASAddAttribute(accessor_, doc, Entry(kCvDPAttrCopyCount), kCvDPASOpDefault);
  CvDPASAddAttrValue(accessor_, doc, Entry(kCvDPAttrCopyCount), &copies);
  // The "DRAFT" spelling differs from "Draft" only in case, to show that it counts as the same
  // name both when adding and when looking up.
  Text16 draft(u"Draft"), final(u"Final"), shouty(u"DRAFT"), empty(u"");
  ASSERT_EQ(CvDPPrtAddJobConfig(accessor_, p2_, &draft.record, job, doc), 0);
  // Both attribute sets may be null: a configuration can consist of a name alone.
  ASSERT_EQ(CvDPPrtAddJobConfig(accessor_, p2_, &final.record, nullptr, nullptr), 0);
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtAddJobConfig(accessor_, p2_, &shouty.record, job, doc)),
            kCvDPErrConfigExists);
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtAddJobConfig(accessor_, p2_, &empty.record, job, doc)),
            kCvDPErrBadArgument);
  // The sets are given up before the configuration is read back, so what is read below must come
  // from storage and not from these handles.
  CvDPASReleaseRef(accessor_, &job);
  CvDPASReleaseRef(accessor_, &doc);

  std::vector<std::u16string> names;
  ASSERT_EQ(CvDPPrtListJobConfigs(accessor_, p2_, CollectConfigNames, &names), 0);
  // Storage order, and the two refused additions have left no entry.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Draft", u"Final"}));

  // By name without regard to case, and as the default (the first stored).
  const CvDPText* lookups[] = {&shouty.record, nullptr};
  for (const CvDPText* name : lookups) {
    ASSERT_EQ(CvDPPrtGetJobConfig(accessor_, p2_, name, &job, &doc), 0);
    CvDPASAVPStruct avp{};
    ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, job, Entry(kCvDPAttrJobPriority), &avp), 0);
    EXPECT_EQ(avp.value->number, 50u);
    ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, doc, Entry(kCvDPAttrCopyCount), &avp), 0);
    EXPECT_EQ(avp.value->number, 2u);
    // Both handles are released and thereby set to null on each pass; the lookup that fails at the
    // end relies on this when it checks that job is still null.
    CvDPASReleaseRef(accessor_, &job);
    CvDPASReleaseRef(accessor_, &doc);
  }

  // Renaming onto a name in use is refused, and Draft keeps its name for the next step.
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtRenameJobConfig(accessor_, p2_, &draft.record,
                                                         &final.record)),
            kCvDPErrConfigExists);
  Text16 proof(u"Proof");
  ASSERT_EQ(CvDPPrtRenameJobConfig(accessor_, p2_, &draft.record, &proof.record), 0);
  // A rename leaves the configuration at position 0, so it is still the default.
  EXPECT_EQ(World("P2").jobConfigurations[0].name, "Proof");
  ASSERT_EQ(CvDPPrtRemoveJobConfig(accessor_, p2_, &proof.record), 0);
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtRemoveJobConfig(accessor_, p2_, &proof.record)),
            kCvDPErrNoSuchConfig);
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtGetJobConfig(accessor_, p2_, &proof.record, &job, &doc)),
            kCvDPErrNoSuchConfig);
  EXPECT_EQ(job, nullptr);
  ASSERT_EQ(World("P2").jobConfigurations.size(), 1u);
  EXPECT_EQ(World("P2").jobConfigurations[0].name, "Final");
}

TEST_F(AttributeIOTest, ARemovalThatCannotBeSavedPutsTheConfigurationBackInItsPlace) {
  // Three entries, with the middle one removed later: a restore at the front or at the end would
  // both change the order and be noticed.
  for (const char* name : {"First", "Middle", "Last"}) {
    vesk::JobConfiguration c;
    c.name = name;
    c.jobAttributes[Key(*Entry(kCvDPAttrJobPriority))] = {NumberValue(57, 7)};
    World("P2").jobConfigurations.push_back(c);
  }
  // A full copy taken before the failing call; a reference would follow the change and compare
  // equal to itself.
  const auto before = World("P2").jobConfigurations;
  Text16 middle(u"Middle");
  {
    // The scope ends before the comparison, so the state path is back in place by then.
    UnsavableWorld unsavable;
    EXPECT_EQ(static_cast<uint32_t>(CvDPPrtRemoveJobConfig(accessor_, p2_, &middle.record)),
              kCvDPErrNoConnection);
  }
  // Compares order and content, so an entry restored without its attributes fails as well.
  EXPECT_EQ(World("P2").jobConfigurations, before);
}

// A change is a removal and an addition under the same name: the configuration keeps its
// place, so a change of the first one leaves it the printer's default. An addition that
// cannot be saved leaves the removal pending, and the next addition still fills its place.
TEST_F(AttributeIOTest, AChangedConfigurationKeepsItsPlace) {
  for (const char* name : {"First", "Middle", "Last"}) {
    vesk::JobConfiguration c;
    c.name = name;
    c.jobAttributes[Key(*Entry(kCvDPAttrJobPriority))] = {NumberValue(57, 7)};
    World("P2").jobConfigurations.push_back(c);
  }
  // Reads the names afresh from the world on every call, which lets the test follow the order step
  // by step.
  auto names = [&] {
    std::vector<std::string> stored;
    for (const auto& c : std::as_const(World("P2").jobConfigurations)) stored.push_back(c.name);
    return stored;
  };
  const std::vector<std::string> order{"First", "Middle", "Last"};
  Text16 first(u"first");
  // The lower-case "first" removes "First". The position it held, 0, is what the next addition
  // under this name should get.
  ASSERT_EQ(CvDPPrtRemoveJobConfig(accessor_, p2_, &first.record), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"Middle", "Last"}));

  {
    UnsavableWorld unsavable;
    EXPECT_EQ(static_cast<uint32_t>(CvDPPrtAddJobConfig(accessor_, p2_, &first.record,
                                                        nullptr, nullptr)),
              kCvDPErrNoConnection);
  }
  // The failed addition must not leave its entry behind in memory.
  EXPECT_EQ(names(), (std::vector<std::string>{"Middle", "Last"}));

  ASSERT_EQ(CvDPPrtAddJobConfig(accessor_, p2_, &first.record, nullptr, nullptr), 0);
  // The addition goes into position 0 even though an attempt failed in between, and it brings its
  // own spelling.
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "Middle", "Last"}));
  CvDPASRef_T job = nullptr;
  CvDPASRef_T doc = nullptr;
  ASSERT_EQ(CvDPPrtGetJobConfig(accessor_, p2_, nullptr, &job, &doc), 0);
  CvDPASAVPStruct avp{};
  // The default is now the new configuration, stored without attributes, so the priority of the
  // old one must be gone.
  EXPECT_NE(CvDPASSetAVPByAttributeId(accessor_, job, Entry(kCvDPAttrJobPriority), &avp), 0);
  CvDPASReleaseRef(accessor_, &job);
  CvDPASReleaseRef(accessor_, &doc);

  // A removal with an addition of another name in between is not a change: that one goes
  // to the end, as does the removed name added afterwards.
  Text16 middle(u"Middle");
  Text16 other(u"Other");
  ASSERT_EQ(CvDPPrtRemoveJobConfig(accessor_, p2_, &middle.record), 0);
  ASSERT_EQ(CvDPPrtAddJobConfig(accessor_, p2_, &other.record, nullptr, nullptr), 0);
  ASSERT_EQ(CvDPPrtAddJobConfig(accessor_, p2_, &middle.record, nullptr, nullptr), 0);
  // After the removal the list is first, Last. The addition of Other cancels the remembered place
  // and goes to the end, so Middle follows it instead of returning to position 1.
  EXPECT_EQ(names(), (std::vector<std::string>{"first", "Last", "Other", "Middle"}));
}

TEST_F(AttributeIOTest, StatusHoldsOnlyTheStateAttributes) {
  World("P2").attributes[Key(*Entry(kCvDPAttrPrinterStateLevel))] = {NumberValue(9, 3)};
  World("P2").attributes[Key(*Entry(kCvDPAttrPrinterStateFlag))] = {NumberValue(34, 0)};
  // An ordinary attribute as a counterexample: of the three stored, the status holds the two state
  // attributes.
  World("P2").attributes[Key(*Entry(kCvDPAttrLocation))] = {TextValue(1, "not status")};
  CvDPASRef_T status = nullptr;
  ASSERT_EQ(CvDPPrtGetStatus(accessor_, p2_, &status), 0);
  uint32_t count = 0;
  CvDPASGetCount(accessor_, status, &count);
  EXPECT_EQ(count, 2u);
  CvDPASAVPStruct avp{};
  ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor_, status, Entry(kCvDPAttrPrinterStateLevel), &avp),
            0);
  EXPECT_EQ(avp.value->number, 3u);
  CvDPASReleaseRef(accessor_, &status);
}

TEST(ManagerStateTest, TheDirectoryShowsTheManagersStateAsAServiceState) {
  // Pairs the state word stored in the world with the service identifier the directory should
  // report for it.
  struct Case {
    const char* state;
    CvDPOid expected;
  } cases[] = {{"running", CvDPServiceOid(1, 9, 1)},
               {"loading", CvDPServiceOid(1, 9, 0)},
               {"down", CvDPServiceOid(1, 9, 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    WorldBuilder b;
    b.Tree("T").Org("Acme").Manager("PSM1", "Acme");
    // Sets the state word directly on the world under construction; this has to happen before the
    // world is built.
    b.Raw().managers.back().state = c.state;
    // Each case needs its own world, in place before the accessor is created. The accessor is
    // destroyed at the end of the pass, while this world still exists.
    ScopedWorld world(b.Build());
    AccessorRef_T accessor = nullptr;
    ASSERT_EQ(CvDPCreateAccessor("", &accessor), 0);
    Text16 name(u"PSM1");
    CvDPRef_T ns = nullptr;
    ASSERT_EQ(CvDPNSrvCreateRef(accessor, kCvDPNSrvManager, &name.record, &ns), 0);
    CvDPOSRef_T oids = nullptr;
    CvDPOSCreateRef(accessor, 1, &oids);
    // Asks for the state attribute alone. The table entry is fetched through the accessor because
    // this test does not use the fixture and its shorthand.
    CvDPOSAddOid(accessor, oids, CvDPAttrTableOid(accessor, kCvDPAttrManagerState));
    CvDPASRef_T set = nullptr;
    ASSERT_EQ(CvDPNSrvObjGetAttributeSet(accessor, ns, oids, &set), 0);
    CvDPASAVPStruct avp{};
    ASSERT_EQ(CvDPASSetAVPByAttributeId(accessor, set,
                                        CvDPAttrTableOid(accessor, kCvDPAttrManagerState), &avp),
              0);
    // The type has to be settled before the identifier pointer in the value is read.
    ASSERT_EQ(avp.value->type, kCvDPTypeOid);
    // Starts at 9, so a comparison that writes no result does not pass for a match.
    int32_t r = 9;
    CvDPOidCompare(accessor, avp.value->oid.oid, &c.expected, &r);
    EXPECT_EQ(r, 0);
    CvDPASReleaseRef(accessor, &set);
    CvDPOSReleaseRef(accessor, &oids);
    CvDPNSrvReleaseRef(accessor, &ns);
    CvDPDestroyAccessor(&accessor);
  }
}

}  // namespace
}  // namespace vesk::test
