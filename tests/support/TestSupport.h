#pragma once

#include <filesystem>
#include <string>

namespace vesk::test {

// The folder of the embedded default world and settings.
std::string ShareDir();

// The bytes of a file; "" when it cannot be read.
std::string FileText(const std::filesystem::path& path);

// Every file a host keeps under `stateFolder`'s "files" folder (uploaded drivers, log
// files), each as "--- PATH" (relative to `stateFolder`) and its bytes, in path order; ""
// while there is none.
std::string KeptFilesText(const std::filesystem::path& stateFolder);

// A new empty folder for the running test: the temporary folder's "PREFIX-PID-TEST".
std::filesystem::path FreshTestFolder(const std::string& prefix);

}  // namespace vesk::test
