// TBitmap: a picture held as 32-bit pixels, loaded from PNG data (the resource module's
// pictures are PNG files) or made blank. A handle (HBITMAP) resolves back to the object
// while it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "owl/Color.h"
#include "win/WinTypes.h"

namespace owl::detail {
struct Picture;
}

class TBitmap {
 public:
  // A blank picture of `width` x `height` filled with `fill`.
  TBitmap(int width, int height, TColor fill = TColor::White);
  // Decodes PNG bytes (copied). A picture that cannot be decoded is empty (IsValid false).
  TBitmap(const void* pngData, size_t size);
  // A picture over pixels the library already has (rendered windows).
  TBitmap(std::shared_ptr<owl::detail::Picture> picture, std::string description);
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  // Loads a PNG file; an unreadable file gives an empty picture.
  static TBitmap FromPngFile(const std::string& path);
  static const TBitmap* FromHandle(HBITMAP bitmap);

  HBITMAP GetHandle() const { return handle_; }
  operator HBITMAP() const { return handle_; }  // NOLINT
  bool IsValid() const;
  int Width() const;
  int Height() const;
  // The pixel at x,y (black outside the picture).
  TColor GetPixel(int x, int y) const;
  // Where the picture came from, for recorded drawing calls ("png 16x16", "blank 8x8").
  const std::string& GetDescription() const { return description_; }
  void SetDescription(const std::string& d) { description_ = d; }

  const owl::detail::Picture& GetPicture() const { return *picture_; }

 private:
  void Register();
  std::shared_ptr<owl::detail::Picture> picture_;
  std::string description_;
  HBITMAP handle_ = nullptr;
};

// Handle-level pictures for code that holds only handles (the module's LoadBitmap): a new
// picture decoded from PNG bytes that the caller frees with DeleteObject; null when the
// bytes do not decode. DeleteObject refuses (false) handles it did not make.
HBITMAP CreateBitmapFromPng(const void* pngData, size_t size);
BOOL DeleteObject(HBITMAP bitmap);
