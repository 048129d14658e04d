// Submitting new jobs: a job under construction lives in its reference (and the references
// of its documents) until CvDPJobSubmit hands it to the job service, which queues it.
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AttributeSet.h"
#include "CallGate.h"
#include "JobService.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "ResourceFiles.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorldValues.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPDoc.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPJob.h"
#include "printsvc/CvDPRef.h"
#include "runtime/Clock.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {

// What a job under construction holds; shared by its reference and its documents'.
struct PendingJob {
  // One document of the job, with fields other than the attributes filled in by a successful
  // CvDPDocTransferFile. It has no destructor that closes fd, so it can be moved when the vector
  // grows without losing the open file. Closing is left to PendingJob.
  struct Doc {
    vesk::AttributeMap attributes;
    std::string name;  // the transferred file's name
    uint64_t bytes = 0;
    bool transferred = false;
    // The transferred file, kept open until the job is submitted: a service that takes the
    // bytes (a print server) gets those of the file that was checked, even if its name has
    // gone or names another file since.
    int fd = -1;
  };
  PendingJob() = default;
  // Copying is ruled out because two copies would hold the same descriptors and both close them.
  PendingJob(const PendingJob&) = delete;
  PendingJob& operator=(const PendingJob&) = delete;
  ~PendingJob() { CloseFiles(); }
  // Setting each fd to -1 makes a second call harmless. CvDPJobSubmit closes the files early and
  // the destructor comes here again later, when the same numbers may already belong to other open
  // files.
  void CloseFiles() {
    for (Doc& d : documents) {
      if (d.fd >= 0) ::close(d.fd);
      d.fd = -1;
    }
  }
  vesk::AttributeMap attributes;
  std::vector<Doc> documents;
  // Document references share this object and keep it after the job is queued, so this flag is
  // what tells them that construction is over.
  bool submitted = false;
};

// The cast is unchecked, so the reference must be of job or document kind, which PendingRef tests
// first. The result is null for references to queued jobs, which carry no data.
std::shared_ptr<PendingJob> PendingOf(const CvDPRef& ref) {
  return std::static_pointer_cast<PendingJob>(ref.data);
}

// The live reference behind `ref` of `kind` that belongs to a job under construction.
// A queued job gives kCvDPErrJobState, anything else kCvDPErrBadReference.
CvDPRef* PendingRef(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind, CvDPStatus* status) {
  Session* session = SessionOf(accessor);
  if (session == nullptr) {
    *status = static_cast<CvDPStatus>(kCvDPErrBadArgument);
    return nullptr;
  }
  CvDPRef* live = session->Refs().Find(ref);
  if (live == nullptr || live->kind != kind || live->generation != vesk::WorldGeneration()) {
    *status = CVDP_FAIL(accessor, kCvDPErrBadReference);
    return nullptr;
  }
  std::shared_ptr<PendingJob> pending = PendingOf(*live);
  // There are two signs of a job that is no longer under construction. Its job reference has lost
  // its data, as have references made from an id, while its document references still have the
  // data but find `submitted` set.
  if (pending == nullptr || pending->submitted) {
    *status = CVDP_FAIL(accessor, kCvDPErrJobState);
    return nullptr;
  }
  return live;
}

// Copies a set of the session into `map` (nothing for a null set).
CvDPStatus CopySet(AccessorRef_T accessor, CvDPASRef_T set, vesk::AttributeMap& map) {
  if (set == nullptr) return 0;
  CvDPAttrSet* s = SessionOf(accessor)->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (uint32_t word = WriteAttributes(*s, 1, map)) return CVDP_FAIL(accessor, word);
  return 0;
}

// Long paths are shown by their start, so the reason still fits the detail text.
std::string Shown(const std::string& file) {
  // A path of 200 bytes is cut to its first 117 plus three dots, which makes 120. One of exactly
  // 120 is shown whole.
  return file.size() > 120 ? file.substr(0, 117) + "..." : file;
}
// This is a macro and not a function so that __LINE__ gives the place of the failure.
#define TRANSFER_FAIL(accessor, word, file, why) \
  FailWithDetail(accessor, word, __LINE__, Shown(file), why)

// Gives the part after the last slash, so "/tmp/out/report.ps" becomes "report.ps", and a path
// without a slash is returned whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor on every path it is not handed on.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  // Hands the descriptor to the caller, who must close it from then on. The destructor finds -1
  // and does nothing.
  int Release() {
    const int out = fd;
    fd = -1;
    return out;
  }
};

// What kind of file a mode is, for the refusal.
const char* NotAFileWhy(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a pipe (FIFO), not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

// Reads the whole of `path` to count its bytes and hands over the open file in *fd; 0 or
// a transfer failure.
CvDPStatus ReadDocumentFile(AccessorRef_T accessor, const std::string& path, uint64_t* bytes,
                            int* fd) {
  // Ask what the name is before opening it: opening a FIFO for reading would wait for a
  // writer, and a device may never end.
  struct stat before{};
  if (::stat(path.c_str(), &before) != 0) {
    // ENOTDIR means that something in the middle of the path is not a folder, which to the user is
    // also just a file that does not exist.
    if (errno == ENOENT || errno == ENOTDIR) {
      return TRANSFER_FAIL(accessor, kCvDPErrDocNoFile, path, "there is no such file");
    }
    if (errno == ENAMETOOLONG) {
      return TRANSFER_FAIL(accessor, kCvDPErrDocNoFile, path, "a name in the path is too long");
    }
    return TRANSFER_FAIL(accessor, kCvDPErrDocUnreadable, path, std::strerror(errno));
  }
  if (!S_ISREG(before.st_mode)) {
    return TRANSFER_FAIL(accessor, kCvDPErrDocNotAFile, path, NotAFileWhy(before.st_mode));
  }
  Descriptor file;
  // O_NONBLOCK: should the name have become a FIFO since, the open does not wait.
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (file.fd < 0) {
    if (errno == ENOENT) return TRANSFER_FAIL(accessor, kCvDPErrDocNoFile, path, "there is no such file");
    if (errno == EACCES || errno == EPERM) {
      return TRANSFER_FAIL(accessor, kCvDPErrDocUnreadable, path, "you may not read it");
    }
    return TRANSFER_FAIL(accessor, kCvDPErrDocUnreadable, path, std::strerror(errno));
  }
  struct stat opened{};
  // The name may have come to mean something else between stat and open, so the type is tested
  // again on the file that was actually opened.
  if (::fstat(file.fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    return TRANSFER_FAIL(accessor, kCvDPErrDocNotAFile, path, NotAFileWhy(opened.st_mode));
  }
  // The limit is 4294967295 bytes, so a file of exactly 4 GiB is already one byte too large.
  // Testing the reported size first avoids reading a huge file only to refuse it.
  if (static_cast<uint64_t>(opened.st_size) > UINT32_MAX) {
    return TRANSFER_FAIL(accessor, kCvDPErrDocTooLarge, path,
                         "it is larger than 4 GiB, more than a job's size can hold");
  }
  if (opened.st_size == 0) return TRANSFER_FAIL(accessor, kCvDPErrDocEmpty, path, "the file is empty");
  // Reading to the end shows that the whole file can be read, and gives the true count should it
  // change size meanwhile. It also leaves the file offset at the end, so whoever uses the
  // descriptor next must rewind it or read by position.
  uint64_t total = 0;
  std::vector<char> chunk(64 * 1024);
  for (;;) {
    const ssize_t n = ::read(file.fd, chunk.data(), chunk.size());
    // A signal that interrupts the read is no error, and the same read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return TRANSFER_FAIL(accessor, kCvDPErrDocUnreadable, path, std::strerror(errno));
    if (n == 0) break;
    total += static_cast<uint64_t>(n);
    if (total > UINT32_MAX) {
      return TRANSFER_FAIL(accessor, kCvDPErrDocTooLarge, path,
                           "it grew larger than 4 GiB while it was read");
    }
  }
  // The file had bytes when it was opened but may have been cut to nothing before the first read.
  if (total == 0) return TRANSFER_FAIL(accessor, kCvDPErrDocEmpty, path, "the file is empty");
  *bytes = total;
  *fd = file.Release();
  return 0;
}

// Attribute maps are keyed by the dotted form of the OID, so table entries have to be converted
// before a lookup.
std::string Key(AccessorRef_T accessor, uint32_t entry) {
  return ToDotted(*CvDPAttrTableOid(accessor, entry));
}

}  // namespace

CvDPStatus CvDPJobCreateRef(AccessorRef_T accessor, CvDPRef_T printer, CvDPASRef_T jobSet,
                            CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPJobCreateRef", Cat(RefArg(printer), " set=", RefArg(jobSet)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  auto pending = std::make_shared<PendingJob>();
  // The set is copied before any reference is made, so a bad set leaves nothing behind in the
  // session. Later changes to the caller's set do not reach the job.
  if (CvDPStatus s = CopySet(accessor, jobSet, pending->attributes)) return s;
  CvDPRef proto;
  proto.kind = kCvDPRefJob;
  // Only the printer is known at this point. The job gets its id when CvDPJobSubmit has queued it.
  proto.name = live->name;
  proto.generation = vesk::WorldGeneration();
  proto.data = std::move(pending);
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPDocCreateRef(AccessorRef_T accessor, CvDPRef_T job, int32_t position,
                            CvDPASRef_T documentSet, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPDocCreateRef",
             Cat(RefArg(job), " position=", Num(position), " set=", RefArg(documentSet)));
  CvDPStatus status = 0;
  CvDPRef* live = PendingRef(accessor, job, kCvDPRefJob, &status);
  if (live == nullptr) return status;
  // Documents can only be added at the end, and -1 is the one position accepted for that.
  if (out == nullptr || position != -1) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<PendingJob> pending = PendingOf(*live);
  PendingJob::Doc doc;
  if (CvDPStatus s = CopySet(accessor, documentSet, doc.attributes)) return s;
  pending->documents.push_back(std::move(doc));
  CvDPRef proto;
  proto.kind = kCvDPRefDocument;
  proto.name = live->name;
  // Document numbers start at 1: after the first push the size is 1, and CvDPDocTransferFile finds
  // that document at index 0. Documents are not removed while the job is built, so the number
  // stays right, and it equals the id given at submission.
  proto.subId = static_cast<uint32_t>(pending->documents.size());
  proto.generation = live->generation;
  // Sharing the data lets a document reference keep the job under construction alive even after
  // the job's own reference is released.
  proto.data = pending;
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPDocTransferFile(AccessorRef_T accessor, CvDPRef_T document, const CvDPText* path,
                               uint32_t flags, uint32_t reserved) {
  CVDP_ENTER(accessor, "CvDPDocTransferFile",
             Cat(RefArg(document), " ", TextArg(path), " flags=", Num(flags)));
  CvDPStatus status = 0;
  CvDPRef* live = PendingRef(accessor, document, kCvDPRefDocument, &status);
  if (live == nullptr) return status;
  if (path == nullptr || flags != 0 || reserved != 0) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const std::u16string_view chars = TextView(*path);
  if (chars.empty()) return TRANSFER_FAIL(accessor, kCvDPErrDocNoFile, "", "no file was named");
  const std::string local = Utf8FromUtf16(chars);
  // PATH_MAX counts the terminating null, so the longest path let through is PATH_MAX - 1 bytes.
  // The length is that of the UTF-8 form, not of the text passed in.
  if (local.size() >= PATH_MAX) {
    return TRANSFER_FAIL(accessor, kCvDPErrDocNoFile, local, "the path is too long");
  }
  std::shared_ptr<PendingJob> pending = PendingOf(*live);
  PendingJob::Doc& doc = pending->documents.at(live->subId - 1);
  // Each document takes one file. A second transfer would also overwrite fd and leave the first
  // file open with nobody to close it.
  if (doc.transferred) return CVDP_FAIL(accessor, kCvDPErrJobState);
  uint64_t bytes = 0;
  int fd = -1;
  // The document is touched only after the file has passed all checks, so after a failed transfer
  // the caller can try again with another path.
  if (CvDPStatus s = ReadDocumentFile(accessor, local, &bytes, &fd)) return s;
  doc.fd = fd;
  doc.name = BaseName(local);
  doc.bytes = bytes;
  doc.transferred = true;
  return 0;
}

// Checks that the job is complete, builds the queued form of it and hands that to the service
// together with the open files. Until the service accepts, nothing under construction is changed,
// so a refused job can be corrected and submitted again.
CvDPStatus CvDPJobSubmit(AccessorRef_T accessor, CvDPRef_T job, uint32_t flags) {
  CVDP_ENTER(accessor, "CvDPJobSubmit", Cat(RefArg(job), " flags=", Num(flags)));
  CvDPStatus status = 0;
  CvDPRef* live = PendingRef(accessor, job, kCvDPRefJob, &status);
  if (live == nullptr) return status;
  if (flags != 0) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<PendingJob> pending = PendingOf(*live);
  if (pending->documents.empty()) return CVDP_FAIL(accessor, kCvDPErrJobState);
  uint64_t size = 0;
  for (const PendingJob::Doc& d : pending->documents) {
    if (!d.transferred) return CVDP_FAIL(accessor, kCvDPErrJobState);
    size += d.bytes;
  }
  // Each file was within the limit by itself, but the sum may not be: two documents of 3 GiB make
  // 6 GiB.
  if (size > UINT32_MAX) {
    return TRANSFER_FAIL(accessor, kCvDPErrDocTooLarge, pending->documents.front().name,
                         "the job's documents hold more than 4 GiB");
  }
  const JobCaller caller{vesk::CurrentWorld()->workstation.user};
  vesk::Job queued;
  queued.attributes = pending->attributes;
  // A caller may name an owner only if it is the current user. Both names go through NameKey
  // before they are compared, each value of the attribute has to match, and with no current user
  // any named owner is refused.
  auto owner = queued.attributes.find(Key(accessor, kCvDPAttrJobOwner));
  if (owner != queued.attributes.end()) {
    for (const vesk::Value& v : owner->second) {
      const std::u16string named = NameKey(Utf16FromUtf8(v.text));
      if (caller.user.empty() || named != NameKey(Utf16FromUtf8(caller.user))) {
        return CVDP_FAIL(accessor, kCvDPErrNoRights);
      }
    }
  }
  queued.owner = caller.user;
  queued.state = "pending";
  auto name = queued.attributes.find(Key(accessor, kCvDPAttrJobName));
  // The name comes from the first value of the name attribute. Without one, the job is named after
  // the file of its first document.
  queued.name = name != queued.attributes.end() && !name->second.empty()
                    ? name->second.front().text
                    : pending->documents.front().name;
  vesk::Value submitted;
  submitted.type = 10;
  submitted.number = vesk::NowSeconds();
  // Submission time here and size below replace any values the caller put in the job's set, so
  // they describe what really happened.
  queued.attributes[Key(accessor, kCvDPAttrSubmissionTime)] = {submitted};
  vesk::Value bytes;
  bytes.type = 9;
  bytes.number = static_cast<int64_t>(size);
  queued.attributes[Key(accessor, kCvDPAttrJobSize)] = {bytes};
  uint32_t documentId = 0;
  std::vector<JobService::DocumentBytes> files;
  for (const PendingJob::Doc& d : pending->documents) {
    vesk::Document document;
    // Ids run 1, 2, 3 in the order the documents were added.
    document.id = ++documentId;
    document.name = d.name;
    document.attributes = d.attributes;
    queued.documents.push_back(std::move(document));
    // Entries are in the same order as queued.documents. The descriptors are only lent: PendingJob
    // still owns them and closes them after the call.
    files.push_back({d.fd, d.bytes});
  }
  uint32_t id = 0;
  if (uint32_t word = TheJobService().SubmitWithBytes(caller, live->name, std::move(queued), files, &id)) {
    return CVDP_SERVICE_FAIL(accessor, word);
  }
  pending->submitted = true;
  // Closing now matters because document references may hold on to this object long after the job
  // is queued, and the files would stay open as long.
  pending->CloseFiles();
  // With the id set and the construction data dropped, the caller's handle becomes an ordinary
  // reference to the queued job, usable with calls such as CvDPJobPause.
  live->id = id;
  live->data.reset();
  return 0;
}
