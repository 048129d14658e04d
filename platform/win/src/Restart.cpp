/*
 * Restarts nothing: ExitWindowsEx keeps the flags of each accepted request in a locked list, which
 * the other functions copy out or empty.
 */
#include "win/Restart.h"

#include <mutex>
#include <string>

#include "WinRuntime.h"

namespace {

struct RestartLog {
  std::mutex lock;
  std::vector<UINT> requests;
};

RestartLog& Log() {
  static RestartLog* log = new RestartLog;
  return *log;
}

}  // namespace

BOOL ExitWindowsEx(UINT flags, DWORD) {
  vesk::win::RecordCall("ExitWindowsEx", std::to_string(flags));
  // A call made to fail is in the call log but adds no request.
  if (vesk::win::FaultTaken("ExitWindowsEx")) return FALSE;
  RestartLog& log = Log();
  std::lock_guard guard(log.lock);
  log.requests.push_back(flags);
  return TRUE;
}

std::vector<UINT> RestartRequests() {
  RestartLog& log = Log();
  std::lock_guard guard(log.lock);
  return log.requests;
}

void ClearRestartRequests() {
  RestartLog& log = Log();
  std::lock_guard guard(log.lock);
  log.requests.clear();
}
