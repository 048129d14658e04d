/*
 * Checks how names and ids are resolved to directory objects, what is reported about those
 * objects, and how the context's settings steer both. The tests start from the fixture's small
 * tree, with the name context OU=Sales.O=Acme and flags of 0, so short names are placed under
 * Sales and names come back without types. Several tests edit the world's directory directly and
 * expect the next call to see the edit. The final test covers the call log and injected failures,
 * which wrap the same calls.
 */
#include "DirectoryFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::test {
namespace {

using CvDSObjectsTest = DirectoryFixture;

TEST_F(CvDSObjectsTest, ObjectInfoGivesClassIdAndName) {
  CvDSObjectInfo_T info;
  char16_t name[kCvDSMaxDNBuffer];
  // The trailing period goes up one level from the name context, so "Sales." is placed in O=Acme
  // and means the Sales unit itself.
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"Sales.", name, &info), kCvDSOk);
  EXPECT_EQ(std::u16string(info.baseClass), u"Organizational Unit");
  EXPECT_EQ(info.objectId, Object("OU=Sales.O=Acme").id);
  EXPECT_EQ(info.subordinateCount, 2u);  // alice and P1
  EXPECT_EQ(std::u16string(name), u"Sales.Acme");
  // The flag changes both directions: names handed out now carry their types, and names passed in
  // are read from the root.
  SetFlags(kCvDSFlagCanonicalNames);
  ASSERT_EQ(CvDSReadObjectInfo(context_, u".P1.Sales.Acme", name, &info), kCvDSOk);
  EXPECT_EQ(std::u16string(info.baseClass), u"Vesk Printer");
  EXPECT_EQ(std::u16string(name), u"CN=P1.OU=Sales.O=Acme");
  EXPECT_EQ(info.subordinateCount, 0u);
  // The name buffer may be null when just the info is wanted.
  EXPECT_EQ(CvDSReadObjectInfo(context_, u"Nobody.Acme", nullptr, &info), kCvDSErrNoSuchEntry);
}

TEST_F(CvDSObjectsTest, SubordinatesAndLookupsHoldForEveryFormOfStoredName) {
  // Stored names in other letter cases, without types, with an escaped period and with
  // characters beyond ASCII; and names that only look close to Sales' subordinates.
  uint32_t id = 100;
  // Five of these sit directly under Sales and, with alice and P1, give 7. The other three must
  // not count: deep is one level further down under bob, near belongs to Salesx, and the last one
  // has Sales.O=Acme in its middle but ends in O=Other.
  for (const char* name : {"CN=mixed.ou=SALES.o=acme", "bob.Sales.Acme", "CN=a\\.b.OU=Sales.O=Acme",
                           "CN=Zo\u00eb.OU=Sales.O=Acme", "CN=\u212aate.OU=Sales.O=Acme", "CN=deep.CN=bob.OU=Sales.O=Acme",
                           "CN=near.OU=Salesx.O=Acme", "CN=Sales.O=Acme.O=Other"}) {
    world_.World().directory.push_back({.name = name, .className = "User", .id = ++id});
  }
  CvDSObjectInfo_T info;
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"Sales.", nullptr, &info), kCvDSOk);
  EXPECT_EQ(info.subordinateCount, 7u);  // alice, P1, mixed, bob, a.b, Zoe, Kate
  // bob is stored as a User and without types, yet it has a subordinate: the count goes by names,
  // not by class.
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"bob", nullptr, &info), kCvDSOk);
  EXPECT_EQ(info.subordinateCount, 1u);  // deep

  struct Lookup {
    const char16_t* name;
    const char* stored;
  };
  // Each asked name differs in form from the stored one. For "deep.bob", typing by position alone
  // would make bob an OU, yet the object stored under CN=bob still has to be found.
  for (const Lookup& l : {Lookup{u"MIXED", "CN=mixed.ou=SALES.o=acme"},
                          Lookup{u".CN=Bob.OU=Sales.O=Acme", "bob.Sales.Acme"},
                          Lookup{u"a\\.b", "CN=a\\.b.OU=Sales.O=Acme"},
                          Lookup{u"ZO\u00cb", "CN=Zo\u00eb.OU=Sales.O=Acme"},
                          // The Kelvin sign folds to an ASCII letter.
                          Lookup{u"kate", "CN=\u212aate.OU=Sales.O=Acme"},
                          Lookup{u"deep.bob", "CN=deep.CN=bob.OU=Sales.O=Acme"}}) {
    uint32_t found = 0;
    ASSERT_EQ(CvDSMapNameToID(context_, l.name, &found), kCvDSOk) << l.stored;
    EXPECT_EQ(found, Object(l.stored).id) << l.stored;
  }
  uint32_t none = 0;
  // near exists, but under Salesx. Placed in the Sales name context the name matches nothing.
  EXPECT_EQ(CvDSMapNameToID(context_, u"near", &none), kCvDSErrNoSuchEntry);
}

// Lookups and counts come from tables kept with the world: each change of the directory
// made after they were built must show at once.
TEST_F(CvDSObjectsTest, LookupsFollowEveryChangeOfTheDirectory) {
  // These first calls make sure the tables are built before the directory is touched, including a
  // failed lookup of carol, so a stale answer would show below.
  CvDSObjectInfo_T info;
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"Sales.", nullptr, &info), kCvDSOk);
  ASSERT_EQ(info.subordinateCount, 2u);
  EXPECT_EQ(CvDSReadObjectInfo(context_, u"carol", nullptr, &info), kCvDSErrNoSuchEntry);

  World& world = world_.World();
  // Adding an object needs no notice to the indexes; the next lookup has to find it.
  world.directory.push_back({.name = "CN=carol.OU=Sales.O=Acme", .className = "User", .id = 77});
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"carol", nullptr, &info), kCvDSOk);
  EXPECT_EQ(info.objectId, 77u);
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"Sales.", nullptr, &info), kCvDSOk);
  EXPECT_EQ(info.subordinateCount, 3u);

  // Renaming an object in place is followed by Changed(), unlike the push_back above and the erase
  // below. Code that edits a stored name must do the same for lookups to follow.
  Object("CN=carol.OU=Sales.O=Acme").name = "CN=dave.OU=Eng.O=Acme";
  world.indexes.Changed();
  EXPECT_EQ(CvDSReadObjectInfo(context_, u"carol", nullptr, &info), kCvDSErrNoSuchEntry);
  ASSERT_EQ(CvDSReadObjectInfo(context_, u".dave.Eng.Acme", nullptr, &info), kCvDSOk);
  EXPECT_EQ(info.objectId, 77u);
  ASSERT_EQ(CvDSReadObjectInfo(context_, u"Sales.", nullptr, &info), kCvDSOk);
  // Back from 3 to 2, because the renamed object now sits under Eng.
  EXPECT_EQ(info.subordinateCount, 2u);

  std::erase_if(world.directory, [](const DirectoryObject& o) { return o.id == 77; });
  EXPECT_EQ(CvDSReadObjectInfo(context_, u".dave.Eng.Acme", nullptr, &info), kCvDSErrNoSuchEntry);
  // A copy of the world starts without the tables and finds what the copy holds.
  World copy = world;
  // The original has used its tables and the copy has not, so this also requires that equality
  // does not depend on them.
  EXPECT_EQ(copy, world);
}

TEST_F(CvDSObjectsTest, NamesAndIdsMapBothWays) {
  uint32_t id = 0;
  ASSERT_EQ(CvDSMapNameToID(context_, u"alice", &id), kCvDSOk);
  EXPECT_EQ(id, Object("CN=alice.OU=Sales.O=Acme").id);
  char16_t name[kCvDSMaxDNBuffer];
  ASSERT_EQ(CvDSMapIDToName(context_, id, name), kCvDSOk);
  // With flags of 0 the full name comes back without types, not shortened to the "alice" that was
  // asked for.
  EXPECT_EQ(std::u16string(name), u"alice.Sales.Acme");
  SetFlags(kCvDSFlagCanonicalNames);
  ASSERT_EQ(CvDSMapIDToName(context_, id, name), kCvDSOk);
  EXPECT_EQ(std::u16string(name), u"CN=alice.OU=Sales.O=Acme");
  EXPECT_EQ(CvDSMapNameToID(context_, u"alice", &id), kCvDSErrNoSuchEntry);  // from the root now
  EXPECT_EQ(CvDSMapIDToName(context_, 999999, name), kCvDSErrNoSuchEntry);
  EXPECT_EQ(CvDSMapIDToName(context_, 0, name), kCvDSErrNoSuchEntry);

  // Escaped periods and letters beyond ASCII match without regard to case.
  auto add = [&](std::string stored) {
    DirectoryObject object;
    object.name = std::move(stored);
    object.className = "User";
    object.id = world_.World().AllocateId();
    world_.World().directory.push_back(object);
    return object.id;
  };
  const uint32_t dotted = add("CN=J\\.Doe.OU=Sales.O=Acme");
  const uint32_t umlaut = add("CN=\xc3\x84rger.O=Acme");  // "Ärger"
  EXPECT_EQ(CvDSMapNameToID(context_, u".j\\.doe.sales.acme", &id), kCvDSOk);
  EXPECT_EQ(id, dotted);
  EXPECT_EQ(CvDSMapNameToID(context_, u"CN=\u00e4RGER.O=Acme", &id), kCvDSOk);
  EXPECT_EQ(id, umlaut);
  // Without the backslash the period separates two parts, so this asks for J inside a container
  // Doe, which does not exist.
  EXPECT_EQ(CvDSMapNameToID(context_, u".J.Doe.Sales.Acme", &id), kCvDSErrNoSuchEntry);
}

TEST_F(CvDSObjectsTest, ObjectsOfAnotherTreeAreNotFound) {
  // The same name is looked up under both tree names, so the tree is all that decides. The second
  // setting also shows that the tree name matches in lower case.
  ASSERT_EQ(CvDSSetContext(context_, kCvDSCtxTreeName, u"OTHER_TREE"), kCvDSOk);
  uint32_t id = 0;
  EXPECT_EQ(CvDSMapNameToID(context_, u"alice", &id), kCvDSErrNoSuchEntry);
  ASSERT_EQ(CvDSSetContext(context_, kCvDSCtxTreeName, u"acme_tree"), kCvDSOk);
  EXPECT_EQ(CvDSMapNameToID(context_, u"alice", &id), kCvDSOk);
}

TEST_F(CvDSObjectsTest, WhoAmIFollowsTheFlag) {
  char16_t name[kCvDSMaxDNBuffer];
  ASSERT_EQ(CvDSWhoAmI(context_, name), kCvDSOk);
  EXPECT_EQ(std::u16string(name), u"Admin.Acme");
  SetFlags(kCvDSFlagCanonicalNames);
  ASSERT_EQ(CvDSWhoAmI(context_, name), kCvDSOk);
  EXPECT_EQ(std::u16string(name), u"CN=Admin.O=Acme");
  EXPECT_EQ(CvDSAuthenticateConn(context_, 7), kCvDSOk);
  EXPECT_EQ(CvDSAuthenticateConn(context_, 0), kCvDSErrBadConnection);

  // With the user gone both calls fail alike, even on connection 7, which was accepted a moment
  // ago.
  world_.World().workstation.user.clear();
  EXPECT_EQ(CvDSWhoAmI(context_, name), kCvDSErrNoUser);
  EXPECT_EQ(std::u16string(name), u"");
  EXPECT_EQ(CvDSAuthenticateConn(context_, 7), kCvDSErrNoUser);
}

TEST_F(CvDSObjectsTest, ContextSettings) {
  char16_t text[kCvDSMaxDNBuffer];
  // Starts at a value other than 0, so that reading 0 proves the call wrote it.
  uint32_t flags = 99;
  ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxFlags, &flags), kCvDSOk);
  EXPECT_EQ(flags, 0u);
  ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxNameContext, text), kCvDSOk);
  EXPECT_EQ(std::u16string(text), u"OU=Sales.O=Acme");  // the workstation's
  ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxTreeName, text), kCvDSOk);
  EXPECT_EQ(std::u16string(text), u"ACME_TREE");

  // The rows run in order on one context, and a refused name must leave the setting of the row
  // before. The name context is read back in the form it was given, typed or typeless: ".Eng.Acme"
  // loses just its leading period, while "ou=Eng.o=Acme" gets its types in capitals.
  const struct {
    const char16_t* set;
    int32_t status;
    const char16_t* read;
  } cases[] = {
      {u"[Root]", kCvDSOk, u"[Root]"},
      {u"", kCvDSOk, u"[Root]"},
      {u".Eng.Acme", kCvDSOk, u"Eng.Acme"},
      {u"ou=Eng.o=Acme", kCvDSOk, u"OU=Eng.O=Acme"},
      {u"Eng.Acme.", kCvDSErrBadName, u"OU=Eng.O=Acme"},  // unchanged by a refused name
      {u"X=Eng", kCvDSErrBadName, u"OU=Eng.O=Acme"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CvDSSetContext(context_, kCvDSCtxNameContext, c.set), c.status);
    ASSERT_EQ(CvDSGetContext(context_, kCvDSCtxNameContext, text), kCvDSOk);
    EXPECT_EQ(std::u16string(text), c.read);
  }
  // The name context set is the one names are placed in.
  char16_t canonical[kCvDSMaxDNBuffer];
  // The last accepted row was OU=Eng.O=Acme, which is where Q must land.
  ASSERT_EQ(CvDSCanonicalizeName(context_, u"Q", canonical), kCvDSOk);
  EXPECT_EQ(std::u16string(canonical), u"CN=Q.OU=Eng.O=Acme");

  EXPECT_EQ(CvDSSetContext(context_, kCvDSCtxTreeName,
                           std::u16string(kCvDSMaxDNChars + 1, u't').c_str()),
            kCvDSErrNameTooLong);
  EXPECT_EQ(CvDSGetContext(context_, 2, text), kCvDSErrBadKey);
  EXPECT_EQ(CvDSSetContext(context_, 2, &flags), kCvDSErrBadKey);
  EXPECT_EQ(CvDSSetContext(context_, kCvDSCtxFlags, nullptr), kCvDSErrBadParameter);
  EXPECT_EQ(CvDSCreateContext(nullptr), kCvDSErrBadParameter);
}

TEST_F(CvDSObjectsTest, EveryCallIsLoggedAndCanBeMadeToFail) {
  // The fixture has already made calls of its own; clearing the log lets the exact list below
  // start here.
  TheCallLog().Clear();
  uint32_t id = 0;
  // Applies to one call: the next CvDSMapNameToID fails with the given status and the one after it
  // works normally.
  TheFaults().FailNext("CvDSMapNameToID", -634, 0x1000005);
  EXPECT_EQ(CvDSMapNameToID(context_, u"alice", &id), -634);
  EXPECT_EQ(id, 0u);  // the injected failure comes before any work
  EXPECT_EQ(CvDSMapNameToID(context_, u"alice", &id), kCvDSOk);

  // The 1 lets one CvDSGetAttrVal through before the failure, so of the three calls below the
  // second fails.
  TheFaults().FailLater("CvDSGetAttrVal", 1, kCvDSErrNoSuchAttribute, 0);
  CvDSBuf_T result = Buffer(4096, kCvDSOpRead);
  CvDSIteration_T iteration = kCvDSNoIteration;
  // A second value gives the third CvDSGetAttrVal something to return.
  Object("CN=P1.OU=Sales.O=Acme").attributes["Description"].push_back(DirText("second"));
  ASSERT_EQ(CvDSRead(context_, u"P1", kCvDSInfoNamesAndValues, 1, nullptr, &iteration, result),
            kCvDSOk);
  char16_t name[kCvDSMaxAttrNameChars + 1];
  ASSERT_EQ(CvDSGetAttrName(context_, result, name, nullptr, nullptr), kCvDSOk);
  char16_t value[64];
  EXPECT_EQ(CvDSGetAttrVal(context_, result, 3, value, sizeof value), kCvDSOk);
  EXPECT_EQ(CvDSGetAttrVal(context_, result, 3, value, sizeof value), kCvDSErrNoSuchAttribute);
  EXPECT_EQ(CvDSGetAttrVal(context_, result, 3, value, sizeof value), kCvDSOk);
  // The failed call did not use up a value: the reading goes on with "second" where it stopped.
  EXPECT_EQ(std::u16string(value), u"second");

  // Calls that were made to fail are listed too, which is why CvDSMapNameToID appears twice and
  // CvDSGetAttrVal three times. The allocation and initialisation come from Buffer.
  const std::vector<std::string> expected = {
      "CvDSMapNameToID", "CvDSMapNameToID", "CvDSAllocBuf",    "CvDSInitBuf",
      "CvDSRead",        "CvDSGetAttrName", "CvDSGetAttrVal",  "CvDSGetAttrVal",
      "CvDSGetAttrVal"};
  EXPECT_EQ(TheCallLog().NamesStartingWith("CvDS"), expected);
  const std::vector<CallEntry> entries = TheCallLog().Entries();
  // Guards the index 4 used below, which is the CvDSRead entry in the list above.
  ASSERT_GE(entries.size(), 5u);
  EXPECT_EQ(entries[0].args, "ctx=" + std::to_string(context_) + " name=\"alice\"");
  EXPECT_EQ(entries[4].args,
            "ctx=" + std::to_string(context_) + " name=\"P1\" info=1 all=1 iteration=-1");
}

}  // namespace
}  // namespace vesk::test
