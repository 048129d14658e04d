/*
 * Checks HeyList, a chain of items that each have a kind, a state and either a name or a key, with
 * the newest item at the front. The fixture ties one list to one accessor; a failed operation
 * returns -1 and leaves its error word, line and module name in that accessor, where the tests
 * read them. Table-driven tests cover the state changes and the failure points. Randomised tests
 * compare the list's look-ups with a plain walk along the chain from GetFirst(). The line numbers
 * are part of what is checked, so they tell apart failures that share an error word.
 */
#include "core/HeyList.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ErrorRecord.h"
#include "locale/LocalCharset.h"
#include "printsvc/CvDPAccessor.h"
#include "runtime/FaultInjector.h"

namespace {

// Two different kinds, given by number. Items of kB are there to show that an operation on kA
// neither counts, finds nor changes them.
constexpr HeyListItemEnum kA = static_cast<HeyListItemEnum>(4);
constexpr HeyListItemEnum kB = static_cast<HeyListItemEnum>(7);

// One failure point: the operation, the error word and the line it reports.
struct FailureCase {
  const char* what;
  std::function<int32_t(HeyList&)> op;
  uint32_t word;
  uint32_t line;
};

// An accessor of the client library, alive for as long as the list that uses it.
struct Accessor {
  AccessorRef_T ref = nullptr;
  Accessor() { CvDPCreateAccessor(nullptr, &ref); }
  ~Accessor() { CvDPDestroyAccessor(&ref); }
};

// The member order at the end of the class matters: holder_ makes the accessor, accessor_ copies
// its reference and list_ is built on that. Destruction runs the other way round, so the list is
// gone before its accessor is destroyed.
class HeyListTest : public ::testing::Test {
 protected:
  HeyListTest() { ClearRecord(); }
  // This body runs before the members are destroyed, so the list and the accessor are torn down
  // with no fault armed.
  ~HeyListTest() override { vesk::TheFaults().Clear(); }

  // Wipes the word, line and module name, so a later check can't pass on what an earlier failure
  // left behind.
  void ClearRecord() {
    accessor_->errorWord = 0;
    accessor_->line = 0;
    accessor_->moduleName[0] = '\0';
  }

  // Names of the items of `kind` in index order.
  std::vector<std::string> Names(HeyListItemEnum kind) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list_.GetItemCount(kind); ++i) {
      HeyListItem* item = list_.GetItem(i, kind);
      // An item without a name, such as a keyed one, shows as "?" and so keeps its place in the
      // result.
      names.emplace_back(item != nullptr && item->name != nullptr ? item->name : "?");
    }
    return names;
  }

  // Each case fails with its word and line, detail words cleared, module "heyguts".
  template <size_t N>
  void ExpectFailures(const FailureCase (&cases)[N]) {
    for (const FailureCase& c : cases) {
      SCOPED_TRACE(c.what);
      ClearRecord();
      EXPECT_EQ(c.op(list_), -1);
      EXPECT_EQ(accessor_->errorWord, c.word);
      EXPECT_EQ(accessor_->detailWord1, 0);
      EXPECT_EQ(accessor_->line, c.line);
      EXPECT_STREQ(accessor_->moduleName, "heyguts");
    }
  }

  // Returns -99 when the name is not found, a value that no test here sets or expects as a state.
  // The failing Find then also writes to the error record, so check the record before calling
  // this.
  int32_t StateOf(const char* name, HeyListItemEnum kind = kA) {
    HeyListItem* item = nullptr;
    return list_.Find(name, &item, kind) == 0 ? item->state : -99;
  }

  Accessor holder_;
  AccessorRef_T accessor_ = holder_.ref;
  HeyList list_{accessor_};
};

// Indexes follow the chain from the front but skip items of other kinds. After the five adds the
// chain is y, C, B, x, A, so index 1 is B in kA, x in kB and C for HeyItemAny.
TEST_F(HeyListTest, NewestFirstAndIndexCountsOnlyTheKind) {
  ASSERT_EQ(list_.Add("A", nullptr, kA), 0);
  ASSERT_EQ(list_.Add("x", nullptr, kB), 0);
  ASSERT_EQ(list_.Add("B", nullptr, kA), 0);
  ASSERT_EQ(list_.Add("C", nullptr, kA), 0);
  ASSERT_EQ(list_.Add("y", nullptr, kB), 0);

  EXPECT_EQ(Names(kA), (std::vector<std::string>{"C", "B", "A"}));
  EXPECT_EQ(Names(kB), (std::vector<std::string>{"y", "x"}));
  EXPECT_EQ(Names(HeyItemAny), (std::vector<std::string>{"y", "C", "B", "x", "A"}));
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 5);
  EXPECT_EQ(list_.GetItemCount(HeyItemQueue), 0);
  // Three items of kA have the indexes 0 to 2, so 3 is the first one past the end. An index out of
  // range gives null.
  EXPECT_EQ(list_.GetItem(3, kA), nullptr);
  EXPECT_EQ(list_.GetItem(-1, kA), nullptr);

  HeyListItem* item = list_.GetItem(0, kA);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->state, kHeyStateLocal);
  EXPECT_EQ(item->kind, kA);
  EXPECT_EQ(item->key, nullptr);
  EXPECT_EQ(item->payload, nullptr);
}

TEST_F(HeyListTest, FindIsCaseBlindPerKindAndTakesTheFrontmost) {
  HeyListItem* older = nullptr;
  HeyListItem* newer = nullptr;
  HeyListItem* other = nullptr;
  ASSERT_EQ(list_.Add("Printer", &older, kA), 0);
  ASSERT_EQ(list_.Add("printer", &other, kB), 0);

  // The same name in the same kind is refused unless a duplicate is allowed.
  EXPECT_EQ(list_.Add("PRINTER", nullptr, kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  // The last argument allows a duplicate when it is 1; passing 0 is refused just as leaving it out
  // is.
  EXPECT_EQ(list_.Add("PRINTER", nullptr, kA, 0), -1);
  ASSERT_EQ(list_.Add("PRINTER", &newer, kA, 1), 0);

  HeyListItem* found = nullptr;
  ASSERT_EQ(list_.Find("pRiNtEr", &found, kA), 0);
  EXPECT_EQ(found, newer);
  ASSERT_EQ(list_.Find("printer", &found, kB), 0);
  EXPECT_EQ(found, other);
  // The chain is now PRINTER (kA), printer (kB), Printer (kA), so a search over all kinds stops at
  // the newest.
  ASSERT_EQ(list_.Find("PRINTER", &found, HeyItemAny), 0);
  EXPECT_EQ(found, newer);
  // The output pointer may be null when only the presence of the name is of interest.
  EXPECT_EQ(list_.Find("printer", nullptr, kA), 0);

  // Removing by name takes the frontmost; the older one is found next.
  ASSERT_EQ(list_.Remove("printer", kA), 0);
  ASSERT_EQ(list_.Find("printer", &found, kA), 0);
  EXPECT_EQ(found, older);
}

TEST_F(HeyListTest, LocaleCaseRulesDecideEquality) {
  // Upper-casing can change the length of a text; the comparison follows the case rules.
  ASSERT_EQ(list_.Add("stra\xC3\x9F" "e", nullptr, kA), 0);
  EXPECT_EQ(list_.Find("STRASSE", nullptr, kA), 0);
  EXPECT_EQ(list_.Add("Strasse", nullptr, kA), -1);
  ASSERT_EQ(list_.Add("\xC3\xA9t\xC3\xA9", nullptr, kA), 0);  // lower-case e acute
  EXPECT_EQ(list_.Find("\xC3\x89T\xC3\x89", nullptr, kA), 0);
}

TEST_F(HeyListTest, ChangedCaseRulesKeepTheListConsistent) {
  // The case locale is set through free functions and outlives the list, so the test puts the old
  // one back itself.
  const std::string before = vesk::locale::GetCaseLocale();
  ASSERT_EQ(list_.Add("title", nullptr, kA), 0);
  ASSERT_EQ(list_.Find("TITLE", nullptr, kA), 0);
  // Under Turkish rules "i" upper-cases to a dotted capital, so "TITLE" no longer matches.
  vesk::locale::SetCaseLocale("tr");
  EXPECT_EQ(list_.Find("TITLE", nullptr, kA), -1);
  EXPECT_EQ(list_.Find("title", nullptr, kA), 0);
  // The item was added under the old rules and has to be found and removed under the new ones.
  // Anything the list works out from a name's upper-case form must therefore not be kept past a
  // change of locale.
  EXPECT_EQ(list_.Remove("title", kA), 0);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 0);
  ASSERT_EQ(list_.Add("other", nullptr, kA), 0);
  vesk::locale::SetCaseLocale(before);
  // The same check in the other direction: "other" was added under Turkish rules and is looked up
  // after the return to the old ones.
  EXPECT_EQ(list_.Find("OTHER", nullptr, kA), 0);
}

// The delayed operations from every state: the resulting state, or removal, or the error.
struct DelayedCase {
  const char* what;
  int32_t from;
  // When word is 0 the operation must succeed, and line is not looked at. In the rows that fail,
  // to equals from, since a refused operation leaves the state alone.
  std::function<int32_t(HeyList&)> op;
  int32_t to;  // state afterwards; -98 means the item is gone
  uint32_t word;
  uint32_t line;
};

constexpr int32_t kGone = -98;

// Runs each delayed operation from each of the five states -1 to 4 other than by sequence, so a
// state's rules don't depend on how it was reached. State 1 is an item still to be added: removing
// it drops it, while modifying or renaming it keeps it at 1. State 2 is a pending removal: adding
// the name again gives 4, a modification, and the other operations refuse it.
TEST_F(HeyListTest, DelayedOperationsFollowTheStateTable) {
  auto add = [](HeyList& l) { return l.DelayedAdd("m", nullptr, kA); };
  // The capital M shows that the delayed operations, too, look names up without regard to case.
  auto remove = [](HeyList& l) { return l.DelayedRemove("M", kA); };
  auto modify = [](HeyList& l) { return l.DelayedModify("m", kA); };
  auto rename = [](HeyList& l) { return l.DelayedRename("m", "n", kA); };
  const DelayedCase cases[] = {
      {"add", -1, add, -1, kErrExistsOrPending, 1488},
      {"add", 0, add, 0, kErrExistsOrPending, 1488},
      {"add", 1, add, 1, kErrExistsOrPending, 1488},
      {"add", 2, add, 4, 0, 0},
      {"add", 3, add, 3, kErrExistsOrPending, 1488},
      {"add", 4, add, 4, kErrExistsOrPending, 1488},
      {"remove", -1, remove, -1, kErrNotFound, 1341},
      {"remove", 0, remove, 2, 0, 0},
      {"remove", 1, remove, kGone, 0, 0},
      {"remove", 2, remove, 2, kErrNotFound, 1341},
      {"remove", 3, remove, 2, 0, 0},
      {"remove", 4, remove, 2, 0, 0},
      {"modify", -1, modify, -1, kErrNotFound, 1380},
      {"modify", 0, modify, 4, 0, 0},
      {"modify", 1, modify, 1, 0, 0},
      {"modify", 2, modify, 2, kErrNotFound, 1380},
      {"modify", 3, modify, 4, 0, 0},
      {"modify", 4, modify, 4, 0, 0},
      {"rename", -1, rename, -1, kErrExistsOrPending, 1221},
      {"rename", 0, rename, 3, 0, 0},
      {"rename", 1, rename, 1, 0, 0},
      {"rename", 2, rename, 2, kErrExistsOrPending, 1221},
      {"rename", 3, rename, 3, 0, 0},
      {"rename", 4, rename, 4, 0, 0},
  };
  for (const DelayedCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " from state " + std::to_string(c.from));
    ASSERT_EQ(list_.CleanList(), 0);
    // "other" is a bystander: its state is checked at the end of each round, and it is the one
    // item left when "m" is gone.
    ASSERT_EQ(list_.Add("other", nullptr, kA), 0);
    ASSERT_EQ(list_.Add("m", nullptr, kA), 0);
    // Add leaves the item local, so the starting state is forced here.
    ASSERT_EQ(list_.SetState("m", c.from, kA), 0);
    // The set-up above and the round before may have written to the record; only what the
    // operation itself writes should count.
    ClearRecord();

    int32_t result = c.op(list_);
    if (c.word != 0) {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(accessor_->errorWord, c.word);
      EXPECT_EQ(accessor_->line, c.line);
      EXPECT_STREQ(accessor_->moduleName, "heyguts");
    } else {
      EXPECT_EQ(result, 0);
    }
    // After a rename that worked the item answers to "n"; after a refused one it must still be
    // there as "m".
    const bool renamed = c.word == 0 && std::strcmp(c.what, "rename") == 0;
    const char* name = renamed ? "n" : "m";
    if (c.to == kGone) {
      EXPECT_EQ(list_.GetItemCount(kA), 1);
      EXPECT_EQ(list_.Find("m", nullptr, kA), -1);
    } else {
      EXPECT_EQ(StateOf(name), c.to);
      EXPECT_EQ(list_.GetItemCount(kA), 2);
    }
    EXPECT_EQ(StateOf("other"), kHeyStateLocal);
  }
}

TEST_F(HeyListTest, DelayedSequencesOfOneName) {
  // Added and removed before Apply: nothing left to send.
  ASSERT_EQ(list_.DelayedAdd("new", nullptr, kA), 0);
  EXPECT_EQ(StateOf("new"), kHeyStateAdded);
  ASSERT_EQ(list_.DelayedRemove("new", kA), 0);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 0);

  // A listed member removed and added back is a modification; the same item is handed out.
  HeyListItem* listed = nullptr;
  ASSERT_EQ(list_.Add("Listed", &listed, kA), 0);
  ASSERT_EQ(list_.SetState("listed", kHeyStateUnchanged, kA), 0);
  ASSERT_EQ(list_.DelayedRemove("LISTED", kA), 0);
  HeyListItem* back = nullptr;
  ASSERT_EQ(list_.DelayedAdd("listed", &back, kA), 0);
  // The pending removal kept the item in the list, so adding the name again revives that same
  // item. It also keeps the spelling "Listed" instead of taking "listed" from the second call.
  EXPECT_EQ(back, listed);
  EXPECT_EQ(listed->state, kHeyStateModified);
  EXPECT_STREQ(listed->name, "Listed");
  EXPECT_EQ(list_.GetItemCount(kA), 1);

  // Modifying an item still to be added keeps it an addition.
  ASSERT_EQ(list_.DelayedAdd("fresh", nullptr, kA), 0);
  ASSERT_EQ(list_.DelayedModify("fresh", kA), 0);
  EXPECT_EQ(StateOf("fresh"), kHeyStateAdded);
}

TEST_F(HeyListTest, RenameRules) {
  HeyListItem* item = nullptr;
  ASSERT_EQ(list_.Add("First", &item, kA), 0);
  ASSERT_EQ(list_.Add("Second", nullptr, kA), 0);
  ASSERT_EQ(list_.Add("Third", nullptr, kB), 0);

  // Another item of the kind blocks the name; one of another kind does not.
  EXPECT_EQ(list_.Rename("first", "SECOND", kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_STREQ(item->name, "First");
  ASSERT_EQ(list_.Rename("first", "Third", kA), 0);
  EXPECT_STREQ(item->name, "Third");
  // A change of case only is stored; an identical name changes nothing.
  ASSERT_EQ(list_.Rename("third", "THIRD", kA), 0);
  EXPECT_STREQ(item->name, "THIRD");
  ASSERT_EQ(list_.Rename("THIRD", "THIRD", kA), 0);
  EXPECT_STREQ(item->name, "THIRD");
  // The renamed item is found under its new name only.
  EXPECT_EQ(list_.Find("First", nullptr, kA), -1);
  HeyListItem* found = nullptr;
  ASSERT_EQ(list_.Find("third", &found, kA), 0);
  EXPECT_EQ(found, item);

  // Immediate renames are for local items only.
  ASSERT_EQ(list_.SetState("Second", kHeyStateUnchanged, kA), 0);
  // An item in the wrong state is reported as kErrNotFound, the same word as for a missing name.
  // The line tells them apart: 1267 here, 1607 when the name is not in the list.
  EXPECT_EQ(list_.Rename("Second", "Other", kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrNotFound);
  EXPECT_EQ(accessor_->line, 1267u);

  // Delayed: a listed item becomes a pending rename; a case change is a rename too.
  ASSERT_EQ(list_.DelayedRename("second", "SECOND", kA), 0);
  EXPECT_EQ(StateOf("Second"), kHeyStateRenamed);
  // Set back to unchanged so that the next call, with an identical name, can be seen to leave the
  // state alone.
  ASSERT_EQ(list_.SetState("Second", kHeyStateUnchanged, kA), 0);
  ASSERT_EQ(list_.DelayedRename("SECOND", "SECOND", kA), 0);
  EXPECT_EQ(StateOf("Second"), kHeyStateUnchanged);
  // "third" meets the item now stored as "THIRD". The clash has its own line, 1209, while a rename
  // refused because of the item's state reports 1221 with the same word.
  EXPECT_EQ(list_.DelayedRename("second", "third", kA), -1);
  EXPECT_EQ(accessor_->line, 1209u);
}

TEST_F(HeyListTest, FailedNameCopyLeavesTheOldName) {
  HeyListItem* item = nullptr;
  ASSERT_EQ(list_.Add("Old", &item, kA), 0);
  ASSERT_EQ(list_.SetState("Old", kHeyStateUnchanged, kA), 0);
  // Fails the allocations from here until Clear(), not just one, so both the rename and the Add
  // below run into it.
  vesk::TheFaults().FailAlways("GlobalAlloc", -1, 0);
  EXPECT_EQ(list_.DelayedRename("Old", "New", kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrMemory);
  EXPECT_EQ(list_.Add("Another", nullptr, kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrMemory);
  EXPECT_EQ(accessor_->line, 1551u);
  vesk::TheFaults().Clear();
  // Name and state are both as before, so the new name has to be copied before anything in the
  // item is changed. The failed Add has left no half-made item either, as the count of 1 shows.
  EXPECT_STREQ(item->name, "Old");
  EXPECT_EQ(item->state, kHeyStateUnchanged);
  EXPECT_EQ(list_.Find("old", nullptr, kA), 0);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 1);
}

TEST_F(HeyListTest, FailuresRecordTheirWordAndLine) {
  const FailureCase empty[] = {
      {"RemoveItem on empty", [](HeyList& l) { return l.RemoveItem(0, kA); }, kErrNotFound, 274},
      {"Remove on empty", [](HeyList& l) { return l.Remove("a", kA); }, kErrNotFound, 1413},
  };
  ExpectFailures(empty);

  // One item in each kind, so that "b" asked for in kA is missing although the list holds it.
  ASSERT_EQ(list_.Add("a", nullptr, kA), 0);
  ASSERT_EQ(list_.Add("b", nullptr, kB), 0);
  const FailureCase cases[] = {
      {"RemoveItem negative", [](HeyList& l) { return l.RemoveItem(-1, kA); }, kErrNotFound, 274},
      {"RemoveItem past end", [](HeyList& l) { return l.RemoveItem(1, kA); }, kErrNotFound, 301},
      {"DelayedRename null", [](HeyList& l) { return l.DelayedRename("a", nullptr, kA); },
       kErrArgument, 1193},
      {"DelayedRename empty", [](HeyList& l) { return l.DelayedRename("", "x", kA); },
       kErrArgument, 1193},
      {"DelayedRename missing", [](HeyList& l) { return l.DelayedRename("b", "x", kA); },
       kErrNotFound, 1607},
      {"Rename null", [](HeyList& l) { return l.Rename(nullptr, "x", kA); }, kErrArgument, 1250},
      {"Rename missing", [](HeyList& l) { return l.Rename("zz", "x", kA); }, kErrNotFound, 1607},
      {"SetState empty", [](HeyList& l) { return l.SetState("", 0, kA); }, kErrArgument, 1296},
      {"SetState missing", [](HeyList& l) { return l.SetState("b", 0, kA); }, kErrNotFound, 1607},
      {"DelayedRemove null", [](HeyList& l) { return l.DelayedRemove(nullptr, kA); },
       kErrArgument, 1327},
      {"DelayedRemove missing", [](HeyList& l) { return l.DelayedRemove("zz", kA); },
       kErrNotFound, 1607},
      {"DelayedModify empty", [](HeyList& l) { return l.DelayedModify("", kA); }, kErrArgument,
       1368},
      {"Remove null", [](HeyList& l) { return l.Remove(static_cast<const char*>(nullptr), kA); },
       kErrArgument, 1408},
      {"Remove other kind", [](HeyList& l) { return l.Remove("b", kA); }, kErrNotFound, 1443},
      {"DelayedAdd empty", [](HeyList& l) { return l.DelayedAdd("", nullptr, kA); },
       kErrArgument, 1473},
      {"Add null", [](HeyList& l) { return l.Add(static_cast<const char*>(nullptr), nullptr, kA); },
       kErrArgument, 1529},
      {"Add duplicate", [](HeyList& l) { return l.Add("A", nullptr, kA); }, kErrExistsOrPending,
       1557},
      {"Find empty", [](HeyList& l) { return l.Find("", nullptr, kA); }, kErrArgument, 1586},
      {"Find missing", [](HeyList& l) { return l.Find("b", nullptr, kA); }, kErrNotFound, 1607},
  };
  ExpectFailures(cases);
  // Nothing above changed the list.
  EXPECT_EQ(Names(HeyItemAny), (std::vector<std::string>{"b", "a"}));
}

// Keys for the keyed operations: an OID key and a text key, built over test-owned data.
struct Keys {
  CvDPOid oid{kCvDPOidTag, 3, {0x2B, 0x06, 0x01}};
  char16_t text[5] = u"Mail";
  CvDPNameOrOid byOid{};
  CvDPNameOrOid byName{};
  CvDPNameOrOid bad{};
  Keys() {
    byOid.kind = kCvDPNameOrOidOid;
    byOid.oid.length = 5;
    byOid.oid.oid = &oid;
    byName.kind = kCvDPNameOrOidName;
    // The size is in bytes and includes the terminator: five units of two bytes make 10.
    byName.name = CvDPText{sizeof text, text};
    // Neither an OID nor a name; the operations must refuse such a record as a bad argument.
    bad.kind = 3;
  }
};

TEST_F(HeyListTest, KeyedItemsOwnACopyOfTheirKey) {
  Keys keys;
  HeyListItem* oidItem = nullptr;
  HeyListItem* nameItem = nullptr;
  ASSERT_EQ(list_.Add(&keys.byOid, &oidItem, HeyItemNotiMethod), 0);
  ASSERT_EQ(list_.Add(&keys.byName, &nameItem, HeyItemNotiMethod), 0);
  // The copy is deep: the record is a new one, and so is the OID it points to. A keyed item has no
  // name.
  ASSERT_NE(oidItem->key, nullptr);
  EXPECT_NE(oidItem->key, &keys.byOid);
  EXPECT_NE(oidItem->key->oid.oid, &keys.oid);
  EXPECT_EQ(oidItem->name, nullptr);
  EXPECT_EQ(oidItem->state, kHeyStateLocal);
  EXPECT_EQ(list_.GetItem(0, HeyItemNotiMethod), nameItem);

  // The list compares its own copy: changing the caller's record afterwards does not matter.
  CvDPOid same = keys.oid;
  keys.oid.arcs[2] = 0x7F;
  CvDPNameOrOid probe = keys.byOid;
  probe.oid.oid = &same;
  HeyListItem* found = nullptr;
  ASSERT_EQ(list_.Find(&probe, &found, HeyItemNotiMethod), 0);
  EXPECT_EQ(found, oidItem);
  ASSERT_EQ(list_.Find(&keys.byName, &found, HeyItemAny), 0);
  EXPECT_EQ(found, nameItem);

  // A key already in the kind is refused; in another kind it is a new item.
  ClearRecord();
  EXPECT_EQ(list_.Add(&probe, nullptr, HeyItemNotiMethod), -1);
  EXPECT_EQ(accessor_->errorWord, kErrExistsOrPending);
  EXPECT_EQ(accessor_->line, 1731u);
  // Leaves three items: the OID key in two kinds and the name key in one. Removing the OID from
  // the first kind below must bring that down to 2 and leave the other OID item in place.
  ASSERT_EQ(list_.Add(&probe, nullptr, HeyItemProfileId), 0);

  ASSERT_EQ(list_.Remove(&probe, HeyItemNotiMethod), 0);
  EXPECT_EQ(list_.Find(&probe, nullptr, HeyItemNotiMethod), -1);
  EXPECT_EQ(accessor_->line, 1785u);
  EXPECT_EQ(list_.Find(&probe, nullptr, HeyItemProfileId), 0);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 2);
}

TEST_F(HeyListTest, KeyedFailuresRecordTheirWordAndLine) {
  Keys keys;
  const FailureCase empty[] = {
      {"Remove on empty", [&](HeyList& l) { return l.Remove(&keys.byName, kA); }, kErrNotFound,
       1640},
      {"Remove null", [](HeyList& l) { return l.Remove(static_cast<CvDPNameOrOid*>(nullptr), kA); },
       kErrArgument, 1635},
  };
  ExpectFailures(empty);
  ASSERT_EQ(list_.Add(&keys.byOid, nullptr, kA), 0);
  const FailureCase cases[] = {
      {"Add null",
       [](HeyList& l) { return l.Add(static_cast<CvDPNameOrOid*>(nullptr), nullptr, kA); },
       kErrArgument, 1708},
      {"Add bad kind", [&](HeyList& l) { return l.Add(&keys.bad, nullptr, kA); }, kErrArgument,
       1708},
      {"Find bad kind", [&](HeyList& l) { return l.Find(&keys.bad, nullptr, kA); }, kErrArgument,
       1760},
      {"Find missing", [&](HeyList& l) { return l.Find(&keys.byName, nullptr, kA); },
       kErrNotFound, 1785},
      {"Remove bad kind", [&](HeyList& l) { return l.Remove(&keys.bad, kA); }, kErrArgument,
       1635},
      {"Remove other kind", [&](HeyList& l) { return l.Remove(&keys.byOid, kB); }, kErrNotFound,
       1678},
  };
  ExpectFailures(cases);

  // A key that cannot be copied fails the Add instead of leaving an item nobody can find.
  vesk::TheFaults().FailNext("CvDPAUtilDupDataType", 1, kErrMemory);
  ClearRecord();
  EXPECT_EQ(list_.Add(&keys.byName, nullptr, kA), -1);
  EXPECT_EQ(accessor_->errorWord, kErrMemory);
  EXPECT_EQ(accessor_->line, 1725u);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 1);
}

TEST_F(HeyListTest, RemoveItemAndCleanList) {
  // Cleaning an empty list is a success, not an error.
  EXPECT_EQ(list_.CleanList(), 0);
  for (const char* name : {"a", "b", "c", "d"}) ASSERT_EQ(list_.Add(name, nullptr, kA), 0);
  ASSERT_EQ(list_.Add("z", nullptr, kB), 0);
  // The kA items run d, c, b, a, so index 1 is "c"; "z" stands in front of them but is of kB and
  // is not counted.
  ASSERT_EQ(list_.RemoveItem(1, kA), 0);  // "c"
  EXPECT_EQ(Names(kA), (std::vector<std::string>{"d", "b", "a"}));
  EXPECT_EQ(list_.Find("c", nullptr, kA), -1);
  EXPECT_EQ(list_.CleanList(), 0);
  EXPECT_EQ(list_.GetFirst(), nullptr);
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), 0);
  EXPECT_EQ(list_.GetItem(0, HeyItemAny), nullptr);
}

// The way every Apply walks a list: by index, removing items pending removal as it goes.
TEST_F(HeyListTest, ApplyWalkRemovesAsItGoes) {
  // Numbers divisible by 3 go to kB and even ones are marked as removed. In kA that leaves 11, 7,
  // 5 and 1 to survive the walk.
  for (int i = 0; i < 12; ++i) {
    const std::string name = "m" + std::to_string(i);
    ASSERT_EQ(list_.Add(name.c_str(), nullptr, i % 3 == 0 ? kB : kA), 0);
    ASSERT_EQ(list_.SetState(name.c_str(), i % 2 == 0 ? kHeyStateRemoved : kHeyStateModified,
                             HeyItemAny),
              0);
  }
  int32_t index = 0;
  while (HeyListItem* item = list_.GetItem(index, kA)) {
    if (item->state == kHeyStateRemoved) {
      // The index stays put after a removal because the next item moves into its place. The walk
      // starts on m11, m10, m8, m7: with m10 removed from index 1, m8 is there next, and stepping
      // on would skip it.
      ASSERT_EQ(list_.RemoveItem(index, kA), 0);
    } else {
      item->state = kHeyStateUnchanged;
      ++index;
    }
  }
  EXPECT_EQ(Names(kA), (std::vector<std::string>{"m11", "m7", "m5", "m1"}));
  // m6 and m0 are marked as removed as well but are still listed, since the walk asked for kA
  // only.
  EXPECT_EQ(Names(kB), (std::vector<std::string>{"m9", "m6", "m3", "m0"}));
}

// Walking by index must give what a fresh walk from the front gives, whatever was added,
// removed or asked for in between.
TEST_F(HeyListTest, IndexWalkMatchesTheChainAfterAnyChange) {
  // The fixed seed gives the same numbers on each run, so a failing step can be repeated.
  std::mt19937 random(7);
  const HeyListItemEnum kinds[] = {kA, kB, HeyItemAny};
  int serial = 0;
  for (int step = 0; step < 3000; ++step) {
    const HeyListItemEnum kind = kinds[random() % 3];
    switch (random() % 5) {
      // Two of the five cases add an item and two remove one at most, so the list can grow while
      // it is being changed. The serial number keeps the names unique, so no Add is refused as a
      // duplicate.
      case 0:
      case 1: {
        const std::string name = "n" + std::to_string(serial++);
        ASSERT_EQ(list_.Add(name.c_str(), nullptr, random() % 2 ? kA : kB), 0);
        break;
      }
      case 2: {
        const int32_t count = list_.GetItemCount(kind);
        if (count > 0) {
          ASSERT_EQ(list_.RemoveItem(static_cast<int32_t>(random() % count), kind), 0);
        }
        break;
      }
      case 3: {
        // By name, so the item goes without a walk reaching it first.
        if (serial > 0) {
          const std::string name = "n" + std::to_string(random() % serial);
          // The name may be gone already; the result is ignored because a failed removal is a fair
          // step too.
          list_.Remove(name.c_str(), HeyItemAny);
        }
        break;
      }
      default: {
        const int32_t count = list_.GetItemCount(kind);
        // Takes in count itself, one past the last item, where the walk below ends on null and
        // GetItem has to return null as well.
        const int32_t index = count > 0 ? static_cast<int32_t>(random() % (count + 1)) : 0;
        HeyListItem* expected = list_.GetFirst();
        int32_t at = -1;
        for (; expected != nullptr; expected = expected->next) {
          if (HeyItemIsOfKind(expected, kind) && ++at == index) break;
        }
        ASSERT_EQ(list_.GetItem(index, kind), expected) << "step " << step;
        break;
      }
    }
  }
  int32_t counted = 0;
  for (HeyListItem* item = list_.GetFirst(); item != nullptr; item = item->next) ++counted;
  EXPECT_EQ(list_.GetItemCount(HeyItemAny), counted);
}

// Thousands of adds (duplicates allowed among them), removals and renames over a few
// hundred names in mixed case and two kinds: every look-up finds what a walk of the chain
// finds, the newest item of the kind whose name is the same but for case.
TEST_F(HeyListTest, FindAgreesWithAWalkOfTheChainThroughAnyChanges) {
  std::mt19937 random(11);
  // Picks one of 300 names and upper-cases about half of its letters at random, so two calls with
  // the same n tend to differ in case and must still match.
  const auto nameOf = [&](uint32_t n) {
    std::string name = "Member name " + std::to_string(n % 300);
    for (char& c : name) {
      if (random() % 2 != 0) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return name;
  };
  const auto upper = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  };
  // The reference that Find is measured against: the first match from the front is the newest.
  // Plain toupper is enough because the names are ASCII and each item here was added by name.
  const auto walk = [&](const std::string& name, HeyListItemEnum kind) -> HeyListItem* {
    for (HeyListItem* item = list_.GetFirst(); item != nullptr; item = item->next) {
      if (HeyItemIsOfKind(item, kind) && upper(item->name) == upper(name)) return item;
    }
    return nullptr;
  };
  const HeyListItemEnum kinds[] = {kA, kB, HeyItemAny};
  for (int step = 0; step < 20000; ++step) {
    const std::string name = nameOf(random());
    const HeyListItemEnum kind = kinds[random() % 3];
    switch (random() % 4) {
      case 0:
        // An item needs a definite kind, so HeyItemAny becomes kA. One Add in four allows a
        // duplicate.
        list_.Add(name.c_str(), nullptr, kind == HeyItemAny ? kA : kind, random() % 4 == 0);
        break;
      case 1:
        list_.Remove(name.c_str(), kind);
        break;
      case 2:
        // Rename accepts local items only, hence the state is set first. Both calls fail when the
        // name is absent, and Rename also when the new name is taken; the list must stay
        // consistent either way.
        list_.SetState(name.c_str(), kHeyStateLocal, kind);
        list_.Rename(name.c_str(), nameOf(random()).c_str(), kind);
        break;
      default: {
        HeyListItem* found = nullptr;
        list_.Find(name.c_str(), &found, kind);
        // When nothing matches, walk gives null and found must still be null after the failed
        // Find.
        ASSERT_EQ(found, walk(name, kind)) << "step " << step << " " << name;
        break;
      }
    }
  }
  // The loop above tests only names that came up by chance; this goes through all 300 in each kind
  // and in both together.
  for (uint32_t n = 0; n < 300; ++n) {
    const std::string name = nameOf(n);
    for (HeyListItemEnum kind : kinds) {
      HeyListItem* found = nullptr;
      list_.Find(name.c_str(), &found, kind);
      EXPECT_EQ(found, walk(name, kind)) << name;
    }
  }
}

// If each item destroyed the one after it, 200000 items would need as many nested calls and could
// exhaust the stack. The items share one name, so the last argument of Add has to allow
// duplicates.
TEST_F(HeyListTest, LongListIsDestroyedWithoutRecursion) {
  auto list = std::make_unique<HeyList>(accessor_);
  for (int i = 0; i < 200000; ++i) {
    ASSERT_EQ(list->Add("same", nullptr, kA, 1), 0);
  }
  EXPECT_EQ(list->GetItemCount(kA), 200000);
  // Destroys the list here, inside the test, while the fixture's accessor is still alive.
  list.reset();
}

}  // namespace
