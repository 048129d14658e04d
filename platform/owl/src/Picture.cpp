/*
 * Turns PNG bytes, cairo surfaces or a fill colour into a Picture that owns its ARGB32 pixels.
 * DecodePng reads through ReadPng and passes the surface to PictureFromSurface, which redraws it
 * into the picture's buffer, so the result does not depend on the source surface.
 */
#include "Picture.h"

#include <algorithm>
#include <cstring>

namespace owl::detail {

namespace {
struct PngReader {
  const unsigned char* data;
  size_t size;
  size_t pos;
};

cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // pos never passes size, so the subtraction cannot wrap. A request that goes beyond the end
  // fails as a whole, without a partial copy.
  if (r->size - r->pos < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(out, r->data + r->pos, length);
  r->pos += length;
  return CAIRO_STATUS_SUCCESS;
}
}  // namespace

cairo_surface_t* Picture::MakeSurface() const {
  // The surface shares the pixels, so drawing on it changes the picture, and resizing data while
  // the surface exists would leave it with a dangling pointer.
  return cairo_image_surface_create_for_data(const_cast<unsigned char*>(data.data()), CAIRO_FORMAT_ARGB32,
                                             width, height, stride);
}

TColor Picture::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return TColor::Black;
  uint32_t px;
  std::memcpy(&px, data.data() + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, 4);
  unsigned a = (px >> 24) & 0xFF;
  // Undoes the multiplication by alpha: a stored 64 at alpha 128 gives 64 * 255 / 128 = 127. Alpha
  // 0 would divide by zero and gives 0; the cap at 255 covers a component larger than its alpha.
  auto un = [a](unsigned c) { return static_cast<BYTE>(a == 0 ? 0 : std::min(255u, c * 255 / a)); };
  return TColor(un((px >> 16) & 0xFF), un((px >> 8) & 0xFF), un(px & 0xFF));
}

std::shared_ptr<Picture> PictureFromSurface(cairo_surface_t* surface) {
  // Finishes pending drawing on the source before it is read.
  cairo_surface_flush(surface);
  auto p = std::make_shared<Picture>();
  p->width = cairo_image_surface_get_width(surface);
  p->height = cairo_image_surface_get_height(surface);
  p->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, p->width);
  p->data.assign(static_cast<size_t>(p->stride) * static_cast<size_t>(p->height), 0);
  // Draw into our own buffer so any source format ends up as ARGB32.
  cairo_surface_t* target = p->MakeSurface();
  cairo_t* cr = cairo_create(target);
  cairo_set_source_surface(cr, surface, 0, 0);
  // Copies colour and alpha as they are instead of blending them over the buffer.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(target);
  cairo_surface_destroy(target);
  return p;
}

std::shared_ptr<Picture> DecodePng(const void* data, size_t size) {
  // Fewer than 8 bytes cannot even hold the PNG signature.
  if (data == nullptr || size < 8) return nullptr;
  PngReader reader{static_cast<const unsigned char*>(data), size, 0};
  cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadPng, &reader);
  // On failure cairo returns a surface in an error state and not null, so the status must be
  // tested, and the surface is destroyed in either case.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  auto p = PictureFromSurface(s);
  cairo_surface_destroy(s);
  return p;
}

std::shared_ptr<Picture> BlankPicture(int width, int height, TColor fill) {
  auto p = std::make_shared<Picture>();
  p->width = std::max(0, width);
  p->height = std::max(0, height);
  // Worked out for at least one pixel, so a picture of zero width still has a positive stride.
  p->stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, std::max(1, p->width));
  p->data.assign(static_cast<size_t>(p->stride) * static_cast<size_t>(p->height), 0);
  // With full alpha the premultiplied colour equals the plain one, so no scaling is needed.
  uint32_t px = 0xFF000000u | (static_cast<uint32_t>(fill.Red()) << 16) |
                (static_cast<uint32_t>(fill.Green()) << 8) | fill.Blue();
  for (int y = 0; y < p->height; ++y) {
    for (int x = 0; x < p->width; ++x) {
      std::memcpy(p->data.data() + static_cast<size_t>(y) * static_cast<size_t>(p->stride) + static_cast<size_t>(x) * 4, &px, 4);
    }
  }
  return p;
}

}  // namespace owl::detail
