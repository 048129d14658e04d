#include "controls/NTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "OwnerRecorder.h"
#include "owl/DC.h"
#include "owl/Render.h"
#include "runtime/FaultInjector.h"
#include "support/ui/UiTest.h"

using vesk::test::OwnerRecorder;

namespace {

class NTreeTest : public vesk::test::UiTest {
 protected:
  NTreeTest() : owner_({kMsgNTreeCheckState, kMsgNTreeDoubleClick, kMsgNTreeRightClick, kMsgNTreeUserToggle}) {
    tree_ = new NTree(&owner_, 40, 0, 0, 300, 250, 7, nullptr);
    EXPECT_TRUE(owner_.Create());
  }
  ~NTreeTest() override {
    owner_.Destroy();
    vesk::TheFaults().Clear();
  }

  void* Add(void* parent, const char* text, CheckedState state = Cleared, int expanded = 1) {
    int status = 99;
    void* n = tree_->AddItem(parent, text, nullptr, state, expanded, 0, &status, 0);
    EXPECT_EQ(status, kNTreeOk) << text;
    return n;
  }
  CheckedState State(void* node) {
    CheckedState s = Greyed;
    EXPECT_EQ(tree_->GetCheckState(node, &s), kNTreeOk);
    return s;
  }
  std::string Text(void* node) {
    char buffer[64] = {};
    tree_->GetItemInfo(node, buffer, nullptr);
    return buffer;
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < tree_->GetCount(); ++i) out.push_back(Text(reinterpret_cast<void*>(tree_->GetItemData(i))));
    return out;
  }
  // A client point on row `row` at `x` pixels from the row's left edge.
  TPoint At(int row, int x) {
    TRect r = tree_->GetItemRect(row);
    return TPoint(r.left + x, r.top + 8);
  }

  vesk::test::ResourceModuleScope resources_;
  OwnerRecorder owner_;
  NTree* tree_;
};

// root ── A ── a1, a2, a3   (shown most recent first: a3 a2 a1)
//      └─ B ── b1
struct Fixture {
  void *root, *A, *a1, *a2, *a3, *B, *b1;
};

TEST_F(NTreeTest, CheckingAndClearingPropagateThroughTheRunningCounts) {
  Fixture f;
  f.root = Add(nullptr, "root");
  f.A = Add(f.root, "A");
  f.a1 = Add(f.A, "a1");
  f.a2 = Add(f.A, "a2");
  f.a3 = Add(f.A, "a3");
  f.B = Add(f.root, "B");
  f.b1 = Add(f.B, "b1");

  // One of several children: the parent and every ancestor turn grey.
  ASSERT_EQ(tree_->SetCheckState(f.a1, Checked), kNTreeOk);
  EXPECT_EQ(State(f.a1), Checked);
  EXPECT_EQ(State(f.A), Greyed);
  EXPECT_EQ(State(f.root), Greyed);
  // The last cleared child: the parent is checked and the walk goes on upwards.
  tree_->SetCheckState(f.a2, Checked);
  tree_->SetCheckState(f.a3, Checked);
  EXPECT_EQ(State(f.A), Checked);
  EXPECT_EQ(State(f.root), Greyed);
  tree_->SetCheckState(f.b1, Checked);
  EXPECT_EQ(State(f.B), Checked);
  EXPECT_EQ(State(f.root), Checked);

  // Clearing a whole branch clears its subtree and greys the root.
  tree_->SetCheckState(f.A, Cleared);
  for (void* n : {f.A, f.a1, f.a2, f.a3}) EXPECT_EQ(State(n), Cleared);
  EXPECT_EQ(State(f.root), Greyed);
  // Clearing the only checked child of a parent whose other children are clear: cleared
  // all the way up while nothing is checked or grey.
  tree_->SetCheckState(f.b1, Cleared);
  EXPECT_EQ(State(f.B), Cleared);
  EXPECT_EQ(State(f.root), Cleared);

  // Checking the root checks everything, each with its notification.
  owner_.sent.clear();
  tree_->SetCheckState(f.root, Checked);
  for (void* n : {f.root, f.A, f.a1, f.a2, f.a3, f.B, f.b1}) EXPECT_EQ(State(n), Checked);
  EXPECT_GE(owner_.Of(kMsgNTreeCheckState).size(), 7u);
  const vesk::test::Sent last = owner_.sent.back();
  EXPECT_EQ(last.word, static_cast<WPARAM>(Checked));
  EXPECT_EQ(last.value, reinterpret_cast<LPARAM>(f.root));

  // Greyed cannot be set.
  EXPECT_EQ(tree_->SetCheckState(f.a1, Greyed), kNTreeGreyedGiven);
  EXPECT_EQ(State(f.a1), Checked);
}

TEST_F(NTreeTest, CheckingTwiceCountsTwiceUntilRefresh) {
  void* root = Add(nullptr, "root");
  void* x = Add(root, "x");
  void* y = Add(root, "y");
  void* z = Add(root, "z");
  tree_->SetCheckState(x, Checked);
  tree_->SetCheckState(x, Checked);  // counted again: two of three
  tree_->SetCheckState(y, Checked);  // three of three, though z is clear
  EXPECT_EQ(State(root), Checked);
  EXPECT_EQ(State(z), Cleared);
  // Refresh rebuilds the ancestors from the leaves.
  tree_->Refresh();
  EXPECT_EQ(State(root), Greyed);
  tree_->SetCheckState(z, Checked);
  EXPECT_EQ(State(root), Checked);
}

TEST_F(NTreeTest, RefreshOfClearedLeavesClearsAndNotifiesEveryNode) {
  void* root = Add(nullptr, "root");
  void* a = Add(root, "a");
  Add(a, "a1");
  Add(root, "b");
  // A node added checked keeps that until something recomputes it.
  void* c = tree_->AddItem(root, "c", nullptr, Checked, 1, 0, nullptr, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(State(root), Cleared);
  tree_->Refresh();
  EXPECT_EQ(State(root), Greyed);
  tree_->SetCheckState(c, Cleared);

  owner_.sent.clear();
  tree_->Refresh();
  std::set<LPARAM> notified;
  for (const vesk::test::Sent& s : owner_.Of(kMsgNTreeCheckState)) {
    EXPECT_EQ(s.word, static_cast<WPARAM>(Cleared));
    notified.insert(s.value);
  }
  EXPECT_EQ(notified.size(), 5u);
  for (int i = 0; i < tree_->GetCount(); ++i) EXPECT_EQ(State(reinterpret_cast<void*>(tree_->GetItemData(i))), Cleared);
}

TEST_F(NTreeTest, RowsAreTheVisibleNodesInPreOrder) {
  void* root = Add(nullptr, "root");
  void* folded = Add(root, "folded", Cleared, 0);
  Add(folded, "f1");
  Add(folded, "f2");
  void* open = Add(root, "open");
  Add(open, "o1");
  // Children under a collapsed parent make no rows; children show newest first.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "open", "o1", "folded"}));
  EXPECT_EQ(tree_->FindTreeNodePosition(folded), 3);
  ASSERT_EQ(tree_->SetPlusMinusState(folded, 1), kNTreeOk);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "open", "o1", "folded", "f2", "f1"}));
  // Collapsing a middle node removes exactly its descendants' rows.
  tree_->SetPlusMinusState(open, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "open", "folded", "f2", "f1"}));
  int flag = -1;
  tree_->GetPlusMinusState(open, &flag);
  EXPECT_EQ(flag, 0);
  // A flag stored as 2 already shows the children: expanding again adds no second rows.
  void* two = tree_->AddItem(root, "two", nullptr, Cleared, 2, 0, nullptr, 0);
  Add(two, "t1");
  tree_->SetPlusMinusState(two, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "two", "t1", "open", "folded", "f2", "f1"}));
  // Collapsing the root leaves only the root.
  tree_->SetPlusMinusState(root, 0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root"}));
  tree_->SetPlusMinusState(root, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "two", "t1", "open", "folded", "f2", "f1"}));
}

TEST_F(NTreeTest, SortedSiblingsStayInCaseBlindOrderInTreeAndRows) {
  tree_->SetSort(1);
  void* root = Add(nullptr, "root");
  for (const char* t : {"delta", "Alpha", "charlie", "bravo", "echo"}) Add(root, t);
  void* b = tree_->GetChild(root, nullptr);
  std::vector<std::string> chain;
  for (void* n = b; n != nullptr; n = tree_->GetSibling(n, nullptr)) chain.push_back(Text(n));
  const std::vector<std::string> sorted{"Alpha", "bravo", "charlie", "delta", "echo"};
  EXPECT_EQ(chain, sorted);
  std::vector<std::string> rows = Rows();
  rows.erase(rows.begin());
  EXPECT_EQ(rows, sorted);
}

TEST_F(NTreeTest, RemovingUpdatesAncestorsFreesTheSubtreeAndRefusesStaleNodes) {
  void* root = Add(nullptr, "root");
  void* keep = Add(root, "keep");
  void* gone = Add(root, "gone");
  void* deep = Add(gone, "deep");
  Add(deep, "deeper");
  tree_->SetCheckState(keep, Checked);
  tree_->SetCheckState(gone, Checked);
  ASSERT_EQ(State(root), Checked);
  tree_->SetCheckState(gone, Cleared);
  tree_->SetCheckState(gone, Checked);
  const int before = tree_->GetNodeCount();

  ASSERT_EQ(tree_->RemoveItem(gone), kNTreeOk);
  EXPECT_EQ(tree_->GetNodeCount(), before - 3);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "keep"}));
  // Only checked children are left, but the parent stays grey until a refresh.
  EXPECT_EQ(State(root), Greyed);
  tree_->Refresh();
  EXPECT_EQ(State(root), Checked);

  // A freed node, a node of another tree and a pointer that is no node are refused.
  CheckedState s;
  int status = 0;
  EXPECT_EQ(tree_->GetCheckState(gone, &s), kNTreeInvalidNode);
  EXPECT_EQ(tree_->GetCheckState(deep, &s), kNTreeInvalidNode);
  EXPECT_EQ(tree_->RemoveItem(gone), kNTreeInvalidNode);
  EXPECT_EQ(tree_->AddItem(gone, "x", nullptr, Cleared, 1, 0, &status, 0), nullptr);
  EXPECT_EQ(status, kNTreeWrongParent);
  NTree other(&owner_, 41, 0, 0, 10, 10, 0, nullptr);
  other.Create();
  void* foreign = other.AddItem(nullptr, "foreign", nullptr, Cleared, 1, 0, nullptr, 0);
  ASSERT_NE(foreign, nullptr);
  EXPECT_EQ(tree_->SetCheckState(foreign, Checked), kNTreeInvalidNode);
  int notANode = 25;
  EXPECT_EQ(tree_->SetItemHandle(&notANode, 1), kNTreeInvalidNode);
  other.Destroy();
  EXPECT_EQ(other.GetNodeCount(), 0);

  // Removing the root empties the tree; a new root may follow.
  ASSERT_EQ(tree_->RemoveItem(root), kNTreeOk);
  EXPECT_EQ(tree_->GetRoot(), nullptr);
  EXPECT_EQ(tree_->GetCount(), 0);
  EXPECT_EQ(tree_->GetNodeCount(), 0);
  EXPECT_NE(Add(nullptr, "again"), nullptr);
}

TEST_F(NTreeTest, EveryOperationReportsItsStatus) {
  int status = 0;
  // A parent before there is a root; then no text, Greyed, a second root.
  void* bogus = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(tree_->AddItem(bogus, "x", nullptr, Cleared, 1, 0, &status, 0), nullptr);
  EXPECT_EQ(status, kNTreeWrongParent);
  EXPECT_EQ(tree_->GetSelTreeItem(), nullptr);
  char sel[8];
  EXPECT_EQ(tree_->GetSelItemString(sel, sizeof sel), kNTreeNoSelection);
  void* root = Add(nullptr, "a rather long root text");
  struct Case {
    void* parent;
    const char* text;
    CheckedState state;
    int expected;
  } cases[] = {
      {nullptr, "second root", Cleared, kNTreeWrongParent},
      {bogus, "x", Cleared, kNTreeWrongParent},
      {root, nullptr, Cleared, kNTreeNoText},
      {root, "grey", Greyed, kNTreeGreyedGiven},
  };
  for (const Case& c : cases) {
    status = 0;
    EXPECT_EQ(tree_->AddItem(c.parent, c.text, nullptr, c.state, 1, 0, &status, 0), nullptr);
    EXPECT_EQ(status, c.expected);
  }
  EXPECT_EQ(tree_->AddItem(root, nullptr, nullptr, Cleared, 1, 0, nullptr, 0), nullptr);  // no status pointer
  // Out of memory for the node or for its text: nothing is kept.
  const int nodes = tree_->GetNodeCount();
  for (int skip : {0, 1}) {
    vesk::TheFaults().FailLater("GlobalAlloc", skip, 0, 0);
    EXPECT_EQ(tree_->AddItem(root, "x", nullptr, Cleared, 1, 0, &status, 0), nullptr);
    EXPECT_EQ(status, kNTreeNoMemory);
    EXPECT_EQ(tree_->GetNodeCount(), nodes);
    EXPECT_EQ(tree_->GetCount(), 1);
  }

  EXPECT_EQ(tree_->GetChild(root, &status), nullptr);
  EXPECT_EQ(status, kNTreeNoChild);
  EXPECT_EQ(tree_->GetSibling(root, &status), nullptr);
  EXPECT_EQ(status, kNTreeNoSibling);
  EXPECT_EQ(tree_->GetParent(root, &status), nullptr);
  EXPECT_EQ(status, kNTreeOk);
  EXPECT_EQ(tree_->GetParent(bogus, &status), nullptr);
  EXPECT_EQ(status, kNTreeInvalidNode);
  void* child = Add(root, "child");
  EXPECT_EQ(tree_->GetChild(root, &status), child);
  EXPECT_EQ(tree_->GetParent(child, nullptr), root);

  EXPECT_EQ(tree_->SetItemInfo(root, nullptr, nullptr), kNTreeNothingToSet);
  EXPECT_EQ(tree_->GetItemInfo(root, nullptr, nullptr), kNTreeNothingToSet);
  vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  EXPECT_EQ(tree_->SetItemInfo(root, "new", nullptr), kNTreeNoMemory);
  EXPECT_EQ(Text(root), "a rather long root text");
  TBitmap picture(4, 4);
  EXPECT_EQ(tree_->SetItemInfo(root, "new root", &picture), kNTreeOk);
  TBitmap* got = nullptr;
  EXPECT_EQ(tree_->GetItemInfo(root, nullptr, &got), kNTreeOk);
  EXPECT_EQ(got, &picture);
  EXPECT_EQ(tree_->SetItemHandle(child, 0xFFFFFFFFu), kNTreeOk);
  uint32_t handle = 0;
  EXPECT_EQ(tree_->GetItemHandle(child, &handle), kNTreeOk);
  EXPECT_EQ(handle, 0xFFFFFFFFu);
  for (int r : {tree_->SetPlusMinusState(bogus, 1), tree_->ItemGreyed(bogus), tree_->ExpandTreeItem(bogus, 0),
                tree_->SetCheckChildItems(nullptr, Checked), tree_->GetItemHandle(bogus, &handle)}) {
    EXPECT_EQ(r, kNTreeInvalidNode);
  }

  // The selected text, cut to the buffer with its terminator; the rest stays zero.
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  ASSERT_EQ(tree_->GetSelItemString(buffer, 5), kNTreeOk);
  EXPECT_STREQ(buffer, "new ");
  EXPECT_EQ(buffer[5], 'x');
  EXPECT_EQ(tree_->GetSelTreeItem(), root);
}

TEST_F(NTreeTest, MouseHitsTheBoxesAtTheirExactPixels) {
  void* root = Add(nullptr, "root");
  void* mid = Add(root, "mid");
  void* leaf = Add(mid, "leaf");  // level 2, row 2
  ASSERT_EQ(tree_->FindTreeNodePosition(leaf), 2);
  const int L = 32 * 2;
  struct Case {
    int x;
    bool toggles;
  } cases[] = {{L + 16, true}, {L + 32, true}, {L + 33, false}, {L + 15, false}};
  for (const Case& c : cases) {
    owner_.sent.clear();
    const CheckedState before = State(leaf);
    ASSERT_TRUE(ui().Click(*tree_, At(2, c.x)));
    EXPECT_EQ(tree_->GetSelIndex(), 2);
    EXPECT_EQ(State(leaf) != before, c.toggles) << c.x;
    ASSERT_EQ(owner_.Of(kMsgNTreeUserToggle).size(), c.toggles ? 1u : 0u) << c.x;
    if (c.toggles) {
      EXPECT_EQ(owner_.Of(kMsgNTreeUserToggle)[0].word, 40u);
    }
  }
  // The plus/minus box of the level-1 node folds and unfolds it.
  ui().Click(*tree_, At(1, 32 + 15));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "mid"}));
  ui().Click(*tree_, At(1, 32));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "mid", "leaf"}));

  // Below the last row nothing happens.
  tree_->SetSelIndex(0);
  ui().Click(*tree_, At(3, 32 * 3 + 20));
  EXPECT_EQ(tree_->GetSelIndex(), 0);

  // Double click: a press (toggling the box) and the double-click message.
  owner_.sent.clear();
  const CheckedState before = State(mid);
  ui().DoubleClick(*tree_, At(1, 200));
  EXPECT_EQ(State(mid), before);
  ASSERT_EQ(owner_.Of(kMsgNTreeDoubleClick).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgNTreeDoubleClick)[0].value, reinterpret_cast<LPARAM>(mid));
  // Right button: the node under the mouse, the selection unchanged.
  ui().RightClick(*tree_, At(2, 200));
  ASSERT_EQ(owner_.Of(kMsgNTreeRightClick).size(), 1u);
  EXPECT_EQ(owner_.Of(kMsgNTreeRightClick)[0].value, reinterpret_cast<LPARAM>(leaf));
  EXPECT_EQ(tree_->GetSelIndex(), 1);
}

TEST_F(NTreeTest, KeysMoveToggleAndFold) {
  void* root = Add(nullptr, "root");
  void* a = Add(root, "a");
  Add(a, "a1");
  tree_->SetFocus();
  ASSERT_EQ(tree_->GetSelIndex(), 0);
  ui().PressKey(VK_UP);
  EXPECT_EQ(tree_->GetSelIndex(), 0);
  ui().PressKey(VK_DOWN);
  ui().PressKey(VK_DOWN);
  ui().PressKey(VK_DOWN);
  EXPECT_EQ(tree_->GetSelIndex(), 2);
  ui().PressKey(VK_UP);
  EXPECT_EQ(tree_->GetSelIndex(), 1);
  ui().PressKey(VK_SPACE);
  EXPECT_EQ(State(a), Checked);
  EXPECT_EQ(owner_.Of(kMsgNTreeUserToggle).size(), 1u);
  ui().PressKey(VK_SUBTRACT);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "a"}));
  ui().PressKey(VK_ADD);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"root", "a", "a1"}));
  ui().PressKey(VK_SPACE);
  EXPECT_EQ(State(a), Cleared);
}

TEST_F(NTreeTest, RowsDrawTheirPicturesInTheirColumns) {
  ASSERT_TRUE(resources_.Loaded());
  NTree tree(&owner_, 42, 0, 0, 300, 100, 0, nullptr);
  tree.Create();
  void* root = tree.AddItem(nullptr, "root", nullptr, Cleared, 1, 0, nullptr, 0);
  void* a = tree.AddItem(root, "a", nullptr, Cleared, 1, 0, nullptr, 0);
  TBitmap picture(16, 16, TColor::LtRed);
  void* b = tree.AddItem(root, "b", &picture, Checked, 1, 0, nullptr, 1);  // shown first
  tree.AddItem(b, "b1", nullptr, Cleared, 1, 0, nullptr, 1);
  tree.SetPlusMinusState(a, 0);
  (void)a;
  TRecordingDC dc;
  owl::PaintWindowOnly(tree, dc);
  // Pictures per row: x from the row's left edge, by the picture's description.
  const int left = tree.GetItemRect(0).left, top0 = tree.GetItemRect(0).top;
  std::vector<std::pair<int, std::string>> row[4];
  for (const TDrawRecord& r : dc.GetRecords()) {
    if (r.kind != TDrawRecord::Kind::Bitmap) continue;
    row[(r.rect.top - top0) / 16].push_back({r.rect.left - left, r.picture});
  }
  auto has = [&](int rowIndex, int x) {
    for (auto& [px, d] : row[rowIndex]) {
      if (px == x) return true;
    }
    return false;
  };
  // root: check box at 16 and minus box at 0, no connector.
  EXPECT_TRUE(has(0, 16));
  EXPECT_TRUE(has(0, 0));
  EXPECT_EQ(row[0].size(), 2u);
  // b (level 1, has a next sibling a): connector at 16, box at 48, picture at 64, minus at 32.
  EXPECT_TRUE(has(1, 16) && has(1, 48) && has(1, 64) && has(1, 32));
  EXPECT_EQ(row[1].size(), 4u);
  // b1 (level 2): connector at 48, the vertical line of b at 16, box at 80.
  EXPECT_TRUE(has(2, 48) && has(2, 16) && has(2, 80));
  EXPECT_EQ(row[2].size(), 3u);
  // The text starts at 32·L + 48.
  const TDrawRecord* text = dc.FindText("b1");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->rect.left - left, 32 * 2 + 48);
  tree.Destroy();
}

}  // namespace
