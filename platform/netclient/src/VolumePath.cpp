#include "VolumePath.h"

#include <system_error>
#include <vector>

#include "netclient/CvCCTypes.h"
#include "world/WorldRegistry.h"

namespace fs = std::filesystem;

namespace vesk::netclient {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::vector<std::string_view> SplitParts(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Characters a server refuses in a name; ':' would name another volume.
bool IsAcceptedPart(std::string_view part) {
  if (part == "..") return false;
  for (unsigned char c : part) {
    if (c < 0x20 || c == 0x7F) return false;
    switch (c) {
      case ':': case '*': case '?': case '"': case '<': case '>': case '|': return false;
      default: break;
    }
  }
  return true;
}

// Whether `inner` is `outer` or lies below it; both canonical.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (o->empty()) continue;  // a trailing separator of `outer`
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

// The entry of `folder` named `part` regardless of ASCII case (the exact spelling
// first), or `part` itself when there is none.
std::string OnDiskName(const fs::path& folder, std::string_view part) {
  std::error_code ec;
  if (!fs::is_directory(fs::symlink_status(folder, ec))) return std::string(part);
  if (fs::exists(fs::symlink_status(folder / std::string(part), ec))) return std::string(part);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (NamesEqual(name, part)) return name;
  }
  return std::string(part);
}

// Walks `parts` from the volume's folder and checks where the result really is.
int32_t Place(FileServer& server, Volume& volume, const std::vector<std::string_view>& parts,
              VolumePlace& place) {
  const fs::path root = SandboxRoot();
  if (root.empty()) return kCvCCErrNoFiles;
  // The volume's folder is world data and must stay inside the sandbox too.
  const fs::path folder(volume.folder);
  if (folder.empty() || folder.has_root_path()) return kCvCCErrPathRefused;
  for (const fs::path& part : folder) {
    if (part == "..") return kCvCCErrPathRefused;
  }

  size_t length = 0;
  for (std::string_view part : parts) {
    if (!IsAcceptedPart(part)) return kCvCCErrPathRefused;
    length += part.size() + 1;
  }
  if (length > kCvCCMaxPathChars + 1) return kCvCCErrNameTooLong;

  place.server = &server;
  place.volume = &volume;
  place.volumeFolder = root / folder;
  place.host = place.volumeFolder;
  place.onVolume.clear();
  std::error_code ec;
  for (std::string_view part : parts) {
    if (part.empty() || part == ".") continue;
    const std::string name = OnDiskName(place.host, part);
    place.host /= name;
    if (!place.onVolume.empty()) place.onVolume += '/';
    place.onVolume += name;
    // A link whose target is missing cannot be checked below, and creating through it
    // would create its target wherever that is.
    const fs::file_status status = fs::symlink_status(place.host, ec);
    if (fs::is_symlink(status) && !fs::exists(place.host, ec)) return kCvCCErrPathRefused;
  }

  const fs::path canonicalRoot = fs::weakly_canonical(root, ec);
  if (ec) return kCvCCErrIo;
  const fs::path canonicalVolume = fs::weakly_canonical(place.volumeFolder, ec);
  if (ec) return kCvCCErrIo;
  const fs::path canonicalHost = fs::weakly_canonical(place.host, ec);
  if (ec) return kCvCCErrIo;
  if (!IsWithin(canonicalVolume, canonicalRoot) || !IsWithin(canonicalHost, canonicalVolume))
    return kCvCCErrPathRefused;
  return kCvCCOk;
}

}  // namespace

int32_t ResolveServerPath(World& world, std::string_view path, VolumePlace& place) {
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1]))
    return kCvCCErrPathRefused;
  std::vector<std::string_view> parts = SplitParts(path.substr(2));
  if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return kCvCCErrPathRefused;
  if (parts[0].size() > kCvCCMaxServerNameChars || parts[1].size() > kCvCCMaxVolumeNameChars)
    return kCvCCErrNameTooLong;
  FileServer* server = world.FindFileServer(parts[0]);
  if (server == nullptr) return kCvCCErrNoSuchServer;
  Volume* volume = server->FindVolume(parts[1]);
  if (volume == nullptr) return kCvCCErrNoSuchVolume;
  parts.erase(parts.begin(), parts.begin() + 2);
  return Place(*server, *volume, parts, place);
}

int32_t ResolveVolumePath(FileServer& server, std::string_view path, VolumePlace& place) {
  const size_t colon = path.find(':');
  if (colon == std::string_view::npos) return kCvCCErrPathRefused;
  std::string_view prefix = path.substr(0, colon);
  // "FS1\SYS:" names the server too; it must be the connection's.
  size_t separator = prefix.size();
  while (separator > 0 && !IsSeparator(prefix[separator - 1])) --separator;
  if (separator > 0) {
    const std::string_view serverName = prefix.substr(0, separator - 1);
    if (serverName.empty() || !NamesEqual(serverName, server.name)) return kCvCCErrPathRefused;
    prefix.remove_prefix(separator);
  }
  if (prefix.empty()) return kCvCCErrPathRefused;
  if (prefix.size() > kCvCCMaxVolumeNameChars) return kCvCCErrNameTooLong;
  Volume* volume = server.FindVolume(prefix);
  if (volume == nullptr) return kCvCCErrNoSuchVolume;
  return Place(server, *volume, SplitParts(path.substr(colon + 1)), place);
}

}  // namespace vesk::netclient
