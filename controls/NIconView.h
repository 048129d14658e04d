// NIconView: an owner-drawn, multi-column list box that shows items as a large icon with
// a caption below it. It reports keys and mouse gestures to its owner window, starts drags
// and takes two kinds of drops: files from the shell or the file manager, and objects from
// the administration tool through its registered drag messages. While something is dragged
// over it, the row (or the whole view) that would take the drop is outlined by an inverted
// two-pixel frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/NOwnerDrawList.h"

class TClientDC;
class TDC;
class TFont;
class TIcon;

// Drop modes.
enum NVFileDrop : int32_t { NVDropNone = 2, NVDropAll = 3, NVDropObject = 4, NVDropContainer = 5 };

// Style flags of the constructor.
inline constexpr uint32_t kIconViewExtendedSel = 2;
inline constexpr uint32_t kIconViewSorted = 4;

// Messages to the owner window.
inline constexpr UINT kMsgIconViewRButtonDown = 0x52C;  // 0, 0
inline constexpr UINT kMsgIconViewRButtonUp = 0x52D;    // 0, 0
inline constexpr UINT kMsgIconViewFilesDropped = 0x52E;  // row under the cursor or -1, the drop handle
inline constexpr UINT kMsgIconViewQueryDrop = 0x52F;     // may this be dropped here?
inline constexpr UINT kMsgIconViewStartDrag = 0x530;     // pressed row, 0
inline constexpr UINT kMsgIconViewObjectDropped = 0x531;  // row or -1, the drag's long parameter

// Status results.
inline constexpr int kIconViewBothNull = -1;
inline constexpr int kIconViewBadRow = -2;
inline constexpr int kIconViewNoMemory = -3;
inline constexpr int kIconViewNoRecord = -4;

// A pointer move of more than this many pixels from the press starts a drag.
inline constexpr int kIconViewDragDistance = 3;

// The drop outline: four inverted strips two pixels wide along the edges of a rectangle,
// drawn in a device context of the view got when first drawn and released with the object.
class NDragDropSelection {
 public:
  explicit NDragDropSelection(TWindow& view);
  ~NDragDropSelection();
  NDragDropSelection(const NDragDropSelection&) = delete;
  NDragDropSelection& operator=(const NDragDropSelection&) = delete;

  // Inverts the strips of `rect` (hiding what was shown first).
  void Show(const TRect& rect);
  // Inverts them again, only when shown.
  void Hide();
  bool IsShown() const { return shown_; }
  const TRect& GetRect() const { return rect_; }

 private:
  void Invert();
  TWindow& view_;
  std::unique_ptr<TClientDC> dc_;
  TRect rect_;
  bool shown_ = false;
};

class NIconView : public NOwnerDrawList {
 public:
  // `parent` is the owner; `styleFlags` kIconViewExtendedSel and kIconViewSorted; `font`
  // (may be null, not owned) draws the captions.
  NIconView(TWindow* parent, int id, int x, int y, int w, int h, uint32_t styleFlags, TFont* font);
  NIconView(TWindow* parent, int resourceId, TModule* module, uint32_t styleFlags, TFont* font);
  ~NIconView() override;
  const char* GetClassName() const override { return "NIconView"; }

  // Adds an item with a copy of `caption`, the icon (borrowed) and the caller's handle at
  // `index` (below 0: appended, or in caption order when sorted). Returns the row,
  // kIconViewNoMemory (nothing kept) or kIconViewBadRow before the window exists or for an
  // index past the end.
  int AddItem(const char* caption, TIcon* icon, uint32_t handle, int index);
  // Rows whose caption and icon the owner keeps: `source` gives them for a row when the view
  // draws, measures or reads it, and the view makes no record for such a row until one of
  // its values is set. A long listing shown in another view then costs the icon view next
  // to nothing. The texts the source gives must live until the rows are removed or changed.
  using ItemSource = std::function<void(int row, const char** caption, TIcon** icon)>;
  void SetItemSource(ItemSource source) { source_ = std::move(source); }
  // Appends `count` rows served by the item source (handle 0); the first new row, or
  // kIconViewBadRow before the window exists or without a source.
  int AddSourceItems(int count);
  // kIconViewBothNull, kIconViewBadRow, kIconViewNoMemory (the old caption stays),
  // kIconViewNoRecord, else 0.
  int SetItemInfo(int row, const char* caption, TIcon* icon);
  // Copies the whole caption (the buffer must hold it) and/or the icon.
  int GetItemInfo(int row, char* buffer, TIcon** icon) const;
  int GetItemHandle(int row, uint32_t* handle) const;
  int SetItemHandle(int row, uint32_t handle);
  // Frees the row's record and deletes the row; kIconViewBadRow for a bad row.
  int RemoveItem(int row);
  void RemoveAllItems();
  // Moves an item: removed and added again at `to` with the same caption, icon, handle.
  int ReorderItem(int from, int to);
  // With a valid row and an icon, the icon is drawn over the row's own; else the overlay
  // goes. Returns the overlay row (-1 for none).
  int SetIconMask(int row, TIcon* icon);
  // The row under a client point, or -1.
  int GetIndexFromPoint(const TPoint& point) const;
  void AcceptDropFiles(NVFileDrop mode);
  void AcceptCvADragDrop(NVFileDrop mode);

  int GetColumnWidth() const {
    Layout();
    return columnWidth_;
  }
  int GetRowHeight() const {
    Layout();
    return rowHeight_;
  }
  int GetOverlayRow() const { return overlayRow_; }
  const NDragDropSelection* GetOutline() const { return outline_.get(); }

  // The pointer position while something is dragged, in screen pixels: the window system's
  // pointer (GetCursorPos), which the input moves; SetDragCursor moves it as a hand would.
  static void SetDragCursor(const TPoint& screenPoint);
  static TPoint GetDragCursor();

  void SetupWindow() override;
  void CleanupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void EvDrawItem(UINT ctrlId, const DRAWITEMSTRUCT& drawInfo) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  UINT EvGetDlgCode(const MSG* msg);
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvRButtonUp(UINT modKeys, const TPoint& point);

  DECLARE_RESPONSE_TABLE(NIconView);

  TRect RowRect(int index) const override;

 protected:
  bool PastArea(const TRect& r, const TRect& area) const override { return r.left >= area.right; }

 private:
  struct Item;
  Item* RecordOf(int row) const;
  // The caption and icon of a row, from its record or else from the item source ("" and
  // null when neither has one).
  const char* CaptionOf(int row) const;
  TIcon* IconOf(int row) const;
  // The row's record, made from the item source first when it has none; null when out of
  // memory or for a row without either.
  Item* OwnRecord(int row);
  bool ValidRow(int row) const { return row >= 0 && row < GetCount(); }
  int RowsPerColumn() const;
  // Captions are measured when the geometry is first needed after they were added, not one
  // by one as a long listing adds them; the columns and rows only ever grow.
  void Layout() const;
  void MeasureCaptions();
  // The width of one 7-bit character in the selected face, measured once.
  int Advance(TDC& dc, unsigned char c);
  int SortedIndex(const char* caption) const;
  void Press(UINT msg, UINT modKeys, const TPoint& point);
  void MoveSelection(int to);
  // Scrolls by whole columns so that the row shows (the list's own scrolling counts rows
  // of a single column).
  void ShowRow(int row);
  // The drop steps; each returns the answer of the message.
  int CursorRow() const;
  void Outline(int target);
  void HideOutline();
  LRESULT FileHighlight();
  LRESULT ObjectHighlight(WPARAM p1, LPARAM p2);
  bool HandleDrop(UINT msg, WPARAM p1, LPARAM p2, LRESULT& result);
  void InitStyle(uint32_t styleFlags);

  TWindow* owner_;
  TFont* font_;
  uint32_t styleFlags_ = 0;
  int columnWidth_ = 0;
  int rowHeight_ = 0;
  int unmeasured_ = 0;  // rows whose captions are not measured yet
  bool sourceUnmeasured_ = false;  // rows of the item source added since the last layout
  ItemSource source_;
  std::string advancesFace_;  // the face the advances below were measured in
  int advances_[128] = {};
  int overlayRow_ = -1;
  TIcon* overlayIcon_ = nullptr;
  int pressedRow_ = -1;
  TPoint pressPoint_;
  NVFileDrop fileDrop_ = NVDropNone;
  NVFileDrop objectDrop_ = NVDropNone;
  // -2 nothing, -1 off the rows (the whole view), else a row.
  int target_ = -2;
  std::unique_ptr<NDragDropSelection> outline_;
};
