// PrintFile: submits one workstation file to a printer as a new job with one document.
// Short-lived: a caller makes one, calls Submit and destroys it; the job and document
// references it made are destroyed with it (the queued job stays queued).
#pragma once

#include <cstddef>

#include "printsvc/CvDPTypes.h"

class TWindow;

class PrintFile {
 public:
  // Bytes of the path buffer, the terminator included.
  static constexpr size_t kPathBufferBytes = 776;

  // `viewer` (the parent window; when it is an NViewer its current user names the job's
  // owner), `accessor` and `printer` are the caller's. `path` is copied; a path of
  // kPathBufferBytes bytes or more is not copied, and Submit refuses it.
  PrintFile(AccessorRef_T accessor, TWindow* viewer, void* printer, const char* path);
  ~PrintFile();
  PrintFile(const PrintFile&) = delete;
  PrintFile& operator=(const PrintFile&) = delete;

  // Makes the job from the printer's default job configuration (printers installed on the
  // workstation) or from empty sets, names it after the path, adds the owner when the
  // printer's own attributes may be written, transfers the file and submits the job.
  // 0 when the job was submitted, else 3 with the accessor's error record saying why (an
  // over-long or missing path: kErrArgument with the path's length in detail word 1).
  int Submit();
  void SetPrinterRef(void* printer) { printer_ = static_cast<CvDPRef_T>(printer); }

  CvDPRef_T JobRef() const { return job_; }
  const char* Path() const { return path_; }

 private:
  TWindow* viewer_;
  AccessorRef_T accessor_;
  CvDPRef_T printer_;
  CvDPRef_T job_ = nullptr;
  CvDPRef_T document_ = nullptr;
  char path_[kPathBufferBytes] = {};
  size_t pathLength_ = 0;  // the given path's length, also when it did not fit
};
