// Text measurement with cairo's fonts, shared by every back end so a recording measures
// exactly what a raster draws.
#pragma once

#include <cairo.h>

#include <atomic>
#include <string>
#include <string_view>

#include "owl/GdiObject.h"
#include "owl/Geometry.h"

namespace owl::detail {

struct FontSpec {
  std::string family;  // the cairo family the face maps to
  int pixelSize = 11;
  bool bold = false;
  bool italic = false;
};

FontSpec SpecOf(const TFont& font);
void SelectCairoFont(cairo_t* cr, const FontSpec& face);
TSize MeasureText(const FontSpec& face, std::string_view text);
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
