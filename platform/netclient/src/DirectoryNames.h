// Directory names as a file server compares them: typed or typeless, a leading period
// allowed, components compared without their naming types and without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk::netclient {

// The components of `name` without their types: ".CN=A\.B.O=Acme" gives "A\.B", "Acme"
// (escapes are kept, so an escaped period stays inside its component).
std::vector<std::string> TypelessComponents(std::string_view name);

// Whether two names mean the same object.
bool SameDirectoryName(std::string_view a, std::string_view b);

}  // namespace vesk::netclient
