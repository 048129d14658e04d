#include "TextMetrics.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <dlfcn.h>

namespace owl::detail {

std::atomic<int>& LiveCairoObjects() {
  static std::atomic<int> count{0};
  return count;
}

namespace {
// cairo and the font configuration below it keep caches for the life of the process; they
// are handed back at exit so leak checkers see only real leaks. The font library is
// reached through the symbol cairo already loaded, so nothing new is linked.
// Only safe once every cairo object is gone; a raster or a thread's scratch context still
// alive at exit keeps the caches (and the leak report) as they are.
void ReleaseFontCaches() {
  if (LiveCairoObjects().load() != 0) return;
  cairo_debug_reset_static_data();
  if (auto fini = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "FcFini"))) fini();
}

// One scratch context per thread: cairo contexts are not shared between threads.
cairo_t* Scratch() {
  static const bool registered = [] { return std::atexit(ReleaseFontCaches) == 0; }();
  (void)registered;
  thread_local struct Holder {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    Holder() { ++LiveCairoObjects(); }
    ~Holder() {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      --LiveCairoObjects();
    }
  } holder;
  return holder.cr;
}

std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

FontSpec SpecOf(const TFont& font) {
  FontSpec fontSpec;
  std::string face = Lower(font.GetFaceName());
  if (face.find("courier") != std::string::npos || face.find("mono") != std::string::npos ||
      face.find("fixed") != std::string::npos || face.find("terminal") != std::string::npos) {
    fontSpec.family = "Monospace";
  } else if (face.find("times") != std::string::npos ||
             (face.find("serif") != std::string::npos && face.find("sans") == std::string::npos)) {
    fontSpec.family = "Serif";
  } else {
    fontSpec.family = "Sans";
  }
  fontSpec.pixelSize = std::max(1, font.GetPixelSize());
  fontSpec.bold = font.IsBold();
  fontSpec.italic = font.IsItalic();
  return fontSpec;
}

void SelectCairoFont(cairo_t* cr, const FontSpec& fontSpec) {
  cairo_select_font_face(cr, fontSpec.family.c_str(),
                         fontSpec.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         fontSpec.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, fontSpec.pixelSize);
}

static LineMetrics MeasureMetrics(const FontSpec& fontSpec);

TSize MeasureText(const FontSpec& fontSpec, std::string_view text) {
  LineMetrics m = MetricsOf(fontSpec);
  if (text.empty()) return TSize(0, m.height);
  cairo_t* cr = Scratch();
  SelectCairoFont(cr, fontSpec);
  std::string s(text);
  cairo_text_extents_t e;
  cairo_text_extents(cr, s.c_str(), &e);
  return TSize(static_cast<int>(std::ceil(e.x_advance)), m.height);
}

LineMetrics MetricsOf(const FontSpec& fontSpec) {
  // A face's metrics never change, and every measured text asks for them first: keep the
  // last few faces of this thread.
  struct Known {
    FontSpec spec;
    LineMetrics metrics;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known) {
    if (k.spec.pixelSize == fontSpec.pixelSize && k.spec.bold == fontSpec.bold &&
        k.spec.italic == fontSpec.italic && k.spec.family == fontSpec.family) {
      return k.metrics;
    }
  }
  LineMetrics m = MeasureMetrics(fontSpec);
  if (known.size() >= 8) known.erase(known.begin());
  known.push_back({fontSpec, m});
  return m;
}

static LineMetrics MeasureMetrics(const FontSpec& fontSpec) {
  cairo_t* cr = Scratch();
  SelectCairoFont(cr, fontSpec);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  cairo_text_extents_t x;
  cairo_text_extents(cr, "x", &x);
  LineMetrics m;
  m.ascent = static_cast<int>(std::ceil(fe.ascent));
  m.descent = static_cast<int>(std::ceil(fe.descent));
  m.height = m.ascent + m.descent;
  m.aveCharWidth = std::max(1, static_cast<int>(std::lround(x.x_advance)));
  m.maxCharWidth = std::max(1, static_cast<int>(std::ceil(fe.max_x_advance)));
  return m;
}

}  // namespace owl::detail
