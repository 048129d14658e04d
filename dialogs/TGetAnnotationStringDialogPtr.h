// TGetAnnotationStringDialogPtr (template 225): asks for an optional text that is appended,
// in parentheses, to the name of a resource being uploaded. OK is enabled only while the
// field has text; "No Annotation" (control 3) ends the dialog with 3 so the caller clears
// the annotation.
#pragma once

#include <string>

#include "controls/VeskTDialog.h"

class TButton;
class TEdit;

class TGetAnnotationStringDialogPtr : public VeskTDialog {
 public:
  enum : int { kTemplate = 225, kText = 226, kNoAnnotation = 3 };

  // `result` (borrowed) receives " (" + text + ")" on OK with a text; it is left as it was
  // otherwise. A dialog whose controls could not be made shows 4600/4632 and is invalid.
  TGetAnnotationStringDialogPtr(TWindow* parent, std::string* result);

  bool IsValid() const { return valid_; }
  // 1 OK, 2 Cancel (also an invalid dialog's), 3 no annotation.
  int Execute() override;
  void SetupWindow() override;
  bool CanClose() override;
  void IdeConfigName();
  void HandleReplace();

  DECLARE_RESPONSE_TABLE(TGetAnnotationStringDialogPtr);

 private:
  TWindow* parent_;
  std::string* result_;
  TButton* ok_ = nullptr;
  TEdit* edit_ = nullptr;
  bool valid_ = false;
};
