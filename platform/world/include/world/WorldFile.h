// Reading and writing a world as a JSON file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "world/World.h"

namespace vesk {

// A world file that cannot be read or written. what() reads
// "<file>:<line>:<column>: <message>" for a syntax error, "<file>: <json path>: <message>"
// for a shape error (e.g. "/printers/2/attributes: expected an object") and
// "<file>: <message>" for an input/output failure.
class WorldFileError : public std::runtime_error {
 public:
  WorldFileError(std::string file, size_t line, size_t column, std::string jsonPath,
                 std::string message);

  const std::string& File() const { return file_; }
  size_t Line() const { return line_; }      // 1-based; 0 when not a syntax error
  size_t Column() const { return column_; }  // 1-based; 0 when not a syntax error
  const std::string& JsonPath() const { return jsonPath_; }  // "" when not a shape error
  const std::string& Message() const { return message_; }

 private:
  std::string file_;
  size_t line_;
  size_t column_;
  std::string jsonPath_;
  std::string message_;
};

// Reads the world in `path`. Throws WorldFileError on a missing or unreadable file, a JSON
// syntax error (with line and column), or a shape error: a member of the wrong type, a
// number out of range, or a member name that the world does not have (with its JSON
// path). Nothing outside the returned value is touched, so a refused file changes nothing.
World LoadWorld(const std::filesystem::path& path);

// The same from text; `sourceName` names the text in errors.
World ParseWorld(std::string_view text, std::string_view sourceName);

// The world as JSON text: fields in a fixed order, members equal to their default left
// out, two-space indent, a final newline. The same world always gives the same text.
std::string WorldToText(const World& world);

// Writes the world to a new file beside `path` and renames it over `path`, so a crash
// leaves either the old file or the new one, never half of one. When `path` is a symbolic
// link, the file it leads to is replaced and the link kept. The new file keeps the old
// one's permissions; an existing file without any write permission is refused ("the file
// is read-only"). Creates missing parent folders. Throws WorldFileError on failure; the
// temporary file (named TemporaryPrefix(target) + "PID.N") is then removed.
void SaveWorld(const World& world, const std::filesystem::path& path);

// The file SaveWorld replaces for `path`: `path` itself, or where its links lead.
std::filesystem::path SaveTarget(const std::filesystem::path& path);

// How SaveWorld's temporary files for `target` begin: "world.json.tmp.".
std::string TemporaryPrefix(const std::filesystem::path& target);

}  // namespace vesk
