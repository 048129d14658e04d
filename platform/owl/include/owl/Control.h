// TControl: the base of the standard controls. A control is a child window with an id
// that tells its parent what happened by WM_COMMAND (control id in the low word,
// notification code in the high word, the control's handle in the long parameter).
#pragma once

#include "owl/Window.h"

class TControl : public TWindow {
 public:
  // A control made in code: parent, id, text, rectangle in the parent's client pixels.
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
           TModule* module = nullptr);
  // A control of the parent's dialog template: the template gives rectangle, style and text.
  TControl(TWindow* parent, int resourceId, TModule* module = nullptr);
  const char* GetClassName() const override { return className_.c_str(); }
  // Sets the window class name shown by GetClassName (template items of unknown classes).
  void SetClassName(const std::string& name) { className_ = name; }
  // True for controls made with the resource constructor.
  bool IsFromResource() const { return fromResource_; }

  // Paints a control of an unknown class legibly: a frame with its class name.
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  // Sends WM_COMMAND with `code` to the parent.
  void NotifyParent(int code);

 private:
  std::string className_ = "VeskControl";
  bool fromResource_ = false;
};
