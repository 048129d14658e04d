// Where extension modules are looked for, and which of the files found may be loaded.
//
// The search covers the host application's directory and then every entry of PATH, in that
// order. A plugin search path must not load code that anyone can plant, so relative and
// empty PATH entries are skipped, and so are directories and files that everybody may
// write to.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Fills names[0 .. count-1] with the file names (no directory part) of the extension files
// ("*.pc2") found, in search order and within a directory in the order the file system
// lists them; the entries after the last name found are set to null. Each name is a new
// string from MyMalloc, which the caller frees with MyFree. Returns how many were found
// (at most count; 0 for count <= 0 or null names).
int GetAllNPCFiles(int count, char** names);

namespace vesk::module {

// The directories searched, in order: the application's directory, then the usable PATH
// entries. Directories that do not exist or are unsafe are left out.
std::vector<std::filesystem::path> ExtensionDirectories();

// The directory of the running program (from /proc/self/exe), or empty.
std::filesystem::path ApplicationDirectory();

// The directory of the library itself (where the fallback module is built), or empty.
std::filesystem::path LibraryDirectory();

// Whether `dir` is an absolute, existing directory that not everybody may write to.
bool IsSafeDirectory(const std::filesystem::path& dir);
// Whether `file` is a regular file (after symbolic links) that not everybody may write to.
bool IsSafeFile(const std::filesystem::path& file);

// The full path of the extension called `name`: a plain file name (no directory part, not
// "." or ".."), looked for in the search directories and, for the fallback module, also in
// the library's directory. Nullopt when it is nowhere safe.
std::optional<std::filesystem::path> ResolveExtension(const std::string& name);

}  // namespace vesk::module
