/*
 * Wraps shared pictures as bitmap objects and gives each object a handle that leads back to it.
 * The constructors end in Register, the destructor takes the entry out again, and FromHandle does
 * the lookup. Bitmaps made by CreateBitmapFromPng also go into a second table that owns them, and
 * DeleteObject frees them through it.
 */
#include "owl/Bitmap.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "HandleTable.h"
#include "Picture.h"

namespace {
owl::detail::HandleTable<const TBitmap>& Bitmaps() {
  // Allocated once and not deleted, so a bitmap destroyed during static teardown can still remove
  // its handle.
  static auto* table = new owl::detail::HandleTable<const TBitmap>(0x40000);
  return *table;
}
owl::detail::OwnedHandles<TBitmap>& Owned() {
  static auto* owned = new owl::detail::OwnedHandles<TBitmap>;
  return *owned;
}
}  // namespace

TBitmap::TBitmap(int width, int height, TColor fill)
    : picture_(owl::detail::BlankPicture(width, height, fill)),
      description_("blank " + std::to_string(width) + "x" + std::to_string(height)) {
  Register();
}

TBitmap::TBitmap(const void* pngData, size_t size) : picture_(owl::detail::DecodePng(pngData, size)) {
  if (!picture_) {
    picture_ = owl::detail::BlankPicture(0, 0, TColor::White);
    description_ = "invalid png";
  } else {
    description_ = "png " + std::to_string(picture_->width) + "x" + std::to_string(picture_->height);
  }
  Register();
}

TBitmap::TBitmap(std::shared_ptr<owl::detail::Picture> picture, std::string description)
    : picture_(picture ? std::move(picture) : owl::detail::BlankPicture(0, 0, TColor::White)),
      description_(std::move(description)) {
  Register();
}

// The copy shares the pixels but registers a handle of its own.
TBitmap::TBitmap(const TBitmap& other) : picture_(other.picture_), description_(other.description_) { Register(); }

// handle_ is left alone, because a handle names the object and not its picture.
TBitmap& TBitmap::operator=(const TBitmap& other) {
  picture_ = other.picture_;
  description_ = other.description_;
  return *this;
}

TBitmap::~TBitmap() { Bitmaps().Remove(reinterpret_cast<uintptr_t>(handle_)); }

void TBitmap::Register() { handle_ = reinterpret_cast<HBITMAP>(Bitmaps().Add(this)); }

TBitmap TBitmap::FromPngFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TBitmap b(bytes.data(), bytes.size());
  // A failed decode keeps the description "invalid png".
  if (b.IsValid()) b.description_ = path;
  return b;
}

const TBitmap* TBitmap::FromHandle(HBITMAP bitmap) {
  return bitmap == nullptr ? nullptr : Bitmaps().Find(reinterpret_cast<uintptr_t>(bitmap));
}

// The constructors put a 0x0 picture in place of a null one, so the size alone tells failure.
bool TBitmap::IsValid() const { return picture_->width > 0 && picture_->height > 0; }
int TBitmap::Width() const { return picture_->width; }
int TBitmap::Height() const { return picture_->height; }
TColor TBitmap::GetPixel(int x, int y) const { return picture_->PixelAt(x, y); }

HBITMAP CreateBitmapFromPng(const void* pngData, size_t size) {
  auto* made = new TBitmap(pngData, size);
  if (!made->IsValid()) {
    delete made;
    return nullptr;
  }
  // The table owns the bitmap from here; the caller holds just the handle.
  Owned().Adopt(made);
  return made->GetHandle();
}

BOOL DeleteObject(HBITMAP handle) { return Owned().Free(TBitmap::FromHandle(handle)) ? TRUE : FALSE; }
