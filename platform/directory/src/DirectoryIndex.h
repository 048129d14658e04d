// Where to look in a large directory tree: the objects that may have a given most specific
// value, and those that may lie directly below a given container, found without walking
// every object. Kept with the world and rebuilt when the directory changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "world/World.h"

namespace vesk::directory {

class DirectoryIndex : public WorldIndex {
 public:
  // The current index of `world`'s directory, built first when there is none or when the
  // directory changed since (objects added or removed, or indexes.Changed()).
  static const DirectoryIndex& Of(const World& world);

  // Positions in world.directory, ascending, of every object whose first value has the
  // quick key `leafKey` (ObjectLookup.h), and of every object without one. An empty key
  // (a value that has no quick key) gives every object.
  std::vector<size_t> ByLeaf(std::string_view leafKey) const;
  // Positions, ascending, of every object that may lie directly below a container whose
  // values have the quick key `parentKey` (StoredValuesKey(name, 0)), that is every object
  // whose later components have that key, and every object without such a key. Names at
  // other depths may be among them; an empty key gives every object.
  std::vector<size_t> ByParent(std::string_view parentKey) const;
  // The same for objects two levels below such a container.
  std::vector<size_t> ByGrandparent(std::string_view parentKey) const;

 private:
  struct Table {
    std::unordered_map<uint64_t, std::vector<size_t>> byKey;  // by the key's hash
    std::vector<size_t> unknown;                              // objects without a key
  };

  bool Current(const World& world) const;
  std::vector<size_t> Candidates(const Table& table, std::string_view key) const;

  uint64_t generation_ = 0;
  size_t size_ = 0;
  const void* data_ = nullptr;
  Table leaves_;
  Table parents_;
  Table grandparents_;
};

}  // namespace vesk::directory
