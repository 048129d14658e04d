// Script hooks for the common dialogs that have no window of their own here. A headless
// run has nobody to pick a file: the file-open dialog asks the installed responder (the UI
// driver installs one that answers from its script) and fails loudly when there is none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "win/WinTypes.h"

namespace owl {

struct TFileDialogRequest {
  HWND owner = nullptr;
  bool save = false;          // a save dialog rather than an open one
  std::string title;
  std::string filter;         // "Text files|*.txt|All files|*.*|"
  std::string initialDir;
  std::string initialFile;
  std::string defaultExt;
  uint32_t flags = 0;         // OFN_ bits
};

struct TFileDialogAnswer {
  bool ok = false;            // false: the user cancelled
  std::string path;           // the chosen file, when ok
};

using TFileDialogResponder = std::function<TFileDialogAnswer(const TFileDialogRequest&)>;

// Installs `responder` (empty removes it) and returns the one it replaces.
TFileDialogResponder SetFileDialogResponder(TFileDialogResponder responder);
// Asks the responder. Throws TModalHang (owl/MessageQueue.h) when none is installed.
TFileDialogAnswer AskFileDialog(const TFileDialogRequest& request);

}  // namespace owl
