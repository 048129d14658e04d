// TEdit: a single- or multi-line text field. Typing (WM_CHAR) replaces the selection and
// is refused beyond the text limit (EN_MAXTEXT) or when read-only; every change notifies
// EN_UPDATE then EN_CHANGE. The EM_ messages work as on the window system.
#pragma once

#include "owl/Static.h"

class TEdit : public TStatic {
 public:
  // `textLimit` in bytes including the terminating zero (0: the default of 30000).
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
        UINT textLimit = 0, bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
  const char* GetClassName() const override { return "EDIT"; }

  void SetText(const char* text) override { SetWindowText(text); }
  // Most characters the field takes (EM_LIMITTEXT).
  void LimitText(int maxChars);
  int GetLimitText() const { return static_cast<int>(limit_); }
  // Selection as byte offsets; start == end is the caret. -1 as end means the end of text.
  void SetSelection(int start, int end);
  void GetSelection(int& start, int& end) const;
  // Replaces the selection with `text` (bounded by the limit), as if typed.
  void Insert(const char* text);
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const { return (Attr.Style & ES_READONLY) != 0; }
  bool IsModified() const { return modified_; }
  void ClearModify() { modified_ = false; }
  bool IsMultiline() const { return (Attr.Style & ES_MULTILINE) != 0; }

  // The control's own handling (what a derived class reaches through DefaultProcessing).
  LRESULT DefWindowProc(UINT msg, WPARAM p1, LPARAM p2) override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 private:
  // Replaces [selStart_, selEnd_) with `text` cut to what the limit leaves; returns false
  // (and notifies EN_MAXTEXT) when something had to be cut.
  bool ReplaceSelection(const std::string& text, bool notify);
  void NormalizeSelection();

  size_t limit_ = 30000;
  size_t selStart_ = 0;
  size_t selEnd_ = 0;
  bool modified_ = false;
};
