/*
 * Starts a throwaway CUPS scheduler on a loopback port, with its configuration, spool, logs and
 * outputs under one temporary folder, and runs command-line clients against it. The constructor
 * builds that folder, then picks a port, writes the configuration, spawns the scheduler and waits
 * until it accepts a connection. On success it leaves a positive pid_ and an address_; otherwise
 * why_ says what stopped it. AddQueue and SubmitWithLp both go through Run, which points the
 * client at address_ by an environment variable. The destructor stops the process before it
 * deletes the folder.
 */
#include "support/PrivateCupsServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace vesk::test {

namespace {

namespace fs = std::filesystem;

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The socket is
// closed before the number is used, so another process can take the port in between; the
// constructor's repeated attempts cover that. Returns 0 on failure.
int FreePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return 0;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port = ntohs(a.sin_port);
  }
  ::close(s);
  return port;
}

// Replaces the whole file, so a later start attempt leaves nothing of the earlier port in the
// configuration.
bool Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// The scheduler's folders it writes as its own user.
void GiveTo(const fs::path& path, const passwd* user) {
  if (user != nullptr && ::chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) {
    // Running as somebody who may not give files away: the scheduler runs as that user then.
  }
}

// posix_spawn does no PATH search, so the full path is worked out here, the sbin and bin folders
// under /usr first. A name found nowhere comes back unchanged.
std::string Program(const std::string& name) {
  for (const char* dir : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
    std::string p = std::string(dir) + name;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return name;
}

// Spawns argv with `env` added to this process's environment; stdout to `outFd` (or
// /dev/null), stderr to `errPath` (or /dev/null).
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int outFd,
            const std::string& errPath) {
  std::vector<std::string> envs = env;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const std::string& mine : env) {
      // Compares up to and including the equals sign: with CUPS_SERVER= in `env`, the first 12
      // characters decide, so an inherited CUPS_SERVER=x is dropped while CUPS_SERVERS=x stays.
      replaced = replaced || entry.compare(0, mine.find('=') + 1, mine, 0, mine.find('=') + 1) == 0;
    }
    if (!replaced) envs.push_back(entry);
  }
  // These arrays point into the strings of `a` and `envs`, so neither vector may grow or change
  // between here and the spawn. Both arrays must end in a null pointer.
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args;
  a[0] = Program(a[0]);
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (std::string& s : envs) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  // Appending keeps the messages of earlier start attempts, since each attempt writes to the same
  // log/stderr.
  posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0644);
  pid_t pid = -1;
  // posix_spawn returns its error number directly, and the pid is not to be relied on after a
  // failure, so it is set back to -1, which callers test for.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

PrivateCupsServer::PrivateCupsServer(const std::string& limits) {
  if (::access("/usr/sbin/cupsd", X_OK) != 0) {
    why_ = "the scheduler /usr/sbin/cupsd is not installed (package cups-daemon)";
    return;
  }
  // mkdtemp replaces the X's in place, so it needs a writable string. folder_ is set only after it
  // succeeds, which keeps the destructor from removing anything otherwise.
  std::string pattern = (fs::temp_directory_path() / "vesk-cups-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    why_ = "no temporary folder";
    return;
  }
  folder_ = pattern;
  const fs::path root = fs::path(folder_) / "root";
  ::chmod(folder_.c_str(), 0755);  // the scheduler's own user reads documents and queues here
  // Null unless running as root with an lp account present; then GiveTo does nothing and the
  // configuration gets no User or Group line.
  const passwd* lp = ::getuid() == 0 ? ::getpwnam("lp") : nullptr;
  for (const char* sub : {"root", "spool", "cache", "state", "log", "out"}) {
    fs::create_directories(fs::path(folder_) / sub);
    if (std::string(sub) != "root") GiveTo(fs::path(folder_) / sub, lp);
  }
  ::chmod((fs::path(folder_) / "out").c_str(), 0777);
  // The scheduler's programs, with one device of the test's own beside its backends: a
  // queue without filters hands its device the document as it came, so the bytes that
  // reach the device file are the bytes that were printed.
  const fs::path bin = fs::path(folder_) / "bin";
  // Passed to the linking and copying calls so that a missing system folder gives an empty loop or
  // a skipped link instead of an exception.
  std::error_code linkError;
  fs::create_directories(bin);
  for (const char* sub : {"daemon", "notifier"}) {
    fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, bin / sub, linkError);
  }
  // These two are real folders filled with one link per program, because the test adds programs of
  // its own to them; daemon and notifier get nothing added and are linked whole.
  for (const char* sub : {"backend", "filter"}) {
    fs::create_directories(bin / sub);
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path("/usr/lib/cups") / sub, linkError)) {
      fs::create_symlink(e.path(), bin / sub / e.path().filename(), linkError);
    }
  }
  // A job of several documents passes through the scheduler's copying filter, which comes
  // with the filters package; without it, a plain copy does.
  if (!fs::exists(bin / "filter" / "gziptoany")) {
    fs::copy_file(fs::path(VESK_PRINT_SERVER_PROGRAMS) / "gziptoany", bin / "filter" / "gziptoany", linkError);
    ::chmod((bin / "filter" / "gziptoany").c_str(), 0755);
    ::chmod((bin / "filter").c_str(), 0755);
  }
  fs::copy_file(fs::path(VESK_PRINT_SERVER_PROGRAMS) / "capture", bin / "backend" / "capture",
                fs::copy_options::overwrite_existing, linkError);
  ::chmod((bin / "backend" / "capture").c_str(), 0755);
  ::chmod(bin.c_str(), 0755);
  ::chmod((bin / "backend").c_str(), 0755);
  ::chmod((fs::path(folder_) / "spool").c_str(), 0710);
  // The scheduler refuses to run its queues as root; as anybody else it runs as itself.
  const std::string user = lp != nullptr ? "User lp\nGroup lp\n" : "";
  const std::string files = user + "FileDevice Yes\nServerBin " + bin.string() + "\nServerRoot " + root.string() +
                            "\nRequestRoot " + folder_ + "/spool\nCacheDir " + folder_ +
                            "/cache\nStateDir " + folder_ + "/state\nTempDir " + folder_ +
                            "/spool\nAccessLog " + folder_ + "/log/access_log\nErrorLog " +
                            folder_ + "/log/error_log\nPageLog " + folder_ + "/log/page_log\n";
  // Up to three tries, each with a new port. A try that fails leaves pid_ at -1, which keeps the
  // loop going; a running scheduler ends it.
  for (int attempt = 0; attempt < 3 && pid_ <= 0; ++attempt) {
    const int port = FreePort();
    if (port == 0) continue;
    // `limits` goes straight in front of the catch-all limit, so text that is not empty must be
    // whole Limit sections ending in a newline.
    const std::string conf =
        "Listen 127.0.0.1:" + std::to_string(port) +
        "\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\nDefaultAuthType None\n"
        "LogLevel warn\nMaxJobs 0\nPreserveJobHistory Yes\n"
        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
        "<Policy default>\n" + limits + "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
    if (!Write(root / "cupsd.conf", conf) || !Write(root / "cups-files.conf", files)) {
      why_ = "cannot write the server's configuration";
      return;
    }
    // With -f the scheduler stays in the foreground, so pid_ is the server itself and can be
    // signalled and waited for.
    pid_ = Spawn({"cupsd", "-f", "-c", (root / "cupsd.conf").string(), "-s",
                  (root / "cups-files.conf").string()},
                 {}, -1, folder_ + "/log/stderr");
    if (pid_ > 0 && !WaitUntilAnswering(port)) Stop();
    if (pid_ > 0) address_ = "127.0.0.1:" + std::to_string(port);
  }
  if (pid_ <= 0 && why_.empty()) why_ = "the scheduler did not start (see " + folder_ + "/log)";
}

// The scheduler must be gone first, or it could still write into the folder during removal. The
// error code keeps the removal from throwing out of a destructor.
PrivateCupsServer::~PrivateCupsServer() {
  Stop();
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

// False means one of two things: the scheduler exited, was reaped here and pid_ is already -1, or
// ten seconds passed and it still runs, so the caller has to Stop it.
bool PrivateCupsServer::WaitUntilAnswering(int port) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    // With WNOHANG this gives 0 while the process runs, and its pid once it has ended, for example
    // because the port was taken.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return false;
    }
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    if (ok) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// Waits until the process has really ended, however long that takes. Resetting pid_ makes a second
// call harmless, so the constructor and the destructor can both use it.
void PrivateCupsServer::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  ::kill(pid_, SIGCONT);  // a test may have frozen it; a frozen process would never end
  int status;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

// The -E must come after -p, where it enables the queue and lets it accept jobs; before it,
// lpadmin reads it as a request for encryption. The device's scheme, capture, selects the backend
// copied in by the constructor.
bool PrivateCupsServer::AddQueue(const std::string& name) {
  int code = -1;
  Run({"lpadmin", "-p", name, "-E", "-v", "capture:" + OutputOf(name), "-m", "raw"}, &code);
  return code == 0;
}

std::string PrivateCupsServer::OutputOf(const std::string& queue) const {
  return folder_ + "/out/" + queue;
}

std::string PrivateCupsServer::WriteFile(const std::string& name, const std::string& text) const {
  const std::string path = folder_ + "/" + name;
  Write(path, text);
  ::chmod(path.c_str(), 0644);
  return path;
}

std::string PrivateCupsServer::Run(const std::vector<std::string>& argv, int* code) const {
  if (code != nullptr) *code = -1;
  int fds[2];
  if (argv.empty() || ::pipe(fds) != 0) return {};
  // The parent's copy of the write end has to be closed before reading, or the read loop would
  // never see the end of the output.
  pid_t pid = Spawn(argv, {"CUPS_SERVER=" + address_}, fds[1], "");
  ::close(fds[1]);
  // Output is drained before waiting: a client that fills the pipe would otherwise block while
  // this process waits for it.
  std::string out;
  char buf[4096];
  ssize_t n;
  while (pid > 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  ::close(fds[0]);
  // `code` stays -1 when the client could not be spawned or was ended by a signal, so it is never
  // mistaken for an exit status.
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && code != nullptr) {
    *code = WEXITSTATUS(status);
  }
  return out;
}

unsigned PrivateCupsServer::SubmitWithLp(const std::string& queue, const std::string& file,
                                         const std::vector<std::string>& options) const {
  std::vector<std::string> argv{"lp", "-d", queue};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(file);
  const std::string out = Run(argv);
  // For queue P1 and the output "request id is P1-12 (1 file(s))", the marker ends after the dash
  // and strtoul reads 12, stopping at the space. Without the marker the result is 0, meaning no
  // job.
  const std::string marker = "request id is " + queue + "-";
  const size_t at = out.find(marker);
  if (at == std::string::npos) return 0;
  return static_cast<unsigned>(std::strtoul(out.c_str() + at + marker.size(), nullptr, 10));
}

}  // namespace vesk::test
