/*
 * Hash table from a name to one item or, once several items share the name, to a heap-allocated
 * vector of them. Insert, Erase and Newest hash the key and let Find walk from its home slot to
 * the matching slot or the first free one. Insert leaves at least half the slots free, which ends
 * that walk, and RemoveSlot closes the hole it makes. Slots refer to key bytes by offset into
 * keys_, so that buffer may move. Items are pointed to, not owned.
 */
#include "core/HeyListNameIndex.h"

#include <cstring>

HeyListNameIndex::~HeyListNameIndex() { Clear(); }

// A multiply-and-rotate hash over eight bytes at a time: the keys are short names, and the
// table only needs their bits spread.
uint32_t HeyListNameIndex::Hash(std::string_view key) {
  constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ULL;
  // Starting from the length keeps apart keys that the zero padding of the last word would make
  // equal, such as "A" and "A" followed by a zero byte.
  uint64_t hash = key.size() * kMultiplier;
  size_t at = 0;
  for (; at + 8 <= key.size(); at += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + at, 8);
    hash = (hash ^ word) * kMultiplier;
    hash ^= hash >> 29;
  }
  if (at < key.size()) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + at, key.size() - at);
    hash = (hash ^ word) * kMultiplier;
  }
  hash ^= hash >> 32;
  hash *= kMultiplier;
  return static_cast<uint32_t>(hash >> 32);
}

// The table must not be empty, or the mask has no meaning: Insert grows it first, Erase and Newest
// return early.
size_t HeyListNameIndex::Find(uint32_t hash, std::string_view key) const {
  const size_t mask = slots_.size() - 1;
  size_t at = Home(hash);
  while (!slots_[at].Free() && (slots_[at].hash != hash || !KeyIs(slots_[at], key))) {
    at = (at + 1) & mask;
  }
  return at;
}

void HeyListNameIndex::Insert(std::string_view key, HeyListItem* item) {
  // With 16 slots eight names fit, and the next insert doubles the table even if its key is
  // already present. This must precede Find, because growing moves the slots.
  if ((live_ + 1) * 2 > slots_.size()) Grow();
  const uint32_t hash = Hash(key);
  Slot& slot = slots_[Find(hash, key)];
  if (slot.Free()) {
    slot.hash = hash;
    slot.kind = item->kind;
    slot.keyAt = static_cast<uint32_t>(keys_.size());
    slot.keyLength = static_cast<uint32_t>(key.size());
    slot.item = item;
    keys_.append(key);
    ++live_;
    return;
  }
  if (slot.group == nullptr) {
    slot.group = new Group{slot.item};
    slot.item = nullptr;
  }
  slot.group->push_back(item);
}

void HeyListNameIndex::Erase(std::string_view key, const HeyListItem* item) {
  if (slots_.empty()) return;
  const size_t at = Find(Hash(key), key);
  Slot& slot = slots_[at];
  if (slot.Free()) return;
  if (slot.group == nullptr) {
    if (slot.item == item) RemoveSlot(at);
    return;
  }
  Group& group = *slot.group;
  for (size_t i = 0; i < group.size(); ++i) {
    if (group[i] != item) continue;
    // Order inside a group is free, since Newest compares the items' own order values.
    group[i] = group.back();
    group.pop_back();
    break;
  }
  // Back to the single-item form; the kind is read afresh because the slot's copy was not kept up
  // while the group existed.
  if (group.size() == 1) {
    slot.item = group.front();
    slot.kind = slot.item->kind;
    delete slot.group;
    slot.group = nullptr;
  }
}

void HeyListNameIndex::RemoveSlot(size_t gap) {
  deadBytes_ += slots_[gap].keyLength;
  delete slots_[gap].group;
  slots_[gap] = Slot{};
  --live_;
  // Moves back every later slot of the run that could not sit before the gap, so that no
  // look-up stops short at it.
  const size_t mask = slots_.size() - 1;
  for (size_t at = (gap + 1) & mask; !slots_[at].Free(); at = (at + 1) & mask) {
    const size_t home = Home(slots_[at].hash);
    // True when home lies after the gap and up to at, counted around the table's end. With 16
    // slots, gap 14 and at 1, home 15 stays, while home 14 moves into the gap.
    const bool homeAfterGap = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
    if (homeAfterGap) continue;
    slots_[gap] = slots_[at];
    slots_[at] = Slot{};
    gap = at;
  }
  if (live_ == 0) {
    keys_.clear();
    deadBytes_ = 0;
  } else if (deadBytes_ > 4096 && deadBytes_ * 2 > keys_.size()) {
    CompactKeys();
  }
}

HeyListItem* HeyListNameIndex::Newest(std::string_view key, HeyListItemEnum kind) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[Find(Hash(key), key)];
  if (slot.group == nullptr) {
    return slot.item != nullptr && (kind == HeyItemAny || slot.kind == kind) ? slot.item : nullptr;
  }
  HeyListItem* best = nullptr;
  for (HeyListItem* item : *slot.group) {
    if (HeyItemIsOfKind(item, kind) && (best == nullptr || item->order > best->order)) best = item;
  }
  return best;
}

void HeyListNameIndex::Clear() {
  for (Slot& slot : slots_) delete slot.group;
  slots_.clear();
  live_ = 0;
  keys_.clear();
  deadBytes_ = 0;
}

void HeyListNameIndex::Grow() {
  std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
  old.swap(slots_);
  const size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.Free()) continue;
    // Names in the table are distinct, so the first free slot will do without comparing keys. The
    // copied slot takes its group pointer along.
    size_t at = Home(slot.hash);
    while (!slots_[at].Free()) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void HeyListNameIndex::CompactKeys() {
  std::string keys;
  keys.reserve(keys_.size() - deadBytes_);
  for (Slot& slot : slots_) {
    if (slot.Free()) continue;
    const auto at = static_cast<uint32_t>(keys.size());
    keys.append(keys_, slot.keyAt, slot.keyLength);
    slot.keyAt = at;
  }
  keys_.swap(keys);
  deadBytes_ = 0;
}
