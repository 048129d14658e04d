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

// A quick key of a stored name's components after the first `skip`: their values without
// escapes, ASCII letters lower-cased, types left out (an untyped component matches any
// type), joined by periods. Names that match have equal keys; empty when a value is not
// plain ASCII, for such names must be compared in full.
std::string StoredValuesKey(std::string_view name, size_t skip);

// The quick key of a stored name's first value alone (empty when it has none).
std::string FirstValueKey(std::string_view name);

// How StoredValuesKey(name, skip) compares with `key`, found without building it (a walk
// over every object of a large tree does this once per object). `firstOnly` compares
// the first component after `skip` alone. kUnknown when the name has no quick key.
enum class KeyMatch { kEqual, kDiffers, kUnknown };
KeyMatch CompareValuesKey(std::string_view name, size_t skip, std::string_view key,
                          bool firstOnly = false);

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
