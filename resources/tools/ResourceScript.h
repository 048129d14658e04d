// The resource script: the part of the Windows resource-script language that the system's
// templates need (DIALOG and DIALOGEX with their controls, STRINGTABLE, BITMAP and ICON
// naming PNG files, #define and #include), read into a model, and written out as the C++
// tables of a resource module.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::rc {

struct Control {
  int32_t id = 0;
  std::string className;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
};

struct Dialog {
  uint32_t id = 0;
  std::string name;  // upper case; empty when numbered
  bool extended = false;
  int x = 0, y = 0, cx = 0, cy = 0;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t helpId = 0;
  std::string caption;
  std::string className;
  std::string fontFace;
  uint16_t fontSize = 0;
  std::vector<Control> controls;
  std::string where;  // "file:line", for messages
};

enum class PictureKind : uint32_t { Bitmap = 2, Icon = 14 };

struct Picture {
  uint32_t id = 0;
  std::string name;  // upper case; empty when numbered
  PictureKind kind = PictureKind::Bitmap;
  std::string path;
  std::vector<unsigned char> png;
  uint32_t width = 0, height = 0;
};

struct Script {
  std::map<uint32_t, std::string> strings;
  std::vector<Dialog> dialogs;
  std::vector<Picture> pictures;
  std::vector<std::string> files;  // every script and picture read, for build dependencies
};

// Reads the script at `path` (and every file it includes) into `script`. Returns false
// with "file:line: what" in `error` on the first fault.
bool ParseFile(const std::string& path, Script& script, std::string& error);

// Reads script text; `origin` names it in messages, `baseDir` resolves relative file names.
bool ParseText(std::string_view text, const std::string& origin, const std::string& baseDir,
               Script& script, std::string& error);

// The C++ source of a resource module holding `script`, exporting the table function.
std::string EmitModuleSource(const Script& script, const std::string& moduleName);

// A Makefile-style dependency line for `target` naming every file the script read.
std::string DependencyLine(const Script& script, const std::string& target);

}  // namespace vesk::rc
