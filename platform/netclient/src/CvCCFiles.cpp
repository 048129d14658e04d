#include "netclient/CvCCFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "CallGate.h"
#include "ConnectionTable.h"
#include "VolumePath.h"
#include "world/WorldRegistry.h"

namespace fs = std::filesystem;
using namespace vesk::netclient;

namespace {

// Room for "\\SERVER\VOLUME\" or "SERVER\VOLUME:" ahead of a path of kCvCCMaxPathChars.
constexpr size_t kMaxFullPathChars =
    kCvCCMaxServerNameChars + kCvCCMaxVolumeNameChars + kCvCCMaxPathChars + 4;

int32_t ReadServerPath(vesk::World& world, const char* serverPath, VolumePlace& place) {
  if (serverPath == nullptr) return kCvCCErrBadParameter;
  std::string path;
  if (!ReadBounded(serverPath, kMaxFullPathChars, path)) return kCvCCErrNameTooLong;
  return ResolveServerPath(world, path, place);
}

// Whether anything (a dangling link included) is at `path`.
bool Occupied(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// The folder that a new entry at `place` goes into must be there; the volume's own
// folder is made on first use (a fresh sandbox has none).
int32_t ParentReady(const VolumePlace& place) {
  std::error_code ec;
  if (!fs::exists(place.volumeFolder, ec)) {
    fs::create_directories(place.volumeFolder, ec);
    if (ec) return kCvCCErrIo;
  }
  return fs::is_directory(place.host.parent_path(), ec) ? kCvCCOk : kCvCCErrNoSuchPath;
}

// The connection behind a trustee call, which must be authenticated (and, to change
// trustees, licensed), and the place `volumePath` names on its server.
int32_t TrusteePlace(CvCCConnHandle_T connHandle, const char* volumePath, bool change,
                     vesk::World& world, VolumePlace& place) {
  const std::optional<Connection> connection = ConnectionTable::Instance().Find(connHandle);
  if (!connection) return kCvCCErrBadConnection;
  if (!connection->authenticated) return kCvCCErrNotAuthenticated;
  if (change && !connection->licensed) return kCvCCErrNotLicensed;
  vesk::FileServer* server = world.FindFileServer(connection->server);
  if (server == nullptr) return kCvCCErrNoSuchServer;
  std::string path;
  if (!ReadBounded(volumePath, kMaxFullPathChars, path)) return kCvCCErrNameTooLong;
  return ResolveVolumePath(*server, path, place);
}

// A trustee path as the world file may hold it ("\" or "/", leading or trailing ones).
std::string StoredPath(std::string_view path) {
  std::string out;
  for (char c : path) out += c == '\\' ? '/' : c;
  while (!out.empty() && out.front() == '/') out.erase(out.begin());
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

// What both copies begin with: the call gate, the output cleared, the workstation path
// checked and the server path placed on its volume.
int32_t BeginCopy(const char* call, const char* from, const char* to, uint64_t maxBytes,
                  const char* localPath, const char* serverPath, uint64_t* copied,
                  vesk::World& world, VolumePlace& place) {
  if (auto fault = EnterCall(call, [&] {
        return std::string("from=" + ArgText(from) + " to=" + ArgText(to) + " max=" +
                           std::to_string(maxBytes));
      }))
    return *fault;
  if (copied != nullptr) *copied = 0;
  if (localPath == nullptr || *localPath == '\0') return kCvCCErrBadParameter;
  return ReadServerPath(world, serverPath, place);
}

// Opens the regular file a copy reads from (`flags` added to the open's), refusing one over
// `maxBytes`. Out: *fd, open only on kCvCCOk, and what fstat said of it.
int32_t OpenSource(const char* path, int flags, uint64_t maxBytes, int* fd, struct stat* info) {
  const int in = ::open(path, O_RDONLY | O_CLOEXEC | flags);
  if (in < 0) return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? kCvCCErrNoSuchPath : kCvCCErrIo;
  int32_t status = kCvCCOk;
  if (::fstat(in, info) != 0 || !S_ISREG(info->st_mode)) {
    status = kCvCCErrNoSuchPath;
  } else if (static_cast<uint64_t>(info->st_size) > maxBytes) {
    status = kCvCCErrTooLarge;
  }
  if (status != kCvCCOk) {
    ::close(in);
    return status;
  }
  *fd = in;
  return kCvCCOk;
}

// Copies what is left to read of `in` into a new file `temporary` (a link there is not
// followed), stopping with kCvCCErrTooLarge past `maxBytes`. Out: *total, the bytes copied.
int32_t CopyToTemporary(int in, const fs::path& temporary, uint64_t maxBytes, uint64_t* total) {
  std::error_code ec;
  fs::remove(temporary, ec);  // a leftover of a run that died, or a link planted there
  const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (out < 0) return kCvCCErrIo;
  int32_t status = kCvCCOk;
  *total = 0;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      status = kCvCCErrIo;
      break;
    }
    *total += static_cast<uint64_t>(got);
    if (*total > maxBytes) {  // it grew while it was read
      status = kCvCCErrTooLarge;
      break;
    }
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = ::write(out, buffer + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        status = kCvCCErrIo;
        break;
      }
      done += put;
    }
    if (status != kCvCCOk) break;
  }
  if (::close(out) != 0 && status == kCvCCOk) status = kCvCCErrIo;
  return status;
}

// Puts a whole copy in its place, or removes the temporary file of one that failed, so that
// a failed copy leaves nothing behind.
int32_t FinishCopy(int32_t status, const fs::path& temporary, const fs::path& target, uint64_t total,
                   uint64_t* copied) {
  std::error_code ec;
  if (status == kCvCCOk) {
    fs::rename(temporary, target, ec);
    if (ec) status = kCvCCErrIo;
  }
  if (status != kCvCCOk) {
    fs::remove(temporary, ec);
    return status;
  }
  if (copied != nullptr) *copied = total;
  return kCvCCOk;
}

}  // namespace

int32_t CvCreateFolder(const char* serverPath) {
  if (auto fault =
          EnterCall("CvCreateFolder", [&] { return std::string("path=" + ArgText(serverPath)); }))
    return *fault;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = ReadServerPath(*world, serverPath, place); status != kCvCCOk)
    return status;
  if (place.onVolume.empty() || Occupied(place.host)) return kCvCCErrExists;
  if (int32_t status = ParentReady(place); status != kCvCCOk) return status;
  std::error_code ec;
  if (!fs::create_directory(place.host, ec) || ec) return ec ? kCvCCErrIo : kCvCCErrExists;
  return kCvCCOk;
}

int32_t CvCreateFile(const char* serverPath, uint32_t disposition) {
  if (auto fault = EnterCall("CvCreateFile", [&] {
        return std::string("path=" + ArgText(serverPath) +
                           " disposition=" + std::to_string(disposition));
      }))
    return *fault;
  if (disposition != kCvCCCreateNew && disposition != kCvCCOpenAlways)
    return kCvCCErrBadParameter;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = ReadServerPath(*world, serverPath, place); status != kCvCCOk)
    return status;
  std::error_code ec;
  if (place.onVolume.empty() || fs::is_directory(place.host, ec)) return kCvCCErrExists;
  if (disposition == kCvCCCreateNew && Occupied(place.host)) return kCvCCErrExists;
  if (int32_t status = ParentReady(place); status != kCvCCOk) return status;
  int flags = O_RDWR | O_CREAT | O_CLOEXEC;
  if (disposition == kCvCCCreateNew) flags |= O_EXCL;
  const int fd = ::open(place.host.c_str(), flags, 0644);
  if (fd < 0) return errno == EEXIST ? kCvCCErrExists : kCvCCErrIo;
  ::close(fd);
  return kCvCCOk;
}

int32_t CvGetPathKind(const char* serverPath, uint32_t* kind) {
  if (auto fault =
          EnterCall("CvGetPathKind", [&] { return std::string("path=" + ArgText(serverPath)); }))
    return *fault;
  if (kind == nullptr) return kCvCCErrBadParameter;
  *kind = kCvCCPathNone;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = ReadServerPath(*world, serverPath, place); status != kCvCCOk)
    return status;
  std::error_code ec;
  const fs::file_status status = fs::status(place.host, ec);
  if (fs::is_directory(status)) {
    *kind = kCvCCPathFolder;
  } else if (fs::exists(status)) {
    *kind = kCvCCPathFile;
  }
  return kCvCCOk;
}

int32_t CvAddTrustee(CvCCConnHandle_T connHandle, const char* volumePath, uint32_t objectID,
                     uint32_t rightsMask) {
  if (auto fault = EnterCall("CvAddTrustee", [&] {
        return std::string(ArgConn(connHandle, "path=" + ArgText(volumePath) +
                                                   " id=" + std::to_string(objectID) +
                                                   " rights=" + std::to_string(rightsMask)));
      }))
    return *fault;
  if (volumePath == nullptr || (rightsMask & ~kCvCCRightsAll) != 0) return kCvCCErrBadParameter;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = TrusteePlace(connHandle, volumePath, true, *world, place);
      status != kCvCCOk)
    return status;
  if (!Occupied(place.host)) return kCvCCErrNoSuchPath;
  const vesk::DirectoryObject* object =
      objectID == 0 ? nullptr : world->FindDirectoryObjectById(objectID);
  if (object == nullptr) return kCvCCErrNoSuchObject;

  std::vector<vesk::Trustee>& trustees = place.volume->trustees;
  std::vector<vesk::Trustee> previous = trustees;
  bool replaced = false;
  for (vesk::Trustee& trustee : trustees) {
    if (vesk::NamesEqual(StoredPath(trustee.path), place.onVolume) &&
        vesk::NamesEqual(trustee.trustee, object->name)) {
      trustee.rights = rightsMask;
      replaced = true;
    }
  }
  if (!replaced) trustees.push_back(vesk::Trustee{place.onVolume, object->name, rightsMask});
  try {
    vesk::SaveCurrentWorld();
  } catch (const std::exception&) {
    trustees = std::move(previous);
    return kCvCCErrNotSaved;
  }
  return kCvCCOk;
}

int32_t CvScanTrustees(CvCCConnHandle_T connHandle, const char* volumePath, uint32_t index,
                       uint32_t* objectID, uint32_t* rightsMask) {
  if (auto fault = EnterCall("CvScanTrustees", [&] {
        return std::string(
            ArgConn(connHandle, "path=" + ArgText(volumePath) + " index=" + std::to_string(index)));
      }))
    return *fault;
  if (volumePath == nullptr || objectID == nullptr || rightsMask == nullptr)
    return kCvCCErrBadParameter;
  *objectID = 0;
  *rightsMask = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = TrusteePlace(connHandle, volumePath, false, *world, place);
      status != kCvCCOk)
    return status;
  uint32_t seen = 0;
  for (const vesk::Trustee& trustee : place.volume->trustees) {
    if (!vesk::NamesEqual(StoredPath(trustee.path), place.onVolume)) continue;
    if (seen++ != index) continue;
    // A trustee whose object has left the directory reads as id 0.
    if (const vesk::DirectoryObject* object = world->FindDirectoryObject(trustee.trustee))
      *objectID = object->id;
    *rightsMask = trustee.rights;
    return kCvCCOk;
  }
  return kCvCCErrNoMoreEntries;
}

int32_t CvCopyFileToServer(const char* localPath, const char* serverPath, uint64_t maxBytes,
                           uint64_t* copied) {
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = BeginCopy("CvCopyFileToServer", localPath, serverPath, maxBytes, localPath, serverPath, copied,
                                 *world, place);
      status != kCvCCOk)
    return status;
  std::error_code ec;
  if (place.onVolume.empty() || fs::is_directory(place.host, ec)) return kCvCCErrExists;
  if (int32_t status = ParentReady(place); status != kCvCCOk) return status;

  int in = -1;
  struct stat before {};
  if (int32_t status = OpenSource(localPath, 0, maxBytes, &in, &before); status != kCvCCOk) return status;
  const fs::path temporary = place.host.string() + ".upload";
  uint64_t total = 0;
  int32_t status = CopyToTemporary(in, temporary, maxBytes, &total);
  ::close(in);
  // A file removed or replaced while it was read is not the file the caller chose.
  struct stat after {};
  if (status == kCvCCOk && (::stat(localPath, &after) != 0 || after.st_ino != before.st_ino ||
                            after.st_dev != before.st_dev)) {
    status = kCvCCErrNoSuchPath;
  }
  if (status == kCvCCOk && static_cast<uint64_t>(before.st_size) != total) status = kCvCCErrIo;
  return FinishCopy(status, temporary, place.host, total, copied);
}

int32_t CvCopyFileFromServer(const char* serverPath, const char* localPath, uint64_t maxBytes,
                             uint64_t* copied) {
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  VolumePlace place;
  if (int32_t status = BeginCopy("CvCopyFileFromServer", serverPath, localPath, maxBytes, localPath, serverPath, copied,
                                 *world, place);
      status != kCvCCOk)
    return status;
  if (place.onVolume.empty()) return kCvCCErrNoSuchPath;
  std::error_code ec;
  const fs::path target(localPath);
  if (!fs::is_directory(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec)) {
    return kCvCCErrNoSuchPath;
  }
  if (fs::is_directory(fs::symlink_status(target, ec))) return kCvCCErrExists;

  // The place was checked to stay on the volume; the last part must not be a link either.
  int in = -1;
  struct stat before {};
  if (int32_t status = OpenSource(place.host.c_str(), O_NOFOLLOW, maxBytes, &in, &before); status != kCvCCOk) {
    return status;
  }
  const fs::path temporary = target.string() + ".download";
  uint64_t total = 0;
  int32_t status = CopyToTemporary(in, temporary, maxBytes, &total);
  ::close(in);
  if (status == kCvCCOk && static_cast<uint64_t>(before.st_size) != total) status = kCvCCErrNoSuchPath;
  return FinishCopy(status, temporary, target, total, copied);
}
