/*
 * Passes its arguments straight to TFileOpenDialog and adds no state of its own.
 */
#include "dialogs/TDirSelectDialog.h"

TDirSelectDialog::TDirSelectDialog(TWindow* parent, TOpenSaveDialog::TData& data,
                                   TResId templateId, const char* title, TModule* module)
    : TFileOpenDialog(parent, data, templateId, title, module) {}
