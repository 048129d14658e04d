// The server's events as the world's changes, so that the notification stand-in delivers
// them to the viewers' profiles like any other (printer state 1536, job events 1537): one
// subscription for the printers and jobs of the server (Create-Printer-Subscriptions with
// the pull method), read with Get-Notifications on a thread of its own, renewed before its
// lease ends and cancelled when the server is let go.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ipp/IppServer.h"
#include "world/WorldChanges.h"

namespace vesk::printsvc::ipp {

// The world changes of one event notification of the server (none for an event of no
// interest). A new job asks for the list to be read again: its record comes with the
// next listing.
std::vector<vesk::WorldChange> ChangesOfEvent(const IppObject& event);

class IppEvents {
 public:
  // `server` is a connection of the events' own (the thread waits on it).
  explicit IppEvents(std::unique_ptr<IppServer> server, int leaseSeconds = 300,
                     int intervalMs = 50);
  ~IppEvents();
  IppEvents(const IppEvents&) = delete;
  IppEvents& operator=(const IppEvents&) = delete;

  // Subscribes and starts the thread. 0 or the error word of the subscription.
  uint32_t Start();
  // Cancels the subscription and ends the thread (a second call does nothing).
  void Stop();

 private:
  void Run();
  uint32_t Subscribe();
  void Renew();
  void Unsubscribe();

  std::unique_ptr<IppServer> server_;
  int leaseSeconds_;
  int intervalMs_;
  int subscription_ = 0;
  int nextSequence_ = 1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
};

}  // namespace vesk::printsvc::ipp
