#include "DirectoryIndex.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string>

#include "ObjectLookup.h"

namespace vesk::directory {
namespace {

uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

bool DirectoryIndex::Current(const World& world) const {
  return generation_ == world.indexes.Generation() && size_ == world.directory.size() &&
         data_ == static_cast<const void*>(world.directory.data());
}

const DirectoryIndex& DirectoryIndex::Of(const World& world) {
  constexpr auto kSlot = WorldIndexes::Slot::kDirectory;
  if (auto* kept = static_cast<const DirectoryIndex*>(world.indexes.Get(kSlot));
      kept != nullptr && kept->Current(world)) {
    return *kept;
  }
  auto index = std::make_unique<DirectoryIndex>();
  index->generation_ = world.indexes.Generation();
  index->size_ = world.directory.size();
  index->data_ = world.directory.data();
  auto file = [](Table& table, const std::string& key, size_t at) {
    if (key.empty()) {
      table.unknown.push_back(at);
    } else {
      table.byKey[Hash(key)].push_back(at);
    }
  };
  for (size_t at = 0; at < world.directory.size(); ++at) {
    const std::string& name = world.directory[at].name;
    file(index->leaves_, FirstValueKey(name), at);
    file(index->parents_, StoredValuesKey(name, 1), at);
    file(index->grandparents_, StoredValuesKey(name, 2), at);
  }
  const DirectoryIndex& built = *index;
  world.indexes.Keep(kSlot, std::move(index));
  return built;
}

std::vector<size_t> DirectoryIndex::Candidates(const Table& table, std::string_view key) const {
  std::vector<size_t> out;
  if (key.empty()) {
    out.resize(size_);
    std::iota(out.begin(), out.end(), size_t{0});
    return out;
  }
  auto found = table.byKey.find(Hash(key));
  if (found == table.byKey.end()) return table.unknown;
  out.reserve(found->second.size() + table.unknown.size());
  std::merge(found->second.begin(), found->second.end(), table.unknown.begin(), table.unknown.end(),
             std::back_inserter(out));
  return out;
}

std::vector<size_t> DirectoryIndex::ByLeaf(std::string_view leafKey) const {
  return Candidates(leaves_, leafKey);
}
std::vector<size_t> DirectoryIndex::ByParent(std::string_view parentKey) const {
  return Candidates(parents_, parentKey);
}
std::vector<size_t> DirectoryIndex::ByGrandparent(std::string_view parentKey) const {
  return Candidates(grandparents_, parentKey);
}

}  // namespace vesk::directory
