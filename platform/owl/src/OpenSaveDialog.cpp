/*
 * Carries out open and save dialogs by passing a request to owl::AskFileDialog; Execute fills it
 * from the caller's data and writes back the chosen path or an error code.
 */
#include "owl/OpenSaveDialog.h"

#include "owl/ModalScript.h"

// Null strings become empty, and a size of zero or less becomes 260, so MaxPath - 1 in Execute
// cannot be negative. The unnamed buffer argument is not used.
TOpenSaveDialog::TData::TData(uint32_t flags, const char* filter, char*, const char* initialDir,
                              const char* defExt, int maxPath)
    : Flags(flags),
      Filter(filter != nullptr ? filter : ""),
      InitialDir(initialDir != nullptr ? initialDir : ""),
      DefExt(defExt != nullptr ? defExt : ""),
      MaxPath(maxPath > 0 ? maxPath : 260) {}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data, TResId templateId, const char* title,
                                 TModule* module)
    : TDialog(parent, templateId, module), data_(data), title_(title != nullptr ? title : "") {}

int TOpenSaveDialog::Execute() {
  owl::TFileDialogRequest request;
  request.owner = GetParentH();
  request.save = IsSave();
  request.title = title_;
  request.filter = data_.Filter;
  request.initialDir = data_.InitialDir;
  request.initialFile = data_.FileName;
  request.defaultExt = data_.DefExt;
  request.flags = data_.Flags;
  owl::TFileDialogAnswer answer = owl::AskFileDialog(request);
  // Reset before the answer is examined, so a plain cancel leaves 0.
  data_.Error = 0;
  if (!answer.ok) return IDCANCEL;
  std::string path = answer.path;
  // The record holds at most MaxPath-1 bytes, as the caller's buffer would.
  if (path.size() > static_cast<size_t>(data_.MaxPath - 1)) {
    // With MaxPath 260, a path of 259 bytes fits and one of 260 ends here, leaving FileName as it
    // was.
    data_.Error = 0x3003;  // FNERR_BUFFERTOOSMALL
    return IDCANCEL;
  }
  data_.FileName = path;
  return IDOK;
}
