/*
 * Builds the ordered list of directories to search and uses it in two ways: GetAllNPCFiles lists
 * the extension files in them, and ResolveExtension finds the first place that holds a given name.
 * Both accept a file only after IsSafeFile. The list is built anew on each call, so a changed PATH
 * or permission counts from the next search on.
 */
#include "module/ExtensionSearch.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

#include "core/Memory.h"
#include "module/SnapinProtocol.h"

namespace fs = std::filesystem;

namespace vesk::module {

namespace {

bool WorldWritable(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return true;  // what cannot be checked is not trusted
  // Only the write bit for others counts, and stat follows links to the target: mode 0664 passes,
  // 0666 does not.
  return (st.st_mode & S_IWOTH) != 0;
}

bool PlainFileName(const std::string& name) {
  // The name is later joined to a search directory; a separator could lead out of it, and a
  // leading "/" would replace the directory altogether.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

bool HasExtensionSuffix(const std::string& name) {
  const size_t n = std::strlen(kVeskExtensionSuffix);
  // The strict comparison keeps out a file whose whole name is just the suffix.
  return name.size() > n && name.compare(name.size() - n, n, kVeskExtensionSuffix) == 0;
}

}  // namespace

fs::path ApplicationDirectory() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path LibraryDirectory() {
  Dl_info info{};
  // Asking for the address of a function of this library gives the file it was loaded from,
  // whichever program is running.
  if (dladdr(reinterpret_cast<void*>(&ApplicationDirectory), &info) == 0 ||
      info.dli_fname == nullptr) {
    return {};
  }
  std::error_code ec;
  fs::path self = fs::canonical(info.dli_fname, ec);
  return ec ? fs::path() : self.parent_path();
}

bool IsSafeDirectory(const fs::path& dir) {
  std::error_code ec;
  return dir.is_absolute() && fs::is_directory(dir, ec) && !WorldWritable(dir);
}

bool IsSafeFile(const fs::path& file) {
  std::error_code ec;
  return fs::is_regular_file(file, ec) && !WorldWritable(file);
}

std::vector<fs::path> ExtensionDirectories() {
  std::vector<fs::path> dirs;
  auto add = [&dirs](const fs::path& dir) {
    if (!IsSafeDirectory(dir)) return;
    // A repeated directory keeps its first, higher place in the order.
    for (const fs::path& d : dirs) {
      if (d == dir) return;
    }
    dirs.push_back(dir);
  };
  add(ApplicationDirectory());
  const char* path = std::getenv("PATH");
  std::string entries = path ? path : "";
  size_t start = 0;
  // With "/a:/b" the start goes 0, 3, 6 and stops beyond the length of 5; "<=" also admits the
  // empty entry after a trailing colon, which is then skipped.
  while (start <= entries.size()) {
    size_t end = entries.find(':', start);
    if (end == std::string::npos) end = entries.size();
    const std::string entry = entries.substr(start, end - start);
    // An empty or relative entry means the current directory of whoever starts the host.
    if (!entry.empty() && entry.front() == '/') add(fs::path(entry));
    start = end + 1;
  }
  return dirs;
}

std::optional<fs::path> ResolveExtension(const std::string& name) {
  if (!PlainFileName(name)) return std::nullopt;
  std::vector<fs::path> dirs = ExtensionDirectories();
  // The library's own directory comes last, so a fallback module in a search directory wins over
  // it.
  if (name == kVeskFallbackModule) {
    fs::path own = LibraryDirectory();
    if (IsSafeDirectory(own)) dirs.push_back(own);
  }
  for (const fs::path& dir : dirs) {
    fs::path candidate = dir / name;
    if (IsSafeFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace vesk::module

// A name present in two directories is listed twice, although ResolveExtension leads to the first
// one both times.
int GetAllNPCFiles(int count, char** names) {
  if (names == nullptr || count <= 0) return 0;
  int found = 0;
  for (const fs::path& dir : vesk::module::ExtensionDirectories()) {
    std::error_code ec;
    // An error while opening or reading a directory ends only that directory; the search goes on
    // with the next.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end && found < count;
         it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (!vesk::module::HasExtensionSuffix(name) || !vesk::module::IsSafeFile(it->path())) {
        continue;
      }
      char* copy = static_cast<char*>(HeyMallocChecked(name.size() + 1));
      if (copy == nullptr) break;
      std::memcpy(copy, name.c_str(), name.size() + 1);
      names[found++] = copy;
    }
    if (found == count) break;
  }
  for (int i = found; i < count; ++i) names[i] = nullptr;
  return found;
}
