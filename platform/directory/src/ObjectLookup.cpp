/*
 * Resolves the names callers give to objects of the world's directory and builds the names handed
 * back. FindCallerObject places the name in the context, checks the tree and then lets FindObject
 * compare the candidates from DirectoryIndex. Object pointers lead into world.directory, so they
 * last only until its storage changes.
 */
#include "ObjectLookup.h"

#include <algorithm>

#include "DirectoryIndex.h"
#include "Utf.h"
#include "directory/CvDSTypes.h"

namespace vesk::directory {

bool InTree(const World& world, const Context& context) {
  if (context.treeName.empty() || world.tree.empty()) return true;
  return NamesEqual(ToUtf8(context.treeName), world.tree);
}

NameComponents StoredComponents(const DirectoryObject& object) {
  DirectoryName parsed;
  if (ParseName(FromUtf8(object.name), parsed) != kCvDSOk || parsed.root) return {};
  return parsed.components;
}

DirectoryObject* FindObject(World& world, const NameComponents& full) {
  // The root has no components and no object here, so callers looking it up get null.
  if (full.empty()) return nullptr;
  NameComponents implied = full;
  InferTypes(implied);
  // Only objects whose most specific value may match are compared in full.
  DirectoryObject* first = nullptr;
  for (size_t at : DirectoryIndex::Of(world).ByLeaf(full.front())) {
    DirectoryObject& object = world.directory[at];
    const NameComponents stored = StoredComponents(object);
    if (!NamesMatch(full, stored)) continue;
    // For "X.Acme" the implied name is "CN=X.O=Acme". A stored "OU=X.O=Acme" met earlier is only
    // remembered, and a later "CN=X.O=Acme" still wins; without one, the lowest position is
    // returned.
    if (NamesMatch(implied, stored)) return &object;
    if (first == nullptr) first = &object;
  }
  return first;
}

int32_t PlaceCallerName(const Context& context, const char16_t* name, NameComponents& full) {
  std::u16string text;
  if (int32_t status = ReadCallerName(name, text); status != kCvDSOk) return status;
  DirectoryName parsed;
  if (int32_t status = ParseName(text, parsed); status != kCvDSOk) return status;
  return PlaceName(parsed, context.nameContext, context.NamePlacement(), full);
}

int32_t FindCallerObject(World& world, const Context& context, const char16_t* name,
                         DirectoryObject*& object) {
  object = nullptr;
  NameComponents full;
  if (int32_t status = PlaceCallerName(context, name, full); status != kCvDSOk) return status;
  // In another tree object stays null, so a well-formed name ends as kCvDSErrNoSuchEntry, while a
  // malformed one has already returned its own error.
  if (InTree(world, context)) object = FindObject(world, full);
  return object != nullptr ? kCvDSOk : kCvDSErrNoSuchEntry;
}

NameComponents CanonicalComponents(World& world, NameComponents full) {
  if (const DirectoryObject* object = FindObject(world, full)) {
    NameComponents stored = StoredComponents(*object);
    // A stored name without types of its own still gets them.
    InferTypes(stored);
    return stored;
  }
  InferTypes(full);
  return full;
}

std::u16string ReturnedName(const Context& context, const DirectoryObject& object) {
  NameComponents stored = StoredComponents(object);
  // Types are filled in first so that a typed result is complete even if the stored name left some
  // out.
  InferTypes(stored);
  std::u16string name = FormatName(stored, context.ReturnedTypes());
  // Must follow formatting, since only the finished text can spell the root's name.
  KeepApartFromRoot(name);
  return name;
}

}  // namespace vesk::directory
