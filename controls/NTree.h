// NTree: an owner-drawn list box showing a tree of text items, each with a three-state
// check box, an optional picture and a plus/minus box. Checking or clearing an item checks
// or clears its subtree, and every ancestor shows whether all, some or none of its
// descendants are checked. The owner window (the parent) hears of every state assignment,
// of double and right clicks and of the user's toggles by message.
//
// The tree lives in memory as linked nodes; the list rows are the visible nodes (every
// ancestor expanded) in pre-order, each row's item data pointing at its node. Nodes are
// handed out as opaque `void*`; every operation first looks the pointer up among the
// tree's live nodes, so a freed node or one of another tree is refused with
// kNTreeInvalidNode instead of being read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "controls/NOwnerDrawList.h"

class TFont;
struct NTreeNode;

enum CheckedState : int32_t { Checked = 0, Cleared = 1, Greyed = 2 };

// Status results of the tree's operations.
inline constexpr int kNTreeOk = 0;
inline constexpr int kNTreeNoMemory = -1;
inline constexpr int kNTreeWrongParent = -2;
inline constexpr int kNTreeNoText = -3;
inline constexpr int kNTreeInvalidNode = -4;
inline constexpr int kNTreeGreyedGiven = -5;
inline constexpr int kNTreeNothingToSet = -6;
inline constexpr int kNTreeNoSelection = -7;
inline constexpr int kNTreeNoChild = -8;
inline constexpr int kNTreeNoSibling = -9;

// Messages sent to the owner window.
inline constexpr UINT kMsgNTreeCheckState = 0x659;   // word: new CheckedState, long: node
inline constexpr UINT kMsgNTreeDoubleClick = 0x65A;  // word: 0, long: node
inline constexpr UINT kMsgNTreeRightClick = 0x65B;   // word: 0, long: node
inline constexpr UINT kMsgNTreeUserToggle = 0x78E;   // word: the tree's control id, long: 0

inline constexpr int kNTreeRowHeight = 16;

class NTree : public NOwnerDrawList {
 public:
  // `parent` is the owner told of changes; `value` is stored for the caller and not used;
  // `font` (may be null, not owned) draws the rows.
  NTree(TWindow* parent, int id, int x, int y, int w, int h, uint32_t value, TFont* font);
  NTree(TWindow* parent, int resourceId, TModule* module, uint32_t value, TFont* font);
  ~NTree() override;
  const char* GetClassName() const override { return "NTree"; }

  // Adds a node under `parent` (null for the root) with a copy of `text`, the picture
  // (borrowed), the initial state (Checked or Cleared), the expanded flag (0 or 1) and the
  // caller's handle. A non-zero `refresh` runs Refresh afterwards. Returns the node or null;
  // `*status` (when given) gets kNTreeOk, kNTreeWrongParent, kNTreeNoText,
  // kNTreeGreyedGiven or kNTreeNoMemory (then nothing is kept).
  void* AddItem(void* parent, const char* text, TBitmap* bitmap, CheckedState state, int expanded,
                uint32_t handle, int* status, int refresh);

  // Navigation: the node or null; `*status` (may be null) gets kNTreeOk, kNTreeInvalidNode,
  // kNTreeNoChild (GetChild) or kNTreeNoSibling (GetSibling).
  void* GetRoot() const;
  void* GetParent(void* node, int* status) const;
  void* GetChild(void* node, int* status) const;
  void* GetSibling(void* node, int* status) const;

  // Checked runs ItemChecked, Cleared runs ItemCleared; Greyed gives kNTreeGreyedGiven.
  int SetCheckState(void* node, CheckedState state);
  int GetCheckState(void* node, CheckedState* out) const;
  int SetPlusMinusState(void* node, int expanded);
  int GetPlusMinusState(void* node, int* out) const;
  // A non-null text replaces the node's copy (the old text stays on allocation failure:
  // kNTreeNoMemory); a non-null picture replaces the picture; both null: kNTreeNothingToSet.
  int SetItemInfo(void* node, const char* text, TBitmap* bitmap);
  // Copies the whole text into `buffer` (which must hold it) and/or the picture.
  int GetItemInfo(void* node, char* buffer, TBitmap** bitmap) const;
  int SetItemHandle(void* node, uint32_t handle);
  int GetItemHandle(void* node, uint32_t* out) const;
  // Removes the node and frees its whole subtree.
  int RemoveItem(void* node);
  // Copies at most length-1 characters of the selected item's text into the zero-filled
  // buffer; kNTreeNoSelection without a selected row, kNTreeNothingToSet for no buffer.
  int GetSelItemString(char* buffer, int length) const;
  void* GetSelTreeItem() const;
  void SetSort(int sort) { sort_ = sort; }
  // Recomputes every non-leaf check state from the leaves.
  int Refresh();

  // The propagation steps (exported for hosts that drive them themselves).
  int ItemChecked(void* node);
  int ItemCleared(void* node);
  int ItemGreyed(void* node);
  // Gives `state` to the start node, its descendants, its following siblings and theirs.
  int SetCheckChildItems(void* start, CheckedState state);
  // Inserts rows from `row` on for the node, its following siblings and their expanded
  // descendants; returns the row after the last inserted, or kNTreeInvalidNode.
  int ExpandTreeItem(void* node, int row);
  // Inserts one row whose item data is the node; returns the row or LB_ERR.
  int InsertItem(void* node, int row);
  void InvalidateItem(void* node);
  // The node's row, or -1 when it is not shown.
  int FindTreeNodePosition(void* node) const;

  uint32_t GetValue() const { return value_; }
  int GetNodeCount() const { return static_cast<int>(live_.size()); }

  void SetupWindow() override;
  // The window goes: the whole tree goes with it.
  void CleanupWindow() override;
  void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvChar(UINT key, UINT repeatCount, UINT flags);
  UINT EvGetDlgCode(const MSG* msg);

  DECLARE_RESPONSE_TABLE(NTree);

 private:
  NTreeNode* Valid(void* node) const;
  // Validates the node, then reads a field into `out` or changes the node.
  template <typename T, typename Get>
  int ReadNode(void* node, T* out, Get get) const;
  template <typename Change>
  int ChangeNode(void* node, Change change);
  void Notify(NTreeNode* node);
  void Assign(NTreeNode* node, CheckedState state);
  void Checked_(NTreeNode* node);
  void Cleared_(NTreeNode* node);
  void WalkFrom(NTreeNode* start, CheckedState state, bool leavesOnly);
  void LinkChild(NTreeNode* parent, NTreeNode* node);
  // The row that follows the node's subtree: that of the next node in pre-order outside it.
  int RowAfterSubtree(NTreeNode* node) const;
  void FreeNode(NTreeNode* node);
  void ToggleRow(int row);
  void InitStyle();
  void LoadPictures();

  TWindow* owner_;
  TFont* font_;
  uint32_t value_;
  int sort_ = 0;
  NTreeNode* root_ = nullptr;
  std::unordered_set<const void*> live_;
  std::array<std::unique_ptr<TBitmap>, 8> pictures_;
};
