#pragma once

#include <filesystem>
#include <string>

namespace vesk::test {

// The folder of the embedded default world and settings.
std::string ShareDir();

// The bytes of a file; "" when it cannot be read.
std::string FileText(const std::filesystem::path& path);

// A new empty folder for the running test: the temporary folder's "PREFIX-PID-TEST".
std::filesystem::path FreshTestFolder(const std::string& prefix);

}  // namespace vesk::test
