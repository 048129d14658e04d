/*
 * Finds dialog templates and control factories by id or class name. LoadDialogTemplate asks the
 * module's resources first and then the templates registered at run time, and gives the caller a
 * copy in one common form. Both registries live in one process-wide object behind one mutex, and
 * class names are folded to upper case on the way in and on lookup.
 */
#include "owl/DialogTemplate.h"

#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "owl/Module.h"

namespace owl {

namespace {
struct Registries {
  std::mutex mutex;
  std::vector<TDialogTemplate> templates;
  std::map<std::string, TControlFactory> factories;
};
// Allocated once and not freed, so code that runs during static destruction can still unregister
// its entries.
Registries& Regs() {
  static Registries* r = new Registries;
  return *r;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A string id and a numeric id do not match each other, even for "100" and 100. Strings compare
// without regard to ASCII case.
bool SameId(const TResId& a, const TResId& b) {
  if (a.IsString() != b.IsString()) return false;
  return a.IsString() ? Upper(a.GetString()) == Upper(b.GetString()) : a.GetInt() == b.GetInt();
}

const char* OrEmpty(const char* s) { return s != nullptr ? s : ""; }

void FromModuleRecord(const VeskResDialog& d, TDialogTemplate& out) {
  out = TDialogTemplate{};
  if (d.name != nullptr) {
    out.Id = TResId(std::string(d.name));
  } else {
    out.Id = TResId(static_cast<int>(d.id));
  }
  out.Style = d.style;
  out.ExStyle = d.exStyle;
  out.X = d.x;
  out.Y = d.y;
  out.Cx = d.cx;
  out.Cy = d.cy;
  out.Caption = OrEmpty(d.caption);
  out.FontFace = OrEmpty(d.fontFace);
  out.FontPointSize = d.fontSize != 0 ? d.fontSize : 8;
  for (uint32_t i = 0; i < d.controlCount && d.controls != nullptr; ++i) {
    const VeskResControl& c = d.controls[i];
    TDialogItemTemplate item;
    item.Id = c.id;
    item.ClassName = Upper(OrEmpty(c.className));
    item.Style = c.style;
    item.ExStyle = c.exStyle;
    item.X = c.x;
    item.Y = c.y;
    item.Cx = c.cx;
    item.Cy = c.cy;
    item.Text = OrEmpty(c.text);
    out.Items.push_back(std::move(item));
  }
}
}  // namespace

void RegisterDialogTemplate(const TDialogTemplate& tmpl) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (TDialogTemplate& t : r.templates) {
    if (SameId(t.Id, tmpl.Id)) {
      // Registering an id again replaces its entry, which keeps at most one template per id.
      t = tmpl;
      return;
    }
  }
  r.templates.push_back(tmpl);
}

void UnregisterDialogTemplate(const TResId& id) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::erase_if(r.templates, [&](const TDialogTemplate& t) { return SameId(t.Id, id); });
}

const TDialogTemplate* FindRegisteredDialogTemplate(const TResId& id) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const TDialogTemplate& t : r.templates) {
    if (SameId(t.Id, id)) return &t;
  }
  return nullptr;
}

// Returns false with out untouched when neither source knows the id.
bool LoadDialogTemplate(TModule* module, const TResId& id, TDialogTemplate& out) {
  if (module != nullptr) {
    if (const VeskResDialog* d = module->FindDialog(id)) {
      FromModuleRecord(*d, out);
      return true;
    }
  }
  if (const TDialogTemplate* t = FindRegisteredDialogTemplate(id)) {
    out = *t;
    // Registered templates keep class names as they were written. They are folded here because the
    // dialog compares against upper-case names such as "EDIT".
    for (TDialogItemTemplate& item : out.Items) item.ClassName = Upper(item.ClassName);
    return true;
  }
  return false;
}

void RegisterControlClass(const std::string& className, TControlFactory factory) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories[Upper(className)] = std::move(factory);
}

void UnregisterControlClass(const std::string& className) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories.erase(Upper(className));
}

// Hands out a copy, so the factory is called after the lock is released and may itself use the
// registry. An unknown class gives an empty function, which tests false.
TControlFactory FindControlClass(const std::string& className) {
  Registries& r = Regs();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.factories.find(Upper(className));
  return it != r.factories.end() ? it->second : TControlFactory{};
}

}  // namespace owl
