// What a benchmark of the job family against a private print server needs: an accessor on an
// empty world with the server in use (call logging off) and a reference to one of its queues,
// all let go when it ends. Ok() says whether the server could be used.
#pragma once

#include <memory>
#include <string>

#include "printsvc/CvDP.h"
#include "printsvc/CvDPIpp.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/CallLog.h"
#include "support/PrivateCupsServer.h"
#include "world/WorldRegistry.h"

namespace vesk::bench {

class ServerQueueSession {
 public:
  ServerQueueSession(const test::PrivateCupsServer& server, const std::string& queue) {
    TheCallLog().SetEnabled(false);
    auto world = std::make_shared<World>();
    world->tree = "T";
    ReplaceWorldState(world);
    CvDPCreateAccessor("WS1", &accessor_);
    used_ = CvDPIppUseServer(server.Uri().c_str(), 5000) == 0;
    if (!used_) return;
    std::u16string name(queue.begin(), queue.end());
    CvDPText text{static_cast<uint32_t>((name.size() + 1) * 2), name.data()};
    CvDPPrtCreateRefBasedOnRegName(accessor_, &text, &printer_);
  }
  ~ServerQueueSession() {
    if (printer_ != nullptr) CvDPPrtReleaseRef(accessor_, &printer_);
    if (used_) CvDPIppUseWorld();
    CvDPDestroyAccessor(&accessor_);
  }
  ServerQueueSession(const ServerQueueSession&) = delete;
  ServerQueueSession& operator=(const ServerQueueSession&) = delete;

  bool Ok() const { return used_; }
  AccessorRef_T Accessor() const { return accessor_; }
  CvDPRef_T Printer() const { return printer_; }

 private:
  AccessorRef_T accessor_ = nullptr;
  CvDPRef_T printer_ = nullptr;
  bool used_ = false;
};

}  // namespace vesk::bench
