#include "TextMetrics.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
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

namespace {
bool SameSpec(const FontSpec& a, const FontSpec& b) {
  return a.pixelSize == b.pixelSize && a.bold == b.bold && a.italic == b.italic && a.family == b.family;
}

// The advances of a face's ASCII glyphs, learnt as texts use them. cairo lays a text out
// glyph after glyph with no kerning, so a text's advance is the sum of its glyphs' own:
// a long list of captions costs a table look-up per character, not a cairo layout each.
struct AsciiAdvances {
  FontSpec spec;
  double advance[128];
  bool known[128] = {};
};

AsciiAdvances& AdvancesOf(const FontSpec& fontSpec) {
  thread_local std::vector<std::unique_ptr<AsciiAdvances>> faces;
  for (auto& f : faces) {
    if (SameSpec(f->spec, fontSpec)) return *f;
  }
  if (faces.size() >= 8) faces.erase(faces.begin());
  faces.push_back(std::make_unique<AsciiAdvances>());
  faces.back()->spec = fontSpec;
  return *faces.back();
}

double CairoAdvance(const FontSpec& fontSpec, const std::string& text) {
  cairo_t* cr = Scratch();
  SelectCairoFont(cr, fontSpec);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  return e.x_advance;
}
}  // namespace

TSize MeasureText(const FontSpec& fontSpec, std::string_view text) {
  LineMetrics m = MetricsOf(fontSpec);
  if (text.empty()) return TSize(0, m.height);
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) {
    return c > 0 && static_cast<unsigned char>(c) < 0x80;
  });
  if (!ascii) {  // multi-byte characters: cairo decodes and lays them out itself
    return TSize(static_cast<int>(std::ceil(CairoAdvance(fontSpec, std::string(text)))), m.height);
  }
  AsciiAdvances& face = AdvancesOf(fontSpec);
  double x = 0;
  for (char c : text) {
    const auto i = static_cast<unsigned char>(c);
    if (!face.known[i]) {
      face.advance[i] = CairoAdvance(fontSpec, std::string(1, c));
      face.known[i] = true;
    }
    x += face.advance[i];
  }
  return TSize(static_cast<int>(std::ceil(x)), m.height);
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
