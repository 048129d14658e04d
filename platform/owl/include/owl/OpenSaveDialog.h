// The file-open and file-save common dialogs. Execute() asks the file-dialog responder
// (owl/ModalScript.h) instead of showing a window, and fills the caller's data record.
#pragma once

#include <string>

#include "owl/Dialog.h"

inline constexpr uint32_t OFN_READONLY = 0x00000001;
inline constexpr uint32_t OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr uint32_t OFN_HIDEREADONLY = 0x00000004;
inline constexpr uint32_t OFN_NOCHANGEDIR = 0x00000008;
inline constexpr uint32_t OFN_SHOWHELP = 0x00000010;
inline constexpr uint32_t OFN_NOVALIDATE = 0x00000100;
inline constexpr uint32_t OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr uint32_t OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr uint32_t OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr uint32_t OFN_CREATEPROMPT = 0x00002000;
inline constexpr uint32_t OFN_NOTESTFILECREATE = 0x00010000;

class TOpenSaveDialog : public TDialog {
 public:
  // The data record the caller keeps: flags, filter ("Name|*.ext|..."), starting
  // directory, default extension, and the chosen file name (at most MaxPath-1 bytes).
  struct TData {
    TData(uint32_t flags = 0, const char* filter = nullptr, char* customFilter = nullptr,
          const char* initialDir = nullptr, const char* defExt = nullptr, int maxPath = 260);
    uint32_t Flags;
    std::string Filter;
    std::string InitialDir;
    std::string DefExt;
    int MaxPath;
    std::string FileName;  // in: the proposed name; out: the chosen one (bounded by MaxPath)
    int FilterIndex = 1;
    uint32_t Error = 0;    // 0 after a choice or a cancel
  };

  TOpenSaveDialog(TWindow* parent, TData& data, TResId templateId = 0, const char* title = nullptr,
                  TModule* module = nullptr);
  // Asks the responder; returns IDOK with Data.FileName set, or IDCANCEL.
  int Execute() override;
  // Common dialogs here have no modeless form.
  bool Create() override { return false; }
  TData& GetData() { return data_; }

 protected:
  virtual bool IsSave() const = 0;

 private:
  TData& data_;
  std::string title_;
};

class TFileOpenDialog : public TOpenSaveDialog {
 public:
  using TOpenSaveDialog::TOpenSaveDialog;

 protected:
  bool IsSave() const override { return false; }
};

class TFileSaveDialog : public TOpenSaveDialog {
 public:
  using TOpenSaveDialog::TOpenSaveDialog;

 protected:
  bool IsSave() const override { return true; }
};
