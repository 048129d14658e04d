// A printer's jobs through the library's job viewer, as its buttons work them:
//   jobs PRINTER [--mine]              the job table
//   job OP PRINTER JOB [ARGUMENT]      pause, resume, cancel, reprint, promote, interrupt;
//                                      reorder (ARGUMENT the new position), move and copy
//                                      (ARGUMENT the printer to move or copy to)
// The printer tool runs the same operations (hosts/vesk-printers).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CommandHelp.h"
#include "CommandLine.h"

#include "printsvc/CvDPTypes.h"

namespace vesk::admin {

struct JobRequest {
  std::string operation;
  std::string printer;
  unsigned long jobId = 0;
  std::string argument;  // reorder: the position; move, copy: the target printer
};

// The library started for the length of a command (with message boxes on the console),
// unless the process already started it. Throws std::runtime_error when it cannot start.
class StartedLibrary {
 public:
  StartedLibrary();
  ~StartedLibrary();
  StartedLibrary(const StartedLibrary&) = delete;
  StartedLibrary& operator=(const StartedLibrary&) = delete;

 private:
  bool started_ = false;
};

// The operation words, for usage texts.
extern const char* const kJobOperations;

// Reads "OP PRINTER JOB [ARGUMENT]" from `words`. Nullopt with `error` set when they do
// not fit.
std::optional<JobRequest> ParseJobRequest(const std::vector<std::string>& words,
                                          std::string& error);

// Runs the request through a job viewer of the printer (the library must be started and a
// world installed). Returns an exit status; says what happened on `out` or why not on `err`.
int RunJobOperation(AccessorRef_T accessor, const JobRequest& request, std::ostream& out,
                    std::ostream& err);

// Prints the job table of `printer` (only the user's own jobs with `mine`).
int ShowJobs(AccessorRef_T accessor, const std::string& printer, bool mine, std::ostream& out,
             std::ostream& err);

// Runs the command of `line` (the grammar gives it only its own words and options) and
// returns its exit status.
std::optional<int> RunJobCommand(const CommandLineWords& line, std::ostream& out,
                                 std::ostream& err);
std::vector<CommandVerb> JobCommandVerbs();

}  // namespace vesk::admin
