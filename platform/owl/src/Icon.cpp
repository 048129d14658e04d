/*
 * Gives each icon a number that FromHandle turns back into the object; construction registers it
 * and destruction removes it. Icons made by CreateIconFromPng are also adopted, so DestroyIcon
 * frees those and refuses the rest.
 */
#include "owl/Icon.h"


#include "HandleTable.h"

namespace {
owl::detail::HandleTable<const TIcon>& Icons() {
  // Allocated and never deleted, so icons destroyed during program exit still find the table.
  static auto* table = new owl::detail::HandleTable<const TIcon>(0x50000);
  return *table;
}
owl::detail::OwnedHandles<TIcon>& Owned() {
  static auto* owned = new owl::detail::OwnedHandles<TIcon>;
  return *owned;
}
}  // namespace

TIcon::TIcon(const void* pngData, size_t size) : picture_(pngData, size) { Register(); }
TIcon::TIcon(const TBitmap& picture) : picture_(picture) { Register(); }
TIcon::TIcon(const TIcon& other) : picture_(other.picture_) { Register(); }
// Copies the picture but keeps its own handle, which stays registered to this object.
TIcon& TIcon::operator=(const TIcon& other) {
  picture_ = other.picture_;
  return *this;
}
TIcon::~TIcon() { Icons().Remove(reinterpret_cast<uintptr_t>(handle_)); }

void TIcon::Register() { handle_ = reinterpret_cast<HICON>(Icons().Add(this)); }

const TIcon* TIcon::FromHandle(HICON icon) {
  return icon == nullptr ? nullptr : Icons().Find(reinterpret_cast<uintptr_t>(icon));
}

HICON CreateIconFromPng(const void* pngData, size_t size) {
  auto* made = new TIcon(pngData, size);
  if (!made->IsValid()) {
    delete made;
    return nullptr;
  }
  Owned().Adopt(made);
  return made->GetHandle();
}

BOOL DestroyIcon(HICON handle) { return Owned().Free(TIcon::FromHandle(handle)) ? TRUE : FALSE; }
