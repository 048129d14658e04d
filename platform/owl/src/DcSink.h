// Where a device context's drawing goes: a list of records, or cairo pixels.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "owl/DC.h"

namespace owl::detail {

class DcSink {
 public:
  virtual ~DcSink() = default;
  virtual void Draw(const TDrawRecord& record) = 0;
};

class RecordingSink : public DcSink {
 public:
  void Draw(const TDrawRecord& record) override { records.push_back(record); }
  std::vector<TDrawRecord> records;
};

class RasterSink : public DcSink {
 public:
  RasterSink(int width, int height, TColor background);
  ~RasterSink() override;
  RasterSink(const RasterSink&) = delete;
  RasterSink& operator=(const RasterSink&) = delete;
  void Draw(const TDrawRecord& record) override;
  cairo_surface_t* Surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Reaches a TDC's insides for the library's own painting code.
struct DcAccess {
  static std::shared_ptr<DcSink> Sink(const TDC& dc) { return dc.sink_; }
  static TPoint Offset(const TDC& dc) { return dc.state_.offset; }
  static TRect Clip(const TDC& dc) { return dc.state_.clip; }
};

// A DC over a given sink, for painting windows into a render.
class SinkDC : public TDC {
 public:
  SinkDC(std::shared_ptr<DcSink> sink, TPoint offset, TRect clip, HWND window)
      : TDC(std::move(sink), offset, clip, window) {}
};

// What windows are being painted into just now (innermost last), per thread.
struct PaintTarget {
  HWND window;
  std::shared_ptr<DcSink> sink;
  TPoint offset;
  TRect clip;
};
void PushPaintTarget(const PaintTarget& target);
void PopPaintTarget();
const PaintTarget* FindPaintTarget(HWND window);

}  // namespace owl::detail
