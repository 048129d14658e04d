// Trying a new extension module in a child process before it is loaded into the host. A
// module that is not a shared object, lacks its entry point, crashes or hangs in its first
// call then costs a child process, not the host and the state of its windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace vesk::module {

enum class ProbeResult {
  kPassed,        // loaded, the entry point exists and the first call returned
  kNotLoadable,   // not a shared object the loader takes
  kNoEntryPoint,  // the entry point is missing
  kCrashed,       // the first call ended the child (signal or abnormal exit)
  kHung,          // the first call did not return in time; the child was killed
  kUnavailable,   // no probe could be run (the probe program is missing): not tried
};

// A short text for a result ("crashed in its first call").
const char* ProbeResultText(ProbeResult result);

// Runs the probe program on `path`: it loads the module, looks up `symbol` and calls it
// once with `message` and `text` as the host's first call would (the administrator side
// with the text as the argument, the user side with the printer-row kind, the text and a
// handle to fill). Results are remembered for the same file (path, size, modification
// time, inode) and entry point, so each module is tried once per process.
ProbeResult ProbeExtension(const std::filesystem::path& path, const char* symbol,
                           uint32_t message, const std::string& text);

// Forgets remembered results (tests rebuild files under the same name).
void ForgetProbes();

// The probe program's name; it is looked for beside the library.
inline constexpr const char* kProbeProgramName = "vesk-extension-probe";

// Exit statuses of the probe program.
inline constexpr int kProbeExitPassed = 0;
inline constexpr int kProbeExitUsage = 2;
inline constexpr int kProbeExitNotLoadable = 3;
inline constexpr int kProbeExitNoEntryPoint = 4;

}  // namespace vesk::module
