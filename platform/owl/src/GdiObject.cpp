/*
 * Gives each TFont object a handle of its own and maps handles back to objects. Constructors fill
 * logFont_ and then register; the destructor removes the entry, so a handle is good just as long
 * as its object. The table stores pointers and does not own the fonts.
 */
#include "owl/GdiObject.h"

#include <cstdlib>
#include <cstring>

#include "HandleTable.h"

namespace {
// The table is never freed, so static fonts can still remove themselves at exit.
owl::detail::HandleTable<const TFont>& Fonts() {
  static auto* table = new owl::detail::HandleTable<const TFont>(0x30000);
  return *table;
}
}  // namespace

TFont::TFont(const char* facename, int height, int width, int escapement, int orientation, int weight,
             uint8_t pitchAndFamily, uint8_t italic, uint8_t underline, uint8_t strikeout) {
  logFont_.lfHeight = height;
  logFont_.lfWidth = width;
  logFont_.lfEscapement = escapement;
  logFont_.lfOrientation = orientation;
  logFont_.lfWeight = weight;
  logFont_.lfItalic = italic;
  logFont_.lfUnderline = underline;
  logFont_.lfStrikeOut = strikeout;
  logFont_.lfPitchAndFamily = pitchAndFamily;
  if (facename != nullptr) {
    std::strncpy(logFont_.lfFaceName, facename, sizeof logFont_.lfFaceName - 1);
  }
  Register();
}

TFont::TFont(const LOGFONT& logFont) : logFont_(logFont) {
  // A caller's face name may fill the whole array, so the terminator is forced.
  logFont_.lfFaceName[sizeof logFont_.lfFaceName - 1] = '\0';
  Register();
}

TFont::TFont(const TFont& other) : logFont_(other.logFont_) { Register(); }

TFont& TFont::operator=(const TFont& other) {
  logFont_ = other.logFont_;  // the handle stays this object's
  return *this;
}

TFont::~TFont() { Fonts().Remove(reinterpret_cast<uintptr_t>(handle_)); }

void TFont::Register() { handle_ = reinterpret_cast<HFONT>(Fonts().Add(this)); }

const TFont* TFont::FromHandle(HFONT font) {
  return font == nullptr ? nullptr : Fonts().Find(reinterpret_cast<uintptr_t>(font));
}

const TFont& TFont::SystemFont() {
  static const TFont* font = new TFont("Sans Serif", PointsToHeight(8));
  return *font;
}

// The sign of the height is dropped, so -13 and 13 both give 13; a height of 0 falls back to 11.
int TFont::GetPixelSize() const {
  int h = std::abs(logFont_.lfHeight);
  return h == 0 ? 11 : h;
}
