#include "viewer/ItemInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One printer item as the sort keys see it.
struct Row {
  const char* label;  // null: the slot is not set yet
  int32_t state;
  const char* text1;
  const char* text2;
  const char16_t* objectName;  // null: known by address
};

ItemInfo* MakePrinter(const Row& row) {
  ItemInfo* item = NewItemInfo();
  item->kind = kItemLocalPrinter;
  item->printer.state = row.state;
  if (row.label != nullptr) SetItemText(item, kSlotLabel, row.label);
  if (row.text1 != nullptr) SetItemText(item, kSlotText1, row.text1);
  if (row.text2 != nullptr) SetItemText(item, kSlotText2, row.text2);
  if (row.objectName != nullptr) {
    item->printer.nameKind = kNameKindDirectory;
    CvDPNSrvFQNBuffer& fqn = item->printer.nameOrAddr.fqn;
    size_t n = std::char_traits<char16_t>::length(row.objectName);
    std::memcpy(fqn.characters, row.objectName, (n + 1) * sizeof(char16_t));
    fqn.record.name = fqn.characters;
  }
  return item;
}

// The arrival numbers (indexes into `rows`) in array order after inserting them in order.
std::vector<int> OrderUnder(int32_t key, const std::vector<Row>& rows) {
  NVSortItem = key;
  ItemArray array;
  std::vector<ItemInfo*> made;
  for (const Row& row : rows) {
    made.push_back(MakePrinter(row));
    EXPECT_GE(array.Insert(made.back()), 0);
  }
  std::vector<int> order;
  for (int i = 0; i < array.Count(); ++i) {
    for (size_t j = 0; j < made.size(); ++j) {
      if (made[j] == array.At(i)) order.push_back(static_cast<int>(j));
    }
  }
  NVSortItem = 0;
  return order;
}

class ItemInfoTest : public ::testing::Test {
 protected:
  ~ItemInfoTest() override { NVSortItem = 0; }
};

TEST_F(ItemInfoTest, SortedInsertionUnderEachKey) {
  const std::vector<Row> rows = {
      {"beta", 3, "x", "B", u"Zulu"},
      {"Alpha", 1, "Y", "a", u"alpha"},
      {"ALPHA", 2, "x", "c", u"Mike"},
      {"gamma", 1, nullptr, "A", u"ALPHA"},
  };
  struct Case {
    int32_t key;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3}},  // arrival order
      // Labels differing only in case stay in arrival order next to each other.
      {1, {1, 2, 0, 3}},
      {2, {1, 3, 2, 0}},  // equal states keep arrival order
      {3, {0, 1, 2, 3}},  // the secondary number is always 0
      // An unset slot compares as less than any text and is never equal: the last item
      // (no text 1) walks down past everything.
      {4, {3, 0, 2, 1}},
      {5, {1, 3, 0, 2}},
      {6, {1, 3, 2, 0}},  // object names, case-blind on 16-bit characters
      {7, {3, 2, 1, 0}},  // every item compares as less: each new one goes first
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OrderUnder(c.key, rows), c.order) << "key " << c.key;
  }
}

TEST_F(ItemInfoTest, JobsKeepArrivalOrderUnderAnyKey) {
  for (int32_t key : {1, 2, 7}) {
    NVSortItem = key;
    ItemArray array;
    std::vector<ItemInfo*> jobs;
    for (const char* name : {"c", "a", "b"}) {
      ItemInfo* job = NewItemInfo(kItemJob);
      SetItemText(job, kSlotJobName, name);
      jobs.push_back(job);
      array.Insert(job);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(array.At(i), jobs[static_cast<size_t>(i)]) << "key " << key;
  }
}

TEST_F(ItemInfoTest, TextSlotsAreCopiedAndEmptySlotsFilledAfterwards) {
  ItemInfo* printer = NewItemInfo();
  std::string label = "Laser";
  ASSERT_EQ(SetItemText(printer, kSlotLabel, label.c_str()), 0);
  label[0] = 'X';
  EXPECT_STREQ(GetItemText(printer, kSlotLabel), "Laser");
  EXPECT_EQ(GetItemText(printer, kSlotText1), nullptr);
  FillEmptySlots(printer);
  for (int slot : {kSlotReserved, kSlotRegName, kSlotSecondText, kSlotText1, kSlotText2}) {
    ASSERT_NE(GetItemText(printer, slot), nullptr) << slot;
    EXPECT_STREQ(GetItemText(printer, slot), "") << slot;
  }
  // Slots 1 and 2 (manager and tree) are only set by the lists that know them.
  EXPECT_EQ(GetItemText(printer, kSlotManager), nullptr);
  EXPECT_EQ(SetItemText(printer, 10, "x"), -1);
  DeleteItemInfo(printer);

  ItemInfo* job = NewItemInfo(kItemJob);
  FillEmptySlots(job);
  EXPECT_STREQ(GetItemText(job, kSlotJobName), "");
  EXPECT_STREQ(GetItemText(job, kSlotJobOwner), "");
  DeleteItemInfo(job);
}

// A listed job keeps its texts and its state in its own block; a text set later is a string
// of its own, and each goes the way it came (the sanitizer sees a wrong free or a leak).
TEST_F(ItemInfoTest, ListedJobTextsAndStateLiveInTheRowsBlock) {
  ItemInfo* job = NewJobItem(16);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->kind, kItemJob);
  EXPECT_EQ(job->job.stateRef, nullptr);
  char* texts = JobItemTexts(job);
  std::memcpy(texts, "a.doc\0\0\0bob\0\0\0", 14);
  job->job.jobName = texts;
  job->job.owner = texts + 8;
  CvDPOid listed{kCvDPOidTag, 3, {1, 0, 7}};
  SetJobState(job, &listed);
  ASSERT_NE(job->job.stateRef, nullptr);
  EXPECT_NE(job->job.stateRef, &listed);
  listed.arcs[2] = 9;  // the row keeps its own copy
  EXPECT_EQ(job->job.stateRef->length, 3);
  EXPECT_EQ(job->job.stateRef->arcs[2], 7);
  SetJobState(job, nullptr);
  EXPECT_EQ(job->job.stateRef, nullptr);

  ASSERT_EQ(SetItemText(job, kSlotJobName, "renamed.doc"), 0);
  EXPECT_STREQ(GetItemText(job, kSlotJobName), "renamed.doc");
  EXPECT_STREQ(GetItemText(job, kSlotJobOwner), "bob");
  ASSERT_EQ(SetItemText(job, kSlotJobName, "again.doc"), 0);  // a string of its own replaced
  EXPECT_STREQ(GetItemText(job, kSlotJobName), "again.doc");
  DeleteItemInfo(job);

  // The array moves its rows without copying or losing them.
  ItemArray array;
  std::vector<ItemInfo*> made;
  for (int i = 0; i < 40; ++i) {
    made.push_back(NewJobItem(0));
    made.back()->jobIdOrRegistered = static_cast<uint32_t>(i);
    ASSERT_EQ(array.Insert(made.back()), i);
  }
  std::vector<bool> taken(40, false);
  for (int i = 0; i < 40; i += 3) taken[static_cast<size_t>(i)] = true;
  array.DetachRows(taken);
  ASSERT_EQ(array.Count(), 26);
  for (int i = 0, row = 0; i < 40; ++i) {
    if (taken[static_cast<size_t>(i)]) {
      DeleteItemInfo(made[static_cast<size_t>(i)]);
    } else {
      EXPECT_EQ(array.At(row++), made[static_cast<size_t>(i)]);
    }
  }
}

// Rows that fit the pool's block go back to it and are handed out again; a larger row and
// rows past the bound go back to the allocator.
TEST_F(ItemInfoTest, JobBlocksGoBackToThePoolAndComeOutAgain) {
  JobBlockPool pool;
  ItemInfo* small = NewJobItem(40, &pool);
  ItemInfo* large = NewJobItem(JobBlockPool::kBlockBytes, &pool);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(small->job.blockBytes, JobBlockPool::kBlockBytes);
  EXPECT_GT(large->job.blockBytes, JobBlockPool::kBlockBytes);
  ASSERT_EQ(SetItemText(small, kSlotJobName, "own string"), 0);  // freed on the way back
  DeleteItemInfo(small, &pool);
  DeleteItemInfo(large, &pool);
  EXPECT_EQ(pool.Kept(), 1u);
  ItemInfo* again = NewJobItem(8, &pool);
  EXPECT_EQ(again, small);
  EXPECT_EQ(pool.Kept(), 0u);
  EXPECT_EQ(again->job.jobName, nullptr);  // zero-filled as a new record
  EXPECT_EQ(again->job.inlineTextBytes, 8u);
  DeleteItemInfo(again);  // without the pool: an ordinary free

  std::vector<void*> blocks;
  for (size_t i = 0; i <= JobBlockPool::kMaxKept; ++i) blocks.push_back(pool.Take());
  for (void* block : blocks) pool.Give(block);
  EXPECT_EQ(pool.Kept(), JobBlockPool::kMaxKept);
}

TEST_F(ItemInfoTest, CopiedDirectoryNameAimsIntoTheCopy) {
  CvDPNSrvFQNBuffer original{};
  const char16_t name[] = u"CN=P1.O=Acme";
  const char16_t tree[] = u"T";
  std::memcpy(original.characters, name, sizeof(name));
  std::memcpy(original.characters + 20, tree, sizeof(tree));
  original.record.name = original.characters;
  original.record.secondPart = original.characters + 20;

  CvDPNSrvFQNBuffer copy;
  CopyFQN(&copy, &original);
  EXPECT_EQ(copy.record.name, copy.characters);
  EXPECT_EQ(copy.record.secondPart, copy.characters + 20);
  EXPECT_EQ(std::u16string(copy.record.name), u"CN=P1.O=Acme");

  // A pointer that does not aim into the record cannot be kept.
  original.record.secondPart = const_cast<char16_t*>(tree);
  CopyFQN(&copy, &original);
  EXPECT_EQ(copy.record.secondPart, nullptr);
}

TEST_F(ItemInfoTest, ArrayDetachesAndPutsBackWithoutDestroying) {
  ItemArray array;
  ItemInfo* a = MakePrinter({"a", 1, nullptr, nullptr, nullptr});
  ItemInfo* b = MakePrinter({"b", 1, nullptr, nullptr, nullptr});
  array.Insert(a);
  array.Insert(b);
  EXPECT_EQ(array.Detach(0), a);
  EXPECT_EQ(array.IndexOf(b), 0);
  EXPECT_EQ(array.IndexOf(a), -1);
  EXPECT_EQ(array.InsertAt(0, a), 0);
  EXPECT_EQ(array.At(0), a);
  ItemInfo* stray = MakePrinter({"x", 1, nullptr, nullptr, nullptr});
  EXPECT_EQ(array.InsertAt(5, stray), -1);  // not taken: the caller still owns it
  DeleteItemInfo(stray);
  EXPECT_EQ(array.Detach(2), nullptr);
}

TEST_F(ItemInfoTest, JobIdLookUpFollowsEveryChangeOfTheRows) {
  ItemArray array;
  auto job = [](uint32_t id) {
    ItemInfo* item = NewItemInfo(kItemJob);
    item->jobIdOrRegistered = id;
    return item;
  };
  for (uint32_t id : {10u, 20u, 30u, 20u}) array.Insert(job(id));
  EXPECT_EQ(array.FindJobId(20), 1);  // the first row of a repeated id
  EXPECT_EQ(array.FindJobId(99), -1);
  DeleteItemInfo(array.Detach(0));
  EXPECT_EQ(array.FindJobId(30), 1);
  EXPECT_EQ(array.FindJobId(10), -1);
  array.InsertAt(0, job(40));
  EXPECT_EQ(array.FindJobId(40), 0);
  EXPECT_EQ(array.FindJobId(20), 1);
  array.At(1)->jobIdOrRegistered = 21;  // changed in place: the look-up still finds the truth
  EXPECT_EQ(array.FindJobId(20), 3);
}

}  // namespace
