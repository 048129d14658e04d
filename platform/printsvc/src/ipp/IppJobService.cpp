/*
 * Turns the job service's calls into IPP operations on an IppServer, and the answers back into job
 * entries, state texts and error words. ListJobs and Reorder read a whole queue through Queue,
 * while operations on a single job go through OnJob; both begin with NewRequest and end in
 * IppServer::Send. An error word from a step normally goes straight back to the caller, but Resume
 * first asks for the job's status to see whether a refusal matters. Cancel and Move ask for the
 * status before they change anything. A listing is also copied into the world, so that other
 * readers find its jobs there.
 */
#include "ipp/IppJobService.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdint>

#include "TextUtil.h"
#include "ipp/IppMirror.h"
#include "ipp/IppStates.h"
#include "ipp/IppSubmit.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPPrt.h"

namespace vesk::printsvc::ipp {

namespace {

constexpr const char* kJobOwnerKey = "1.3.6.1.4.1.32473.1.2.50.91";
constexpr const char* kJobPriorityKey = "1.3.6.1.4.1.32473.1.2.50.92";
constexpr const char* kCopyCountKey = "1.3.6.1.4.1.32473.1.2.50.94";

// What a listing needs of each job, and what a status read needs besides.
const char* const kListedAttributes[] = {"job-id",           "job-name",  "job-originating-user-name",
                                         "job-k-octets",     "time-at-creation", "job-state",
                                         "job-priority"};
// A name that is read from an answer but not requested here comes back as the accessor's default,
// not as an error, so these lists and the code that reads them have to change together.
const char* const kStatusAttributes[] = {"job-id", "job-state", "job-media-sheets-completed"};

// The caller owns the request until it hands it to IppServer::Send, which frees it on every path,
// failures included; it must not be used after that.
ipp_t* NewRequest(ipp_op_t op, const std::string& printerUri) {
  ipp_t* request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               printerUri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               IppServer::User().c_str());
  return request;
}

// `position` is the job's place in the whole listing, counted from 1. Negative numbers are raised
// to 0 before the cast to unsigned, where -1 would otherwise turn into a huge size or time. A
// job-k-octets of 3 becomes 3072 bytes, and a job without a state counts as pending.
JobEntry EntryOf(const IppObject& job, uint32_t position) {
  JobEntry e;
  e.id = static_cast<uint32_t>(job.Number("job-id"));
  e.position = position;
  e.name = job.Text("job-name");
  e.owner = job.Text("job-originating-user-name");
  e.size = static_cast<uint32_t>(std::max(0, job.Number("job-k-octets"))) * 1024u;
  e.submitted = static_cast<uint32_t>(std::max(0, job.Number("time-at-creation")));
  e.state = JobStateText(job.Number("job-state", IPP_JSTATE_PENDING));
  return e;
}

// The owner matches of a listing filter (the only attribute a server's listing can be
// narrowed by here): the job's owner must be one of their names. Others: a bad filter.
uint32_t OwnersOf(const std::vector<JobMatch>& matches, std::vector<std::vector<std::string>>* out) {
  // Each match adds a list of its own: within a list one name is enough, but a job has to satisfy
  // every list. Matches {a, b} and {b, c} therefore keep only the jobs of b, and a match without
  // values keeps none.
  for (const JobMatch& m : matches) {
    if (m.attribute != kJobOwnerKey) return kCvDPErrBadFilter;
    std::vector<std::string>& names = out->emplace_back();
    for (const vesk::Value& v : m.values) names.push_back(v.text);
  }
  return 0;
}

// The first number `key` holds in `map`, 0 when it holds none.
int NumberIn(const vesk::AttributeMap& map, const char* key) {
  auto it = map.find(key);
  if (it == map.end() || it->second.empty()) return 0;
  const int64_t n = it->second.front().number;
  // Zero, negative numbers and numbers beyond INT32_MAX all come back as 0, which SubmitWithBytes
  // treats as no copy count given.
  return n > 0 && n <= INT32_MAX ? static_cast<int>(n) : 0;
}

bool OwnedByOneOf(const JobEntry& e, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return vesk::NamesEqual(n, e.owner); });
}

}  // namespace

// Asks once for the unfinished jobs and, if wanted, a second time for the finished ones, which are
// appended behind them. When the second request fails, `out` still holds the first part, so
// callers must go by the error word and not by the list.
uint32_t IppJobService::Queue(const std::string& printer, bool withCompleted,
                              std::vector<IppObject>* out) {
  out->clear();
  for (const char* which : {"not-completed", "completed"}) {
    if (std::string(which) == "completed" && !withCompleted) break;
    ipp_t* request = NewRequest(IPP_OP_GET_JOBS, server_->PrinterUri(printer));
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, which);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kListedAttributes)), nullptr, kListedAttributes);
    IppAnswer answer;
    if (uint32_t word = server_->Send(request, "/", &answer)) return word;
    out->insert(out->end(), answer.objects.begin(), answer.objects.end());
  }
  return 0;
}

// The filter is checked before anything is sent, so a bad one costs no request.
uint32_t IppJobService::ListJobs(const std::string& printer, uint32_t flags,
                                 const std::vector<JobMatch>& matches,
                                 std::vector<JobEntry>* out) {
  std::vector<std::vector<std::string>> owners;
  if (uint32_t word = OwnersOf(matches, &owners)) return word;
  std::vector<IppObject> queue;
  if (uint32_t word = Queue(printer, flags == kCvDPListJobsRetained, &queue)) return word;
  std::vector<JobEntry> all;
  all.reserve(queue.size());
  for (const IppObject& job : queue) {
    // The size is read before the entry is added, so the first job gets position 1. Positions are
    // given before the owner filter: if only the second and third jobs match, they keep 2 and 3.
    all.push_back(EntryOf(job, static_cast<uint32_t>(all.size() + 1)));
  }
  // This has to come before the loop below, which moves entries out of `all`, and it needs the
  // unfiltered list because MirrorJobs replaces all jobs the world holds for the printer.
  MirrorJobs(printer, all);  // job references and attribute reads find them in the world
  out->clear();
  for (JobEntry& e : all) {
    // Without any filter `owners` is empty, all_of is true and every job is kept.
    const bool wanted = std::all_of(owners.begin(), owners.end(), [&](const auto& names) {
      return OwnedByOneOf(e, names);
    });
    if (wanted) out->push_back(std::move(e));
  }
  return 0;
}

// `priority` and `target` are extras for single operations: a negative priority and an empty
// target add nothing to the request.
uint32_t IppJobService::OnJob(int op, const JobKey& job, IppAnswer* answer, int priority,
                              const std::string& target) {
  ipp_t* request = NewRequest(static_cast<ipp_op_t>(op), server_->PrinterUri(job.printer));
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", static_cast<int>(job.id));
  if (op == IPP_OP_GET_JOB_ATTRIBUTES) {
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(std::size(kStatusAttributes)), nullptr, kStatusAttributes);
  }
  // Job attributes are added last because IPP wants the operation group complete before the job
  // group begins.
  if (priority >= 0) {
    ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_INTEGER, "job-priority", priority);
  }
  if (!target.empty()) {
    ippAddString(request, IPP_TAG_JOB, IPP_TAG_URI, "job-printer-uri", nullptr,
                 server_->PrinterUri(target).c_str());
  }
  return server_->Send(request, op == IPP_OP_CUPS_MOVE_JOB ? "/jobs" : "/", answer);
}

uint32_t IppJobService::Status(const JobKey& job, JobStatusInfo* out) {
  IppAnswer answer;
  if (uint32_t word = OnJob(IPP_OP_GET_JOB_ATTRIBUTES, job, &answer)) return word;
  // A successful answer without a job in it is treated as an unknown job; front() below needs at
  // least one.
  if (answer.objects.empty()) return kCvDPErrBadReference;
  const IppObject& o = answer.objects.front();
  out->state = JobStateText(o.Number("job-state", IPP_JSTATE_PENDING), &out->retained);
  out->pagesPrinted = static_cast<uint32_t>(std::max(0, o.Number("job-media-sheets-completed")));
  return 0;
}

uint32_t IppJobService::Pause(const JobCaller&, const JobKey& job) {
  IppAnswer answer;
  return OnJob(IPP_OP_HOLD_JOB, job, &answer);
}

uint32_t IppJobService::Resume(const JobCaller&, const JobKey& job) {
  IppAnswer answer;
  const uint32_t word = OnJob(IPP_OP_RELEASE_JOB, job, &answer);
  if (word != kCvDPErrJobState) return word;
  // The server refuses to release a job that is not held; a job that waits or prints
  // already is resumed as far as the caller is concerned.
  JobStatusInfo info;
  // The refusal stands if the status cannot be read, or if the job is retained or still paused.
  // For a job that is printing, the release is refused, the state reads "printing" and the result
  // is 0.
  if (Status(job, &info) != 0 || info.retained) return word;
  return info.state == "paused" ? word : 0;
}

uint32_t IppJobService::Cancel(const JobCaller&, const std::vector<JobKey>& jobs) {
  // Every job is checked before any goes.
  for (const JobKey& job : jobs) {
    JobStatusInfo info;
    if (uint32_t word = Status(job, &info)) return word;
    if (info.retained) return kCvDPErrJobState;
  }
  // The first refusal ends the loop, and jobs cancelled before it stay cancelled: if the second of
  // three is refused, the first is gone and the third is untouched.
  for (const JobKey& job : jobs) {
    IppAnswer answer;
    if (uint32_t word = OnJob(IPP_OP_CANCEL_JOB, job, &answer)) return word;
  }
  return 0;
}

uint32_t IppJobService::Copy(const JobCaller&, const JobKey& job, const std::string& target,
                             uint32_t* newId) {
  // Printing a job again on its own printer is the server's restart, which needs the job's
  // files kept; a copy to another printer has no peer.
  if (!vesk::NamesEqual(target, job.printer)) return kCvDPErrNotSupported;
  IppAnswer answer;
  if (uint32_t word = OnJob(IPP_OP_RESTART_JOB, job, &answer)) return word;
  // A restart runs the same job again, so the "new" id is the old one. Callers that do not need it
  // may pass null.
  if (newId != nullptr) *newId = job.id;
  return 0;
}

uint32_t IppJobService::Move(const JobCaller&, const JobKey& job, const std::string& target) {
  // The checks run from cheap to costly: the same printer is refused without a request, and a
  // retained or printing job after one status read.
  if (vesk::NamesEqual(target, job.printer)) return kCvDPErrBadArgument;
  JobStatusInfo info;
  if (uint32_t word = Status(job, &info)) return word;
  if (info.retained) return kCvDPErrJobState;
  if (info.state == "printing") return kCvDPErrJobPrinting;
  IppAnswer answer;
  return OnJob(IPP_OP_CUPS_MOVE_JOB, job, &answer, -1, target);
}

uint32_t IppJobService::Reorder(const JobCaller&, const JobKey& job, uint32_t after) {
  // The server orders its queue by job-priority (1 to 100, higher first), then by job id;
  // the job gets the priority that puts it right behind `after` (or first).
  std::vector<IppObject> queue;
  if (uint32_t word = Queue(job.printer, false, &queue)) return word;
  auto idOf = [](const IppObject& o) { return static_cast<uint32_t>(o.Number("job-id")); };
  auto self = std::find_if(queue.begin(), queue.end(), [&](const IppObject& o) {
    return idOf(o) == job.id;
  });
  if (self == queue.end()) return kCvDPErrBadReference;
  int priority = 0;
  if (after == kCvDPJobFirst) {
    int highest = 1;
    for (const IppObject& o : queue) {
      // The job's own priority is left out; otherwise each further move to the front would raise
      // it again.
      if (idOf(o) != job.id) highest = std::max(highest, o.Number("job-priority", 50));
    }
    // With the others at 50 at most, the job gets 51; 100 is the upper limit.
    priority = std::min(100, highest + 1);
  } else {
    if (after == job.id) return kCvDPErrNoSuchObject;
    auto anchor = std::find_if(queue.begin(), queue.end(), [&](const IppObject& o) {
      return idOf(o) == after;
    });
    if (anchor == queue.end()) return kCvDPErrNoSuchObject;
    const int p = anchor->Number("job-priority", 50);
    // Equal priorities are ordered by id. Behind job 12 at priority 50, job 15 can take 50 as
    // well, but job 9 would come ahead of it there and takes 49. The result never falls below 1.
    priority = job.id > after ? p : std::max(1, p - 1);
  }
  // Nothing is sent when the job already has the priority. A missing priority counts as 50 here as
  // above, so the comparison stays consistent.
  if (priority == self->Number("job-priority", 50)) return 0;
  IppAnswer answer;
  return OnJob(IPP_OP_SET_JOB_ATTRIBUTES, job, &answer, priority);
}

uint32_t IppJobService::Promote(const JobCaller&, const JobKey&) { return kCvDPErrNotSupported; }

uint32_t IppJobService::Interrupt(const JobCaller&, const JobKey&) { return kCvDPErrNotSupported; }

uint32_t IppJobService::Submit(const JobCaller&, const std::string&, vesk::Job, uint32_t*) {
  return kCvDPErrNotSupported;
}

uint32_t IppJobService::SubmitWithBytes(const JobCaller&, const std::string& printer,
                                        vesk::Job job, const std::vector<DocumentBytes>& documents,
                                        uint32_t* newId) {
  // Names and bytes are paired by index below, so the counts must agree, and front() needs at
  // least one document.
  if (documents.empty() || documents.size() != job.documents.size()) return kCvDPErrJobState;
  IppNewJob request;
  request.name = job.name;
  // Copies are a document setting of a configuration; a job set may carry them too.
  request.copies = NumberIn(job.documents.front().attributes, kCopyCountKey);
  // The first document's copy count speaks for the whole job and wins over the job's own, which is
  // read only when the document gives none.
  if (request.copies == 0) request.copies = NumberIn(job.attributes, kCopyCountKey);
  request.priority = NumberIn(job.attributes, kJobPriorityKey);
  for (size_t i = 0; i < documents.size(); ++i) {
    request.documents.push_back({job.documents[i].name, documents[i].fd});
  }
  uint32_t id = 0;
  // The id goes to a local first, so `newId` is written only after the server has taken the job;
  // it must not be null.
  if (uint32_t word = SubmitToServer(*server_, printer, request, &id)) return word;
  *newId = id;
  return 0;
}

}  // namespace vesk::printsvc::ipp
