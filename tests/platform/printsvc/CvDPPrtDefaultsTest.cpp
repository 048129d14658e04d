/*
 * Exercises the default objects a printer keeps per class: reading, modifying, creating, deleting
 * and listing them, and recording the medium mounted on an input. A selector names the object, an
 * attribute set carries values in or out, and the printer in the world is then inspected directly
 * to see what was stored. The later tests make calls fail, by injection or through a state path
 * that cannot be written, and require the printer to stay equal to a copy taken before. Sets,
 * identifier sets and printer references are released by whoever obtained them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

// The world keys its classes and attributes by dotted text, while the calls take binary
// identifiers; this bridges the two.
std::string Key(const CvDPOid& oid) {
  char buf[128];
  CvDPOidFormatDotted(&oid, buf, sizeof buf);
  return buf;
}

const CvDPOid kJobDefaults = CvDPOwnOid(50, 70, 0);  // any identifier names a class
const CvDPOid kMediumClass = CvDPOwnOid(0, 4, 0);
const CvDPOid kPriority = CvDPOwnOid(50, 92, 0);
const CvDPOid kNote = CvDPOwnOid(1, 0, 38);

vesk::World OnePrinter() {
  WorldBuilder b;
  b.Tree("ACME_TREE").Org("Acme").Manager("PSM1").Printer("P1").WithDirectoryObject();
  // The two objects of this class differ in priority, 50 against 70, so the number read back tells
  // which one a selector picked.
  b.DefaultObject(Key(kJobDefaults), "default", {{Key(kPriority), {NumberValue(57, 50)}}});
  b.DefaultObject(Key(kJobDefaults), "CN=P1.O=Acme", {{Key(kPriority), {NumberValue(57, 70)}}});
  // Letter comes before A4, and the listing test expects that order.
  b.DefaultObject(Key(kMediumClass), "Letter", {{Key(kNote), {TextValue(1, "letter")}}});
  b.DefaultObject(Key(kMediumClass), "A4", {{Key(kNote), {TextValue(1, "a4")}}});
  vesk::Value input;  // the printer's one media input, number 3
  input.type = 88;
  // The input number sits in the third word, the same position that an input selector uses for it.
  input.words = {1, 0, 3, 0, 0, 0, 0, 0};
  b.Attribute(Key(CvDPOwnOid(3, 2, 64)), input);
  return b.Build();
}

// Form stays 0 from the zero initialisation, which selects the object stored as "default".
CvDPMODSelector Plain() {
  CvDPMODSelector s{};
  s.kind = kCvDPMODSelectSettings;
  return s;
}

// The non-const reference keeps a temporary from being passed, so the caller's Text16 is still
// alive when the selector is used.
CvDPMODSelector Named(Text16& name) {
  CvDPMODSelector s = Plain();
  s.settings.form = kCvDPMODSettingsNamed;
  s.settings.name = name.record;
  return s;
}

// Selects by the object's own name, through a name-or-identifier field, where Named goes through
// the settings form.
CvDPMODSelector Medium(Text16& name) {
  CvDPMODSelector s{};
  s.kind = kCvDPMODSelectNamed;
  s.named.kind = kCvDPNameOrOidName;
  s.named.name = name.record;
  return s;
}

class PrtDefaultsTest : public PrintsvcTest {
 protected:
  PrtDefaultsTest() : PrintsvcTest(OnePrinter()) {
    std::u16string name = u"P1";
    CvDPFullName fqn{0, name.data(), nullptr};
    EXPECT_EQ(CvDPPrtCreateRefBasedOnFQN(accessor_, &fqn, &p1_), 0);
  }
  ~PrtDefaultsTest() override { CvDPPrtReleaseRef(accessor_, &p1_); }

  // Looks the printer up on each use and returns the live object; a snapshot has to be copied into
  // a value.
  vesk::Printer& P1() { return *scoped_.World().FindPrinter("P1"); }

  // The priority the object holds, or -1 when it cannot be read.
  int64_t Priority(const CvDPMODSelector& s) {
    CvDPASRef_T set = nullptr;
    if (CvDPPrtGetMODObjectAttrSet(accessor_, p1_, &kJobDefaults, &s, nullptr, &set) != 0) {
      return -1;
    }
    CvDPASAVPStruct avp{};
    // The number is copied out before the set is released. An object without the attribute gives
    // -1 just like a missing object, so tests that must tell them apart look at the world.
    int64_t n = CvDPASSetAVPByAttributeId(accessor_, set, &kPriority, &avp) == 0
                    ? avp.value->number
                    : -1;
    CvDPASReleaseRef(accessor_, &set);
    return n;
  }

  // Builds a change set with one operation on the priority attribute. The caller owns the returned
  // set and must release it.
  CvDPASRef_T PrioritySet(uint32_t op, uint32_t value) {
    CvDPASRef_T set = nullptr;
    CvDPASCreateRef(accessor_, 1, &set);
    CvDPASAddAttribute(accessor_, set, &kPriority, op);
    CvDPAttributeValue v{};
    v.type = 57;
    v.number = value;
    // A removal names the attribute alone and carries no value.
    if (op != kCvDPASOpRemoveAttribute) CvDPASAddAttrValue(accessor_, set, &kPriority, &v);
    return set;
  }

  CvDPRef_T p1_ = nullptr;
};

TEST_F(PrtDefaultsTest, SelectorsPickTheirObjects) {
  Text16 typed(u"CN=P1.O=Acme"), dotted(u".cn=p1.o=acme"), other(u"CN=P9.O=Acme");
  EXPECT_EQ(Priority(Plain()), 50);
  EXPECT_EQ(Priority(Named(typed)), 70);
  EXPECT_EQ(Priority(Named(dotted)), 70);  // leading "." and case do not matter
  CvDPASRef_T set = nullptr;
  CvDPMODSelector missing = Named(other);
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPPrtGetMODObjectAttrSet(accessor_, p1_, &kJobDefaults, &missing, nullptr, &set)),
            kCvDPErrNoDefaultObject);
  EXPECT_EQ(accessor_->errorWord, kCvDPErrNoDefaultObject);
  // A failed read leaves the output reference null, so there is nothing to release here.
  EXPECT_EQ(set, nullptr);
}

TEST_F(PrtDefaultsTest, RefusedSelectorsAndArguments) {
  Text16 empty(u"");
  // Each selector breaks one thing: a settings form of 3, a selector kind of 9, and an empty name;
  // the null pointer in the list below stands for no selector at all.
  CvDPMODSelector badForm = Plain();
  badForm.settings.form = 3;
  CvDPMODSelector badKind{};
  badKind.kind = 9;
  CvDPMODSelector emptyName = Named(empty);
  CvDPASRef_T set = nullptr;
  const std::vector<const CvDPMODSelector*> refused = {&badForm, &badKind, &emptyName, nullptr};
  for (const CvDPMODSelector* s : refused) {
    EXPECT_EQ(static_cast<uint32_t>(
                  CvDPPrtGetMODObjectAttrSet(accessor_, p1_, &kJobDefaults, s, nullptr, &set)),
              kCvDPErrBadArgument);
  }
  CvDPMODSelector plain = Plain();
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPPrtGetMODObjectAttrSet(accessor_, p1_, nullptr, &plain, nullptr, &set)),
            kCvDPErrBadArgument);
  // A null printer is reported as a bad reference, not as a bad argument like the other refusals
  // here.
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtDeleteMODObject(accessor_, nullptr, &kJobDefaults, &plain)),
            kCvDPErrBadReference);
}

TEST_F(PrtDefaultsTest, AnOidSetRestrictsTheRead) {
  Text16 letter(u"Letter");
  CvDPMODSelector s = Medium(letter);
  // The Letter object holds only the note attribute, so asking for this identifier matches
  // nothing. That is still a success, with an empty set.
  const CvDPOid absent = CvDPOwnOid(9, 9, 9);
  CvDPOSRef_T oids = nullptr;
  CvDPOSCreateRef(accessor_, 1, &oids);
  CvDPOSAddOid(accessor_, oids, &absent);
  CvDPASRef_T set = nullptr;
  ASSERT_EQ(CvDPPrtGetMODObjectAttrSet(accessor_, p1_, &kMediumClass, &s, oids, &set), 0);
  uint32_t count = 9;
  CvDPASGetCount(accessor_, set, &count);
  EXPECT_EQ(count, 0u);
  CvDPASReleaseRef(accessor_, &set);
  CvDPOSReleaseRef(accessor_, &oids);
}

TEST_F(PrtDefaultsTest, ModifyWritesOnlyAnExistingObject) {
  CvDPMODSelector plain = Plain();
  // The same set serves both writes below, once on an existing object and once on a missing one.
  CvDPASRef_T set = PrioritySet(kCvDPASOpSetValues, 10);
  ASSERT_EQ(CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &plain, set, 0), 0);
  EXPECT_EQ(Priority(plain), 10);
  Text16 other(u"CN=P9.O=Acme");
  CvDPMODSelector missing = Named(other);
  const size_t before = P1().defaultObjects.size();
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &missing, set, 0)),
            kCvDPErrNoDefaultObject);
  EXPECT_EQ(P1().defaultObjects.size(), before);  // a write never creates an object
  CvDPASReleaseRef(accessor_, &set);

  set = PrioritySet(kCvDPASOpRemoveAttribute, 0);
  ASSERT_EQ(CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &plain, set, 0), 0);
  // Checked in the world because Priority would give -1 for a lost object too: the object must
  // remain and only its attribute go.
  EXPECT_EQ(P1().FindDefaultObject(Key(kJobDefaults), "default")->attributes.count(Key(kPriority)),
            0u);
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(PrtDefaultsTest, CreateThenWriteThenDelete) {
  Text16 other(u"CN=P2.O=Acme");
  CvDPMODSelector named = Named(other);
  ASSERT_EQ(CvDPPrtCreateMODObject(accessor_, p1_, &kJobDefaults, &named, nullptr), 0);
  // Creating is not an overwrite: a second create of the same object is refused and needs a delete
  // first.
  EXPECT_EQ(static_cast<uint32_t>(
                CvDPPrtCreateMODObject(accessor_, p1_, &kJobDefaults, &named, nullptr)),
            kCvDPErrDefaultObjectExists);
  CvDPASRef_T set = PrioritySet(kCvDPASOpSetValues, 33);
  ASSERT_EQ(CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &named, set, 0), 0);
  CvDPASReleaseRef(accessor_, &set);
  EXPECT_EQ(Priority(named), 33);
  EXPECT_NE(P1().FindDefaultObject(Key(kJobDefaults), "CN=P2.O=Acme"), nullptr);
  ASSERT_EQ(CvDPPrtDeleteMODObject(accessor_, p1_, &kJobDefaults, &named), 0);
  EXPECT_EQ(P1().FindDefaultObject(Key(kJobDefaults), "CN=P2.O=Acme"), nullptr);
  // Deleting is not idempotent; a missing object is an error.
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtDeleteMODObject(accessor_, p1_, &kJobDefaults, &named)),
            kCvDPErrNoDefaultObject);
}

TEST_F(PrtDefaultsTest, ANamedObjectCarriesItsNameAndAnInitialSet) {
  Text16 legal(u"Legal");
  CvDPMODSelector s = Medium(legal);
  CvDPASRef_T initial = PrioritySet(kCvDPASOpSetValues, 5);
  ASSERT_EQ(CvDPPrtCreateMODObject(accessor_, p1_, &kMediumClass, &s, initial), 0);
  // The set can be released right after the call, and the checks below still find its value in the
  // object.
  CvDPASReleaseRef(accessor_, &initial);
  // Stored as "Legal" and found as "legal", so object names are looked up without regard to case.
  const vesk::DefaultObject* made = P1().FindDefaultObject(Key(kMediumClass), "legal");
  ASSERT_NE(made, nullptr);
  vesk::Value name = NameOrOidTextValue(38, "Legal");
  // The object's name is added by the call as an attribute of its own, next to the priority that
  // came from the initial set.
  EXPECT_EQ(made->attributes.at(Key(CvDPOwnOid(4, 0, 0))), std::vector<vesk::Value>{name});
  EXPECT_EQ(made->attributes.at(Key(kPriority)), std::vector<vesk::Value>{NumberValue(57, 5)});

  // A medium named by an identifier is kept under its dotted arcs.
  CvDPOid id = CvDPOwnOid(7, 7, 7);
  CvDPMODSelector byOid{};
  byOid.kind = kCvDPMODSelectNamed;
  byOid.named.kind = kCvDPNameOrOidOid;
  // id.length counts the arc bytes alone; the two more cover the tag and length bytes in front of
  // them, here 13 + 2 = 15.
  byOid.named.oid.length = id.length + 2u;
  byOid.named.oid.oid = &id;
  ASSERT_EQ(CvDPPrtCreateMODObject(accessor_, p1_, &kMediumClass, &byOid, nullptr), 0);
  EXPECT_NE(P1().FindDefaultObject(Key(kMediumClass), Key(id)), nullptr);
}

// Both the settings and the results of CollectNotes: release and copy say what the callback does
// with each set, the other fields gather what it saw. The test owns the sets in copies and must
// release them.
struct Listed {
  std::vector<std::string> notes;
  uint32_t closing = 0;
  bool release = false;
  bool copy = false;
  std::vector<CvDPASRef_T> copies;
};

int32_t CollectNotes(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                     void* item) {
  auto* listed = static_cast<Listed*>(context);
  // A null item marks the closing call, which must come with index equal to count. It is counted
  // apart from the objects so that a missing or repeated one shows.
  if (item == nullptr) {
    EXPECT_EQ(index, count);
    ++listed->closing;
    return 0;
  }
  CvDPASRef_T set = static_cast<CvDPASRef_T>(item);
  CvDPASAVPStruct avp{};
  if (CvDPASSetAVPByAttributeId(accessor, set, &kNote, &avp) == 0) {
    std::u16string t(avp.value->text.text);
    listed->notes.emplace_back(t.begin(), t.end());
  }
  // The copy has to be made before the release below, after which set may no longer be used.
  if (listed->copy) {
    CvDPASRef_T kept = nullptr;
    EXPECT_EQ(CvDPASCreateRefBasedOnSet(accessor, set, &kept), 0);
    listed->copies.push_back(kept);
  }
  if (listed->release) CvDPASReleaseRef(accessor, &set);
  return 0;
}

TEST_F(PrtDefaultsTest, ListingGivesEachObjectOfTheClassAsASet) {
  // A callback may release the set it is given or leave it to the listing. Both runs must give the
  // same objects and leave the copies usable.
  for (bool release : {false, true}) {
    Listed listed;
    listed.release = release;
    listed.copy = true;
    ASSERT_EQ(CvDPPrtListMODObjects(accessor_, p1_, &kMediumClass, CollectNotes, &listed), 0);
    EXPECT_EQ(listed.notes, (std::vector<std::string>{"letter", "a4"}));
    EXPECT_EQ(listed.closing, 1u);
    // Taken by reference because the release call needs the address of the stored handle.
    for (CvDPASRef_T& kept : listed.copies) {
      uint32_t count = 0;
      EXPECT_EQ(CvDPASGetCount(accessor_, kept, &count), 0);  // copies outlive the listing
      EXPECT_EQ(count, 1u);
      CvDPASReleaseRef(accessor_, &kept);
    }
  }
  Listed none;
  const CvDPOid nothing = CvDPOwnOid(9, 9, 9);
  ASSERT_EQ(CvDPPrtListMODObjects(accessor_, p1_, &nothing, CollectNotes, &none), 0);
  EXPECT_TRUE(none.notes.empty());
  // A class without objects is not an error: the callback still gets its one closing call.
  EXPECT_EQ(none.closing, 1u);
}

TEST_F(PrtDefaultsTest, MountedMediumIsKeptPerInput) {
  // What is mounted on input 3, read as a mounted-media reader does: the input's default
  // object of entry 68, restricted to entry 111.
  auto mounted = [&]() -> std::string {
    CvDPMODSelector s{};
    s.kind = kCvDPMODSelectInput;
    s.input.words[2] = 3;
    CvDPOSRef_T oids = nullptr;
    CvDPOSCreateRef(accessor_, 1, &oids);
    CvDPOSAddOid(accessor_, oids, Entry(111));
    CvDPASRef_T set = nullptr;
    std::string name = "(no object)";
    if (CvDPPrtGetMODObjectAttrSet(accessor_, p1_, Entry(68), &s, oids, &set) == 0) {
      CvDPASAVPStruct avp{};
      name = "(none)";
      if (CvDPASSetAVPByAttributeId(accessor_, set, Entry(111), &avp) == 0) {
        std::u16string t(avp.value->nameOrOid.name.text);
        name.assign(t.begin(), t.end());
      }
    }
    // In the "(no object)" case the read has failed, and this release is called on a reference
    // that is still null.
    CvDPASReleaseRef(accessor_, &set);
    CvDPOSReleaseRef(accessor_, &oids);
    return name;
  };
  EXPECT_EQ(mounted(), "(no object)");
  Text16 a4(u"A4");
  CvDPNameOrOid medium{};
  medium.kind = kCvDPNameOrOidName;
  medium.name = a4.record;
  // The first change of an input's medium creates the object that holds it; no create call is
  // needed beforehand.
  ASSERT_EQ(CvDPPrtChangeMedia(accessor_, p1_, 3, &medium), 0);
  EXPECT_EQ(mounted(), "A4");
  // A null medium takes the entry away but keeps the object, so the answer becomes "(none)" and
  // not "(no object)" again.
  ASSERT_EQ(CvDPPrtChangeMedia(accessor_, p1_, 3, nullptr), 0);
  EXPECT_EQ(mounted(), "(none)");
  // An input the printer does not report, and a medium of no valid kind.
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtChangeMedia(accessor_, p1_, 4, &medium)),
            kCvDPErrBadArgument);
  medium.kind = 7;
  EXPECT_EQ(static_cast<uint32_t>(CvDPPrtChangeMedia(accessor_, p1_, 3, &medium)),
            kCvDPErrBadArgument);
  // Refused changes leave the input as it was.
  EXPECT_EQ(mounted(), "(none)");
}

TEST_F(PrtDefaultsTest, EveryCallIsLoggedAndCanBeMadeToFail) {
  CvDPMODSelector plain = Plain();
  CvDPASRef_T set = PrioritySet(kCvDPASOpSetValues, 1);
  Listed listed;
  struct Case {
    const char* name;
    std::function<CvDPStatus()> call;
  };
  const std::vector<Case> cases = {
      {"CvDPPrtGetMODObjectAttrSet",
       [&] {
         CvDPASRef_T out = nullptr;
         return CvDPPrtGetMODObjectAttrSet(accessor_, p1_, &kJobDefaults, &plain, nullptr, &out);
       }},
      {"CvDPPrtModifyMODObjectAttrs",
       [&] { return CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &plain, set, 0); }},
      {"CvDPPrtCreateMODObject",
       [&] { return CvDPPrtCreateMODObject(accessor_, p1_, &kPriority, &plain, nullptr); }},
      {"CvDPPrtDeleteMODObject",
       [&] { return CvDPPrtDeleteMODObject(accessor_, p1_, &kJobDefaults, &plain); }},
      {"CvDPPrtListMODObjects",
       [&] { return CvDPPrtListMODObjects(accessor_, p1_, &kMediumClass, CollectNotes, &listed); }},
      {"CvDPPrtChangeMedia", [&] { return CvDPPrtChangeMedia(accessor_, p1_, 3, nullptr); }},
  };
  // A copy, not a reference, so it keeps the state from before the calls.
  const vesk::Printer before = P1();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the count of 1 below belongs to this call alone.
    TheCallLog().Clear();
    // The next call of that name returns 77 and leaves 0x30001 in the error word, two different
    // numbers, so a mix-up of status and error word would show.
    TheFaults().FailNext(c.name, 77, 0x30001);
    EXPECT_EQ(c.call(), 77);
    EXPECT_EQ(accessor_->errorWord, 0x30001u);
    EXPECT_EQ(TheCallLog().Count(c.name), 1u);
  }
  EXPECT_EQ(P1(), before);  // no failed call changed anything
  // The failed listing must not have handed any object to its callback.
  EXPECT_TRUE(listed.notes.empty());
  CvDPASReleaseRef(accessor_, &set);
}

TEST_F(PrtDefaultsTest, ChangesAreSavedOrTakenBack) {
  const std::filesystem::path state = scoped_.Sandbox() / "state.json";
  SetStatePath(state);
  CvDPMODSelector plain = Plain();
  CvDPASRef_T set = PrioritySet(kCvDPASOpSetValues, 12);
  // With a state path set, a successful change writes the file within the call itself, so it
  // exists as soon as the call returns.
  ASSERT_EQ(CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &plain, set, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(state));

  // A state file that cannot be written (its folder is a file): nothing of the change stays.
  const std::filesystem::path blocker = scoped_.Sandbox() / "blocker";
  std::ofstream(blocker) << "x";
  SetStatePath(blocker / "state.json");
  const vesk::Printer before = P1();
  // The first set goes back before its variable is reused, otherwise its handle would be lost.
  CvDPASReleaseRef(accessor_, &set);
  set = PrioritySet(kCvDPASOpSetValues, 99);
  Text16 other(u"CN=P3.O=Acme");
  CvDPMODSelector named = Named(other);
  // All three calls are valid in themselves, since "default" exists and the P3 object does not, so
  // only the failed save can refuse them.
  EXPECT_NE(CvDPPrtModifyMODObjectAttrs(accessor_, p1_, &kJobDefaults, &plain, set, 0), 0);
  EXPECT_NE(CvDPPrtCreateMODObject(accessor_, p1_, &kJobDefaults, &named, nullptr), 0);
  EXPECT_NE(CvDPPrtDeleteMODObject(accessor_, p1_, &kJobDefaults, &plain), 0);
  // One comparison covers all three: priority still 12 and not 99, no object for P3, and "default"
  // still in place.
  EXPECT_EQ(P1(), before);
  CvDPASReleaseRef(accessor_, &set);
  SetStatePath({});
}

}  // namespace
}  // namespace vesk::test
