// The tables a resource module exports: strings by id, dialog templates by id or name, and
// bitmaps and icons by id or name as PNG bytes. The resource compiler writes them as
// constant data; the module object (owl/Module.h) reads them. Plain C layout, so the
// module is a shared library with one C entry point and no C++ types cross the boundary.
#pragma once

#include <cstdint>

// Bumped whenever a record below changes shape; a module of another version is refused.
inline constexpr uint32_t kVeskResourceMagic = 0x56524553;  // "VRES"
inline constexpr uint32_t kVeskResourceVersion = 1;

struct VeskResString {
  uint32_t id;
  const char* text;  // never null
};

// One control of a dialog template. Rectangles are in dialog units.
struct VeskResControl {
  int32_t id;             // -1 for IDC_STATIC
  const char* className;  // "Button", "Edit", "Static", "ListBox", "ComboBox", or a
                          // registered class such as "NTree"; never null
  const char* text;       // caption; for picture statics the picture's name, or "#313" for
                          // a picture named by number; never null ("" when none)
  int16_t x, y, cx, cy;
  uint32_t style;         // full window style, WS_CHILD and the class's defaults included
  uint32_t exStyle;
};

struct VeskResDialog {
  uint32_t id;            // 0 when the template is named
  const char* name;       // upper-case template name, or null when it is numbered
  const char* caption;    // never null
  const char* className;  // dialog window class, "" for the default
  const char* fontFace;   // "" when the template gives no font
  uint16_t fontSize;      // points; 0 when no font
  uint16_t extended;      // 1 for DIALOGEX, 0 for DIALOG
  int16_t x, y, cx, cy;
  uint32_t style;
  uint32_t exStyle;
  uint32_t helpId;        // DIALOGEX help id, 0 when none
  const VeskResControl* controls;
  uint32_t controlCount;
};

// Kinds of picture.
inline constexpr uint32_t kVeskResBitmap = 2;
inline constexpr uint32_t kVeskResIcon = 14;

struct VeskResPicture {
  uint32_t id;                // 0 when named
  const char* name;           // upper-case name, or null when numbered
  uint32_t kind;              // kVeskResBitmap or kVeskResIcon
  uint32_t width, height;     // pixels, from the PNG header
  const unsigned char* png;   // the PNG file's bytes
  uint32_t pngSize;
};

struct VeskResourceTable {
  uint32_t magic;    // kVeskResourceMagic
  uint32_t version;  // kVeskResourceVersion
  const char* moduleName;
  const VeskResString* strings;  // sorted by id
  uint32_t stringCount;
  const VeskResDialog* dialogs;  // numbered first sorted by id, then named sorted by name
  uint32_t dialogCount;
  const VeskResPicture* pictures;  // bitmaps and icons, same order as dialogs
  uint32_t pictureCount;
};

// The one symbol a resource module exports.
#define VESK_RESOURCE_TABLE_FUNCTION VeskGetResourceTable
#define VESK_RESOURCE_TABLE_SYMBOL "VeskGetResourceTable"
extern "C" {
using VeskResourceTableFunction = const VeskResourceTable* (*)();
}
