// A resource named either by number or by name, as dialog templates, bitmaps and icons are.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinTypes.h"

class TResId {
 public:
  TResId() = default;
  TResId(int id) : id_(id) {}  // NOLINT: a number converts, as resource ids always have
  // A null pointer, or a pointer made by MAKEINTRESOURCE, names a number; any other a name.
  TResId(const char* name) {  // NOLINT
    if (name == nullptr) return;
    if (IS_INTRESOURCE(name)) {
      id_ = static_cast<int>(reinterpret_cast<uintptr_t>(name));
    } else {
      name_ = name;
      isName_ = true;
    }
  }
  TResId(const std::string& name) : name_(name), isName_(true) {}  // NOLINT

  bool IsString() const { return isName_; }
  int GetInt() const { return id_; }
  const std::string& GetString() const { return name_; }
  bool operator==(const TResId& o) const {
    return isName_ == o.isName_ && (isName_ ? name_ == o.name_ : id_ == o.id_);
  }
  // "123" or "NAME", for messages.
  std::string ToString() const { return isName_ ? name_ : std::to_string(id_); }

 private:
  int id_ = 0;
  std::string name_;
  bool isName_ = false;
};
