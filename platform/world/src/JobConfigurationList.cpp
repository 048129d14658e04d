/*
 * Keeps job configurations in order in numbered slots, where a removal only marks its slot vacant,
 * so the other entries keep their slots and the name table stays valid. Const access skips vacant
 * slots; non-const access first closes them up and marks the table stale, since the caller may
 * rename or reorder. Searches by name go through Lookup, which rebuilds the table when it is stale
 * or the caller's generation differs. The last removal is remembered, so that adding the same name
 * again restores its position, and the Place returned by Add lets TakeBack undo it.
 */
#include <algorithm>
#include <utility>

#include "world/World.h"

namespace vesk {

JobConfigurationList::JobConfigurationList(std::initializer_list<JobConfiguration> configs)
    : entries_(configs), vacantSlots_(configs.size(), false) {}

JobConfigurationList::JobConfigurationList(const JobConfigurationList& other) {
  // Const iteration yields live entries only, so the copy has no vacant slots and no pending
  // removal.
  for (const JobConfiguration& config : other) entries_.push_back(config);
  vacantSlots_.assign(entries_.size(), false);
}

JobConfigurationList& JobConfigurationList::operator=(const JobConfigurationList& other) {
  if (this != &other) *this = JobConfigurationList(other);
  return *this;
}

JobConfigurationList::JobConfigurationList(JobConfigurationList&& other) noexcept {
  *this = std::move(other);
}

JobConfigurationList& JobConfigurationList::operator=(JobConfigurationList&& other) noexcept {
  if (this == &other) return *this;
  entries_ = std::move(other.entries_);
  vacantSlots_ = std::move(other.vacantSlots_);
  vacant_ = std::exchange(other.vacant_, 0);
  removed_ = std::exchange(other.removed_, std::nullopt);
  removedClosed_ = other.removedClosed_;
  removedName_ = std::move(other.removedName_);
  firstSlot_ = std::move(other.firstSlot_);
  tableGeneration_ = other.tableGeneration_;
  tableStale_ = std::exchange(other.tableStale_, true);
  unique_ = other.unique_;
  // A moved-from container may hold anything; clearing both makes the source an empty list that
  // agrees with its `vacant_` of 0.
  other.entries_.clear();
  other.vacantSlots_.clear();
  return *this;
}

bool JobConfigurationList::operator==(const JobConfigurationList& other) const {
  return size() == other.size() && std::equal(begin(), end(), other.begin());
}

size_t JobConfigurationList::NextLive(size_t slot) const {
  while (slot < entries_.size() && vacantSlots_[slot]) ++slot;
  return slot;
}

// Turns a position among live entries into a slot. With slots A, vacant, B, position 1 starts at
// slot 0 and steps to slot 2. A position past the end gives `entries_.size()`.
size_t JobConfigurationList::SlotOf(size_t at) const {
  if (vacant_ == 0) return at;
  size_t slot = NextLive(0);
  for (; at > 0 && slot < entries_.size(); --at) slot = NextLive(slot + 1);
  return slot;
}

const JobConfiguration& JobConfigurationList::operator[](size_t at) const {
  return entries_[SlotOf(at)];
}

JobConfigurationList::iterator JobConfigurationList::begin() {
  Close();
  Changed();  // what is handed out may be renamed or reordered
  return entries_.begin();
}

// Closes up as begin() does, so the two iterators match whichever call is evaluated first.
JobConfigurationList::iterator JobConfigurationList::end() {
  Close();
  return entries_.end();
}

JobConfiguration& JobConfigurationList::operator[](size_t at) {
  Close();
  Changed();
  return entries_[at];
}

void JobConfigurationList::push_back(JobConfiguration config) {
  Append(std::move(config));
  removed_.reset();
}

void JobConfigurationList::pop_front() {
  Close();
  if (!entries_.empty()) {
    entries_.pop_front();
    vacantSlots_.erase(vacantSlots_.begin());
  }
  removed_.reset();
  Changed();
}

void JobConfigurationList::clear() {
  entries_.clear();
  vacantSlots_.clear();
  vacant_ = 0;
  removed_.reset();
  Changed();
}

void JobConfigurationList::resize(size_t count) {
  Close();
  entries_.resize(count);
  vacantSlots_.assign(count, false);
  removed_.reset();
  Changed();
}

// Moves live entries down over the vacant slots and turns a pending removal from a slot into a
// position. With A, vacant, B, vacant and `removed_` 3, B moves to slot 1 and `removed_` becomes
// 2.
void JobConfigurationList::Close() {
  if (vacant_ == 0) return;
  std::optional<size_t> removedAt;
  size_t kept = 0;
  for (size_t slot = 0; slot < entries_.size(); ++slot) {
    // Has to precede the vacancy test, because the removed slot is itself vacant and would be
    // skipped.
    if (removed_ && !removedClosed_ && slot == *removed_) removedAt = kept;
    if (vacantSlots_[slot]) continue;
    if (kept != slot) entries_[kept] = std::move(entries_[slot]);
    ++kept;
  }
  entries_.resize(kept);
  vacantSlots_.assign(kept, false);
  vacant_ = 0;
  if (removed_ && !removedClosed_) {
    removed_ = removedAt;
    removedClosed_ = true;
  }
  Changed();
}

// Only a hit is compared with the entry; a miss is believed, so whoever renames through a pointer
// from Find must come with a new generation. The result points into the table and lasts until the
// table changes.
const size_t* JobConfigurationList::Lookup(std::string_view name, uint64_t generation) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (tableStale_ || tableGeneration_ != generation) {
      firstSlot_.clear();
      firstSlot_.reserve(size());
      unique_ = true;
      for (size_t slot = NextLive(0); slot < entries_.size(); slot = NextLive(slot + 1)) {
        // emplace keeps the first slot of a repeated name. It stands left of `&&` so that it still
        // runs once `unique_` is false; otherwise later names would be missing.
        unique_ = firstSlot_.emplace(CaseBlindKey(entries_[slot].name), slot).second && unique_;
      }
      tableStale_ = false;
      tableGeneration_ = generation;
    }
    auto found = firstSlot_.find(CaseBlindKey(name));
    if (found == firstSlot_.end()) return nullptr;
    const size_t slot = found->second;
    if (slot < entries_.size() && !vacantSlots_[slot] && NamesEqual(entries_[slot].name, name)) {
      return &found->second;
    }
    Changed();  // a name was changed in place without telling: look again in a new table
  }
  return nullptr;
}

JobConfiguration* JobConfigurationList::Find(std::string_view name, uint64_t generation) {
  const size_t* slot = Lookup(name, generation);
  return slot == nullptr ? nullptr : &entries_[*slot];
}

std::optional<size_t> JobConfigurationList::IndexOf(std::string_view name, uint64_t generation) {
  const size_t* slot = Lookup(name, generation);
  if (slot == nullptr) return std::nullopt;
  // Subtracts the vacant slots in front: slot 3 with one vacancy before it is position 2.
  return *slot - static_cast<size_t>(std::count(vacantSlots_.begin(),
                                                vacantSlots_.begin() +
                                                    static_cast<std::ptrdiff_t>(*slot),
                                                true));
}

void JobConfigurationList::ForgetName(size_t slot) {
  if (tableStale_) return;
  auto found = firstSlot_.find(CaseBlindKey(entries_[slot].name));
  // Another slot in the table means this entry is a later one of the same name, so there is
  // nothing to forget.
  if (found == firstSlot_.end() || found->second != slot) return;
  if (unique_) {
    firstSlot_.erase(found);
  } else {
    Changed();  // a later entry of the name becomes the first
  }
}

void JobConfigurationList::NoteName(size_t slot) {
  if (tableStale_) return;
  auto [found, added] = firstSlot_.emplace(CaseBlindKey(entries_[slot].name), slot);
  if (!added) {
    unique_ = false;
    // A refilled slot can lie before the known one: with the name at slot 2 and slot 0 refilled,
    // the first becomes 0.
    found->second = std::min(found->second, slot);
  }
}

JobConfiguration JobConfigurationList::TakeSlot(size_t slot, Place* place) {
  // Must run while the entry still has its name, which is the key to look up.
  ForgetName(slot);
  JobConfiguration taken = std::exchange(entries_[slot], JobConfiguration{});
  vacantSlots_[slot] = true;
  ++vacant_;
  removed_ = slot;
  removedClosed_ = false;
  removedName_ = taken.name;
  if (place != nullptr) *place = Place{slot};
  return taken;
}

std::optional<JobConfiguration> JobConfigurationList::Remove(std::string_view name,
                                                             uint64_t generation,
                                                             Place* place) {
  // Comes before the lookup because closing up renumbers the slots.
  if (vacant_ > size()) Close();  // empty places never outgrow the list
  const size_t* slot = Lookup(name, generation);
  if (slot == nullptr) return std::nullopt;
  return TakeSlot(*slot, place);
}

JobConfiguration JobConfigurationList::Take(size_t at, Place* place) {
  return TakeSlot(SlotOf(at), place);
}

// The slot must be vacant, as `vacant_` is lowered without a test; Append therefore adds its new
// slot as vacant first.
void JobConfigurationList::Fill(size_t slot, JobConfiguration config) {
  entries_[slot] = std::move(config);
  vacantSlots_[slot] = false;
  --vacant_;
  NoteName(slot);
}

bool JobConfigurationList::Rename(std::string_view from, std::string to, uint64_t generation) {
  const size_t* found = Lookup(from, generation);
  if (found == nullptr) return false;
  // Copied because ForgetName may erase the table element that `found` points to.
  const size_t slot = *found;
  ForgetName(slot);
  entries_[slot].name = std::move(to);
  NoteName(slot);
  removed_.reset();
  return true;
}

size_t JobConfigurationList::Append(JobConfiguration config) {
  const size_t slot = entries_.size();
  entries_.push_back(JobConfiguration{});
  vacantSlots_.push_back(true);
  ++vacant_;
  Fill(slot, std::move(config));
  return slot;
}

void JobConfigurationList::Insert(size_t at, JobConfiguration config) {
  Close();
  at = std::min(at, entries_.size());
  if (at == entries_.size()) {
    Append(std::move(config));
  } else {
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), std::move(config));
    vacantSlots_.insert(vacantSlots_.begin() + static_cast<std::ptrdiff_t>(at), false);
    Changed();
  }
  removed_.reset();
}

// Refills the slot while it is still the pending removal, inserts at the remembered position if
// the list was closed up since, and otherwise appends.
void JobConfigurationList::PutBack(const Place& place, JobConfiguration config) {
  if (removed_ && !removedClosed_ && *removed_ == place.slot && place.slot < entries_.size() &&
      vacantSlots_[place.slot]) {
    Fill(place.slot, std::move(config));
    removed_.reset();
  } else if (removed_ && removedClosed_) {
    Insert(*removed_, std::move(config));
  } else {
    push_back(std::move(config));
  }
}

JobConfigurationList::Place JobConfigurationList::Add(JobConfiguration config) {
  Place place;
  // The pending removal is recorded before it is reset, so TakeBack can restore it.
  place.removedBefore = removed_;
  place.removedBeforeClosed = removedClosed_;
  if (removed_ && NamesEqual(removedName_, config.name)) {
    place.slot = *removed_;
    if (!removedClosed_) {
      Fill(place.slot, std::move(config));
      place.filledRemoved = true;
      removed_.reset();
    } else {
      Insert(place.slot, std::move(config));
      place.inserted = true;
    }
    return place;
  }
  place.slot = Append(std::move(config));
  removed_.reset();
  return place;
}

void JobConfigurationList::TakeBack(const Place& place) {
  if (place.filledRemoved && place.slot < entries_.size() && !vacantSlots_[place.slot]) {
    TakeSlot(place.slot, nullptr);  // pending again, as the removal left it
    return;
  }
  if (place.inserted || place.slot + 1 != entries_.size()) {
    // Not the last slot: remove it by position and close up.
    Close();
    if (place.slot < entries_.size()) {
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place.slot));
      vacantSlots_.erase(vacantSlots_.begin() + static_cast<std::ptrdiff_t>(place.slot));
    }
    Changed();
  } else {
    // TakeSlot overwrites `removedName_` with the name being taken back, so the earlier removal's
    // name is set aside and restored.
    std::string removedName = std::move(removedName_);
    TakeSlot(place.slot, nullptr);
    removedName_ = std::move(removedName);
    entries_.pop_back();
    vacantSlots_.pop_back();
    --vacant_;
  }
  removed_ = place.removedBefore;
  removedClosed_ = place.removedBeforeClosed;
}

}  // namespace vesk
