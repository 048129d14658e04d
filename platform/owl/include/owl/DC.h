// Device contexts. Drawing goes through TDC to one of two back ends: a recording one that
// keeps the list of drawing calls (tests read it), and a raster one on cairo that makes
// pixels (RenderToPng writes them). Coordinates are logical; the window origin and extent
// and the viewport origin and extent map them to device pixels as the window system does.
//
// TPaintDC and TClientDC draw into whatever the window is being painted into at the time
// (a render, a recording), or into a scratch recording when nothing is; they measure text
// with the same metrics as the raster back end either way.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "owl/Bitmap.h"
#include "owl/Forward.h"
#include "owl/GdiObject.h"
#include "owl/Geometry.h"
#include "owl/Icon.h"

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x4000;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;

// Background modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;

// Mapping modes (only the text mode maps 1:1; the others keep the set extents).
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

// Raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
};

namespace owl::detail {
class DcSink;
struct DcAccess;
struct Picture;
}  // namespace owl::detail

// One recorded drawing call, in device pixels of the recording DC.
struct TDrawRecord {
  enum class Kind {
    Text,       // TextOut and DrawText: `text` at `rect` (its extent), `format` for DrawText
    Rectangle,  // outline with the pen (`color`) and fill with the brush (`fill`, unless `nullFill`)
    Ellipse,
    FillRect,   // `fill`
    FrameRect,  // `color`
    InvertRect,
    FocusRect,
    Line,       // `from` to `to` with `color`
    Polygon,    // `points` with `color` and `fill`
    Bitmap,     // a picture (`picture`, its size) stretched over `rect` from `srcRect`
    Icon,       // an icon at `rect`
    Pixel,      // `from` set to `color`
  };
  Kind kind = Kind::Text;
  HWND window = nullptr;  // the window being painted, when a window painted it
  TRect rect;
  TRect srcRect;
  TPoint from;
  TPoint to;
  std::vector<TPoint> points;
  std::string text;
  UINT format = 0;
  // DrawText without DT_NOPREFIX: the bytes of `text` that name the keyboard shortcut, drawn
  // underlined (none when `mnemonicLength` is 0).
  size_t mnemonicFrom = 0;
  size_t mnemonicLength = 0;
  TColor color;
  TColor fill;
  TColor bkColor;
  bool nullFill = false;
  bool nullPen = false;
  int penWidth = 1;
  bool opaque = false;
  std::string fontFace;
  int fontSize = 0;
  bool bold = false;
  std::string picture;  // description of the picture
  int pictureWidth = 0;
  int pictureHeight = 0;
  TRect clip;  // the device clip the call was made under
  std::shared_ptr<const owl::detail::Picture> pixels;  // the picture drawn (Bitmap, Icon)
};


class TDC {
 public:
  // A DC drawing where the DC behind `hdc` draws, with its current attributes (the
  // owner-draw idiom: `TDC dc(drawInfo.hDC)`). A null or foreign handle draws nowhere.
  explicit TDC(HDC hdc);
  virtual ~TDC();
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;

  // The handle that travels in DRAWITEMSTRUCT; valid while this object lives.
  HDC GetHDC() const { return reinterpret_cast<HDC>(const_cast<TDC*>(this)); }
  operator HDC() const { return GetHDC(); }  // NOLINT
  // The DC of a handle from GetHDC (an owner-draw record's hDC). Null stays null.
  static TDC* FromHandle(HDC hdc) { return reinterpret_cast<TDC*>(hdc); }

  // ---- attributes ----
  TColor SetTextColor(TColor color);
  TColor GetTextColor() const { return state_.textColor; }
  TColor SetBkColor(TColor color);
  TColor GetBkColor() const { return state_.bkColor; }
  int SetBkMode(int mode);
  int GetBkMode() const { return state_.bkMode; }
  void SelectObject(const TFont& font);
  void SelectObject(const TPen& pen);
  void SelectObject(const TBrush& brush);
  void RestoreFont();
  void RestorePen();
  void RestoreBrush();
  void RestoreObjects();
  const TFont& GetFont() const;
  const TPen& GetPen() const { return state_.pen; }
  const TBrush& GetBrush() const { return state_.brush; }

  // ---- mapping ----
  int SetMapMode(int mode);
  int GetMapMode() const { return state_.mapMode; }
  TPoint SetWindowOrg(const TPoint& origin);
  TPoint GetWindowOrg() const { return state_.windowOrg; }
  TSize SetWindowExt(const TSize& extent);
  TSize GetWindowExt() const { return state_.windowExt; }
  TPoint SetViewportOrg(const TPoint& origin);
  TPoint GetViewportOrg() const { return state_.viewportOrg; }
  TSize SetViewportExt(const TSize& extent);
  TSize GetViewportExt() const { return state_.viewportExt; }
  bool LPtoDP(TPoint* points, int count = 1) const;
  bool DPtoLP(TPoint* points, int count = 1) const;

  // ---- text ----
  bool TextOut(int x, int y, const char* text, int len = -1);
  bool TextOut(const TPoint& p, const std::string& text) { return TextOut(p.x, p.y, text.c_str(), static_cast<int>(text.size())); }
  // Draws (or with DT_CALCRECT measures into `rect`) text in a rectangle. Returns the
  // height of the text drawn.
  int DrawText(const char* text, int len, TRect& rect, UINT format);
  int DrawText(const std::string& text, TRect& rect, UINT format) {
    return DrawText(text.c_str(), static_cast<int>(text.size()), rect, format);
  }
  // Extent of the text in logical units with the selected font.
  TSize GetTextExtent(const char* text, int len = -1) const;
  bool GetTextMetrics(TEXTMETRIC& metrics) const;

  // ---- lines and shapes (pen outlines, brush fills) ----
  TPoint MoveTo(int x, int y);
  bool LineTo(int x, int y);
  bool Rectangle(const TRect& rect);
  bool Rectangle(int l, int t, int r, int b) { return Rectangle(TRect(l, t, r, b)); }
  bool Ellipse(const TRect& rect);
  bool Polygon(const TPoint* points, int count);
  bool FillRect(const TRect& rect, const TBrush& brush);
  bool FillSolidRect(const TRect& rect, TColor color) { return FillRect(rect, TBrush(color)); }
  bool FrameRect(const TRect& rect, const TBrush& brush);
  bool InvertRect(const TRect& rect);
  void DrawFocusRect(const TRect& rect);
  // Raised (`sunken` false) or sunken 3-D edge of two pixels.
  void Draw3dEdge(const TRect& rect, bool sunken);
  bool SetPixel(int x, int y, TColor color);

  // ---- pictures ----
  bool DrawBitmap(int x, int y, const TBitmap& bitmap);
  bool StretchBitmap(const TRect& dest, const TBitmap& bitmap);
  bool StretchBitmap(const TRect& dest, const TBitmap& bitmap, const TRect& src);
  bool DrawIcon(int x, int y, const TIcon& icon);
  // Copies from a memory DC's selected picture (the window system's idiom). A source
  // without a picture draws nothing and returns false.
  bool BitBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, DWORD rop = SRCCOPY);
  bool StretchBlt(int x, int y, int w, int h, const TDC& src, int srcX, int srcY, int srcW,
                  int srcH, DWORD rop = SRCCOPY);
  // PATCOPY fills with the brush; DSTINVERT inverts; BLACKNESS/WHITENESS fill.
  bool PatBlt(const TRect& rect, DWORD rop = PATCOPY);

  // ---- state stack and clipping ----
  int SaveDC();
  bool RestoreDC(int savedIndex = -1);
  // The clip rectangle in logical units.
  TRect GetClipBox() const;
  int IntersectClipRect(const TRect& rect);

  // The picture a memory DC has selected, else null.
  virtual const TBitmap* GetSelectedBitmap() const { return nullptr; }
  // The window this DC paints for, when any (recorded with each call).
  HWND GetPaintingWindow() const { return state_.window; }

 protected:
  // `sink` receives the drawing; `deviceOffset` and `deviceClip` place the DC's device
  // pixels inside the sink (the painted window's position in a render).
  TDC(std::shared_ptr<owl::detail::DcSink> sink, TPoint deviceOffset, TRect deviceClip,
      HWND window);

  struct State {
    TColor textColor = TColor::Black;
    TColor bkColor = TColor::White;
    int bkMode = OPAQUE;
    std::optional<TFont> font;
    TPen pen;
    TBrush brush;
    int mapMode = MM_TEXT;
    TPoint windowOrg;
    TSize windowExt{1, 1};
    TPoint viewportOrg;
    TSize viewportExt{1, 1};
    TPoint position;
    TRect clip;  // device pixels of the sink
    TPoint offset;
    HWND window = nullptr;
  };
  bool DrawPicture(TDrawRecord::Kind kind, const TRect& dest, const TBitmap& bitmap, const TRect& src);
  TPoint ToDevice(int x, int y) const;
  TRect ToDevice(const TRect& r) const;
  int ScaleX(int len) const;
  int ScaleY(int len) const;
  friend struct owl::detail::DcAccess;
  std::shared_ptr<owl::detail::DcSink> sink_;
  State state_;
  std::vector<State> saved_;
};

// Keeps every drawing call; the calls are in this DC's device pixels.
class TRecordingDC : public TDC {
 public:
  // `width` x `height` is the clip area (calls outside it are still recorded).
  explicit TRecordingDC(int width = 4096, int height = 4096);
  const std::vector<TDrawRecord>& GetRecords() const;
  void Clear();
  // The texts drawn, in order.
  std::vector<std::string> GetTexts() const;
  // The first text record containing `part`, or null.
  const TDrawRecord* FindText(const std::string& part) const;
};

// Paints pixels with cairo into a picture of its own.
class TRasterDC : public TDC {
 public:
  TRasterDC(int width, int height, TColor background = TColor::White);
  int Width() const;
  int Height() const;
  TColor GetPixel(int x, int y) const;
  // Writes the pixels as a PNG file; false when the file cannot be written.
  bool SaveAsPng(const std::string& path) const;
  // The pixels as a picture.
  TBitmap ToBitmap() const;
};

// A DC for painting a window inside WM_PAINT; validates the window when it ends.
class TPaintDC : public TDC {
 public:
  explicit TPaintDC(TWindow& window);
  ~TPaintDC() override;
  // The area to paint (the whole client area).
  const TRect& GetPaintRect() const { return paintRect_; }
  bool EraseBackground() const { return true; }

 private:
  TWindow& window_;
  TRect paintRect_;
};

// A DC of a window's client area outside painting (measuring, direct drawing).
class TClientDC : public TDC {
 public:
  explicit TClientDC(TWindow& window);
  explicit TClientDC(HWND window);
};

// A DC on a picture: select a TBitmap into it and blit from it.
class TMemoryDC : public TDC {
 public:
  TMemoryDC();
  explicit TMemoryDC(const TDC& compatible);
  void SelectObject(const TBitmap& bitmap);
  using TDC::SelectObject;
  void RestoreBitmap() { selected_.reset(); }
  const TBitmap* GetSelectedBitmap() const override { return selected_ ? &*selected_ : nullptr; }

 private:
  std::optional<TBitmap> selected_;
};
