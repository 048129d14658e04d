// TPropertyPage: one page of a tabbed dialog (TPropertyDialog). A page is a child dialog
// built from its own template. Its window is made only when its tab is first shown, so a
// page that the user never looks at never runs its set-up; its CanClose, asked when the
// user presses OK in the tabbed dialog, is where it stores its controls.
#pragma once

#include "owl/Dialog.h"

class TPropertyDialog;

class TPropertyPage : public TDialog {
 public:
  // `dialog` (not null) keeps the page from now on and deletes it with itself; a page
  // deleted earlier leaves the dialog by itself. `resId` names the page's template in
  // `module` (null: the dialog's hook module when that has the template, else the
  // dialog's module).
  TPropertyPage(TPropertyDialog* dialog, TResId resId, TModule* module = nullptr);
  ~TPropertyPage() override;

  TPropertyDialog* GetPropertyDialog() const { return dialog_; }
  // The module the page was given at construction (may be null).
  TModule* GetOwnModule() const { return ownModule_; }

  // OK and Cancel pressed inside a page (Enter, Escape) act on the tabbed dialog.
  void CmPageOk();
  void CmPageCancel();

  DECLARE_RESPONSE_TABLE(TPropertyPage);

 private:
  friend class TPropertyDialog;
  TPropertyDialog* dialog_;
  TModule* ownModule_;
};
