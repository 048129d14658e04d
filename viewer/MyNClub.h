// The viewer's two views. MyNClub is the table: the administration library's multi-column
// list with one change, Tab and Escape go to the viewer window instead of the table, so
// the host can move the focus on or close its dialog. ViewerIconView is the icon view as
// the viewer uses it; it remembers where the right button went down, since the icon view
// tells its owner only that it did.
#pragma once

#include "admin/NClub.h"
#include "controls/NIconView.h"

class MyNClub : public NClub {
 public:
  // A table of `columns` columns in `viewer` (its parent and the window Tab and Escape go to).
  MyNClub(TWindow* viewer, int id, int columns, TModule* module);
  const char* GetClassName() const override { return "MyNClub"; }

  void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
  void EvKeyUp(UINT key, UINT repeatCount, UINT flags);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  // Where the right button last went down, in the table's client pixels.
  const TPoint& GetRButtonPoint() const { return rButtonPoint_; }

  DECLARE_RESPONSE_TABLE(MyNClub);

 private:
  // True when the key went to the viewer.
  bool PassToViewer(UINT msg, UINT key, UINT repeatCount, UINT flags);
  TWindow* viewer_;
  TPoint rButtonPoint_;
};

class ViewerIconView : public NIconView {
 public:
  using NIconView::NIconView;
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  const TPoint& GetRButtonPoint() const { return rButtonPoint_; }

  DECLARE_RESPONSE_TABLE(ViewerIconView);

 private:
  TPoint rButtonPoint_;
};
