// The job service of an IPP print server: a queue is a printer of the server (the world
// printer of the same name, see IppPrinters.h), a job is the server's job of that id.
// Operations go to their IPP peers; those without one answer kCvDPErrNotSupported.
#pragma once

#include <memory>

#include "JobService.h"
#include "ipp/IppServer.h"

namespace vesk::printsvc::ipp {

class IppJobService final : public JobService {
 public:
  explicit IppJobService(std::shared_ptr<IppServer> server) : server_(std::move(server)) {}

  uint32_t ListJobs(const std::string& printer, uint32_t flags,
                    const std::vector<JobMatch>& matches, std::vector<JobEntry>* out) override;
  uint32_t Status(const JobKey& job, JobStatusInfo* out) override;
  uint32_t Pause(const JobCaller& caller, const JobKey& job) override;
  uint32_t Resume(const JobCaller& caller, const JobKey& job) override;
  uint32_t Cancel(const JobCaller& caller, const std::vector<JobKey>& jobs) override;
  uint32_t Copy(const JobCaller& caller, const JobKey& job, const std::string& target,
                uint32_t* newId) override;
  uint32_t Move(const JobCaller& caller, const JobKey& job, const std::string& target) override;
  uint32_t Reorder(const JobCaller& caller, const JobKey& job, uint32_t after) override;
  uint32_t Promote(const JobCaller& caller, const JobKey& job) override;
  uint32_t Interrupt(const JobCaller& caller, const JobKey& job) override;
  // A record without its documents' bytes cannot be printed: refused as not supported.
  uint32_t Submit(const JobCaller& caller, const std::string& printer, vesk::Job job,
                  uint32_t* newId) override;
  // Print-Job (or Create-Job and Send-Document) with the job's name, copies and priority.
  uint32_t SubmitWithBytes(const JobCaller& caller, const std::string& printer, vesk::Job job,
                           const std::vector<DocumentBytes>& documents, uint32_t* newId) override;

 private:
  // One job operation on printer-uri + job-id (Hold-Job, Release-Job, Cancel-Job, ...).
  uint32_t OnJob(int op, const JobKey& job, IppAnswer* answer, int priority = -1,
                 const std::string& target = {});
  // The queue in order with each job's priority: not-completed jobs only.
  uint32_t Queue(const std::string& printer, bool withCompleted, std::vector<IppObject>* out);

  std::shared_ptr<IppServer> server_;
};

}  // namespace vesk::printsvc::ipp
