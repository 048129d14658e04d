// Pixels of a picture in cairo's 32-bit premultiplied layout.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "owl/Color.h"

namespace owl::detail {

struct Picture {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<unsigned char> data;

  // A surface over the pixels (the picture must outlive it); the caller destroys it.
  cairo_surface_t* MakeSurface() const;
  TColor PixelAt(int x, int y) const;
};

// Null when the bytes are not a PNG cairo can read.
std::shared_ptr<Picture> DecodePng(const void* data, size_t size);
std::shared_ptr<Picture> BlankPicture(int width, int height, TColor fill);
std::shared_ptr<Picture> PictureFromSurface(cairo_surface_t* surface);

}  // namespace owl::detail
