// The queues a viewer test runs on, either the world's or a private print server's, and
// what somebody outside the viewer sees of them and does to them: on the world its own
// records and published changes (what another program's saved change becomes), on the
// server its own clients (lp, lpstat, cancel, cupsdisable). Both hold the printers
// "front" (stopped, so its jobs wait) and "back" (idle), installed on this workstation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/PrivateCupsServer.h"
#include "world/World.h"

namespace vesk::test {

enum class QueuesOn { kWorld, kServer };

class ViewerQueues {
 public:
  virtual ~ViewerQueues() = default;
  // The world the viewer test starts from (the server's printers come into it later).
  virtual vesk::World StartingWorld() const = 0;
  // After the world is in place: false, with why, when the queues cannot be had here.
  virtual bool Start(std::string* why) = 0;

  // A job printed on `queue` from outside the viewer; its id (0 when it failed).
  virtual uint32_t Print(const std::string& queue, const std::string& title) = 0;
  // The ids of the queue's waiting jobs, in the order it keeps them.
  virtual std::vector<uint32_t> Waiting(const std::string& queue) = 0;
  virtual bool Held(const std::string& queue, uint32_t id) = 0;
  // Cancelled from outside: the job leaves the queue (and is kept as finished).
  virtual void CancelOutside(const std::string& queue, uint32_t id) = 0;
  // The printer stopped or started again from outside.
  virtual void StopOutside(const std::string& queue, bool stop) = 0;
  virtual bool Stopped(const std::string& queue) = 0;

  static std::unique_ptr<ViewerQueues> On(QueuesOn where);
};

}  // namespace vesk::test
