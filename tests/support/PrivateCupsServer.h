// A print server of the test's own: the system's scheduler run in the foreground with a
// server root in a temporary folder, listening on 127.0.0.1 at a free port, with no
// browsing and no web interface. Its queues print to files in that folder, and its own
// command-line clients (lp, lpstat, lpadmin, ...) run against it as an independent peer.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace vesk::test {

class PrivateCupsServer {
 public:
  // Starts the scheduler and waits until it answers; Up() says whether it did, Why() why not.
  // `limits` are <Limit OPERATION...> blocks of its default policy that come before the one
  // that lets everybody do everything (say, to refuse an operation to everyone).
  explicit PrivateCupsServer(const std::string& limits = {});
  ~PrivateCupsServer();
  PrivateCupsServer(const PrivateCupsServer&) = delete;
  PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

  bool Up() const { return pid_ > 0; }
  const std::string& Why() const { return why_; }
  // "127.0.0.1:PORT", what CUPS_SERVER takes, and the server's IPP address.
  const std::string& Address() const { return address_; }
  std::string Uri() const { return "ipp://" + address_ + "/"; }
  const std::string& Folder() const { return folder_; }
  pid_t Pid() const { return pid_; }

  // A queue whose device writes to Folder()/out/NAME; enabled and accepting unless told.
  bool AddQueue(const std::string& name);
  // The device file: every document the queue printed, once per copy, in order; and
  // OutputOf(queue) + ".formats", the document format of each job (of its first document),
  // one a line.
  std::string OutputOf(const std::string& queue) const;
  // Writes `text` into Folder()/NAME and returns its path (a document to print).
  std::string WriteFile(const std::string& name, const std::string& text) const;

  // Runs one of the server's clients (argv[0] found on PATH or in /usr/sbin) with
  // CUPS_SERVER set to this server; its standard output, and its exit code in *code.
  std::string Run(const std::vector<std::string>& argv, int* code = nullptr) const;
  // The job id "lp -d QUEUE ARGS... FILE" printed as ("request id is QUEUE-ID ..."); 0 on failure.
  unsigned SubmitWithLp(const std::string& queue, const std::string& file,
                        const std::vector<std::string>& options = {}) const;

  // Stops the scheduler (a second call does nothing); the folder stays until destruction.
  void Stop();

 private:
  bool WaitUntilAnswering(int port);
  std::string folder_;
  std::string address_;
  std::string why_;
  pid_t pid_ = -1;
};

}  // namespace vesk::test
