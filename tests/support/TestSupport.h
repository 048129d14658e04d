#pragma once

#include <string>

namespace vesk::test {

// The folder of the embedded default world and settings.
std::string ShareDir();

}  // namespace vesk::test
