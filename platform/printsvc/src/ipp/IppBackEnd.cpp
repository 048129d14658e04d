/*
 * Holds the one chosen print server and its event reader, and switches the printer and job
 * families between that server and the world. Choosing a server reads its printers, lets go of an
 * earlier one, starts the events and then installs a job service; going back to the world undoes
 * this. The slots are shared by all threads under one mutex, while the last message is kept per
 * thread.
 */
#include "ipp/IppBackEnd.h"

#include <mutex>

#include "JobService.h"
#include "ipp/IppEvents.h"
#include "ipp/IppJobService.h"
#include "ipp/IppMirror.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPIpp.h"

namespace vesk::printsvc::ipp {

namespace {

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}

// Touch this only with Mutex() held; the same goes for EventsSlot().
std::shared_ptr<IppServer>& Slot() {
  static std::shared_ptr<IppServer> server;
  return server;
}

std::unique_ptr<IppEvents>& EventsSlot() {
  static std::unique_ptr<IppEvents> events;
  return events;
}

thread_local std::string lastMessage;

}  // namespace

// Returns a copy of the pointer, so a caller's server stays alive through its request even if
// another thread switches back to the world meanwhile.
std::shared_ptr<IppServer> ServerInUse() {
  std::lock_guard lock(Mutex());
  return Slot();
}

uint32_t CatchUpPrinters() {
  std::shared_ptr<IppServer> server = ServerInUse();
  return server ? SyncPrinters(*server) : 0;
}

uint32_t CatchUpPrinter(const std::string& name) {
  std::shared_ptr<IppServer> server = ServerInUse();
  if (!server) return 0;
  std::vector<IppPrinter> one;
  if (uint32_t word = ListServerPrinters(*server, &one, name)) return word;
  MirrorPrinters(one, false);
  return 0;
}

uint32_t ControlServerPrinter(const std::string& name, PrinterControl control) {
  std::shared_ptr<IppServer> server = ServerInUse();
  if (!server) return kCvDPErrBadArgument;
  const uint32_t word = ControlPrinter(*server, name, control);
  lastMessage = IppServer::LastMessage();
  return word;
}

}  // namespace vesk::printsvc::ipp

using namespace vesk::printsvc::ipp;

uint32_t CvDPIppUseServer(const char* uri, uint32_t timeoutMs) {
  if (uri == nullptr || timeoutMs == 0) return kCvDPErrBadArgument;
  std::shared_ptr<IppServer> server = IppServer::FromUri(uri, static_cast<int>(timeoutMs));
  if (!server) return kCvDPErrBadArgument;
  // This first read tests the server while the earlier choice is still in place, so an unreachable
  // server does not cost the caller the one in use.
  if (uint32_t word = SyncPrinters(*server)) {
    lastMessage = IppServer::LastMessage();
    return word;
  }
  CvDPIppUseWorld();  // a server chosen before is let go first
  // The events wait on a connection of their own. Without them the printers say that
  // notification cannot be reached, and the viewer shows its rows so.
  auto events = std::make_unique<IppEvents>(IppServer::FromUri(uri, static_cast<int>(timeoutMs)));
  const bool notifying = events->Start() == 0;
  SetNotificationAvailable(notifying);
  // Read again because letting go of an earlier server also forgot the server printers, including
  // those just read above.
  SyncPrinters(*server);
  {
    std::lock_guard lock(Mutex());
    Slot() = server;
    if (notifying) EventsSlot() = std::move(events);
  }
  vesk::printsvc::SetJobService(std::make_shared<IppJobService>(server));
  return 0;
}

void CvDPIppUseWorld() {
  std::unique_ptr<IppEvents> events;
  {
    std::lock_guard lock(Mutex());
    if (!Slot()) return;
    Slot().reset();
    events = std::move(EventsSlot());
  }
  // Stopped after the mutex is released: Stop joins the thread and sends a request, and
  // ServerInUse callers would otherwise wait for both.
  if (events) events->Stop();  // cancels the subscription
  vesk::printsvc::SetJobService(nullptr);
  ForgetServerPrinters();
}

bool CvDPIppInUse() { return ServerInUse() != nullptr; }

uint32_t CvDPIppPausePrinter(const char* printer, int pause) {
  if (printer == nullptr) return kCvDPErrBadArgument;
  const uint32_t word =
      ControlServerPrinter(printer, pause != 0 ? PrinterControl::kPause : PrinterControl::kResume);
  // The result of this read is not passed on; the return value tells only whether the control
  // itself worked.
  if (word == 0) CatchUpPrinter(printer);
  return word;
}

const char* CvDPIppLastMessage() {
  lastMessage = IppServer::LastMessage();
  // The pointer is into this thread's own string and holds until the thread next sets its message,
  // so copy the text to keep it.
  return lastMessage.c_str();
}
