// Dialog templates as the window library consumes them: the dialog's frame and its
// controls (ids, window classes, rectangles in dialog units, styles, texts). The resource
// module's records are turned into these; tests and built-in dialogs may register their
// own under an id or a name.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "owl/Forward.h"
#include "owl/ResId.h"
#include "win/WinTypes.h"

struct TDialogItemTemplate {
  int Id = 0;
  std::string ClassName;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX" or a registered class
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Cx = 0, Cy = 0;  // dialog units
  std::string Text;
};

struct TDialogTemplate {
  TResId Id;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Cx = 0, Cy = 0;  // dialog units
  std::string Caption;
  std::string FontFace;  // empty: the system's dialog font
  int FontPointSize = 8;
  std::vector<TDialogItemTemplate> Items;
};

namespace owl {

// Templates that no module holds. A later registration under the same id replaces the
// earlier one. Returns null when nothing is registered under `id`.
void RegisterDialogTemplate(const TDialogTemplate& tmpl);
void UnregisterDialogTemplate(const TResId& id);
const TDialogTemplate* FindRegisteredDialogTemplate(const TResId& id);

// Finds the template of `id`: the module's first (when it has one), then the registered
// ones. Returns false when neither has it.
bool LoadDialogTemplate(TModule* module, const TResId& id, TDialogTemplate& out);

// Makes the window object for a template item whose class is not one of the standard
// ones: `parent` owns what it returns. Registered by the libraries that define custom
// control classes; an unknown class gets a plain control that shows its class name.
using TControlFactory = std::function<TWindow*(TWindow* parent, const TDialogItemTemplate& item)>;
void RegisterControlClass(const std::string& className, TControlFactory factory);
void UnregisterControlClass(const std::string& className);
// The factory registered for `className` (any case), or an empty function.
TControlFactory FindControlClass(const std::string& className);

}  // namespace owl
