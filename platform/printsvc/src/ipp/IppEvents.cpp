/*
 * Polls a print server for event notifications and publishes them as world changes. Start
 * subscribes and then runs a thread that renews the lease, asks for events from the next unseen
 * sequence number, translates them and sleeps for the interval. Stop ends the thread before it
 * cancels the subscription. The mutex guards only the stop flag; the subscription id and sequence
 * number need no lock because the caller touches them only before the thread starts and after it
 * is joined.
 */
#include "ipp/IppEvents.h"

#include <cups/cups.h>

#include <chrono>

#include "ipp/IppStates.h"

namespace vesk::printsvc::ipp {

namespace {

using vesk::WorldChangeKind;
using vesk::WorldChangeReason;

ipp_t* NewRequest(ipp_op_t op, IppServer& server) {
  ipp_t* request = ippNewRequest(op);
  // The server's printer-uri without a queue: every printer of the server.
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
               server.ServerUri().c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               IppServer::User().c_str());
  return request;
}

}  // namespace

std::vector<vesk::WorldChange> ChangesOfEvent(const IppObject& event) {
  const std::string what = event.Text("notify-subscribed-event");
  const std::string printer = event.Text("printer-name");
  std::vector<vesk::WorldChange> out;
  if (printer.empty()) return out;
  if (what.rfind("printer-", 0) == 0) {
    // A printer event without a state gives no change, since there is nothing to report. A missing
    // accepting-jobs attribute counts as accepting.
    if (event.numbers.contains("printer-state")) {
      out.push_back(vesk::PrinterStateWorldChange(
          printer, PrinterStateText(event.Number("printer-state"),
                                    event.Texts("printer-state-reasons"),
                                    event.Number("printer-is-accepting-jobs", 1) != 0)));
    }
    return out;
  }
  const auto id = static_cast<uint32_t>(event.Number("notify-job-id"));
  // Tested before the id check below, because this change speaks of the whole queue and carries
  // job id 0.
  if (what == "job-created") {
    out.push_back(vesk::JobWorldChange(WorldChangeKind::kQueueReordered, WorldChangeReason::kNone,
                                       printer, 0));
    return out;
  }
  if (id == 0 || what.rfind("job-", 0) != 0) return out;
  // A job event without a state is taken as pending and so ends in the last branch, as a plain
  // state change.
  const int state = event.Number("job-state", IPP_JSTATE_PENDING);
  if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED) {
    out.push_back(vesk::JobWorldChange(WorldChangeKind::kJobRemoved,
                                       WorldChangeReason::kCancelled, printer, id));
  } else if (state == IPP_JSTATE_COMPLETED) {
    out.push_back(vesk::JobWorldChange(WorldChangeKind::kJobRemoved,
                                       WorldChangeReason::kCompleted, printer, id));
  } else if (state == IPP_JSTATE_HELD) {
    out.push_back(vesk::JobWorldChange(WorldChangeKind::kJobChanged, WorldChangeReason::kPaused,
                                       printer, id));
  } else {
    out.push_back(vesk::JobWorldChange(WorldChangeKind::kJobChanged,
                                       WorldChangeReason::kStateChanged, printer, id));
  }
  return out;
}

IppEvents::IppEvents(std::unique_ptr<IppServer> server, int leaseSeconds, int intervalMs)
    : server_(std::move(server)), leaseSeconds_(leaseSeconds), intervalMs_(intervalMs) {}

IppEvents::~IppEvents() { Stop(); }

uint32_t IppEvents::Start() {
  // The thread starts only once there is a subscription to poll; on failure none is started and
  // Stop has nothing to join.
  if (uint32_t word = Subscribe()) return word;
  thread_ = std::thread([this] { Run(); });
  return 0;
}

void IppEvents::Stop() {
  {
    std::lock_guard lock(mutex_);
    // The flag makes Stop run once, so the destructor's call after an explicit Stop returns here.
    // It is never set back, so a stopped object cannot be started again to any effect.
    if (stop_) return;
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // Comes after the join because the thread uses the same connection and subscription id.
  Unsubscribe();
}

uint32_t IppEvents::Subscribe() {
  static const char* const events[] = {"job-created", "job-state-changed", "job-completed",
                                       "printer-state-changed", "printer-stopped"};
  ipp_t* request = NewRequest(IPP_OP_CREATE_PRINTER_SUBSCRIPTIONS, *server_);
  ippAddString(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-pull-method", nullptr,
               "ippget");
  ippAddStrings(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_KEYWORD, "notify-events",
                static_cast<int>(std::size(events)), nullptr, events);
  ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                leaseSeconds_);
  IppAnswer answer;
  if (uint32_t word = server_->Send(request, "/", &answer)) return word;
  for (const IppObject& o : answer.objects) {
    subscription_ = o.Number("notify-subscription-id", subscription_);
  }
  // An answer that succeeds but brings no id is treated as an error, as id 0 stands for no
  // subscription throughout this class.
  return subscription_ != 0 ? 0 : ErrorWordOfIppStatus(IPP_STATUS_ERROR_INTERNAL);
}

void IppEvents::Renew() {
  ipp_t* request = NewRequest(IPP_OP_RENEW_SUBSCRIPTION, *server_);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id",
                subscription_);
  ippAddInteger(request, IPP_TAG_SUBSCRIPTION, IPP_TAG_INTEGER, "notify-lease-duration",
                leaseSeconds_);
  IppAnswer answer;
  // A subscription the server no longer knows (it restarted, or the lease ran out while
  // the server did not answer) is made again.
  if (server_->Send(request, "/", &answer) != 0 && answer.status == IPP_STATUS_ERROR_NOT_FOUND) {
    subscription_ = 0;
    // A new subscription counts its events from 1 again; with the old, higher number its first
    // events would be skipped as already told.
    nextSequence_ = 1;
    Subscribe();
  }
}

void IppEvents::Unsubscribe() {
  if (subscription_ == 0) return;
  ipp_t* request = NewRequest(IPP_OP_CANCEL_SUBSCRIPTION, *server_);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-id",
                subscription_);
  IppAnswer answer;
  server_->Send(request, "/", &answer);
  // Cleared whether or not the server answered, so a cancel is tried once.
  subscription_ = 0;
}

void IppEvents::Run() {
  using Clock = std::chrono::steady_clock;
  // Renewed at half the lease, so one missed renewal still finds the subscription there.
  auto renewAt = Clock::now() + std::chrono::seconds(leaseSeconds_ / 2);
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The lock is dropped for the network calls, so Stop can set the flag at once; the loop sees
    // it when the current round is done.
    lock.unlock();
    if (Clock::now() >= renewAt) {
      Renew();
      // Counted from now and not from the old deadline: with a lease of 300 seconds the next
      // renewal is due 150 seconds after this one finishes.
      renewAt = Clock::now() + std::chrono::seconds(leaseSeconds_ / 2);
    }
    ipp_t* request = NewRequest(IPP_OP_GET_NOTIFICATIONS, *server_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-subscription-ids",
                  subscription_);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "notify-sequence-numbers",
                  nextSequence_);
    IppAnswer answer;
    std::vector<vesk::WorldChange> changes;
    if (server_->Send(request, "/", &answer) == 0) {
      for (const IppObject& event : answer.objects) {
        const int sequence = event.Number("notify-sequence-number", 0);
        // With nextSequence_ at 4, events 3, 4 and 5 lead to 3 being skipped, 4 and 5 being
        // translated, and 6 being asked for next.
        if (sequence < nextSequence_) continue;  // told already
        nextSequence_ = sequence + 1;
        for (vesk::WorldChange& c : ChangesOfEvent(event)) changes.push_back(std::move(c));
      }
    }
    // A failed request arrives here with an empty list and leaves nextSequence_ alone, so the next
    // round asks for the same events again.
    vesk::PublishWorldChanges(changes);
    lock.lock();
    // The flag is tested under the lock before sleeping, so a Stop that came during the request is
    // not missed, and one that comes during the sleep ends it early.
    wake_.wait_for(lock, std::chrono::milliseconds(intervalMs_), [this] { return stop_; });
  }
}

}  // namespace vesk::printsvc::ipp
