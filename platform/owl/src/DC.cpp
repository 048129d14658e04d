/*
 * Turns drawing calls into TDrawRecord values and hands them to a sink, which either keeps them in
 * a list or paints them with cairo. Logical coordinates go through the window and viewport
 * mapping, then get the device offset; the record also takes the current colours, font and clip,
 * so later attribute changes leave it alone. The attributes live in state_, which SaveDC and
 * RestoreDC copy as a whole. The derived classes start with a fresh recording, a raster surface,
 * or the target pushed for their window. That target must be pushed before the DC is built, since
 * only the constructor looks it up.
 */
#include "owl/DC.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ControlPaint.h"
#include "DcSink.h"
#include "Picture.h"
#include "TextMetrics.h"
#include "owl/Window.h"

using owl::detail::DcSink;
using owl::detail::RecordingSink;

namespace {
// The product is formed in 64 bits so that it can't overflow, and the quotient is cut toward zero:
// 7 * 1 / 2 gives 3 and -7 * 1 / 2 gives -3. A zero divisor returns v unscaled, so a zero extent
// acts as no scaling.
int MulDiv(int v, int num, int den) {
  if (den == 0) return v;
  long long p = static_cast<long long>(v) * num;
  return static_cast<int>(p / den);
}

// A negative len means the text ends at its zero byte. Any other length is taken as given, so the
// caller must really have that many bytes. Null counts as empty whatever len says, which lets
// callers pair it with an empty literal.
size_t Length(const char* text, int len) {
  if (text == nullptr) return 0;
  return len < 0 ? std::strlen(text) : static_cast<size_t>(len);
}

}  // namespace

// Both deviceOffset and deviceClip are in the sink's device coordinates; the mapping is not
// applied to them.
TDC::TDC(std::shared_ptr<DcSink> sink, TPoint deviceOffset, TRect deviceClip, HWND window)
    : sink_(std::move(sink)) {
  state_.offset = deviceOffset;
  state_.clip = deviceClip;
  state_.window = window;
}

// For a handle that belongs to a TDC, the new object draws into the same sink but has its own copy
// of the state, so attributes changed here don't reach the other DC. Its saved states are not
// taken over. Otherwise the drawing goes to a private recording.
TDC::TDC(HDC hdc) {
  if (TDC* other = FromHandle(hdc)) {
    sink_ = other->sink_;
    state_ = other->state_;
  } else {
    sink_ = std::make_shared<RecordingSink>();
    state_.clip = TRect(0, 0, 4096, 4096);
  }
}

TDC::~TDC() = default;

// ---- attributes ----

TColor TDC::SetTextColor(TColor color) { return std::exchange(state_.textColor, color); }
// Like the other setters built on exchange, this returns the value it replaces, so the caller can
// put it back later.
TColor TDC::SetBkColor(TColor color) { return std::exchange(state_.bkColor, color); }
int TDC::SetBkMode(int mode) { return std::exchange(state_.bkMode, mode); }
void TDC::SelectObject(const TFont& font) { state_.font.emplace(font); }
void TDC::SelectObject(const TPen& pen) { state_.pen = pen; }
void TDC::SelectObject(const TBrush& brush) { state_.brush = brush; }
// An empty font slot stands for the system font, which GetFont falls back to. The pen and brush
// have no such empty state and go back to default-constructed values.
void TDC::RestoreFont() { state_.font.reset(); }
void TDC::RestorePen() { state_.pen = TPen(); }
void TDC::RestoreBrush() { state_.brush = TBrush(); }
void TDC::RestoreObjects() {
  RestoreFont();
  RestorePen();
  RestoreBrush();
}
// The reference may point into state_, so don't hold it across a change of font or a RestoreDC.
const TFont& TDC::GetFont() const { return state_.font ? *state_.font : TFont::SystemFont(); }

// ---- mapping ----

int TDC::SetMapMode(int mode) { return std::exchange(state_.mapMode, mode); }
TPoint TDC::SetWindowOrg(const TPoint& o) { return std::exchange(state_.windowOrg, o); }
TSize TDC::SetWindowExt(const TSize& e) { return std::exchange(state_.windowExt, e); }
TPoint TDC::SetViewportOrg(const TPoint& o) { return std::exchange(state_.viewportOrg, o); }
TSize TDC::SetViewportExt(const TSize& e) { return std::exchange(state_.viewportExt, e); }

// Scales a length only, without any origin. With a window extent of 1000 and a viewport extent of
// 200, a length of 50 becomes 10.
int TDC::ScaleX(int len) const {
  if (state_.mapMode == MM_TEXT) return len;
  return MulDiv(len, state_.viewportExt.cx, state_.windowExt.cx);
}
int TDC::ScaleY(int len) const {
  if (state_.mapMode == MM_TEXT) return len;
  return MulDiv(len, state_.viewportExt.cy, state_.windowExt.cy);
}

// The origins apply in MM_TEXT too; only the scaling is skipped there. With window origin 100,
// viewport origin 10 and extents 1000 to 200, x = 150 becomes 10 + 50 * 200 / 1000 = 20. The
// result lacks state_.offset, which ToDevice adds.
bool TDC::LPtoDP(TPoint* points, int count) const {
  if (points == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    points[i] = TPoint(state_.viewportOrg.x + ScaleX(points[i].x - state_.windowOrg.x),
                       state_.viewportOrg.y + ScaleY(points[i].y - state_.windowOrg.y));
  }
  return true;
}

// Runs the steps of LPtoDP backwards: with the same numbers, 20 becomes 10 * 1000 / 200 + 100 =
// 150. Since both directions cut fractions, a round trip can lose a little: 153 also maps to 20
// and comes back as 150.
bool TDC::DPtoLP(TPoint* points, int count) const {
  if (points == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    int x = points[i].x - state_.viewportOrg.x, y = points[i].y - state_.viewportOrg.y;
    if (state_.mapMode != MM_TEXT) {
      x = MulDiv(x, state_.windowExt.cx, state_.viewportExt.cx);
      y = MulDiv(y, state_.windowExt.cy, state_.viewportExt.cy);
    }
    points[i] = TPoint(x + state_.windowOrg.x, y + state_.windowOrg.y);
  }
  return true;
}

// Yields the coordinates that records carry: mapped, then moved by the offset of the window within
// the sink's surface.
TPoint TDC::ToDevice(int x, int y) const {
  TPoint p(x, y);
  LPtoDP(&p, 1);
  return p + state_.offset;
}

// Extents of opposite sign flip an axis, so the corners are sorted again. With zero origins and a
// vertical scale of -1, top 10 and bottom 30 map to -10 and -30, and the result runs from -30 to
// -10.
TRect TDC::ToDevice(const TRect& r) const {
  TPoint a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
  return TRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// ---- records ----

namespace {
// Fills in what all record kinds share, leaving geometry and text to the caller. The colour starts
// as the pen's, so calls that draw with another colour must overwrite it afterwards.
TDrawRecord Base(const TDC& dc, TDrawRecord::Kind kind, HWND window, const TRect& clip) {
  TDrawRecord r;
  r.kind = kind;
  r.window = window;
  r.clip = clip;
  r.color = dc.GetPen().GetColor();
  r.penWidth = dc.GetPen().GetWidth();
  r.nullPen = dc.GetPen().GetStyle() == PS_NULL;
  r.fill = dc.GetBrush().GetColor();
  r.nullFill = dc.GetBrush().IsNull();
  r.bkColor = dc.GetBkColor();
  const TFont& f = dc.GetFont();
  r.fontFace = f.GetFaceName();
  r.fontSize = f.GetPixelSize();
  r.bold = f.IsBold();
  return r;
}
}  // namespace

// ---- text ----

TSize TDC::GetTextExtent(const char* text, int len) const {
  size_t n = Length(text, len);
  TSize s = owl::detail::MeasureText(owl::detail::SpecOf(GetFont()), std::string_view(text != nullptr ? text : "", n));
  // Logical units: undo the scaling of the mapping.
  if (state_.mapMode != MM_TEXT) {
    s.cx = MulDiv(s.cx, state_.windowExt.cx, state_.viewportExt.cx);
    s.cy = MulDiv(s.cy, state_.windowExt.cy, state_.viewportExt.cy);
  }
  return s;
}

bool TDC::GetTextMetrics(TEXTMETRIC& tm) const {
  owl::detail::LineMetrics m = owl::detail::MetricsOf(owl::detail::SpecOf(GetFont()));
  // The values are assigned by position, so their order must match the fields of TEXTMETRIC.
  tm = TEXTMETRIC{m.height, m.ascent, m.descent, 0, 0, m.aveCharWidth, m.maxCharWidth, GetFont().GetLogFont().lfWeight};
  return true;
}

// Places the top left corner of the text at the given point and ignores the current position. The
// extent comes back in logical units and is scaled to device units again for the record.
bool TDC::TextOut(int x, int y, const char* text, int len) {
  size_t n = Length(text, len);
  std::string s(text != nullptr ? text : "", n);
  TSize ext = GetTextExtent(s.c_str(), static_cast<int>(s.size()));
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Text, state_.window, state_.clip);
  TPoint p = ToDevice(x, y);
  r.rect = TRect(p, TSize(ScaleX(ext.cx), ScaleY(ext.cy)));
  r.text = std::move(s);
  // Replaces the pen colour that Base put in.
  r.color = state_.textColor;
  r.opaque = state_.bkMode == OPAQUE;
  sink_->Draw(r);
  return true;
}

// Works in stages: strip shortcut markers, split into lines, shorten lines that are too wide, then
// either report the size or emit one record per non-empty line. Returns the height of all lines in
// logical units in both cases.
int TDC::DrawText(const char* text, int len, TRect& rect, UINT format) {
  std::string s(text != nullptr ? text : "", Length(text, len));
  size_t mark = std::string::npos;
  // The markers go before anything is measured, so they take up no width. With DT_NOPREFIX the
  // text stays as it is and mark stays npos, so no letter gets underlined.
  if ((format & DT_NOPREFIX) == 0) s = owl::detail::StripMnemonic(s, &mark);
  const int width = rect.Width();
  const int lineHeight = GetTextExtent("", 0).cy;
  auto widthOf = [&](const std::string& t) { return GetTextExtent(t.c_str(), static_cast<int>(t.size())).cx; };

  // Lines: hard breaks unless single-line; word wrap within the width when asked.
  // Each line keeps the offset in `s` of its first byte, so the shortcut's letter is found again.
  std::vector<std::string> lines;
  std::vector<size_t> starts;
  if ((format & DT_SINGLELINE) != 0) {
    std::string one;
    // Each break is replaced by exactly one space, which keeps the offset in mark valid.
    for (char c : s) one += (c == '\r' || c == '\n') ? ' ' : c;
    lines.push_back(one);
    starts.push_back(0);
  } else {
    size_t start = 0;
    // The test allows start to equal the size, so empty text still gives one empty line and "a\n"
    // gives two. Those lines count toward the height although no record is drawn for them.
    while (start <= s.size()) {
      size_t nl = s.find('\n', start);
      std::string para = s.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (!para.empty() && para.back() == '\r') para.pop_back();
      // Without a positive width there is nothing to wrap against, so the paragraph stays whole.
      if ((format & DT_WORDBREAK) != 0 && width > 0) {
        std::string line;
        size_t lineStart = 0;
        size_t i = 0;
        while (i < para.size()) {
          size_t sp = para.find(' ', i);
          // A word keeps the space after it, so joining words rebuilds the paragraph byte for byte
          // and the offsets stay right.
          std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i + 1);
          std::string candidate = line + word;
          std::string trimmed = candidate;
          while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
          // The width is tested without trailing spaces, so a space alone never forces a break. A
          // word too wide for an empty line is kept whole. If "aa bb" fits but "aa bb cc" doesn't,
          // the line "aa bb" is stored and the next begins with "cc" at lineStart 6.
          if (!line.empty() && widthOf(trimmed) > width) {
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
            starts.push_back(start + lineStart);
            line = word;
            lineStart = i;
          } else {
            line = candidate;
          }
          i = sp == std::string::npos ? para.size() : sp + 1;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        starts.push_back(start + lineStart);
      } else {
        lines.push_back(para);
        starts.push_back(start);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  std::vector<bool> cut(lines.size(), false);
  // This runs before the widths are collected, so DT_CALCRECT reports the shortened lines.
  if ((format & DT_END_ELLIPSIS) != 0 && width > 0) {
    for (size_t n = 0; n < lines.size(); ++n) {
      std::string& l = lines[n];
      if (widthOf(l) <= width) continue;
      while (!l.empty() && widthOf(l + "...") > width) l.pop_back();
      // The dots are added even when nothing else of the line is left, so the result can still be
      // wider than the rectangle.
      l += "...";
      cut[n] = true;
    }
  }
  int maxWidth = 0;
  for (const std::string& l : lines) maxWidth = std::max(maxWidth, widthOf(l));
  int total = lineHeight * static_cast<int>(lines.size());
  // Only measures: left and top stay, right and bottom are moved, and nothing reaches the sink.
  if ((format & DT_CALCRECT) != 0) {
    rect.right = rect.left + maxWidth;
    rect.bottom = rect.top + total;
    return total;
  }
  int y = rect.top;
  if ((format & DT_SINGLELINE) != 0) {
    if ((format & DT_VCENTER) != 0) y = rect.top + (rect.Height() - lineHeight) / 2;
    else if ((format & DT_BOTTOM) != 0) y = rect.bottom - lineHeight;
  }
  TRect savedClip = state_.clip;
  // The clip is kept in device units, so the rectangle is mapped first. It is narrowed for this
  // call only and put back at the end.
  if ((format & DT_NOCLIP) == 0) state_.clip = state_.clip.Intersection(ToDevice(rect));
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    int w = widthOf(l);
    int x = rect.left;
    // With width 100 and a line of 40, x is left + 30. A line of 120 starts 10 to the left of the
    // rectangle, so both ends stick out equally.
    if ((format & DT_CENTER) != 0) x = rect.left + (width - w) / 2;
    else if ((format & DT_RIGHT) != 0) x = rect.right - w;
    if (!l.empty()) {
      TDrawRecord r = Base(*this, TDrawRecord::Kind::Text, state_.window, state_.clip);
      TPoint p = ToDevice(x, y);
      r.rect = TRect(p, TSize(ScaleX(w), ScaleY(lineHeight)));
      r.text = l;
      r.format = format;
      // The first comparison must come before the subtraction, which is unsigned and would wrap.
      // If this line starts at 6 and mark is 7, the letter is at byte 1 of the line.
      if (mark != std::string::npos && mark >= starts[n] && mark - starts[n] < l.size()) {
        r.mnemonicFrom = mark - starts[n];
        r.mnemonicLength = owl::detail::Utf8Length(l, r.mnemonicFrom);
        // An ellipsis that cut the letter away leaves nothing to underline.
        if (cut[n] && r.mnemonicFrom + r.mnemonicLength > l.size() - 3) r.mnemonicLength = 0;
      }
      r.color = state_.textColor;
      r.opaque = state_.bkMode == OPAQUE;
      sink_->Draw(r);
    }
    y += lineHeight;
  }
  state_.clip = savedClip;
  return total;
}

// ---- shapes ----

TPoint TDC::MoveTo(int x, int y) { return std::exchange(state_.position, TPoint(x, y)); }

// Draws from the current position and then moves it to the end point, so successive calls form a
// connected path. The position is kept in logical units and is mapped anew on each call.
bool TDC::LineTo(int x, int y) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Line, state_.window, state_.clip);
  r.from = ToDevice(state_.position.x, state_.position.y);
  r.to = ToDevice(x, y);
  sink_->Draw(r);
  state_.position = TPoint(x, y);
  return true;
}

bool TDC::Rectangle(const TRect& rect) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Rectangle, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  sink_->Draw(r);
  return true;
}

bool TDC::Ellipse(const TRect& rect) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Ellipse, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  sink_->Draw(r);
  return true;
}

// The points are mapped one by one, and the shape is closed by the raster sink, so the first point
// needn't be repeated at the end.
bool TDC::Polygon(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return false;
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Polygon, state_.window, state_.clip);
  for (int i = 0; i < count; ++i) r.points.push_back(ToDevice(points[i].x, points[i].y));
  sink_->Draw(r);
  return true;
}

bool TDC::FillRect(const TRect& rect, const TBrush& brush) {
  // A null brush paints nothing, yet this counts as success.
  if (brush.IsNull()) return true;
  TDrawRecord r = Base(*this, TDrawRecord::Kind::FillRect, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  r.fill = brush.GetColor();
  // Base took this flag from the selected brush, which may be null while the brush passed in is
  // not.
  r.nullFill = false;
  sink_->Draw(r);
  return true;
}

bool TDC::FrameRect(const TRect& rect, const TBrush& brush) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::FrameRect, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  // Outlines are drawn with the record's colour, so the brush's colour goes there and not into
  // fill.
  r.color = brush.GetColor();
  sink_->Draw(r);
  return true;
}

bool TDC::InvertRect(const TRect& rect) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::InvertRect, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  sink_->Draw(r);
  return true;
}

void TDC::DrawFocusRect(const TRect& rect) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::FocusRect, state_.window, state_.clip);
  r.rect = ToDevice(rect);
  sink_->Draw(r);
}

// Builds the edge from two nested frames, each one logical unit thick. Sunken puts the dark
// colours at the top left, raised puts them at the bottom right.
void TDC::Draw3dEdge(const TRect& rect, bool sunken) {
  TColor light = TColor::Sys(COLOR_BTNHIGHLIGHT), dark = TColor::Sys(COLOR_BTNSHADOW);
  TColor darkest = TColor::Sys(COLOR_3DDKSHADOW), mid = TColor::Sys(COLOR_3DLIGHT);
  TColor outerTL = sunken ? dark : mid, outerBR = sunken ? light : darkest;
  TColor innerTL = sunken ? darkest : light, innerBR = sunken ? mid : dark;
  // The bottom and right sides are drawn last, so their colour also covers the top right and
  // bottom left corners.
  auto edge = [&](const TRect& r, TColor tl, TColor br) {
    FillRect(TRect(r.left, r.top, r.right, r.top + 1), TBrush(tl));
    FillRect(TRect(r.left, r.top, r.left + 1, r.bottom), TBrush(tl));
    FillRect(TRect(r.left, r.bottom - 1, r.right, r.bottom), TBrush(br));
    FillRect(TRect(r.right - 1, r.top, r.right, r.bottom), TBrush(br));
  };
  edge(rect, outerTL, outerBR);
  edge(rect.InflatedBy(-1, -1), innerTL, innerBR);
}

bool TDC::SetPixel(int x, int y, TColor color) {
  TDrawRecord r = Base(*this, TDrawRecord::Kind::Pixel, state_.window, state_.clip);
  r.from = ToDevice(x, y);
  r.color = color;
  sink_->Draw(r);
  return true;
}

// ---- pictures ----

bool TDC::DrawBitmap(int x, int y, const TBitmap& bitmap) {
  // The bitmap's size is used as a logical size, so outside MM_TEXT the picture is scaled with the
  // mapping.
  return StretchBitmap(TRect(x, y, x + bitmap.Width(), y + bitmap.Height()), bitmap);
}

bool TDC::StretchBitmap(const TRect& dest, const TBitmap& bitmap) {
  return StretchBitmap(dest, bitmap, TRect(0, 0, bitmap.Width(), bitmap.Height()));
}

bool TDC::StretchBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& src) {
  return DrawPicture(TDrawRecord::Kind::Bitmap, dest, bitmap, src);
}

bool TDC::DrawIcon(int x, int y, const TIcon& icon) {
  const TBitmap& b = icon.GetPicture();
  return DrawPicture(TDrawRecord::Kind::Icon, TRect(x, y, x + b.Width(), y + b.Height()), b,
                     TRect(0, 0, b.Width(), b.Height()));
}

// Only dest is mapped; src stays in the bitmap's own pixels. An invalid bitmap draws nothing and
// gives false.
bool TDC::DrawPicture(TDrawRecord::Kind kind, const TRect& dest, const TBitmap& bitmap, const TRect& src) {
  if (!bitmap.IsValid()) return false;
  TDrawRecord r = Base(*this, kind, state_.window, state_.clip);
  r.rect = ToDevice(dest);
  r.srcRect = src;
  r.picture = bitmap.GetDescription();
  r.pictureWidth = bitmap.Width();
  r.pictureHeight = bitmap.Height();
  // The record shares ownership of this Picture, so copies of the record in a list keep it alive.
  r.pixels = std::make_shared<owl::detail::Picture>(bitmap.GetPicture());
  sink_->Draw(r);
  return true;
}

bool TDC::BitBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, DWORD rop) {
  return StretchBlt(x, y, w, h, src, srcX, srcY, w, h, rop);
}

bool TDC::StretchBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, int srcW, int srcH,
                     DWORD rop) {
  // These three codes need no source, so they work even when src has no bitmap selected.
  if (rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) return PatBlt(TRect(x, y, x + w, y + h), rop);
  const TBitmap* b = src.GetSelectedBitmap();
  if (b == nullptr) return false;
  return StretchBitmap(TRect(x, y, x + w, y + h), *b, TRect(srcX, srcY, srcX + srcW, srcY + srcH));
}

bool TDC::PatBlt(const TRect& rect, DWORD rop) {
  switch (rop) {
    case DSTINVERT: return InvertRect(rect);
    case BLACKNESS: return FillRect(rect, TBrush(TColor::Black));
    case WHITENESS: return FillRect(rect, TBrush(TColor::White));
    // Any other code fills with the selected brush.
    default: return FillRect(rect, state_.brush);
  }
}

// ---- state ----

int TDC::SaveDC() {
  saved_.push_back(state_);
  // The number returned is the depth of the stack, counted from 1, and can be passed to RestoreDC.
  return static_cast<int>(saved_.size());
}

// A negative index takes the newest state; a positive one goes back to that level and drops it and
// those above it. With three saved, -1 restores the third and leaves two, while 1 restores the
// first and leaves none. Zero wraps to a huge value and is refused like an index that is too high.
bool TDC::RestoreDC(int savedIndex) {
  if (saved_.empty()) return false;
  size_t keep = savedIndex < 0 ? saved_.size() - 1 : static_cast<size_t>(savedIndex - 1);
  if (keep >= saved_.size()) return false;
  state_ = saved_[keep];
  saved_.resize(keep);
  return true;
}

// Takes the clip back to logical units by undoing ToDevice: first the offset, then the mapping.
TRect TDC::GetClipBox() const {
  TPoint a(state_.clip.left - state_.offset.x, state_.clip.top - state_.offset.y);
  TPoint b(state_.clip.right - state_.offset.x, state_.clip.bottom - state_.offset.y);
  DPtoLP(&a, 1);
  DPtoLP(&b, 1);
  return TRect(a.x, a.y, b.x, b.y);
}

// The clip can only shrink here; to widen it again, wrap the call in SaveDC and RestoreDC.
int TDC::IntersectClipRect(const TRect& rect) {
  state_.clip = state_.clip.Intersection(ToDevice(rect));
  return state_.clip.IsEmpty() ? 1 : 2;  // NULLREGION : SIMPLEREGION
}

// ---- back ends ----

namespace {
// The cast isn't checked at run time, so the sink must really be a RecordingSink, as the
// TRecordingDC constructor provides.
std::shared_ptr<RecordingSink> AsRecording(const std::shared_ptr<DcSink>& sink) {
  return std::static_pointer_cast<RecordingSink>(sink);
}
}  // namespace

TRecordingDC::TRecordingDC(int width, int height)
    : TDC(std::make_shared<RecordingSink>(), TPoint(), TRect(0, 0, width, height), nullptr) {}

// This is the live list, which grows with further drawing.
const std::vector<TDrawRecord>& TRecordingDC::GetRecords() const { return AsRecording(sink_)->records; }
void TRecordingDC::Clear() { AsRecording(sink_)->records.clear(); }

std::vector<std::string> TRecordingDC::GetTexts() const {
  std::vector<std::string> out;
  for (const TDrawRecord& r : GetRecords()) {
    if (r.kind == TDrawRecord::Kind::Text) out.push_back(r.text);
  }
  return out;
}

// Gives the first match in drawing order. The pointer leads into the live list, so further drawing
// or Clear can make it invalid.
const TDrawRecord* TRecordingDC::FindText(const std::string& part) const {
  for (const TDrawRecord& r : GetRecords()) {
    if (r.kind == TDrawRecord::Kind::Text && r.text.find(part) != std::string::npos) return &r;
  }
  return nullptr;
}

// The clip uses the same minimum of 1 as RasterSink, so it matches the real surface.
TRasterDC::TRasterDC(int width, int height, TColor background)
    : TDC(std::make_shared<owl::detail::RasterSink>(width, height, background), TPoint(),
          TRect(0, 0, std::max(1, width), std::max(1, height)), nullptr) {}

namespace {
cairo_surface_t* SurfaceOf(const std::shared_ptr<DcSink>& sink) {
  return std::static_pointer_cast<owl::detail::RasterSink>(sink)->Surface();
}
}  // namespace

int TRasterDC::Width() const { return cairo_image_surface_get_width(SurfaceOf(sink_)); }
int TRasterDC::Height() const { return cairo_image_surface_get_height(SurfaceOf(sink_)); }

TColor TRasterDC::GetPixel(int x, int y) const {
  cairo_surface_t* s = SurfaceOf(sink_);
  // Cairo may hold back drawing, so it has to be flushed before the memory is read.
  cairo_surface_flush(s);
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return TColor::Black;
  // Rows are stepped by the stride, which can be larger than four bytes times the width.
  const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  uint32_t px;
  std::memcpy(&px, row + static_cast<size_t>(x) * 4, 4);
  // Cairo stores an ARGB32 pixel as one number in native byte order, so shifts work on any
  // machine: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99.
  return TColor(static_cast<BYTE>((px >> 16) & 0xFF), static_cast<BYTE>((px >> 8) & 0xFF), static_cast<BYTE>(px & 0xFF));
}

bool TRasterDC::SaveAsPng(const std::string& path) const {
  cairo_surface_t* s = SurfaceOf(sink_);
  cairo_surface_flush(s);
  return cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

TBitmap TRasterDC::ToBitmap() const {
  auto p = owl::detail::PictureFromSurface(SurfaceOf(sink_));
  // The text must be built before p is moved away below. A surface of 640 by 480 is described as
  // "render 640x480".
  std::string d = "render " + std::to_string(p->width) + "x" + std::to_string(p->height);
  return TBitmap(std::move(p), d);
}

// ---- window DCs ----

namespace {
struct Target {
  std::shared_ptr<DcSink> sink;
  TPoint offset;
  TRect clip;
};
// The values are copied out, so the DC doesn't depend on the entry staying on the stack.
Target TargetFor(HWND window) {
  if (const owl::detail::PaintTarget* t = owl::detail::FindPaintTarget(window)) {
    return Target{t->sink, t->offset, t->clip};
  }
  // Not being painted into anything: draw into a scratch recording.
  return Target{std::make_shared<RecordingSink>(), TPoint(), TRect(0, 0, 4096, 4096)};
}
}  // namespace

// The base starts without a sink, and the body fills it in, because one lookup yields sink, offset
// and clip together.
TPaintDC::TPaintDC(TWindow& window)
    : TDC(nullptr, TPoint(), TRect(), window.GetHandle()), window_(window), paintRect_(window.GetClientRect()) {
  Target t = TargetFor(window.GetHandle());
  sink_ = t.sink;
  state_.offset = t.offset;
  state_.clip = t.clip;
}

// The window is validated when the DC goes away, so it has to outlive the DC.
TPaintDC::~TPaintDC() { window_.Validate(); }

TClientDC::TClientDC(TWindow& window) : TClientDC(window.GetHandle()) {}

// Finds its target as TPaintDC does, but leaves the window's validation alone.
TClientDC::TClientDC(HWND window) : TDC(nullptr, TPoint(), TRect(), window) {
  Target t = TargetFor(window);
  sink_ = t.sink;
  state_.offset = t.offset;
  state_.clip = t.clip;
}

TMemoryDC::TMemoryDC() : TDC(std::make_shared<RecordingSink>(), TPoint(), TRect(0, 0, 4096, 4096), nullptr) {}

// The argument is not used: the new DC starts with default attributes.
TMemoryDC::TMemoryDC(const TDC&) : TMemoryDC() {}

void TMemoryDC::SelectObject(const TBitmap& bitmap) { selected_.emplace(bitmap); }
