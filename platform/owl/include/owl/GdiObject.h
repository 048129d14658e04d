// Pens, brushes and fonts: small value objects that a device context selects. Fonts get a
// handle (HFONT) so that WM_SETFONT can carry them; the handle lives as long as the font.
#pragma once

#include <string>

#include "owl/Color.h"
#include "win/WinTypes.h"

inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;

class TPen {
 public:
  explicit TPen(TColor color = TColor::Black, int width = 1, int style = PS_SOLID)
      : color_(color), width_(width), style_(style) {}
  TColor GetColor() const { return color_; }
  int GetWidth() const { return width_; }
  int GetStyle() const { return style_; }

 private:
  TColor color_;
  int width_;
  int style_;
};

class TBrush {
 public:
  explicit TBrush(TColor color = TColor::White) : color_(color) {}
  // A brush that paints nothing (rectangles drawn with it are outlines only).
  static TBrush Null() {
    TBrush b;
    b.null_ = true;
    return b;
  }
  TColor GetColor() const { return color_; }
  bool IsNull() const { return null_; }

 private:
  TColor color_;
  bool null_ = false;
};

struct LOGFONT {
  LONG lfHeight;  // negative: character height in pixels; positive: cell height
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[32];
};

class TFont {
 public:
  // `height` as in LOGFONT (its magnitude is the pixel size drawn). The face name is
  // copied (at most 31 bytes); unknown faces draw with the system's sans-serif face.
  TFont(const char* facename, int height, int width = 0, int escapement = 0,
        int orientation = 0, int weight = FW_NORMAL, uint8_t pitchAndFamily = 0,
        uint8_t italic = 0, uint8_t underline = 0, uint8_t strikeout = 0);
  explicit TFont(const LOGFONT& logFont);
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);
  ~TFont();

  HFONT GetHandle() const { return handle_; }
  operator HFONT() const { return handle_; }  // NOLINT
  // The live font of a handle, or null.
  static const TFont* FromHandle(HFONT font);
  // The font windows draw with when nothing else is set.
  static const TFont& SystemFont();
  // Pixel size of a point size on the 96-per-inch screen the library assumes.
  static int PointsToHeight(int points) { return -(points * 96 + 36) / 72; }

  const LOGFONT& GetLogFont() const { return logFont_; }
  std::string GetFaceName() const { return logFont_.lfFaceName; }
  int GetPixelSize() const;
  bool IsBold() const { return logFont_.lfWeight >= FW_BOLD; }
  bool IsItalic() const { return logFont_.lfItalic != 0; }

 private:
  void Register();
  LOGFONT logFont_{};
  HFONT handle_ = nullptr;
};
