// TDirSelectDialog: the platform's file-open dialog, used to point at a file whose folder
// becomes the folder that resource files are uploaded from. It can only run modally.
#pragma once

#include "owl/OpenSaveDialog.h"

class TDirSelectDialog : public TFileOpenDialog {
 public:
  // The chosen file's full name is in data.FileName after Execute() gives IDOK.
  TDirSelectDialog(TWindow* parent, TOpenSaveDialog::TData& data, TResId templateId = 0,
                   const char* title = nullptr, TModule* module = nullptr);

  // No modeless form.
  bool Create() override { return false; }
};
