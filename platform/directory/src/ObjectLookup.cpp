#include "ObjectLookup.h"

#include <algorithm>

#include "Utf.h"
#include "directory/CvDSTypes.h"

namespace vesk::directory {
namespace {

// A value without escapes, lower-cased, when it is plain ASCII; empty otherwise.
std::string AsciiKey(std::string_view value) {
  std::string key;
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\\' && i + 1 < value.size()) c = value[++i];
    if (static_cast<unsigned char>(c) >= 0x80) return {};
    key.push_back(c >= 'A' && c <= 'Z' ? char(c + 32) : c);
  }
  return key;
}

// The stored name's most specific value, as AsciiKey gives it.
std::string StoredLeafKey(std::string_view name) {
  size_t end = 0;
  size_t equals = std::string_view::npos;
  for (; end < name.size() && name[end] != '.'; ++end) {
    if (name[end] == '\\') {
      ++end;
    } else if (name[end] == '=' && equals == std::string_view::npos) {
      equals = end;
    }
  }
  const size_t start = equals == std::string_view::npos ? 0 : equals + 1;
  return AsciiKey(name.substr(start, std::min(end, name.size()) - start));
}

}  // namespace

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
  if (full.empty()) return nullptr;
  NameComponents implied = full;
  InferTypes(implied);
  // Most objects differ in their most specific value: a cheap look at it first spares
  // parsing their whole names. Non-ASCII values always get the full comparison.
  const std::string leaf = AsciiKey(ToUtf8(full.front().value));
  DirectoryObject* first = nullptr;
  for (DirectoryObject& object : world.directory) {
    if (!leaf.empty()) {
      const std::string storedLeaf = StoredLeafKey(object.name);
      if (!storedLeaf.empty() && storedLeaf != leaf) continue;
    }
    const NameComponents stored = StoredComponents(object);
    if (!NamesMatch(full, stored)) continue;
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
  InferTypes(stored);
  return FormatName(stored, context.ReturnedTypes());
}

}  // namespace vesk::directory
