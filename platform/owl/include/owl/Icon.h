// TIcon: a small picture drawn with its transparency (icons of the resource module are
// PNG files with an alpha channel).
#pragma once

#include "owl/Bitmap.h"

class TIcon {
 public:
  TIcon(const void* pngData, size_t size);
  explicit TIcon(const TBitmap& picture);
  TIcon(const TIcon& other);
  TIcon& operator=(const TIcon& other);
  ~TIcon();

  static const TIcon* FromHandle(HICON icon);
  HICON GetHandle() const { return handle_; }
  operator HICON() const { return handle_; }  // NOLINT
  bool IsValid() const { return picture_.IsValid(); }
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }
  const TBitmap& GetPicture() const { return picture_; }

 private:
  void Register();
  TBitmap picture_;
  HICON handle_ = nullptr;
};

// As CreateBitmapFromPng, for icons; the caller frees with DestroyIcon.
HICON CreateIconFromPng(const void* pngData, size_t size);
BOOL DestroyIcon(HICON icon);
