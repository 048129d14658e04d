/*
 * Decides help requests by whether the help file exists and logs each one with its result. WinHelp
 * fills in the call record, reports it through RecordCall and appends it to a locked list that can
 * be copied out or cleared.
 */
#include "win/Help.h"

#include <filesystem>
#include <mutex>

#include "WinRuntime.h"

namespace {

struct HelpLog {
  std::mutex lock;
  std::vector<WinHelpCall> calls;
};

HelpLog& Log() {
  static HelpLog* log = new HelpLog;  // dialogs close help from their destructors
  return *log;
}

}  // namespace

BOOL WinHelp(HWND window, const char* file, UINT command, ULONG_PTR data) {
  // The result starts as FALSE, so a null or empty file name fails, even for HELP_QUIT.
  WinHelpCall call{window, file ? file : "", command, data, FALSE};
  if (!call.file.empty()) {
    // Only the part before '>' is a path: "app.hlp>main" checks "app.hlp". Without a '>' the whole
    // name is kept.
    std::string path = call.file.substr(0, call.file.find('>'));
    std::error_code ignored;
    call.result = command == HELP_QUIT || std::filesystem::is_regular_file(path, ignored);
  }
  vesk::win::RecordCall("WinHelp", call.file + " cmd=" + std::to_string(command) +
                                       " data=" + std::to_string(data));
  HelpLog& log = Log();
  std::lock_guard guard(log.lock);
  log.calls.push_back(call);
  return call.result;
}

BOOL WinHelpA(HWND window, const char* file, UINT command, ULONG_PTR data) {
  return WinHelp(window, file, command, data);
}

std::vector<WinHelpCall> WinHelpCalls() {
  HelpLog& log = Log();
  std::lock_guard guard(log.lock);
  return log.calls;
}

void ClearWinHelpCalls() {
  HelpLog& log = Log();
  std::lock_guard guard(log.lock);
  log.calls.clear();
}
