// The module object: a resource module opened from its shared library, and the lookups of
// strings, dialog templates, bitmaps and icons in it. A lookup that finds nothing gives the
// caller's fallback (an empty string, a null template or handle), never a failure.
#pragma once

#include <cstdint>
#include <string>

#include "owl/ResId.h"
#include "owl/ResourceFormat.h"
#include "win/WinTypes.h"

class TModule {
 public:
  // Opens the resource module at `path` (dlopen). When it cannot be opened or does not
  // export a resource table of this version, the module stays unloaded: IsLoaded() is
  // false, LoadError() says why and every lookup gives its fallback. `shouldLoad` false
  // makes an unloaded module object that only carries the name.
  explicit TModule(const char* path, bool shouldLoad = true);
  // A module over a table already in memory (tests; the table must outlive the module).
  TModule(const char* name, const VeskResourceTable* table);
  ~TModule();
  TModule(const TModule&) = delete;
  TModule& operator=(const TModule&) = delete;

  bool IsLoaded() const { return table_ != nullptr; }
  const std::string& GetName() const { return name_; }
  const std::string& LoadError() const { return error_; }
  // The module's handle; the same value finds the object again with FindModule.
  HINSTANCE GetHandle() const { return handle_; }
  operator HINSTANCE() const { return handle_; }  // NOLINT

  // Copies string `id` into `buffer` (at most size-1 characters, always terminated when
  // size > 0) and returns the characters copied. A missing string gives "" and 0.
  int LoadString(uint32_t id, char* buffer, int size) const;
  // The whole string, "" when missing.
  std::string LoadString(uint32_t id) const;
  // Whether the module has string `id` (an empty string still counts).
  bool HasString(uint32_t id) const;

  // The dialog template, or null. Names compare without regard to case.
  const VeskResDialog* FindDialog(const TResId& id) const;
  // The PNG records of a bitmap or an icon, or null.
  const VeskResPicture* FindBitmap(const TResId& id) const;
  const VeskResPicture* FindIcon(const TResId& id) const;

  // A new bitmap or icon made from the picture; the caller owns it (DeleteObject,
  // DestroyIcon). Null when the module lacks it or the PNG cannot be decoded.
  HBITMAP LoadBitmap(const TResId& id) const;
  HICON LoadIcon(const TResId& id) const;

  // A function the module's library exports, or null (and always null for a table module).
  void* GetProcAddress(const char* symbol) const;

  const VeskResourceTable* GetTable() const { return table_; }

 private:
  const VeskResPicture* FindPicture(const TResId& id, uint32_t kind) const;

  std::string name_;
  std::string error_;
  void* library_ = nullptr;  // dlopen handle, null for a table module
  const VeskResourceTable* table_ = nullptr;
  HINSTANCE handle_ = nullptr;
};

// The module object whose handle is `instance`, or null.
TModule* FindModule(HINSTANCE instance);

// The same lookup on a module handle, for code that holds only the handle: copies string
// `id` of the module (bounded as TModule::LoadString) and returns the characters copied;
// 0 and "" for an unknown handle or a missing string.
int LoadStringA(HINSTANCE instance, uint32_t id, char* buffer, int size);
