// The client handles the administrator host holds for one run: an accessor of the
// print-services client and a directory context. Released in reverse order on exit.
#pragma once

#include <stdexcept>
#include <string>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::admin {

// A client call that failed: its name and the status it returned.
class ClientError : public std::runtime_error {
 public:
  ClientError(std::string call, int32_t status);
  const std::string& Call() const { return call_; }
  int32_t Status() const { return status_; }

 private:
  std::string call_;
  int32_t status_;
};

// Throws ClientError when `status` is not 0.
void Check(int32_t status, const char* call);

class AdminSession {
 public:
  // Makes the accessor for the local workstation and a directory context in
  // canonical-name mode (every name is complete, names come back typed). Throws
  // ClientError, with nothing left held, when either cannot be made.
  AdminSession();
  ~AdminSession();
  AdminSession(const AdminSession&) = delete;
  AdminSession& operator=(const AdminSession&) = delete;

  AccessorRef_T Accessor() const { return accessor_; }
  CvDSContext_T Directory() const { return context_; }

 private:
  void Release();

  AccessorRef_T accessor_ = nullptr;
  CvDSContext_T context_ = kCvDSNoContext;
};

}  // namespace vesk::admin
