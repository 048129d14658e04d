#include "ObjectLookup.h"

#include <algorithm>

#include "DirectoryIndex.h"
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

// The value (escapes kept) of the stored name's component that begins at `start`, and in
// *end where the component ends (its closing period or the name's end).
std::string_view ComponentValue(std::string_view name, size_t start, size_t* end) {
  size_t at = start;
  size_t equals = std::string_view::npos;
  for (; at < name.size() && name[at] != '.'; ++at) {
    if (name[at] == '\\') {
      ++at;
    } else if (name[at] == '=' && equals == std::string_view::npos) {
      equals = at;
    }
  }
  *end = std::min(at, name.size());
  const size_t value = equals == std::string_view::npos ? start : equals + 1;
  return name.substr(value, *end - value);
}

// The component's value as AsciiKey gives it.
std::string ComponentKey(std::string_view name, size_t start, size_t* end) {
  return AsciiKey(ComponentValue(name, start, end));
}

// Where the component after the first `skip` begins.
size_t SkipComponents(std::string_view name, size_t skip) {
  size_t start = 0;
  for (; skip > 0 && start < name.size(); ++start) {
    if (name[start] == '\\') {
      ++start;
    } else if (name[start] == '.') {
      --skip;
    }
  }
  return start;
}


}  // namespace

bool InTree(const World& world, const Context& context) {
  if (context.treeName.empty() || world.tree.empty()) return true;
  return NamesEqual(ToUtf8(context.treeName), world.tree);
}

std::string StoredValuesKey(std::string_view name, size_t skip) {
  size_t start = SkipComponents(name, skip);
  std::string key;
  for (;;) {
    size_t end = 0;
    const std::string component = ComponentKey(name, start, &end);
    if (component.empty()) return {};
    key += component;
    if (end >= name.size()) return key;
    key.push_back('.');
    start = end + 1;
  }
}

std::string FirstValueKey(std::string_view name) {
  size_t end = 0;
  return ComponentKey(name, 0, &end);
}

KeyMatch CompareValuesKey(std::string_view name, size_t skip, std::string_view key,
                          bool firstOnly) {
  // Follows the key as StoredValuesKey builds it. Up to the first difference every
  // character was plain ASCII and equal, and two different ASCII characters never match
  // in a full comparison either, so the walk may stop there.
  size_t start = SkipComponents(name, skip);
  size_t matched = 0;
  for (;;) {
    size_t end = 0;
    const std::string_view value = ComponentValue(name, start, &end);
    if (value.empty()) return KeyMatch::kUnknown;
    for (size_t i = 0; i < value.size(); ++i) {
      char c = value[i];
      if (c == '\\' && i + 1 < value.size()) c = value[++i];
      if (static_cast<unsigned char>(c) >= 0x80) return KeyMatch::kUnknown;
      if (c >= 'A' && c <= 'Z') c = char(c + 32);
      if (matched >= key.size() || key[matched] != c) return KeyMatch::kDiffers;
      ++matched;
    }
    if (firstOnly || end >= name.size()) break;
    if (matched >= key.size() || key[matched] != '.') return KeyMatch::kDiffers;
    ++matched;
    start = end + 1;
  }
  return matched == key.size() ? KeyMatch::kEqual : KeyMatch::kDiffers;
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
  // Only objects whose most specific value may match are compared in full; non-ASCII
  // values have no quick key and are always among them.
  const std::string leaf = AsciiKey(ToUtf8(full.front().value));
  DirectoryObject* first = nullptr;
  for (size_t at : DirectoryIndex::Of(world).ByLeaf(leaf)) {
    DirectoryObject& object = world.directory[at];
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
