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

// A directory object as a command names it back: its complete typeless name with the
// leading period (".bob.Sales.Acme") and its class.
struct DirectoryEntry {
  std::string name;
  std::string className;
};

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

  // The directory object `name` means, read as the directory reads a name typed by the
  // logged-in user: relative to the name context ("bob" in Sales.Acme is .bob.Sales.Acme,
  // "bob." climbs one level) unless it starts with "." or is typed to its top; a name that
  // finds nothing so is tried as a complete name. `what` names the kind of object in the
  // error. Throws NotFoundError (CommandLine.h) when no object has the name.
  DirectoryEntry FindDirectoryObject(const std::string& name, const std::string& what) const;
  CvDSContext_T Directory() const { return context_; }

 private:
  void Release();

  AccessorRef_T accessor_ = nullptr;
  CvDSContext_T context_ = kCvDSNoContext;
};

}  // namespace vesk::admin
