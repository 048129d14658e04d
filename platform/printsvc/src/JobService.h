// What the printer and job families ask of the service that holds the queues: listing a
// queue, a job's status and the job operations, with their rules (printsvc/CvDPJob.h).
// The client calls check their arguments and references, then ask this; the world's back
// end serves it (WorldJobService.cpp), and another back end (a print service reached
// over the network) can serve it instead. Results are 0 or a library error word.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/World.h"

namespace vesk::printsvc {

// Who asks: the user's directory name (empty when nobody is logged in).
struct JobCaller {
  std::string user;
};

struct JobKey {
  std::string printer;
  uint32_t id = 0;
};

// One attribute match of a listing filter: an attribute (dotted identifier) and the
// values any one of which the job must hold.
struct JobMatch {
  std::string attribute;
  std::vector<vesk::Value> values;
};

struct JobEntry {
  uint32_t id = 0;
  uint32_t position = 0;
  std::string name;
  std::string owner;
  uint32_t size = 0;
  uint32_t submitted = 0;
  std::string state;
};

struct JobStatusInfo {
  std::string state;
  uint32_t pagesPrinted = 0;
  bool retained = false;
  // Why the job is in its state: the job's own state reasons (entry 118), dotted.
  std::vector<std::string> stateReasons;
};

class JobService {
 public:
  virtual ~JobService() = default;

  // `flags`: kCvDPListJobsQueued or kCvDPListJobsRetained; every match must hold.
  virtual uint32_t ListJobs(const std::string& printer, uint32_t flags,
                            const std::vector<JobMatch>& matches, std::vector<JobEntry>* out) = 0;
  virtual uint32_t Status(const JobKey& job, JobStatusInfo* out) = 0;

  virtual uint32_t Pause(const JobCaller& caller, const JobKey& job) = 0;
  virtual uint32_t Resume(const JobCaller& caller, const JobKey& job) = 0;
  virtual uint32_t Cancel(const JobCaller& caller, const std::vector<JobKey>& jobs) = 0;
  virtual uint32_t Copy(const JobCaller& caller, const JobKey& job, const std::string& target,
                        uint32_t* newId) = 0;
  virtual uint32_t Move(const JobCaller& caller, const JobKey& job, const std::string& target) = 0;
  virtual uint32_t Reorder(const JobCaller& caller, const JobKey& job, uint32_t after) = 0;
  virtual uint32_t Promote(const JobCaller& caller, const JobKey& job) = 0;
  virtual uint32_t Interrupt(const JobCaller& caller, const JobKey& job) = 0;
  // Queues `job` (owned by the caller, every field but its id filled) at the end of the
  // queue of `printer`; *newId is the id it was given.
  virtual uint32_t Submit(const JobCaller& caller, const std::string& printer, vesk::Job job,
                          uint32_t* newId) = 0;

  // The bytes of one document of a job being submitted: the transferred file, open for
  // reading (the descriptor stays the caller's), in the order of the job's documents.
  struct DocumentBytes {
    int fd = -1;
    uint64_t size = 0;
  };
  // Submit for a service that needs the documents' bytes (a print server). The world
  // keeps only the job's record, so by default this is Submit.
  virtual uint32_t SubmitWithBytes(const JobCaller& caller, const std::string& printer,
                                   vesk::Job job, const std::vector<DocumentBytes>& documents,
                                   uint32_t* newId) {
    (void)documents;
    return Submit(caller, printer, std::move(job), newId);
  }
};

// The service the families use: the world's unless another was installed.
JobService& TheJobService();
// Installs `service` (null: the world's again).
void SetJobService(std::shared_ptr<JobService> service);

// The state identifier (dotted) of a job state text, and the display texts of the job
// states and events (for the identifier table).
std::string JobStateOid(const std::string& state);

}  // namespace vesk::printsvc
