// The sample printer maker's extension. It serves printers whose device id starts with
// "SAMPLE" on both sides. In a viewer each printer row (and a job view) it serves gets the
// menu command "Sample Status" and a configuration procedure. What the procedures were
// asked is kept in a log that SampleSnapinLog() hands out, one line per call, so a host or
// a test can see the protocol at work.
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "module/SnapinProtocol.h"

#define SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kDevicePrefix = "SAMPLE";
constexpr const char* kMenuText = "Sample Status";
constexpr int32_t kMenuData = 7;

// What the extension knows about one row or job view it serves.
struct Served {
  VeskViewerCallback_T callback = nullptr;
  void* viewer = nullptr;
  uint32_t rights = 0;
  void* accessor = nullptr;
  void* object = nullptr;
};

struct State {
  std::mutex lock;
  std::map<uint32_t, Served> served;
  uint32_t nextHandle = 0x5A000000;
  std::string log;
  char nlsDirectory[1028] = {};
};

// Destroyed when the module is unloaded, so nothing outlives it.
State& The() {
  static State state;
  return state;
}

void Log(const std::string& line) {
  State& s = The();
  std::lock_guard guard(s.lock);
  s.log += line + "\n";
}

bool Ours(const char* deviceId) {
  return deviceId != nullptr && std::strncmp(deviceId, kDevicePrefix, std::strlen(kDevicePrefix)) == 0;
}

int32_t MenuCommand(void*, void*, uint32_t handle, int32_t data) {
  char line[96];
  std::snprintf(line, sizeof line, "menu %08X data %d", handle, data);
  Log(line);
  return 0;
}

int32_t Configure(void*, void*, uint32_t handle, void* printer, void* job, const char* text) {
  char line[160];
  std::snprintf(line, sizeof line, "configure %08X printer %s job %s text %s", handle,
                printer ? "set" : "none", job ? "set" : "none", text ? text : "");
  Log(line);
  return 0;
}

}  // namespace

// The log of calls so far (a copy into `buffer`, cut to size - 1); returns its length.
SAMPLE_EXPORT int SampleSnapinLog(char* buffer, int size) {
  State& s = The();
  std::lock_guard guard(s.lock);
  if (buffer != nullptr && size > 0) {
    std::strncpy(buffer, s.log.c_str(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = '\0';
  }
  return static_cast<int>(s.log.size());
}

// Administrator side.
SAMPLE_EXPORT int32_t VeskSnapinProc(void*, uint32_t message, uint32_t, intptr_t argument) {
  switch (message) {
    case kSnapinNlsDirectory: {
      State& s = The();
      std::lock_guard guard(s.lock);
      const char* dir = reinterpret_cast<const char*>(argument);
      std::strncpy(s.nlsDirectory, dir ? dir : "", sizeof s.nlsDirectory - 1);
      return 1;
    }
    case kSnapinSupportsDevice:
      return Ours(reinterpret_cast<const char*>(argument)) ? 1 : 0;
    default:
      return 0;
  }
}

// User side.
SAMPLE_EXPORT int32_t VeskUserSnapinProc(uint32_t handle, uint32_t message, intptr_t first,
                                         intptr_t second, intptr_t third) {
  State& s = The();
  switch (message) {
    case kSnapinUserSupports: {
      if (!Ours(reinterpret_cast<const char*>(second))) return 0;
      auto* out = reinterpret_cast<uint32_t*>(third);
      (void)first;  // a printer row and a job view are served alike
      std::lock_guard guard(s.lock);
      const uint32_t fresh = ++s.nextHandle;
      if (out != nullptr) *out = fresh;
      return 1;
    }
    case kSnapinAttach: {
      std::lock_guard guard(s.lock);
      Served& row = s.served[handle];
      row.callback = reinterpret_cast<VeskViewerCallback_T>(first);
      row.viewer = reinterpret_cast<void*>(second);
      return 0;
    }
    case kSnapinRights: {
      std::lock_guard guard(s.lock);
      s.served[handle].rights = static_cast<uint32_t>(first);
      return 0;
    }
    case kSnapinObject: {
      std::lock_guard guard(s.lock);
      Served& row = s.served[handle];
      row.accessor = reinterpret_cast<void*>(first);
      row.object = reinterpret_cast<void*>(second);
      return 0;
    }
    case kSnapinIcons:
    case kSnapinBitmaps:
      return 0;  // the viewer's own pictures suit this maker's printers
    case kSnapinSetUpDone: {
      Served row;
      {
        std::lock_guard guard(s.lock);
        auto found = s.served.find(handle);
        if (found == s.served.end()) return 0;
        row = found->second;
      }
      if (row.callback == nullptr) return 0;
      row.callback(row.viewer, handle, kSnapinAddMenu, reinterpret_cast<intptr_t>(&MenuCommand),
                   kMenuData, kMenuText);
      row.callback(row.viewer, handle, kSnapinSetConfig, reinterpret_cast<intptr_t>(&Configure),
                   0, nullptr);
      char line[64];
      std::snprintf(line, sizeof line, "set up %08X rights %u", handle, row.rights);
      Log(line);
      return 0;
    }
    case kSnapinRemoved: {
      {
        std::lock_guard guard(s.lock);
        s.served.erase(handle);
      }
      char line[32];
      std::snprintf(line, sizeof line, "removed %08X", handle);
      Log(line);
      return 0;
    }
    default:
      return 0;
  }
}
