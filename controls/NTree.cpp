/*
 * Links heap nodes into a tree and keeps a flat list of rows, one per visible node, in step with
 * it. Program calls and mouse or key input turn a pointer or row into a checked node through
 * Valid, then either pass a state up and down the links (Checked_, Cleared_, WalkFrom) or insert
 * and delete rows (SetPlusMinusState, ExpandTreeItem). The links are the master copy: a row holds
 * just a node pointer, and EvDrawItem reads level, state and siblings from the node while
 * painting. Nodes enter live_ in AddItem and leave it in FreeNode, so that set must change
 * together with the allocations.
 */
#include "controls/NTree.h"

#include <cstring>
#include <vector>

#include "core/Memory.h"
#include "core/StringCompare.h"
#include "owl/Color.h"
#include "owl/DC.h"
#include "owl/GdiObject.h"

// One tree node, from the library's allocator. Field order as the records of the hosts
// expect; the links and the text and picture pointers take 8 bytes each.
struct NTreeNode {
  // Holds kNodeSignature from AddItem until FreeNode zeroes it; Valid tests it after the lookup in
  // live_.
  int32_t signature;
  // 0 for the root, parent's level plus 1 below it. Drawing and hit testing both multiply it by 32
  // pixels.
  int32_t level;
  int32_t state;  // a CheckedState
  int32_t expanded;
  // The three counts concern direct children, not all descendants. Checked_ and Cleared_ compare
  // them to decide whether a parent becomes Checked, Cleared or Greyed without visiting the
  // siblings.
  int32_t childCount;
  int32_t checkedCount;
  int32_t greyedCount;
  NTreeNode* parent;
  NTreeNode* firstChild;
  NTreeNode* nextSibling;
  NTreeNode* prevSibling;
  char* text;
  // Borrowed: FreeNode releases the text but leaves the picture alone, so it has to outlive its
  // use in the tree.
  TBitmap* bitmap;
  uint32_t handle;
};

namespace {

constexpr int32_t kNodeSignature = 25;

// Picture slots, by resource id 500 to 507.
enum Picture { kBoxChecked, kBoxCleared, kBoxGreyed, kLine, kTee, kCorner, kPlus, kMinus };
// LoadPictures adds the slot index to this, so the order of Picture must follow the resource ids:
// kPlus is slot 6 and loads 506.
constexpr int kFirstPictureId = 500;

// The next node of a pre-order walk: into the children (when `down`), else the next
// sibling, else the sibling saved when the walk went down. Siblings wait on `pending`
// instead of a recursion, as trees may be deep.
NTreeNode* NextInWalk(NTreeNode* n, std::vector<NTreeNode*>& pending, bool down) {
  // The walk also covers the siblings after its start node. With A holding B and C, and B holding
  // D, a walk from A saves C when it goes down from B, visits D, then pops C: A, B, D, C. The last
  // sibling saved is the first taken back, which keeps nested levels in order.
  if (down && n->firstChild != nullptr) {
    if (n->nextSibling != nullptr) pending.push_back(n->nextSibling);
    return n->firstChild;
  }
  if (n->nextSibling != nullptr) return n->nextSibling;
  if (pending.empty()) return nullptr;
  NTreeNode* next = pending.back();
  pending.pop_back();
  return next;
}

char* CopyText(const char* text) {
  // The extra byte is for the terminator. A null result is passed on, and callers must handle it
  // before they link or replace anything.
  char* copy = static_cast<char*>(HeyMallocChecked(std::strlen(text) + 1));
  if (copy != nullptr) std::memcpy(copy, text, std::strlen(text) + 1);
  return copy;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(NTree, TListBox)
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_RBUTTONDOWN,
  EV_WM_KEYDOWN,
  EV_WM_CHAR,
  EV_WM_GETDLGCODE,
END_RESPONSE_TABLE;

NTree::NTree(TWindow* parent, int id, int x, int y, int w, int h, uint32_t value, TFont* font)
    : NOwnerDrawList(parent, id, x, y, w, h), owner_(parent), font_(font), value_(value) {
  InitStyle();
  LoadPictures();
}

NTree::NTree(TWindow* parent, int resourceId, TModule*, uint32_t value, TFont* font)
    : NOwnerDrawList(parent, resourceId), owner_(parent), font_(font), value_(value) {
  InitStyle();
  LoadPictures();
}

NTree::~NTree() {
  // RemoveItem sets root_ to null, so after CleanupWindow has run there is nothing left to free
  // here. Removing the root skips Cleared_ and so sends the owner no state messages.
  if (root_ != nullptr) RemoveItem(root_);
}

void NTree::InitStyle() {
  // LBS_HASSTRINGS must be off because InsertItem passes a node pointer where a string is
  // expected; without that style a list box stores the pointer as item data. LBS_SORT must be off
  // because row order has to stay the tree's pre-order.
  Attr.Style = (Attr.Style & ~static_cast<DWORD>(LBS_SORT | LBS_HASSTRINGS)) | LBS_OWNERDRAWFIXED |
               LBS_NOINTEGRALHEIGHT;
}

void NTree::LoadPictures() {
  for (size_t i = 0; i < pictures_.size(); ++i) pictures_[i] = LoadPicture(kFirstPictureId + static_cast<int>(i));
}

void NTree::SetupWindow() {
  // A template gives the control its own style: the rows must still carry their nodes.
  InitStyle();
  NOwnerDrawList::SetupWindow();
  SetItemHeight(kNTreeRowHeight);
}

void NTree::CleanupWindow() {
  ClearList();  // the rows first, so freeing the nodes need not look for them
  if (root_ != nullptr) RemoveItem(root_);
  NOwnerDrawList::CleanupWindow();
}

// ---- nodes ----

NTreeNode* NTree::Valid(void* node) const {
  // Looked up before it is read: a freed node or one of another tree is not dereferenced.
  if (node == nullptr || live_.count(node) == 0) return nullptr;
  auto* n = static_cast<NTreeNode*>(node);
  return n->signature == kNodeSignature ? n : nullptr;
}

void NTree::Notify(NTreeNode* node) {
  // SendMessage returns after the owner has handled the message, so the owner's code runs in the
  // middle of a propagation or walk. The node's own state is already stored then, but counts and
  // other nodes may still be changing, and the loops here hold node pointers across the call.
  if (owner_ != nullptr)
    owner_->SendMessage(kMsgNTreeCheckState, static_cast<WPARAM>(node->state), reinterpret_cast<LPARAM>(node));
}

void NTree::Assign(NTreeNode* node, CheckedState state) {
  node->state = state;
  Notify(node);
}

void NTree::FreeNode(NTreeNode* node) {
  // Leaves live_ first, so Valid refuses the pointer from here on. The links of neighbours are not
  // mended here; RemoveItem detaches the node before or while it tears the subtree down.
  live_.erase(node);
  node->signature = 0;
  MyFree(node->text);
  MyFree(node);
}

void NTree::LinkChild(NTreeNode* parent, NTreeNode* node) {
  NTreeNode* before = nullptr;  // the sibling the node goes after; null: at the head
  // sort_ is read at each insertion and existing children are not reordered. Unsorted, each new
  // node becomes the head, so adding A, B, C lists C, B, A. Sorted, adding B to a and c stops at c
  // and leaves before at a.
  if (sort_ != 0) {
    // Ascending by the case-blind compare; equal texts keep the order they came in.
    for (NTreeNode* s = parent->firstChild; s != nullptr && HeyStrCmpI(nullptr, s->text, node->text) <= 0;
         s = s->nextSibling) {
      before = s;
    }
  }
  NTreeNode* after = before != nullptr ? before->nextSibling : parent->firstChild;
  node->prevSibling = before;
  node->nextSibling = after;
  if (after != nullptr) after->prevSibling = node;
  if (before != nullptr) {
    before->nextSibling = node;
  } else {
    parent->firstChild = node;
  }
}

void* NTree::AddItem(void* parent, const char* text, TBitmap* bitmap, CheckedState state, int expanded,
                     uint32_t handle, int* status, int refresh) {
  auto fail = [status](int code) -> void* {
    if (status != nullptr) *status = code;
    return nullptr;
  };
  NTreeNode* p = nullptr;
  // A null parent is accepted just once, for the root; as long as a root exists, each further node
  // needs a live parent.
  if (parent != nullptr) {
    p = Valid(parent);
    if (root_ == nullptr || p == nullptr) return fail(kNTreeWrongParent);
  } else if (root_ != nullptr) {
    return fail(kNTreeWrongParent);
  }
  if (text == nullptr) return fail(kNTreeNoText);
  // Greyed is a result computed from children, so it is not accepted as a starting state.
  if (state == Greyed) return fail(kNTreeGreyedGiven);

  auto* n = static_cast<NTreeNode*>(HeyMallocChecked(sizeof(NTreeNode)));
  if (n == nullptr) return fail(kNTreeNoMemory);
  // Zeroing supplies the root's level 0, the null links and the empty counts; only fields that
  // differ are set below.
  std::memset(n, 0, sizeof *n);
  n->text = CopyText(text);
  if (n->text == nullptr) {
    MyFree(n);
    return fail(kNTreeNoMemory);
  }
  n->signature = kNodeSignature;
  n->bitmap = bitmap;
  n->handle = static_cast<uint32_t>(handle);
  n->state = state;
  n->expanded = expanded;
  live_.insert(n);

  if (p == nullptr) {
    root_ = n;
    InsertItem(n, 0);
    Invalidate();
  } else {
    n->level = p->level + 1;
    n->parent = p;
    ++p->childCount;
    LinkChild(p, n);
    // A row is needed only if the parent is open and itself on screen. A parent under a collapsed
    // ancestor has no row and gives -1; the new node then gets its row when that ancestor is
    // opened.
    const int parentRow = p->expanded != 0 ? FindTreeNodePosition(p) : -1;
    if (parentRow >= 0) {
      // Unsorted, the node heads the chain: its row goes directly below the parent's.
      int row = parentRow + 1;
      // A node with a follower takes the follower's row and pushes it down. The last child goes
      // after everything shown under the parent: with the parent at row 2, older children at 3 and
      // 4 and the parent's next sibling at 5, the new row is 5.
      if (n->prevSibling != nullptr) {
        row = n->nextSibling != nullptr ? FindTreeNodePosition(n->nextSibling) : RowAfterSubtree(p);
      }
      InsertItem(n, row);
    }
  }
  // Linking raised childCount only, so the ancestors' states do not reflect the new node until a
  // Refresh. As that walks the whole tree, a caller adding many nodes can pass 0 and refresh once
  // at the end.
  if (refresh != 0) Refresh();
  if (status != nullptr) *status = kNTreeOk;
  if (IsWindow() && GetSelIndex() < 0) SetSelIndex(0);
  Notify(n);
  return n;
}

void* NTree::GetRoot() const { return root_; }

void* NTree::GetParent(void* node, int* status) const {
  NTreeNode* n = Valid(node);
  if (status != nullptr) *status = n != nullptr ? kNTreeOk : kNTreeInvalidNode;
  // The root is a valid node without a parent, so it gives null together with kNTreeOk; the status
  // tells this from a refused pointer.
  return n != nullptr ? n->parent : nullptr;
}

void* NTree::GetChild(void* node, int* status) const {
  NTreeNode* n = Valid(node);
  int code = n == nullptr ? kNTreeInvalidNode : n->firstChild == nullptr ? kNTreeNoChild : kNTreeOk;
  if (status != nullptr) *status = code;
  return code == kNTreeOk ? n->firstChild : nullptr;
}

void* NTree::GetSibling(void* node, int* status) const {
  NTreeNode* n = Valid(node);
  int code = n == nullptr ? kNTreeInvalidNode : n->nextSibling == nullptr ? kNTreeNoSibling : kNTreeOk;
  if (status != nullptr) *status = code;
  return code == kNTreeOk ? n->nextSibling : nullptr;
}

// ---- check states ----

int NTree::SetCheckState(void* node, CheckedState state) {
  if (Valid(node) == nullptr) return kNTreeInvalidNode;
  if (state == Checked) return ItemChecked(node);
  if (state == Cleared) return ItemCleared(node);
  return kNTreeGreyedGiven;
}

template <typename T, typename Get>
int NTree::ReadNode(void* node, T* out, Get get) const {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  if (out == nullptr) return kNTreeNothingToSet;
  *out = get(*n);
  return kNTreeOk;
}

template <typename Change>
int NTree::ChangeNode(void* node, Change change) {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  change(*n);
  return kNTreeOk;
}

int NTree::GetCheckState(void* node, CheckedState* out) const {
  return ReadNode(node, out, [](const NTreeNode& n) { return static_cast<CheckedState>(n.state); });
}

int NTree::ItemChecked(void* node) {
  return ChangeNode(node, [this](NTreeNode& n) { Checked_(&n); });
}

int NTree::ItemCleared(void* node) {
  return ChangeNode(node, [this](NTreeNode& n) { Cleared_(&n); });
}

// Changes and reports this one node; unlike ItemChecked and ItemCleared it touches no counts,
// ancestors or descendants.
int NTree::ItemGreyed(void* node) {
  return ChangeNode(node, [this](NTreeNode& n) { Assign(&n, Greyed); });
}

void NTree::Checked_(NTreeNode* n) {
  const int32_t old = n->state;
  n->state = Checked;
  // The walk below checks the whole subtree, so the counts can be set to their final values at
  // once.
  if (n->firstChild != nullptr) {
    n->checkedCount = n->childCount;
    n->greyedCount = 0;
  }
  if (old == Greyed && n->parent != nullptr) --n->parent->greyedCount;
  // Each step counts the child once more in its parent, whatever the child was before;
  // Refresh puts the counts back to what the leaves say.
  for (NTreeNode* cur = n; cur->parent != nullptr;) {
    NTreeNode* p = cur->parent;
    ++p->checkedCount;
    // All children checked makes the parent Checked, and the loop then counts that parent in its
    // own parent. With two children and a count of 1, checking the second gives 2 of 2; a parent
    // that was Greyed first leaves the greyed count one level up.
    if (p->checkedCount >= p->childCount) {
      if (p->state == Greyed && p->parent != nullptr) --p->parent->greyedCount;
      Assign(p, Checked);
      cur = p;
      continue;
    }
    // One partly checked ancestor makes all those above it partial too, so they turn Greyed up to
    // the root and the climb ends. An ancestor that was Cleared is now counted as greyed in its
    // parent.
    for (NTreeNode* a = p; a != nullptr; a = a->parent) {
      if (a->state == Cleared && a->parent != nullptr) ++a->parent->greyedCount;
      Assign(a, Greyed);
    }
    break;
  }
  // Starts at the first child, not at n, because WalkFrom also covers the following siblings of
  // its start and would otherwise change n's siblings. The owner hears of the ancestors first,
  // then the descendants, and of n last.
  if (n->firstChild != nullptr) WalkFrom(n->firstChild, Checked, false);
  Notify(n);
  Invalidate();
}

void NTree::Cleared_(NTreeNode* n) {
  int32_t old = n->state;
  n->state = Cleared;
  if (n->firstChild != nullptr) n->checkedCount = n->greyedCount = 0;
  for (NTreeNode* cur = n; cur->parent != nullptr;) {
    NTreeNode* p = cur->parent;
    // old is the previous state of the node one level below p, and tells which of p's counters it
    // leaves. If p held one checked child and no greyed one, both reach 0, p becomes Cleared, and
    // p's own former state is carried up as old.
    if (old == Checked) --p->checkedCount;
    if (old == Greyed) --p->greyedCount;
    if (p->checkedCount <= 0 && p->greyedCount <= 0) {
      old = p->state;
      Assign(p, Cleared);
    } else if (p->checkedCount < p->childCount) {
      for (NTreeNode* a = p; a != nullptr; a = a->parent) {
        // An ancestor going from Checked to Greyed moves from one counter of its parent to the
        // other.
        if (a->state == Checked && a->parent != nullptr) {
          --a->parent->checkedCount;
          ++a->parent->greyedCount;
        }
        Assign(a, Greyed);
      }
      break;
    }
    cur = p;
  }
  if (n->firstChild != nullptr) WalkFrom(n->firstChild, Cleared, false);
  Notify(n);
  Invalidate();
}

// Pre-order over the start node, its following siblings and all their descendants.
void NTree::WalkFrom(NTreeNode* start, CheckedState state, bool refresh) {
  std::vector<NTreeNode*> pending;
  for (NTreeNode* n = start; n != nullptr;) {
    if (!refresh) {
      n->state = state;
      n->checkedCount = state == Checked ? n->childCount : 0;
      n->greyedCount = 0;
      Notify(n);
    } else if (n->firstChild != nullptr) {
      n->checkedCount = n->greyedCount = 0;
      Assign(n, Cleared);
    } else if (n->state == Checked) {
      Checked_(n);
    } else {
      // A leaf in any state but Checked ends up Cleared, including one set by ItemGreyed.
      Cleared_(n);
    }
    n = NextInWalk(n, pending, true);
  }
}

int NTree::SetCheckChildItems(void* start, CheckedState state) {
  NTreeNode* n = Valid(start);
  if (n == nullptr) return kNTreeInvalidNode;
  if (state == Greyed) return kNTreeGreyedGiven;
  // Ancestors and their counts are left alone and no repaint is requested; a following Refresh
  // does both.
  WalkFrom(n, state, false);
  return kNTreeOk;
}

int NTree::Refresh() {
  // The state argument has no effect in refresh mode. The root has no siblings, so the walk covers
  // exactly the tree.
  if (root_ != nullptr) WalkFrom(root_, Cleared, true);
  return kNTreeOk;
}

// ---- expanding and collapsing ----

int NTree::RowAfterSubtree(NTreeNode* node) const {
  // Climbs until some ancestor's next sibling has a row. For a last child at row 4 with
  // descendants at 5 and 6, whose parent's next sibling is at row 7, the result is 7; with no such
  // sibling it is the end of the list.
  for (NTreeNode* a = node; a != nullptr; a = a->parent) {
    if (a->nextSibling != nullptr) {
      int row = FindTreeNodePosition(a->nextSibling);
      if (row >= 0) return row;
    }
  }
  return static_cast<int>(rows_.size());
}

int NTree::SetPlusMinusState(void* node, int expanded) {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  // Without a row only the flag changes. ExpandTreeItem follows the stored flags when an ancestor
  // is opened later, so the node then appears as set here.
  const int row = FindTreeNodePosition(n);
  if (expanded != 0 && n->expanded != 1) {
    // A flag stored as another non-zero value already shows the children: only the flag
    // is brought to 1, so their rows are not inserted twice.
    const bool wasShown = n->expanded != 0;
    n->expanded = 1;
    InvalidateItem(n);
    if (!wasShown && n->firstChild != nullptr && row >= 0) ExpandTreeItem(n->firstChild, row + 1);
  } else if (expanded == 0 && n->expanded != 0) {
    n->expanded = 0;
    InvalidateItem(n);
    if (n->firstChild != nullptr && row >= 0) {
      const int end = RowAfterSubtree(n);
      // Deletes from the bottom so the remaining indices stay valid: with the node at row 2 and
      // end 6, rows 5, 4 and 3 go. The flags of nested nodes are kept, so reopening shows them as
      // before.
      for (int r = end - 1; r > row; --r) DeleteString(r);
    }
  }
  return kNTreeOk;
}

int NTree::GetPlusMinusState(void* node, int* out) const {
  return ReadNode(node, out, [](const NTreeNode& n) { return static_cast<int>(n.expanded); });
}

int NTree::ExpandTreeItem(void* node, int row) {
  NTreeNode* start = Valid(node);
  if (start == nullptr) return kNTreeInvalidNode;
  std::vector<NTreeNode*> pending;
  for (NTreeNode* n = start; n != nullptr;) {
    // The row advances only after a successful insertion, so a failed one leaves no gap in the
    // numbering.
    if (InsertItem(n, row) >= 0) ++row;
    n = NextInWalk(n, pending, n->expanded != 0);
  }
  return row;
}

int NTree::InsertItem(void* node, int row) {
  return InsertString(static_cast<const char*>(node), row);
}

void NTree::InvalidateItem(void* node) { InvalidateRow(FindTreeNodePosition(node)); }

int NTree::FindTreeNodePosition(void* node) const {
  if (node == nullptr) return -1;
  const LPARAM data = reinterpret_cast<LPARAM>(node);
  // Compares pointers without reading the node, in a linear search whose cost grows with the
  // number of visible rows.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].data == data) return static_cast<int>(i);
  }
  return -1;
}

// ---- texts, pictures, handles ----

int NTree::SetItemInfo(void* node, const char* text, TBitmap* bitmap) {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  if (text == nullptr && bitmap == nullptr) return kNTreeNothingToSet;
  if (text != nullptr) {
    // Copies before freeing, so a failed allocation leaves both text and picture unchanged, and
    // the new text may even point into the old one.
    char* copy = CopyText(text);
    if (copy == nullptr) return kNTreeNoMemory;
    MyFree(n->text);
    n->text = copy;
  }
  if (bitmap != nullptr) n->bitmap = bitmap;
  InvalidateItem(n);
  return kNTreeOk;
}

int NTree::GetItemInfo(void* node, char* buffer, TBitmap** bitmap) const {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  if (buffer == nullptr && bitmap == nullptr) return kNTreeNothingToSet;
  if (buffer != nullptr) std::memcpy(buffer, n->text, std::strlen(n->text) + 1);
  if (bitmap != nullptr) *bitmap = n->bitmap;
  return kNTreeOk;
}

int NTree::SetItemHandle(void* node, uint32_t handle) {
  return ChangeNode(node, [handle](NTreeNode& n) { n.handle = handle; });
}

int NTree::GetItemHandle(void* node, uint32_t* out) const {
  return ReadNode(node, out, [](const NTreeNode& n) { return n.handle; });
}

int NTree::RemoveItem(void* node) {
  NTreeNode* n = Valid(node);
  if (n == nullptr) return kNTreeInvalidNode;
  if (n->parent != nullptr) {
    Cleared_(n);  // while the node still counts, so its ancestors are brought up to date
    NTreeNode* p = n->parent;
    // Must follow Cleared_, which compares the parent's counts with a childCount that still
    // includes this node.
    if (p->childCount > 0) --p->childCount;
    if (n->prevSibling != nullptr) {
      n->prevSibling->nextSibling = n->nextSibling;
    } else {
      p->firstChild = n->nextSibling;
    }
    if (n->nextSibling != nullptr) n->nextSibling->prevSibling = n->prevSibling;
    n->prevSibling = n->nextSibling = nullptr;
  } else {
    root_ = nullptr;
  }
  // Bottom-up without recursion: the deepest last descendant goes first, then the walk
  // goes on from the sibling before it or, for a first child, from its parent.
  for (NTreeNode* cur = n;;) {
    while (cur->firstChild != nullptr) {
      cur = cur->firstChild;
      while (cur->nextSibling != nullptr) cur = cur->nextSibling;
    }
    const int row = FindTreeNodePosition(cur);
    if (row >= 0) DeleteString(row);
    if (cur == n) {
      FreeNode(cur);
      break;
    }
    NTreeNode* back = cur->prevSibling != nullptr ? cur->prevSibling : cur->parent;
    // The link to the node about to be freed is cut first; otherwise the descent at the top of the
    // loop would step back onto it.
    if (cur->prevSibling != nullptr) {
      cur->prevSibling->nextSibling = nullptr;
    } else {
      cur->parent->firstChild = nullptr;
    }
    FreeNode(cur);
    cur = back;
  }
  return kNTreeOk;
}

int NTree::GetSelItemString(char* buffer, int length) const {
  NTreeNode* n = static_cast<NTreeNode*>(GetSelTreeItem());
  if (n == nullptr) return kNTreeNoSelection;
  if (buffer == nullptr || length <= 0) return kNTreeNothingToSet;
  std::memset(buffer, 0, static_cast<size_t>(length));
  // Copying at most length - 1 bytes into the zeroed buffer guarantees a terminator: length 4
  // turns "abcdef" into "abc".
  std::strncpy(buffer, n->text, static_cast<size_t>(length) - 1);
  return kNTreeOk;
}

void* NTree::GetSelTreeItem() const {
  const int sel = GetSelIndex();
  if (sel < 0) return nullptr;
  return Valid(reinterpret_cast<void*>(GetItemData(sel)));
}

// ---- drawing ----

void NTree::EvDrawItem(UINT, const DRAWITEMSTRUCT& d) {
  TDC* dc = TDC::FromHandle(d.hDC);
  NTreeNode* n = Valid(reinterpret_cast<void*>(d.itemData));
  if (dc == nullptr || n == nullptr) return;
  const TRect row(d.rcItem);
  const int x0 = row.left;
  const int level = n->level;
  if (font_ != nullptr) dc->SelectObject(*font_);
  dc->FillRect(row, TBrush(TColor::Sys(COLOR_WINDOW)));

  // Each level shifts the row by 32 pixels. At level 1 the connector is at 16, the plus/minus at
  // 32, the check box at 48, the picture at 64 and the text at 80.
  TRect text(x0 + 32 * level + 48, row.top, x0 + 5000, row.bottom);
  // DT_CALCRECT measures without drawing and shrinks the rectangle to the text, so the highlight
  // is only as wide as the words. The font must already be selected, and top and bottom are
  // restored so the text centres in the full row.
  dc->DrawText(n->text, -1, text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  text.top = row.top;
  text.bottom = row.bottom;
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  dc->FillRect(text, TBrush(TColor::Sys(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW)));
  dc->SetTextColor(TColor::Sys(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));

  auto draw = [&](int picture, int x) {
    if (pictures_[static_cast<size_t>(picture)]) dc->DrawBitmap(x0 + x, row.top, *pictures_[static_cast<size_t>(picture)]);
  };
  if (n->parent != nullptr) {
    draw(n->nextSibling != nullptr ? kTee : kCorner, 32 * level - 16);
    // A vertical line passes through this row for each ancestor that has a later sibling further
    // down. For a node at level 3 these can be at 48 (level 2) and 16 (level 1).
    for (NTreeNode* a = n->parent; a != nullptr; a = a->parent) {
      if (a->nextSibling != nullptr) draw(kLine, 32 * a->level - 16);
    }
  }
  if (n->bitmap != nullptr) dc->DrawBitmap(x0 + 32 * level + 32, row.top, *n->bitmap);
  draw(n->state == Checked ? kBoxChecked : n->state == Cleared ? kBoxCleared : kBoxGreyed, 32 * level + 16);
  if (n->firstChild != nullptr) draw(n->expanded != 0 ? kMinus : kPlus, 32 * level);

  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(n->text, -1, text, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (selected && (d.itemState & ODS_FOCUS) != 0) dc->DrawFocusRect(text);
  if (font_ != nullptr) dc->RestoreFont();
}

// ---- mouse and keys ----

void NTree::ToggleRow(int row) {
  NTreeNode* n = Valid(reinterpret_cast<void*>(GetItemData(row)));
  if (n == nullptr) return;
  // A Greyed item becomes Checked, not Cleared. The owner gets the state messages first and the
  // single user-toggle message after them.
  if (n->state == Checked) {
    Cleared_(n);
  } else {
    Checked_(n);
  }
  if (owner_ != nullptr) owner_->SendMessage(kMsgNTreeUserToggle, static_cast<WPARAM>(GetId()), 0);
}

void NTree::EvLButtonDown(UINT, const TPoint& point) {
  SetFocus();
  const int row = RowFromPoint(point);
  if (row < 0) return;
  SetSelIndex(row);
  NTreeNode* n = Valid(reinterpret_cast<void*>(GetItemData(row)));
  if (n == nullptr) return;
  const int x = point.x - RowRect(row).left;
  const int box = 32 * n->level;
  // These zones must match the offsets in EvDrawItem. At level 1 the check box takes 48 to 64 and
  // the plus/minus 32 to 48; the shared pixel 48 goes to the check box, which is tested first.
  if (x >= box + 16 && x <= box + 32) {
    ToggleRow(row);
  } else if (x >= box && x <= box + 16) {
    SetPlusMinusState(n, n->expanded != 0 ? 0 : 1);
  }
}

void NTree::EvLButtonDblClk(UINT modKeys, const TPoint& point) {
  // Windows sends the double-click message in place of the second button press, so it is handled
  // as a press too: a double click on a check box toggles it twice.
  EvLButtonDown(modKeys, point);
  const int row = RowFromPoint(point);
  if (row >= 0 && owner_ != nullptr) owner_->SendMessage(kMsgNTreeDoubleClick, 0, GetItemData(row));
}

void NTree::EvRButtonDown(UINT, const TPoint& point) {
  const int row = RowFromPoint(point);
  // Reports the node under the pointer without moving the selection, so the two may differ.
  if (row >= 0 && owner_ != nullptr) owner_->SendMessage(kMsgNTreeRightClick, 0, GetItemData(row));
}

void NTree::EvKeyDown(UINT key, UINT, UINT) {
  const int sel = GetSelIndex();
  if (sel < 0) return;
  const int count = GetCount();
  switch (key) {
    case VK_SPACE:
      ToggleRow(sel);
      break;
    case VK_UP:
      if (sel > 0) SetSelIndex(sel - 1);
      break;
    case VK_DOWN:
      if (sel + 1 < count) SetSelIndex(sel + 1);
      break;
    case VK_ADD:
      // Plus only opens and minus only closes, unlike the mouse, which flips; repeating the key
      // changes nothing.
      SetPlusMinusState(reinterpret_cast<void*>(GetItemData(sel)), 1);
      break;
    case VK_SUBTRACT:
      SetPlusMinusState(reinterpret_cast<void*>(GetItemData(sel)), 0);
      break;
    default:
      break;
  }
}

// Every key is the tree's own: no type-ahead of the list box.
void NTree::EvChar(UINT, UINT, UINT) {}

// Without DLGC_WANTARROWS a dialog would use the arrow keys to move between controls. Tab is not
// requested, so it still leaves the tree.
UINT NTree::EvGetDlgCode(const MSG*) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
