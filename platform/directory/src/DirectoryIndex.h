// Where to look in a large directory tree: the objects whose most specific value may match
// a given one, and those that may lie one or two levels below a given container, found
// without walking every object. Kept with the world and rebuilt when the directory changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "DirectoryName.h"
#include "world/World.h"

namespace vesk::directory {

class DirectoryIndex : public WorldIndex {
 public:
  // The current index of `world`'s directory, built first when there is none or when the
  // directory changed since (objects added or removed, or indexes.Changed()).
  static const DirectoryIndex& Of(const World& world);

  // Positions in world.directory, ascending. Every object that matches is among them (the
  // keys are the values' case folds, under which values match exactly); callers compare
  // the candidates in full.
  //   ByLeaf: objects whose first value may match `leaf`'s.
  //   ByParent: objects whose components after the first may match `parent` (for the
  //   root, an empty `parent`, the objects of one component).
  //   ByGrandparent: the same two levels down.
  const std::vector<size_t>& ByLeaf(const NameComponent& leaf) const;
  const std::vector<size_t>& ByParent(const NameComponents& parent) const;
  const std::vector<size_t>& ByGrandparent(const NameComponents& parent) const;

 private:
  using Table = std::unordered_map<uint64_t, std::vector<size_t>>;  // by the key's hash

  bool Current(const World& world) const;
  const std::vector<size_t>& Lookup(const Table& table, uint64_t hash) const;

  uint64_t generation_ = 0;
  size_t size_ = 0;
  const void* data_ = nullptr;
  Table leaves_;
  Table parents_;
  Table grandparents_;
  std::vector<size_t> none_;
};

}  // namespace vesk::directory
