/*
 * Looks up strings, dialogs and pictures in a module's resource table, which comes either from a
 * shared library or from a table passed in directly. Each TModule registers under a numeric key
 * while it lives, and FindModule and LoadStringA reach it through that handle. A failed load does
 * not throw: the reason is kept in error_, and the lookups find nothing without a table. The
 * registry lock guards the map only, so a pointer from FindModule is good only as long as its
 * owner keeps the module alive.
 */
#include "owl/Module.h"

#include "owl/Bitmap.h"
#include "owl/Icon.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace {

// Module handles are small keys, never addresses, so a stale handle finds nothing.
struct ModuleRegistry {
  std::mutex lock;
  std::map<uintptr_t, TModule*> modules;
  // Raised before use, so the first handle is 0x4D01; it only goes up, so a freed key is not
  // handed out again.
  uintptr_t next = 0x4D00;
};

ModuleRegistry& Registry() {
  // Never freed, so modules with static lifetime can still unregister at process exit.
  static ModuleRegistry* registry = new ModuleRegistry;
  return *registry;
}

HINSTANCE Register(TModule* module) {
  ModuleRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  uintptr_t key = ++registry.next;
  registry.modules[key] = module;
  return reinterpret_cast<HINSTANCE>(key);
}

void Unregister(HINSTANCE handle) {
  ModuleRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  registry.modules.erase(reinterpret_cast<uintptr_t>(handle));
}

// The magic number and version are tested before anything else in the table is read.
bool TableUsable(const VeskResourceTable* table) {
  return table != nullptr && table->magic == kVeskResourceMagic &&
         table->version == kVeskResourceVersion;
}

// Compares without regard to case; a record without a name matches no string.
bool SameName(const char* a, const std::string& b) {
  return a != nullptr && strcasecmp(a, b.c_str()) == 0;
}

// The number 0 stands for no id at all, so the finders return null for it.
bool IsEmpty(const TResId& id) { return !id.IsString() && id.GetInt() == 0; }

// Whether a numbered or named record matches `id`.
bool Matches(const TResId& id, uint32_t number, const char* name) {
  // A string id finds only named records and a number only nameless ones, so the number field of a
  // named record cannot match by chance.
  if (id.IsString()) return SameName(name, id.GetString());
  return name == nullptr && number == static_cast<uint32_t>(id.GetInt());
}

}  // namespace

TModule::TModule(const char* path, bool shouldLoad) : name_(path ? path : "") {
  // Registered before anything can fail, so a module that did not load still has a handle to give
  // out and to unregister.
  handle_ = Register(this);
  if (!shouldLoad) return;
  if (name_.empty()) {
    error_ = "no module name";
    return;
  }
  // RTLD_LOCAL keeps the module's own symbols out of the process's global lookup, so two
  // resource modules exporting the same table function never shadow each other.
  library_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    // dlerror forgets its message once it is read, so it is called once and the result kept.
    const char* why = dlerror();
    error_ = why ? why : "cannot be opened";
    return;
  }
  // A missing table function and a rejected table both end without resources, but leave different
  // error texts.
  auto get = reinterpret_cast<VeskResourceTableFunction>(
      dlsym(library_, VESK_RESOURCE_TABLE_SYMBOL));
  const VeskResourceTable* table = get ? get() : nullptr;
  if (!TableUsable(table)) {
    error_ = name_ + (get ? ": resource table of another version" : ": no resource table");
    return;  // the library stays open for GetProcAddress, as a module without resources
  }
  table_ = table;
}

TModule::TModule(const char* name, const VeskResourceTable* table) : name_(name ? name : "") {
  handle_ = Register(this);
  if (TableUsable(table))
    table_ = table;
  else
    error_ = name_ + ": no usable resource table";
}

TModule::~TModule() {
  // The handle goes first, so no new lookup finds the module while its library closes. Dialog and
  // picture pointers taken from a library's table must not be used after dlclose.
  Unregister(handle_);
  if (library_ != nullptr) dlclose(library_);
}

namespace {

// Binary search, so the table's strings must be sorted by rising id. With ids 10, 20 and 30, a
// search for 25 stops at 30; the ids differ, so the result is null.
const VeskResString* FindString(const VeskResourceTable* table, uint32_t id) {
  if (table == nullptr) return nullptr;
  const VeskResString* begin = table->strings;
  const VeskResString* end = begin + table->stringCount;
  const VeskResString* found = std::lower_bound(
      begin, end, id, [](const VeskResString& s, uint32_t wanted) { return s.id < wanted; });
  return found != end && found->id == id ? found : nullptr;
}

}  // namespace

// Cuts the text to fit and ends it with a zero byte: "Cancel" with size 4 gives "Can" and returns
// 3. An unknown id gives an empty string and 0, the same as a text that is empty; HasString tells
// the two apart.
int TModule::LoadString(uint32_t id, char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return 0;
  const VeskResString* found = FindString(table_, id);
  const char* text = found ? found->text : "";
  size_t count = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

std::string TModule::LoadString(uint32_t id) const {
  const VeskResString* found = FindString(table_, id);
  return found ? found->text : "";
}

bool TModule::HasString(uint32_t id) const { return FindString(table_, id) != nullptr; }

// Scans in table order, so the first of several matching records wins.
const VeskResDialog* TModule::FindDialog(const TResId& id) const {
  if (table_ == nullptr || IsEmpty(id)) return nullptr;
  for (uint32_t i = 0; i < table_->dialogCount; ++i) {
    const VeskResDialog& dialog = table_->dialogs[i];
    if (Matches(id, dialog.id, dialog.name)) return &dialog;
  }
  return nullptr;
}

const VeskResPicture* TModule::FindPicture(const TResId& id, uint32_t kind) const {
  if (table_ == nullptr || IsEmpty(id)) return nullptr;
  for (uint32_t i = 0; i < table_->pictureCount; ++i) {
    const VeskResPicture& picture = table_->pictures[i];
    // The kind must match too, so a bitmap and an icon may share an id.
    if (picture.kind == kind && Matches(id, picture.id, picture.name)) return &picture;
  }
  return nullptr;
}

const VeskResPicture* TModule::FindBitmap(const TResId& id) const {
  return FindPicture(id, kVeskResBitmap);
}

const VeskResPicture* TModule::FindIcon(const TResId& id) const {
  return FindPicture(id, kVeskResIcon);
}

HBITMAP TModule::LoadBitmap(const TResId& id) const {
  const VeskResPicture* picture = FindBitmap(id);
  return picture ? CreateBitmapFromPng(picture->png, picture->pngSize) : nullptr;
}

HICON TModule::LoadIcon(const TResId& id) const {
  const VeskResPicture* picture = FindIcon(id);
  return picture ? CreateIconFromPng(picture->png, picture->pngSize) : nullptr;
}

// Also works when the resource table was rejected, since the library stays open. A module made
// from a table alone has no library to search.
void* TModule::GetProcAddress(const char* symbol) const {
  if (library_ == nullptr || symbol == nullptr) return nullptr;
  return dlsym(library_, symbol);
}

TModule* FindModule(HINSTANCE instance) {
  ModuleRegistry& registry = Registry();
  std::lock_guard guard(registry.lock);
  auto found = registry.modules.find(reinterpret_cast<uintptr_t>(instance));
  return found == registry.modules.end() ? nullptr : found->second;
}

int LoadStringA(HINSTANCE instance, uint32_t id, char* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  TModule* module = FindModule(instance);
  if (module == nullptr) {
    // The buffer is ended even for an unknown handle, so the caller never reads old contents as
    // text.
    buffer[0] = '\0';
    return 0;
  }
  return module->LoadString(id, buffer, size);
}
