/*
 * Paints drawing records onto a cairo image surface and keeps the stack of windows being painted
 * on this thread. Each record carries its own device coordinates, colours and clip, so
 * RasterSink::Draw needs nothing from earlier records except the pixels already there. The target
 * stack is separate from the sinks: painting code pushes an entry before it paints a window and
 * pops it afterwards, and window DCs look up their sink, offset and clip there.
 */
#include "DcSink.h"

#include <cmath>
#include <string_view>

#include "Picture.h"
#include "TextMetrics.h"

namespace owl::detail {

namespace {
// Each thread has its own stack, so a DC finds only targets pushed on its own thread.
thread_local std::vector<PaintTarget> tlsTargets;

void SetColor(cairo_t* cr, TColor c) {
  cairo_set_source_rgb(cr, c.Red() / 255.0, c.Green() / 255.0, c.Blue() / 255.0);
}

void RectPath(cairo_t* cr, const TRect& r) { cairo_rectangle(cr, r.left, r.top, r.Width(), r.Height()); }

// An outline one pen wide inside the rectangle, as the window system draws it.
void StrokeInside(cairo_t* cr, const TRect& r, int width) {
  // Cairo centres a line on its path, so the path is moved inward by half the width. With left 10,
  // width 20 and a pen of 2, the path runs from 11 to 29 and the ink from 10 to 30. A pen width of
  // 0 draws as 1.
  double w = std::max(1, width);
  cairo_set_line_width(cr, w);
  cairo_rectangle(cr, r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w);
  cairo_stroke(cr);
}

// Scales a unit circle to the rectangle. A width of 21 gives a radius of 10 around 10.5, so a line
// one pixel wide just fits. The scaling is undone before the caller strokes, or the pen would be
// stretched too; the path survives cairo_restore.
void EllipsePath(cairo_t* cr, const TRect& r) {
  if (r.Width() <= 0 || r.Height() <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, r.left + r.Width() / 2.0, r.top + r.Height() / 2.0);
  cairo_scale(cr, (r.Width() - 1) / 2.0, (r.Height() - 1) / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}
}  // namespace

void PushPaintTarget(const PaintTarget& target) { tlsTargets.push_back(target); }
// Each push needs one pop, in reverse order. Popping an empty stack does nothing.
void PopPaintTarget() {
  if (!tlsTargets.empty()) tlsTargets.pop_back();
}
// Searches from the newest entry, so a nested paint of the same window wins. The pointer is good
// only until the next push or pop.
const PaintTarget* FindPaintTarget(HWND window) {
  for (auto it = tlsTargets.rbegin(); it != tlsTargets.rend(); ++it) {
    if (it->window == window) return &*it;
  }
  return nullptr;
}

// A size below 1 is raised to 1. The live count goes up once per sink, and the destructor takes it
// down again.
RasterSink::RasterSink(int width, int height, TColor background)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, width), std::max(1, height))),
      cr_(cairo_create(surface_)) {
  ++LiveCairoObjects();
  SetColor(cr_, background);
  cairo_paint(cr_);
}

RasterSink::~RasterSink() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
  --LiveCairoObjects();
}

void RasterSink::Draw(const TDrawRecord& r) {
  cairo_t* cr = cr_;
  // The save and the restore at the end keep clip, transform, dash and operator from leaking into
  // the next record. The cases must therefore leave with break, not return.
  cairo_save(cr);
  RectPath(cr, r.clip);
  cairo_clip(cr);
  // Straight edges should cover whole pixels; the cases that want smooth edges turn this back on.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  switch (r.kind) {
    case TDrawRecord::Kind::Text: {
      if (r.opaque) {
        SetColor(cr, r.bkColor);
        RectPath(cr, r.rect);
        cairo_fill(cr);
      }
      TFont font(r.fontFace.c_str(), -r.fontSize, 0, 0, 0, r.bold ? FW_BOLD : FW_NORMAL);
      FontSpec fontSpec = SpecOf(font);
      LineMetrics m = MetricsOf(fontSpec);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      SetColor(cr, r.color);
      // Text is placed by its baseline: with top 10 and ascent 12 that is 22, and the underline
      // below fills row 23.
      ShowText(cr, fontSpec, r.rect.left, r.rect.top + m.ascent, r.text);
      if (r.mnemonicLength > 0 && r.mnemonicFrom + r.mnemonicLength <= r.text.size()) {
        // The shortcut's letter is underlined one pixel below the baseline, as wide as it draws.
        std::string_view text(r.text);
        int left = MeasureText(fontSpec, text.substr(0, r.mnemonicFrom)).cx;
        int width = MeasureText(fontSpec, text.substr(r.mnemonicFrom, r.mnemonicLength)).cx;
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_rectangle(cr, r.rect.left + left, r.rect.top + m.ascent + 1, width, 1);
        cairo_fill(cr);
      }
      break;
    }
    case TDrawRecord::Kind::Rectangle:
    case TDrawRecord::Kind::Ellipse: {
      bool ellipse = r.kind == TDrawRecord::Kind::Ellipse;
      if (ellipse) cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      // The fill comes first so that the outline lies on top of it.
      if (!r.nullFill) {
        SetColor(cr, r.fill);
        if (ellipse) EllipsePath(cr, r.rect); else RectPath(cr, r.rect);
        cairo_fill(cr);
      }
      if (r.nullPen) break;
      SetColor(cr, r.color);
      if (ellipse) {
        cairo_set_line_width(cr, r.penWidth);
        EllipsePath(cr, r.rect);
        cairo_stroke(cr);
      } else {
        StrokeInside(cr, r.rect, r.penWidth);
      }
      break;
    }
    case TDrawRecord::Kind::FillRect:
      SetColor(cr, r.fill);
      RectPath(cr, r.rect);
      cairo_fill(cr);
      break;
    case TDrawRecord::Kind::FrameRect:
      SetColor(cr, r.color);
      StrokeInside(cr, r.rect, 1);
      break;
    case TDrawRecord::Kind::InvertRect:
      // Difference with white turns each channel into 255 minus itself, so 200 becomes 55, and a
      // second pass brings 200 back.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      cairo_set_source_rgb(cr, 1, 1, 1);
      RectPath(cr, r.rect);
      cairo_fill(cr);
      break;
    case TDrawRecord::Kind::FocusRect: {
      // One pixel on, one off; the gaps keep what was there before.
      double dash[] = {1.0, 1.0};
      cairo_set_dash(cr, dash, 2, 0);
      SetColor(cr, TColor::Black);
      StrokeInside(cr, r.rect, 1);
      break;
    }
    case TDrawRecord::Kind::Line: {
      SetColor(cr, r.color);
      if (r.nullPen) break;
      int w = std::max(1, r.penWidth);
      cairo_set_line_width(cr, w);
      if (w > 1) cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      // The half pixel puts the line through pixel centres, not along the border between two
      // pixels.
      cairo_move_to(cr, r.from.x + 0.5, r.from.y + 0.5);
      cairo_line_to(cr, r.to.x + 0.5, r.to.y + 0.5);
      cairo_stroke(cr);
      break;
    }
    case TDrawRecord::Kind::Polygon: {
      if (r.points.empty()) break;
      cairo_move_to(cr, r.points[0].x + 0.5, r.points[0].y + 0.5);
      for (size_t i = 1; i < r.points.size(); ++i) cairo_line_to(cr, r.points[i].x + 0.5, r.points[i].y + 0.5);
      cairo_close_path(cr);
      if (!r.nullFill) {
        SetColor(cr, r.fill);
        // Keeps the path, which the outline below still needs.
        cairo_fill_preserve(cr);
      }
      if (r.nullPen) {
        // The path isn't part of what cairo_restore resets, so it has to be dropped here or it
        // would join the next shape.
        cairo_new_path(cr);
        break;
      }
      SetColor(cr, r.color);
      cairo_set_line_width(cr, r.penWidth);
      cairo_stroke(cr);
      break;
    }
    case TDrawRecord::Kind::Bitmap:
    case TDrawRecord::Kind::Icon: {
      // Empty rectangles are left out because the scale below divides by the source size.
      if (!r.pixels || r.srcRect.IsEmpty() || r.rect.IsEmpty()) break;
      cairo_surface_t* src = r.pixels->MakeSurface();
      cairo_translate(cr, r.rect.left, r.rect.top);
      // From here on one unit is one source pixel. A 16 by 16 source drawn into 32 by 32 gets a
      // scale of 2.
      cairo_scale(cr, static_cast<double>(r.rect.Width()) / r.srcRect.Width(),
                  static_cast<double>(r.rect.Height()) / r.srcRect.Height());
      // The negative offset brings the source rectangle's corner to the origin.
      cairo_set_source_surface(cr, src, -r.srcRect.left, -r.srcRect.top);
      // Enlarged pixels stay hard-edged. The filter belongs to the current source, so it must be
      // set after the surface.
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
      cairo_rectangle(cr, 0, 0, r.srcRect.Width(), r.srcRect.Height());
      cairo_fill(cr);
      cairo_surface_destroy(src);
      break;
    }
    case TDrawRecord::Kind::Pixel:
      SetColor(cr, r.color);
      cairo_rectangle(cr, r.from.x, r.from.y, 1, 1);
      cairo_fill(cr);
      break;
  }
  cairo_restore(cr);
}

}  // namespace owl::detail
