#include "world/WorldStateFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "world/WorldFile.h"

namespace vesk {

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// The whole file, or nullopt when it does not exist.
std::optional<std::string> ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ProcessGone(const std::string& pidText) {
  if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  const long pid = std::strtol(pidText.c_str(), nullptr, 10);
  if (pid <= 0) return false;
  if (pid == ::getpid()) return true;  // under our own lock, no save of ours is under way
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

StateFile::StateFile(std::filesystem::path path, StateAccess access)
    : path_(std::move(path)), target_(SaveTarget(path_)) {
  std::error_code ec;
  if (access == StateAccess::kWrite) {
    struct stat info {};
    if (::stat(target_.c_str(), &info) == 0 &&
        ((info.st_mode & 0222) == 0 || ::access(target_.c_str(), W_OK) != 0)) {
      Fail("the file is read-only (make it writable, e.g. chmod u+w, or name another "
           "state file with --state)");
    }
    if (target_.has_parent_path()) {
      std::filesystem::create_directories(target_.parent_path(), ec);
      if (ec) Fail("cannot create folder " + target_.parent_path().string() + ": " + ec.message());
    }
  }
  // A reader of a state file that does not exist has nothing to wait for, and leaves no
  // lock file behind; should it save after all, Save takes the lock then.
  if (access == StateAccess::kRead && !Exists()) return;
  Lock(access == StateAccess::kWrite);
  if (access == StateAccess::kWrite) RemoveStaleTemporaries(target_);
}

StateFile::~StateFile() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing releases the lock
}

void StateFile::Fail(const std::string& reason) const {
  throw StateFileError("cannot write state file " + path_.string() + ": " + reason);
}

void StateFile::Lock(bool exclusive) {
  const std::filesystem::path lockPath = std::filesystem::path(target_.string() + ".lock");
  if (lockFd_ < 0) {
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) lockFd_ = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) {
      // A reader where no state can be (no folder, or a folder it may not write and
      // nobody has locked) has nothing to wait for.
      if (!exclusive) return;
      Fail("cannot open the lock file " + lockPath.string() + ": " + ErrnoText());
    }
  }
  while (::flock(lockFd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno != EINTR) {
      const std::string reason = ErrnoText();
      ::close(lockFd_);
      lockFd_ = -1;
      Fail("cannot lock " + lockPath.string() + ": " + reason);
    }
  }
  exclusive_ = exclusive;
}

bool StateFile::Exists() const {
  std::error_code ec;
  return std::filesystem::exists(target_, ec);
}

World StateFile::Load() {
  std::optional<std::string> text = ReadText(target_);
  if (!text) {
    // Let LoadWorld report why the file cannot be read.
    return LoadWorld(path_);
  }
  World world = ParseWorld(*text, path_.string());
  loadedText_ = std::move(*text);
  loaded_ = true;
  return world;
}

void StateFile::Save(const World& world) {
  const std::string text = WorldToText(world);
  // What the next run reads must be this world: check it before anything is written.
  try {
    if (WorldToText(ParseWorld(text, path_.string())) != text) {
      Fail("the changed world does not read back as written");
    }
  } catch (const WorldFileError& e) {
    throw StateFileError("the change is not saved: it would break the world: " +
                         std::string(e.what()));
  }
  if (!exclusive_) {
    // flock cannot upgrade in place: another writer may get in between, so the file must
    // still hold what this run read.
    std::error_code ec;
    if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), ec);
    Lock(true);
    if (lockFd_ < 0) Fail("cannot lock the state file");
    std::optional<std::string> now = ReadText(target_);
    if (loaded_ ? now != loadedText_ : now.has_value()) {
      Fail("another run changed it meanwhile; nothing was saved, run the command again");
    }
    RemoveStaleTemporaries(target_);
  }
  try {
    SaveWorld(world, path_);
  } catch (const WorldFileError& e) {
    Fail(e.Message());
  }
  if (ReadText(target_) != text) Fail("what was written does not read back");
  loadedText_ = text;
  loaded_ = true;
}

size_t StateFile::RemoveStaleTemporaries(const std::filesystem::path& target) {
  const std::string prefix = TemporaryPrefix(target);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  size_t removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const std::string rest = name.substr(prefix.size());
    if (ProcessGone(rest.substr(0, rest.find('.'))) &&
        std::filesystem::remove(entry.path(), ec)) {
      ++removed;
    }
  }
  return removed;
}

}  // namespace vesk
