// TStatic: a text label (or icon, frame or rectangle by its SS_ style).
#pragma once

#include "owl/Control.h"

class TStatic : public TControl {
 public:
  // `textLimit` bounds the text in bytes including the terminating zero (0: no limit).
  TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
          UINT textLimit = 0, TModule* module = nullptr);
  TStatic(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
  const char* GetClassName() const override { return "STATIC"; }

  // Copies at most maxChars-1 bytes and a zero; returns the bytes copied.
  int GetText(char* buffer, int maxChars) const { return GetWindowText(buffer, maxChars); }
  using TWindow::GetText;
  int GetTextLen() const { return GetWindowTextLength(); }
  // Sets the text, cut at the text limit (edits take it whole, as the window system does).
  virtual void SetText(const char* text);
  void Clear() { SetText(""); }
  UINT GetTextLimit() const { return textLimit_; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  // STM_SETIMAGE / STM_SETICON keep the picture's handle (not owned); SS_NOTIFY clicks
  // tell the parent STN_CLICKED.
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;

 protected:
  // Draws the picture of an SS_ICON or SS_BITMAP static: the one set by message, else the
  // resource the text names ("#313" or a name) in the window's module.
  void PaintPicture(TDC& dc, const TRect& r, bool icon);
  UINT textLimit_ = 0;
  HBITMAP bitmap_ = nullptr;
  HICON icon_ = nullptr;
};
