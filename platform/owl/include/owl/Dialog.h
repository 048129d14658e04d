// TDialog: a window built from a dialog template. Controls of the template that the
// dialog already has objects for (made with their resource constructors before Create)
// take on the template's rectangle, style and text; the others get standard control
// objects that the dialog owns.
//
// Modal: Execute() runs a nested message loop pumping the thread's queue until the dialog
// ends and returns the end code. Modeless: Create() and later Destroy() or CloseWindow().
// OK asks CanClose() and stays open when it says no; Cancel and WM_CLOSE end with IDCANCEL.
#pragma once

#include <memory>

#include "owl/DialogTemplate.h"
#include "owl/GdiObject.h"
#include "owl/Window.h"

class TDialog : public TWindow {
 public:
  // The template is looked up (module, then registered templates) when the dialog is
  // created; a missing template makes Create() fail and Execute() return -1.
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  // A dialog from a template the caller has (copied).
  TDialog(TWindow* parent, const TDialogTemplate& tmpl, TModule* module = nullptr);
  ~TDialog() override;

  // Runs the dialog modally. The parent (owner) is disabled while it runs. Returns the end
  // code, or -1 when the dialog could not be created.
  virtual int Execute();
  // Modeless creation. Returns false when the template is missing or creation failed.
  bool Create() override;
  // For modal dialogs ends the loop with `retVal`; for modeless ones destroys the window.
  void Destroy(int retVal = 0) override;
  // Ends the dialog with `retVal` when CanClose() agrees.
  void CloseWindow(int retVal = 0) override;
  const char* GetClassName() const override { return "VeskDialog"; }

  bool IsModal() const { return modal_; }
  // True once a modal dialog has been told to end and its loop has not returned yet.
  bool IsEnding() const { return ending_; }
  int GetReturnValue() const { return retVal_; }
  const TResId& GetResId() const { return resId_; }
  // The template the dialog was built from (null before creation or when missing).
  const TDialogTemplate* GetTemplate() const { return tmpl_.get(); }
  // Converts a rectangle from dialog units to pixels with this dialog's font.
  void MapDialogRect(TRect& rect) const;
  // Dialog base units: pixels per 4 horizontal and 8 vertical dialog units.
  static TSize GetDialogBaseUnits();
  // The control id of the default push button (BS_DEFPUSHBUTTON), else IDOK.
  int GetDefaultId() const;

  // OK (IDOK): CloseWindow(IDOK). Cancel (IDCANCEL): ends with IDCANCEL without asking.
  void CmOk();
  void CmCancel();

  DECLARE_RESPONSE_TABLE(TDialog);

 protected:
  void EvClose();

 private:
  bool BuildFromTemplate();
  TWindow* MakeControl(const TDialogItemTemplate& item);
  void EndModal(int retVal);

  TResId resId_;
  std::unique_ptr<TDialogTemplate> tmpl_;
  std::unique_ptr<TFont> templateFont_;
  bool ownTemplate_ = false;
  bool modal_ = false;
  bool ending_ = false;
  int retVal_ = 0;
};
