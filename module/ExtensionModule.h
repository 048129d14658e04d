// Loading one extension module into the host: found by name on the safe search path, tried
// in a child process the first time it is seen, then loaded and its entry point looked up.
// Whatever goes wrong is reported (VeskExtensionProblems) and only moves the search on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/DynamicLibrary.h"

namespace vesk::module {

// Loads the extension `name` and looks up `symbol`. `message` and `text` are the first
// call the caller is about to make (what the probe tries). Returns the module with
// *entry set, or null with *entry null after reporting why (a name that is nowhere on the
// search path is not reported: the caller asked for something that is not there).
HMODULE LoadExtension(const std::string& name, const char* symbol, uint32_t message,
                      const std::string& text, FARPROC* entry);

// Adds a problem text to the report.
void ReportExtensionProblem(std::string text);

}  // namespace vesk::module

// What went wrong with extension modules since the last VeskClearExtensionProblems, oldest
// first, one sentence each ("/opt/x/bad.pc2 crashed in its first call"). A host shows them;
// the library shows nothing itself.
std::vector<std::string> VeskExtensionProblems();
void VeskClearExtensionProblems();
