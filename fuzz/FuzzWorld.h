// The one print-services world the fuzz targets run in, made once per process: a tree with
// units, users, a printer object and a file server, the workstation logged in as "alice"
// in OU=Sales.O=Acme, and an accessor of the client library (UTF-8 local text). The call
// log is turned off, since millions of calls would fill it.
#pragma once

#include <cstring>

#include "FuzzCheck.h"
#include "printsvc/CvDPAccessor.h"
#include "runtime/CallLog.h"
#include "support/WorldBuilder.h"

namespace vesk::fuzz {

class FuzzWorld {
 public:
  // The process's world; never destroyed, so nothing it holds counts as a leak of an input.
  static FuzzWorld& Get() {
    static FuzzWorld* world = new FuzzWorld;
    return *world;
  }
  FuzzWorld(const FuzzWorld&) = delete;
  FuzzWorld& operator=(const FuzzWorld&) = delete;

  AccessorRef_T accessor() { return accessor_; }

  // Forgets the last error record.
  void Reset() {
    accessor_->errorWord = 0;
    accessor_->detailWord1 = 0;
    accessor_->detailWord2 = 0;
    accessor_->line = 0;
    accessor_->moduleName[0] = '\0';
  }

  bool Recorded(uint32_t word, uint32_t line, const char* module) const {
    return accessor_->errorWord == word && accessor_->line == line &&
           std::strcmp(accessor_->moduleName, module) == 0;
  }

 private:
  FuzzWorld()
      : world_(test::WorldBuilder()
                   .Tree("T")
                   .Org("Acme")
                   .Unit("Sales")
                   .Unit("Eng", "Sales")
                   .User("alice", "Sales")
                   .User("bob", "Eng.Sales")
                   .Object("Vesk Printer", "P1", "Sales")
                   .LoggedIn("alice", "OU=Sales.O=Acme")
                   .FileServer("fs1", "Sales")
                   .Volume("sys")
                   .Build()) {
    FUZZ_CHECK(CvDPCreateAccessor(nullptr, &accessor_) == 0);
    TheCallLog().SetEnabled(false);
  }

  test::ScopedWorld world_;
  AccessorRef_T accessor_ = nullptr;
};

}  // namespace vesk::fuzz
