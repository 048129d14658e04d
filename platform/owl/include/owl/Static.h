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

 protected:
  UINT textLimit_ = 0;
};
