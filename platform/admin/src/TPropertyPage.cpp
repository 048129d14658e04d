#include "admin/TPropertyPage.h"

#include "admin/TPropertyDialog.h"

DEFINE_RESPONSE_TABLE1(TPropertyPage, TDialog)
  EV_COMMAND(IDOK, CmPageOk),
  EV_COMMAND(IDCANCEL, CmPageCancel),
END_RESPONSE_TABLE;

// The page has no parent window until its tab is first shown: a window library parent
// makes its children's windows together with its own, which would defeat making pages
// on demand.
TPropertyPage::TPropertyPage(TPropertyDialog* dialog, TResId resId, TModule* module)
    : TDialog(nullptr, resId, module), dialog_(dialog), ownModule_(module) {
  if (dialog_) dialog_->Register(this);
}

TPropertyPage::~TPropertyPage() {
  if (dialog_) dialog_->Forget(this);
}

void TPropertyPage::CmPageOk() {
  if (dialog_ && dialog_->IsWindow()) dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
}

void TPropertyPage::CmPageCancel() {
  if (dialog_ && dialog_->IsWindow()) {
    dialog_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  }
}
