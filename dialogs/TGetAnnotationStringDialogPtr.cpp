/*
 * Keeps the OK button in step with an edit field and writes the bracketed text to the caller's
 * string as the dialog closes. The constructor makes both controls and records success in valid_,
 * which Execute and SetupWindow check before the controls are used. Change notices from the field
 * reach IdeConfigName, and an accepted OK passes through CanClose.
 */
#include "dialogs/TGetAnnotationStringDialogPtr.h"

#include <new>

#include "controls/WaitCursor.h"
#include "core/ErrorText.h"
#include "module/ModuleState.h"
#include "owl/Button.h"
#include "owl/Edit.h"
#include "win/MessageBox.h"

namespace {
constexpr uint32_t kErrorTitle = 4600;
constexpr uint32_t kNoMemory = 4632;
}  // namespace

DEFINE_RESPONSE_TABLE1(TGetAnnotationStringDialogPtr, VeskTDialog)
  EV_EN_CHANGE(TGetAnnotationStringDialogPtr::kText, IdeConfigName),
  EV_COMMAND(TGetAnnotationStringDialogPtr::kNoAnnotation, HandleReplace),
END_RESPONSE_TABLE;

TGetAnnotationStringDialogPtr::TGetAnnotationStringDialogPtr(TWindow* parent, std::string* result)
    : VeskTDialog(parent, TResId(kTemplate)), parent_(parent), result_(result) {
  ok_ = new (std::nothrow) TButton(this, IDOK);
  edit_ = new (std::nothrow) TEdit(this, kText, 0);
  valid_ = ok_ != nullptr && edit_ != nullptr;
  if (!valid_) {
    MessageERR(parent_, VeskResourceModule(), 0, kErrorTitle, kNoMemory, MB_OK | MB_ICONEXCLAMATION,
               nullptr, nullptr, nullptr, 0, nullptr);
  }
}

int TGetAnnotationStringDialogPtr::Execute() {
  if (!valid_) return IDCANCEL;
  return VeskTDialog::Execute();
}

void TGetAnnotationStringDialogPtr::SetupWindow() {
  if (!valid_) {
    Destroy(IDCANCEL);
    return;
  }
  VeskTDialog::SetupWindow();
  // OK starts disabled; a change notice from the field is what enables it.
  ok_->EnableWindow(false);
}

void TGetAnnotationStringDialogPtr::IdeConfigName() {
  ok_->EnableWindow(edit_->GetWindowTextLength() > 0);
}

bool TGetAnnotationStringDialogPtr::CanClose() {
  const HCURSOR previous = StartWait(GetHandle());
  const std::string text = edit_->GetText();
  // Typing "draft" stores " (draft)". An empty field stores nothing but still lets the dialog
  // close.
  if (!text.empty() && result_ != nullptr) *result_ = " (" + text + ")";
  EndWait(previous);
  return true;
}

// Ends without asking CanClose, so the typed text is not taken.
void TGetAnnotationStringDialogPtr::HandleReplace() { Destroy(kNoAnnotation); }
