/*
 * Narrows a directory search to a few candidates through hashes of case-folded name values. Of()
 * hands back the index kept in world.indexes while it still fits the directory; otherwise it
 * parses each stored name once and fills three tables with object positions. The lookups hash
 * their argument just as the build did, so both sides must keep using the same folds. A hash
 * collision only adds candidates, which is why callers compare in full.
 */
#include "DirectoryIndex.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ObjectLookup.h"

namespace vesk::directory {
namespace {

// The hash of the case folds of `folds[from...]`, each closed by a zero unit, so that the
// key tells how many components it covers.
uint64_t HashFrom(const std::vector<std::u16string>& folds, size_t from) {
  std::u16string key;
  for (size_t i = from; i < folds.size(); ++i) {
    key += folds[i];
    // Without the zero, "ab" + "c" and "a" + "bc" would give the same key.
    key.push_back(u'\0');
  }
  return std::hash<std::u16string>{}(key);
}

std::vector<std::u16string> Folds(const NameComponents& components) {
  std::vector<std::u16string> folds;
  folds.reserve(components.size());
  // Only values are folded in; types stay out because an untyped component must also find typed
  // ones.
  for (const NameComponent& component : components) folds.push_back(MatchKey(component));
  return folds;
}

}  // namespace

bool DirectoryIndex::Current(const World& world) const {
  // Size and data pointer reveal added or removed objects and moved storage; a rename in place
  // shows only in the generation.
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
  index->leaves_.reserve(world.directory.size());
  index->parents_.reserve(world.directory.size() / 4 + 1);
  index->grandparents_.reserve(world.directory.size() / 16 + 1);
  for (size_t at = 0; at < world.directory.size(); ++at) {
    // A stored name that does not parse matches nothing and is not indexed.
    const NameComponents stored = StoredComponents(world.directory[at]);
    if (stored.empty()) continue;
    const std::vector<std::u16string> folds = Folds(stored);
    index->leaves_[std::hash<std::u16string>{}(folds.front())].push_back(at);
    // An object of one component hashes the empty key here, the same key ByParent builds for the
    // root.
    index->parents_[HashFrom(folds, 1)].push_back(at);
    // With one component this would also be the empty key, and a top object would be listed as two
    // levels below the root.
    if (folds.size() >= 2) index->grandparents_[HashFrom(folds, 2)].push_back(at);
  }
  // Taken before the move, which leaves index null; the object itself stays at its address.
  const DirectoryIndex& built = *index;
  world.indexes.Keep(kSlot, std::move(index));
  return built;
}

const std::vector<size_t>& DirectoryIndex::Lookup(const Table& table, uint64_t hash) const {
  auto found = table.find(hash);
  // A miss returns the empty member, so the reference does not point to a temporary.
  return found == table.end() ? none_ : found->second;
}

const std::vector<size_t>& DirectoryIndex::ByLeaf(const NameComponent& leaf) const {
  return Lookup(leaves_, std::hash<std::u16string>{}(MatchKey(leaf)));
}
const std::vector<size_t>& DirectoryIndex::ByParent(const NameComponents& parent) const {
  return Lookup(parents_, HashFrom(Folds(parent), 0));
}
const std::vector<size_t>& DirectoryIndex::ByGrandparent(const NameComponents& parent) const {
  return Lookup(grandparents_, HashFrom(Folds(parent), 0));
}

}  // namespace vesk::directory
