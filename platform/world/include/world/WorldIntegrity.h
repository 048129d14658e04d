// What a world must hold together before anything is served from it: unique ids and
// names, references that lead somewhere, and names the client interfaces can carry.
#pragma once

#include <cstddef>
#include <string_view>

#include "world/World.h"

namespace vesk {

// Longest name (directory object, printer, manager, broker, file server, volume) in
// characters; the client interfaces' name buffers hold no more.
inline constexpr size_t kWorldMaxNameChars = 256;

// The largest id a world may hold: the id after it would wrap to 0, which means "no id".
inline constexpr uint32_t kWorldMaxId = 4294967294u;

// Throws WorldFileError (named `file`, with the JSON path of the offending member and the
// reason) for the first of: a directory object, job or profile id of 0 or above
// kWorldMaxId, or given twice; a directory object, printer, manager, broker or file server
// name given twice (case-blind, as names are compared) or longer than kWorldMaxNameChars;
// a printer naming a manager, broker or directory object that is not in the world; a
// manager, broker, file server or volume naming a missing directory object; a manager
// listing an agent that is not a printer of the world.
void CheckWorldIntegrity(const World& world, std::string_view file);

}  // namespace vesk
