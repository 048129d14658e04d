// TColor: a color as the window system packs it (0x00BBGGRR), with the system colors
// the controls draw with.
#pragma once

#include "win/WinTypes.h"

// System color indexes for GetSysColor.
inline constexpr int COLOR_SCROLLBAR = 0;
// The numbers are the window system's own for these names, so an index written as a bare number
// picks the same entry; renumbering one would break that.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;
inline constexpr int COLOR_INFOTEXT = 23;
inline constexpr int COLOR_INFOBK = 24;

// The fixed palette of system colors (the classic grey scheme); unknown indexes are black.
COLORREF GetSysColor(int index);

// Holds one packed COLORREF and nothing else, so copies are cheap and conversion either way keeps
// the bits unchanged.
class TColor {
 public:
  constexpr TColor() = default;
  // An index converts just as freely as a color: TColor(COLOR_WINDOW) compiles but holds the value
  // 5, a near-black red. Go through Sys for system colors.
  constexpr TColor(COLORREF c) : value_(c) {}  // NOLINT: colors convert freely
  constexpr TColor(BYTE r, BYTE g, BYTE b) : value_(RGB(r, g, b)) {}
  constexpr operator COLORREF() const { return value_; }  // NOLINT
  constexpr BYTE Red() const { return GetRValue(value_); }
  constexpr BYTE Green() const { return GetGValue(value_); }
  constexpr BYTE Blue() const { return GetBValue(value_); }
  // Compares the whole packed value, top byte included, so two colors with equal Red, Green and
  // Blue still differ if their top bytes do.
  constexpr bool operator==(const TColor& o) const { return value_ == o.value_; }

  static TColor Sys(int index) { return TColor(GetSysColor(index)); }

  // Only declared here, because TColor is incomplete inside its own body; the constexpr
  // definitions follow the class.
  static const TColor Black;
  static const TColor White;
  static const TColor Gray;
  static const TColor LtGray;
  static const TColor DkGray;
  static const TColor LtRed;
  static const TColor LtGreen;
  static const TColor LtBlue;
  static const TColor LtYellow;

 private:
  COLORREF value_ = 0;
};

// Being inline, these can sit in a header that many sources include; being constexpr, they are
// ready before any dynamic initializer runs.
inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::White{255, 255, 255};
inline constexpr TColor TColor::Gray{128, 128, 128};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::DkGray{64, 64, 64};
// Red lands in the low byte, so this packs to 0x000000FF, while LtBlue packs to 0x00FF0000.
inline constexpr TColor TColor::LtRed{255, 0, 0};
inline constexpr TColor TColor::LtGreen{0, 255, 0};
inline constexpr TColor TColor::LtBlue{0, 0, 255};
inline constexpr TColor TColor::LtYellow{255, 255, 0};
