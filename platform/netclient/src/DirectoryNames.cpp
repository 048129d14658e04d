/*
 * Splits directory names into typeless components and compares them pairwise in order. In both
 * scans a backslash shields the next character, so an escaped '.' does not split and an escaped
 * '=' does not end a type.
 */
#include "DirectoryNames.h"

#include "world/World.h"

namespace vesk::netclient {

namespace {

// Drops "TYPE=" when the component has an unescaped '='.
std::string WithoutType(std::string_view component) {
  // Only the first unescaped '=' counts: "CN=A=B" gives "A=B".
  for (size_t i = 0; i < component.size(); ++i) {
    if (component[i] == '\\') {
      ++i;
    } else if (component[i] == '=') {
      return std::string(component.substr(i + 1));
    }
  }
  return std::string(component);
}

}  // namespace

std::vector<std::string> TypelessComponents(std::string_view name) {
  if (!name.empty() && name.front() == '.') name.remove_prefix(1);
  std::vector<std::string> components;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    // A backslash at the very end is an ordinary character; skipping past it would step over i ==
    // size() and lose the last component.
    if (i + 1 < name.size() && name[i] == '\\') {
      ++i;
      continue;
    }
    if (i == name.size() || name[i] == '.') {
      components.push_back(WithoutType(name.substr(start, i - start)));
      start = i + 1;
    }
  }
  return components;
}

bool SameDirectoryName(std::string_view a, std::string_view b) {
  const std::vector<std::string> left = TypelessComponents(a);
  const std::vector<std::string> right = TypelessComponents(b);
  if (left.size() != right.size()) return false;
  for (size_t i = 0; i < left.size(); ++i) {
    // An empty component never matches, so "A..B" does not equal even itself.
    if (left[i].empty() || !NamesEqual(left[i], right[i])) return false;
  }
  return true;
}

}  // namespace vesk::netclient
