#include "TextMetrics.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#if defined(__SANITIZE_ADDRESS__)
// The font configuration's caches live as long as the process (see ReleaseFontCaches).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace owl::detail {

std::atomic<int>& LiveCairoObjects() {
  static std::atomic<int> count{0};
  return count;
}

namespace {
// cairo and Pango keep caches for the life of the process; cairo's are handed back at exit
// so leak checkers see only real leaks. Only safe once every cairo object is gone; a raster
// or a thread's text context still alive at exit keeps the caches (and the leak report) as
// they are. The font configuration below them cannot be finished safely: Pango loads it on
// a thread of its own, so its caches stay until the process ends (see the suppression below).
void ReleaseFontCaches() {
  if (LiveCairoObjects().load() != 0) return;
  cairo_debug_reset_static_data();
}

// The same font options for measuring and for every surface text is drawn on, so a width
// measured on the scratch context is the width drawn on an image or a window.
cairo_font_options_t* MakeFontOptions() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  return options;
}

// One font map, context and layout per thread: none of them are shared between threads.
struct TextThread {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  PangoFontMap* fontMap = pango_cairo_font_map_new();
  PangoContext* context = pango_font_map_create_context(fontMap);
  PangoLayout* layout = nullptr;
  TextThread() {
    ++LiveCairoObjects();
    cairo_font_options_t* options = MakeFontOptions();
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_update_context(cr, context);
    layout = pango_layout_new(context);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
  }
  ~TextThread() {
    g_object_unref(layout);
    g_object_unref(context);
    // Fonts still cached in the map hold cairo faces; shut it down so they go with it.
    pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap));
    g_object_unref(fontMap);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    --LiveCairoObjects();
  }
  TextThread(const TextThread&) = delete;
  TextThread& operator=(const TextThread&) = delete;
};

TextThread& Thread() {
  static const bool registered = [] { return std::atexit(ReleaseFontCaches) == 0; }();
  (void)registered;
  thread_local TextThread holder;
  return holder;
}

PangoFontDescription* DescriptionOf(const FontSpec& fontSpec) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, fontSpec.family.c_str());
  pango_font_description_set_absolute_size(desc, static_cast<double>(fontSpec.pixelSize) * PANGO_SCALE);
  pango_font_description_set_weight(desc, fontSpec.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(desc, fontSpec.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return desc;
}

// Sets the thread's layout to one line of `text` in `fontSpec`. Text that is not valid
// UTF-8 is shown with replacement characters rather than refused.
PangoLayout* LayoutFor(const FontSpec& fontSpec, std::string_view text) {
  TextThread& t = Thread();
  PangoFontDescription* desc = DescriptionOf(fontSpec);
  pango_layout_set_font_description(t.layout, desc);
  pango_font_description_free(desc);
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    pango_layout_set_text(t.layout, text.data(), static_cast<int>(text.size()));
  } else {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(t.layout, valid, -1);
    g_free(valid);
  }
  return t.layout;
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

static LineMetrics MeasureMetrics(const FontSpec& fontSpec);

namespace {
// Widths of texts this thread has laid out, by face and text. A list that is read again
// (a refresh, an event that re-reads the jobs) measures the same captions and cells, and a
// shaped layout costs far more than a look-up. Emptied when full, so it stays bounded.
class MeasuredWidths {
 public:
  int* Find(const FontSpec& fontSpec, std::string_view text) {
    MakeKey(fontSpec, text);
    auto it = widths_.find(key_);
    return it == widths_.end() ? nullptr : &it->second;
  }
  void Keep(int width) {  // for the text of the last Find
    if (widths_.size() >= kMostTexts) widths_.clear();
    widths_.emplace(key_, width);
  }

 private:
  static constexpr size_t kMostTexts = 32768;
  void MakeKey(const FontSpec& fontSpec, std::string_view text) {
    key_.assign(fontSpec.family);
    key_ += '\0';
    key_ += std::to_string(fontSpec.pixelSize);
    key_ += fontSpec.bold ? 'b' : '-';
    key_ += fontSpec.italic ? 'i' : '-';
    key_.append(text);
  }
  std::string key_;
  std::unordered_map<std::string, int> widths_;
};
}  // namespace

TSize MeasureText(const FontSpec& fontSpec, std::string_view text) {
  LineMetrics m = MetricsOf(fontSpec);
  if (text.empty()) return TSize(0, m.height);
  thread_local MeasuredWidths measured;
  if (const int* width = measured.Find(fontSpec, text)) return TSize(*width, m.height);
  PangoLayout* layout = LayoutFor(fontSpec, text);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  measured.Keep(logical.width);
  return TSize(logical.width, m.height);
}

void ShowText(cairo_t* cr, const FontSpec& fontSpec, double x, double baselineY, std::string_view text) {
  if (text.empty()) return;
  TextThread& t = Thread();
  PangoLayout* layout = LayoutFor(fontSpec, text);
  // The target's transformation and surface go into the context; the font options set on
  // it above take precedence over the surface's own, so every target draws alike.
  pango_cairo_update_context(cr, t.context);
  pango_layout_context_changed(layout);
  // A fallback face (CJK, Arabic) may be taller than the chosen one: keep every run on the
  // chosen face's baseline so columns of mixed scripts stay aligned.
  double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
  cairo_move_to(cr, x, baselineY - baseline);
  pango_cairo_show_layout(cr, layout);
  pango_cairo_update_context(t.cr, t.context);
}

LineMetrics MetricsOf(const FontSpec& fontSpec) {
  // A face's metrics never change, and every measured text asks for them first: keep the
  // last few faces of this thread.
  struct Known {
    FontSpec font;
    LineMetrics metrics;
  };
  thread_local std::vector<Known> known;
  for (const Known& k : known) {
    if (k.font.pixelSize == fontSpec.pixelSize && k.font.bold == fontSpec.bold &&
        k.font.italic == fontSpec.italic && k.font.family == fontSpec.family) {
      return k.metrics;
    }
  }
  LineMetrics m = MeasureMetrics(fontSpec);
  if (known.size() >= 8) known.erase(known.begin());
  known.push_back({fontSpec, m});
  return m;
}

static LineMetrics MeasureMetrics(const FontSpec& fontSpec) {
  TextThread& t = Thread();
  PangoFontDescription* desc = DescriptionOf(fontSpec);
  PangoFontMetrics* fm = pango_context_get_metrics(t.context, desc, pango_language_from_string("en"));
  pango_font_description_free(desc);
  double ascent = static_cast<double>(pango_font_metrics_get_ascent(fm)) / PANGO_SCALE;
  double descent = static_cast<double>(pango_font_metrics_get_descent(fm)) / PANGO_SCALE;
  pango_font_metrics_unref(fm);
  // The average character width the dialog units are built on is the width of an "x"; the
  // widest Latin letter stands for the widest character.
  PangoRectangle x;
  pango_layout_get_pixel_extents(LayoutFor(fontSpec, "x"), nullptr, &x);
  PangoRectangle w;
  pango_layout_get_pixel_extents(LayoutFor(fontSpec, "W"), nullptr, &w);
  LineMetrics m;
  m.ascent = static_cast<int>(std::ceil(ascent));
  m.descent = static_cast<int>(std::ceil(descent));
  m.height = m.ascent + m.descent;
  m.aveCharWidth = std::max(1, x.width);
  m.maxCharWidth = std::max({1, w.width, x.width});
  return m;
}

}  // namespace owl::detail
