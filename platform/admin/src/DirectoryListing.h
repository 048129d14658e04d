// What the directory browser lists: the objects right below one container of the
// directory, read through the directory client.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cva {

struct DirectoryEntry {
  std::string name;       // typeless relative name, escapes kept: "P1", "A\.B"
  std::string className;
  bool isContainer = false;
};

// Whether objects of `className` can hold other objects.
bool IsContainerClass(const std::string& className);

// The objects right below `container` (typeless full name without a leading period; ""
// for the root), containers first, each group sorted by name without regard to case.
// Returns 0, or the directory client's status when the container does not exist or a
// name cannot be handled.
int32_t ListContainer(const std::string& container, std::vector<DirectoryEntry>& out);

// The tree of the workstation's directory context and its name context (typeless without
// a leading period, "" for the root). Returns 0 or the directory client's status.
int32_t CurrentDirectoryContext(std::string& tree, std::string& nameContext);

// `container` (any form the directory accepts) in typeless full form without a leading
// period ("" for the root). Returns 0 or the directory client's status (kCvDSErrNoSuchEntry
// when there is no such object).
int32_t ResolveContainer(const std::string& container, std::string& out);

std::u16string ToUtf16(const std::string& text);
std::string ToUtf8(const std::u16string& text);

}  // namespace cva
