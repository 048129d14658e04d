// Finding the objects of the current world's directory tree by the names callers give.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ContextTable.h"
#include "DirectoryName.h"
#include "world/World.h"

namespace vesk::directory {

// The components of an object's stored name ("CN=Printer1.OU=Sales.O=Acme"); empty
// when the stored name is malformed.
NameComponents StoredComponents(const DirectoryObject& object);

// The object whose name matches `full`; an untyped component matches any type. When
// several do, the one whose types the positions imply wins. Null when none.
DirectoryObject* FindObject(World& world, const NameComponents& full);

// Whether the context names the world's tree (or either leaves the tree unnamed).
bool InTree(const World& world, const Context& context);

// Reads, parses and places a caller's name under the context's rules.
int32_t PlaceCallerName(const Context& context, const char16_t* name, NameComponents& full);

// PlaceCallerName, then the object in the current world: kCvDSErrNoSuchEntry when there is
// none, or when the context names another tree than the world's.
int32_t FindCallerObject(World& world, const Context& context, const char16_t* name,
                         DirectoryObject*& object);

// The canonical typed components of `full`: the stored object's when it exists, else
// with the types the positions imply.
NameComponents CanonicalComponents(World& world, NameComponents full);

// A name handed back to a caller, typed or typeless as the context's flag asks.
std::u16string ReturnedName(const Context& context, const DirectoryObject& object);

}  // namespace vesk::directory
