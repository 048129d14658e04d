// Text measurement and drawing through Pango (shaping, font fallback), shared by every back
// end so a recording measures exactly what a raster or a window on a display draws.
#pragma once

#include <cairo.h>

#include <atomic>
#include <string>
#include <string_view>

#include "owl/GdiObject.h"
#include "owl/Geometry.h"

namespace owl::detail {

struct FontSpec {
  std::string family;  // the font configuration family the face maps to
  int pixelSize = 11;
  bool bold = false;
  bool italic = false;
};

FontSpec SpecOf(const TFont& font);
TSize MeasureText(const FontSpec& face, std::string_view text);
// Draws one line of UTF-8 text with its baseline at `baselineY` (the face's ascent below the
// top of its cell), in the current source colour of `cr`.
void ShowText(cairo_t* cr, const FontSpec& face, double x, double baselineY, std::string_view text);
// Ascent, descent and line height in pixels.
struct LineMetrics {
  int ascent;
  int descent;
  int height;
  int aveCharWidth;
  int maxCharWidth;
};
LineMetrics MetricsOf(const FontSpec& face);

// Cairo contexts and surfaces alive now that the library made (scratch contexts, rasters).
std::atomic<int>& LiveCairoObjects();

}  // namespace owl::detail
