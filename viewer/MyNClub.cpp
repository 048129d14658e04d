/*
 * Handles keys and right clicks for the viewer's two views. The table offers each key to
 * PassToViewer first and handles only what that refuses, while both views store the click point
 * before their base class acts on the press.
 */
#include "viewer/MyNClub.h"

MyNClub::MyNClub(TWindow* viewer, int id, int columns, TModule* module)
    : NClub(viewer, id, 0, 0, 35, 35, columns, module), viewer_(viewer) {}

DEFINE_RESPONSE_TABLE1(MyNClub, NClub)
  EV_WM_KEYDOWN,
  EV_WM_KEYUP,
  EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

bool MyNClub::PassToViewer(UINT msg, UINT key, UINT repeatCount, UINT flags) {
  if (key != VK_TAB && key != VK_ESCAPE) return false;
  // Without a viewer the key is still reported as passed, so the table does not act on it.
  if (viewer_ != nullptr) {
    viewer_->PostMessage(msg, key, static_cast<LPARAM>(MAKELONG(repeatCount, flags)));
  }
  return true;
}

void MyNClub::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (!PassToViewer(WM_KEYDOWN, key, repeatCount, flags)) NClub::EvKeyDown(key, repeatCount, flags);
}

void MyNClub::EvKeyUp(UINT key, UINT repeatCount, UINT flags) {
  if (!PassToViewer(WM_KEYUP, key, repeatCount, flags)) DefaultProcessing();
}

void MyNClub::EvRButtonDown(UINT modKeys, const TPoint& point) {
  rButtonPoint_ = point;
  NClub::EvRButtonDown(modKeys, point);
}

DEFINE_RESPONSE_TABLE1(ViewerIconView, NIconView)
  EV_WM_RBUTTONDOWN,
END_RESPONSE_TABLE;

void ViewerIconView::EvRButtonDown(UINT modKeys, const TPoint& point) {
  rButtonPoint_ = point;
  NIconView::EvRButtonDown(modKeys, point);
}
