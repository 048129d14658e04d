/*
 * Makes, fills, compares and frees the viewer's row records, and holds them in the array behind
 * the views. A record comes from NewItemInfo or NewJobItem, gets its strings through SetItemText
 * or AdoptItemText, and goes into an ItemArray, which owns it until it is detached. A job row may
 * carry its texts and state in its own block, so a string is checked against that block before it
 * is freed. Order follows the global NVSortItem at the moment of insertion; a later change of key
 * does not move rows already placed. Changes of the rows raise a version number, which tells
 * FindJobId that its index is stale.
 */
#include "viewer/ItemInfo.h"

#include <cstddef>
#include <cstring>
#include <cwctype>
#include <cstdlib>
#include <new>

#include "core/Memory.h"
#include "core/StringCompare.h"
#include "viewer/WideText.h"

int32_t NVSortItem = 0;

namespace {

// A job row needs only the head and the job form: the printer form, with its directory name
// record, is larger, and a job list may hold thousands of rows.
constexpr size_t kJobRecordBytes = offsetof(ItemInfo, job) + sizeof(ItemJobBody);

// Whether `text` lies in the room behind a job record, which goes with the record.
bool InRecord(const ItemInfo* item, const char* text) {
  // The kind is tested first because the job form shares a union with the printer form, where
  // inlineTextBytes would be other data.
  if (item->kind != kItemJob || text == nullptr) return false;
  const char* room = reinterpret_cast<const char*>(item) + kJobRecordBytes;
  return text >= room && text < room + item->job.inlineTextBytes;
}

// Must run while the record is still allocated, since InRecord reads its kind and text size.
void FreeSlotText(const ItemInfo* item, char* text) {
  if (!InRecord(item, text)) MyFree(text);
}

}  // namespace

ItemInfo* NewItemInfo(int32_t kind) {
  // With no room for texts, every string this job gets later has an allocation of its own.
  if (kind == kItemJob) return NewJobItem(0);
  auto* item = static_cast<ItemInfo*>(std::calloc(1, sizeof(ItemInfo)));
  if (item != nullptr) item->kind = kind;
  return item;
}

ItemInfo* NewJobItem(size_t textBytes, JobBlockPool* pool) {
  // Keeps the sum below from wrapping and the sizes within the 32-bit fields that store them.
  if (textBytes > UINT32_MAX - kJobRecordBytes - sizeof(CvDPOid)) return nullptr;
  // Record, texts, then the state last: a state is mostly a dozen bytes of its record's 129,
  // and the rest of it is never written, so a row touches as little memory as it can.
  size_t bytes = kJobRecordBytes + textBytes + sizeof(CvDPOid);
  void* block = nullptr;
  if (pool != nullptr && bytes <= JobBlockPool::kBlockBytes) {
    block = pool->Take();
    // The block's real size is recorded, not the size needed, because DeleteItemInfo compares it
    // with kBlockBytes to decide whether the block can go to a pool.
    bytes = JobBlockPool::kBlockBytes;
  } else {
    block = std::malloc(bytes);
  }
  auto* item = static_cast<ItemInfo*>(block);
  if (item == nullptr) return nullptr;
  // Zero-filled like any record; the texts and the state are filled by their setters.
  std::memset(item, 0, kJobRecordBytes);
  item->kind = kItemJob;
  item->job.inlineTextBytes = static_cast<uint32_t>(textBytes);
  item->job.blockBytes = static_cast<uint32_t>(bytes);
  return item;
}

JobBlockPool::~JobBlockPool() {
  while (head_ != nullptr) {
    Free* next = head_->next;
    std::free(head_);
    head_ = next;
  }
}

void* JobBlockPool::Take() {
  if (head_ == nullptr) return std::malloc(kBlockBytes);
  Free* block = head_;
  head_ = block->next;
  --kept_;
  return block;
}

void JobBlockPool::Give(void* block) {
  if (block == nullptr) return;
  // The bound caps the idle memory of one pool at 16384 blocks of 448 bytes, which is 7 MiB.
  if (kept_ >= kMaxKept) {
    std::free(block);
    return;
  }
  // The link is written over the start of the block itself, so keeping it costs no memory; the old
  // record must be finished with by now.
  auto* free = static_cast<Free*>(block);
  free->next = head_;
  head_ = free;
  ++kept_;
}

char* JobItemTexts(ItemInfo* item) { return reinterpret_cast<char*>(item) + kJobRecordBytes; }

void SetJobState(ItemInfo* item, const CvDPOid* oid) {
  if (oid == nullptr) {
    item->job.stateRef = nullptr;
    return;
  }
  // The state sits right behind the reserved texts: with 20 text bytes it starts 20 bytes after
  // the record. As part of the block it is never freed by itself.
  auto* state = reinterpret_cast<CvDPOid*>(JobItemTexts(item) + item->job.inlineTextBytes);
  state->tag = oid->tag;
  // A longer identifier is cut to the array, so the copy stays inside the room reserved for it.
  state->length = oid->length > sizeof(state->arcs) ? sizeof(state->arcs) : oid->length;
  std::memcpy(state->arcs, oid->arcs, state->length);
  item->job.stateRef = state;
}

namespace {

// Only the slot number is checked, not the kind: slots 0 to 7 belong to printers, 8 and 9 to jobs,
// and the caller must match them.
char** SlotOf(ItemInfo* item, int slot) {
  if (item == nullptr || slot < 0 || slot > kSlotJobOwner) return nullptr;
  if (slot == kSlotJobName) return &item->job.jobName;
  if (slot == kSlotJobOwner) return &item->job.owner;
  return &item->printer.text[slot];
}

void FreeMenus(ItemInfo* item) {
  ItemMenuEntry* entry = item->menus;
  while (entry != nullptr) {
    ItemMenuEntry* next = entry->next;
    std::free(entry);
    entry = next;
  }
  item->menus = nullptr;
}

int CompareText(const char* a, const char* b) { return HeyStrCmpI(nullptr, a, b); }

const char16_t* ObjectNameOf(const ItemInfo* item) {
  // The name and the address share a union, so the name may be read only for the directory kind.
  if (item->printer.nameKind != kNameKindDirectory) return nullptr;
  return item->printer.nameOrAddr.fqn.record.name;
}

// Sign of the comparison under the current key; jobs and key 0 never order.
enum class Order { kNone, kLess, kEqual, kGreater, kAll };

Order Compare(const ItemInfo* left, const ItemInfo* right) {
  if (left == nullptr || right == nullptr) return Order::kNone;
  // A job on the left leaves here, before the switch reads printer fields that lie beyond a job's
  // shorter block.
  if (left->kind == kItemJob || NVSortItem == 0) return Order::kNone;
  auto bySign = [](int c) { return c < 0 ? Order::kLess : c == 0 ? Order::kEqual : Order::kGreater; };
  auto byNumber = [](int32_t a, int32_t b) {
    return a < b ? Order::kLess : a == b ? Order::kEqual : Order::kGreater;
  };
  switch (NVSortItem) {
    case 1:
      return bySign(CompareText(left->printer.text[kSlotLabel], right->printer.text[kSlotLabel]));
    case 2:
      return byNumber(left->printer.state, right->printer.state);
    case 3:
      return byNumber(left->printer.sortNumber, right->printer.sortNumber);
    case 4:
      return bySign(CompareText(left->printer.text[kSlotText1], right->printer.text[kSlotText1]));
    case 5:
      return bySign(CompareText(left->printer.text[kSlotText2], right->printer.text[kSlotText2]));
    case 6:
      return bySign(WideCompareI(ObjectNameOf(left), ObjectNameOf(right)));
    default:
      // Both ItemLess and ItemEqual are then true, so with a key of 7 Insert carries each new row
      // up to row 0.
      return Order::kAll;
  }
}

}  // namespace

int SetItemText(ItemInfo* item, int slot, const char* text) {
  char** target = SlotOf(item, slot);
  if (target == nullptr) return -1;
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  // Two spare zero bytes, so the text can also be read as 16-bit characters safely.
  char* copy = static_cast<char*>(HeyMallocChecked(length + 3));
  if (copy == nullptr) return -1;
  std::memcpy(copy, text, length);
  copy[length] = copy[length + 1] = copy[length + 2] = '\0';
  // The old text goes only after the copy is made, so a failed allocation leaves the slot as it
  // was and `text` may be the slot's own current string.
  FreeSlotText(item, *target);
  *target = copy;
  return 0;
}

int AdoptItemText(ItemInfo* item, int slot, char* text) {
  char** target = SlotOf(item, slot);
  if (target == nullptr) {
    MyFree(text);
    return -1;
  }
  // `text` must not be the string already in the slot, which is freed here first.
  FreeSlotText(item, *target);
  *target = text;
  return 0;
}

const char* GetItemText(const ItemInfo* item, int slot) {
  char** target = SlotOf(const_cast<ItemInfo*>(item), slot);
  return target == nullptr ? nullptr : *target;
}

void FillEmptySlots(ItemInfo* item) {
  if (item == nullptr) return;
  if (item->kind == kItemJob) {
    if (item->job.jobName == nullptr) SetItemText(item, kSlotJobName, "");
    if (item->job.owner == nullptr) SetItemText(item, kSlotJobOwner, "");
    return;
  }
  // Slots 1 and 2 are not in this list and stay null when unset.
  for (int slot : {kSlotLabel, kSlotReserved, kSlotRegName, kSlotSecondText, kSlotText1, kSlotText2}) {
    if (item->printer.text[slot] == nullptr) SetItemText(item, slot, "");
  }
}

void DeleteItemInfo(ItemInfo* item, JobBlockPool* pool) {
  if (item == nullptr) return;
  if (item->kind == kItemJob) {
    FreeSlotText(item, item->job.jobName);
    FreeSlotText(item, item->job.owner);
    if (pool != nullptr && item->job.blockBytes == JobBlockPool::kBlockBytes) {
      // The menu entries go first, because after Give the block belongs to the pool and may be
      // handed out again.
      FreeMenus(item);
      pool->Give(item);
      return;
    }
  } else {
    for (char*& text : item->printer.text) {
      MyFree(text);
      text = nullptr;
    }
    std::free(item->printer.statusRef);
  }
  FreeMenus(item);
  std::free(item);
}

void CopyFQN(CvDPNSrvFQNBuffer* copy, const CvDPNSrvFQNBuffer* original) {
  std::memcpy(copy, original, sizeof(CvDPNSrvFQNBuffer));
  auto reaim = [&](const char16_t* p) -> char16_t* {
    if (p == nullptr) return nullptr;
    const char* base = reinterpret_cast<const char*>(original);
    const char* at = reinterpret_cast<const char*>(p);
    if (at >= base && at < base + sizeof(CvDPNSrvFQNBuffer)) {
      // The offset is kept: a name 40 bytes into the original is 40 bytes into the copy.
      return reinterpret_cast<char16_t*>(reinterpret_cast<char*>(copy) + (at - base));
    }
    return nullptr;  // a pointer outside the record cannot be kept
  };
  copy->record.name = reaim(original->record.name);
  copy->record.secondPart = reaim(original->record.secondPart);
  copy->characters[kCvDPFQNChars - 1] = 0;
}

void CopyAddress(CvDPPrtAddressBuffer* copy, const CvDPNetAddress* original) {
  // `original` must not lie inside `copy`, which is cleared before the source is read.
  std::memset(copy, 0, sizeof(*copy));
  copy->address.type = original->type;
  uint32_t length = original->length;
  if (length > kCvDPAddressBytes) length = kCvDPAddressBytes;
  if (original->bytes == nullptr) length = 0;
  if (length > 0) std::memcpy(copy->bytes, original->bytes, length);
  copy->address.length = length;
  copy->address.bytes = copy->bytes;
}

bool ItemLess(const ItemInfo* left, const ItemInfo* right) {
  Order order = Compare(left, right);
  return order == Order::kLess || order == Order::kAll;
}

bool ItemEqual(const ItemInfo* left, const ItemInfo* right) {
  Order order = Compare(left, right);
  return order == Order::kEqual || order == Order::kAll;
}

// ---- ItemArray ----

ItemInfo* ItemArray::At(int row) const {
  if (row < 0 || row >= Count()) return nullptr;
  return slots_[static_cast<size_t>(row)].Info();
}

int ItemArray::Insert(ItemInfo* item) {
  try {
    // Growing is the only step that can fail, so it comes first; on failure neither the rows nor
    // the item have changed.
    slots_.emplace_back(nullptr);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  size_t at = slots_.size() - 1;
  // With key 1 and labels a, c, d, inserting b moves d to row 3 and c to row 2, then stops at a
  // and takes row 1. With key 0 nothing is less, so the item stays last.
  while (at > 0 && ItemLess(item, slots_[at - 1].Info())) {
    slots_[at] = std::move(slots_[at - 1]);
    --at;
  }
  slots_[at] = Items(item);
  ++version_;
  return static_cast<int>(at);
}

int ItemArray::InsertAt(int row, ItemInfo* item) {
  if (row < 0 || row > Count()) return -1;
  try {
    slots_.emplace(slots_.begin() + row, item);
  } catch (const std::bad_alloc&) {
    return -1;
  }
  ++version_;
  return row;
}

ItemInfo* ItemArray::Detach(int row) {
  if (row < 0 || row >= Count()) return nullptr;
  // The slot is emptied before the erase, which would otherwise destroy the item when it closes
  // the gap.
  ItemInfo* info = slots_[static_cast<size_t>(row)].Release();
  slots_.erase(slots_.begin() + row);
  ++version_;
  return info;
}

void ItemArray::DetachRows(const std::vector<bool>& rows) {
  size_t kept = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (i < rows.size() && rows[i]) {
      slots_[i].Release();
    } else if (kept != i) {
      // The slot written to has already been released or moved from, so the assignment destroys
      // nothing. With rows 1 and 3 of five flagged, rows 2 and 4 move to 1 and 2, and the two
      // empty slots at the end are erased.
      slots_[kept++] = std::move(slots_[i]);
    } else {
      ++kept;
    }
  }
  if (kept != slots_.size()) ++version_;
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(kept), slots_.end());
}

int ItemArray::IndexOf(const ItemInfo* item) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].Info() == item) return static_cast<int>(i);
  }
  return -1;
}

int ItemArray::FindJobId(uint32_t id) const {
  // The two versions start out different, so the first call builds the index.
  if (indexedVersion_ != version_) {
    byJobId_.clear();
    try {
      byJobId_.reserve(slots_.size());
      // From the last row up, so the first row of an id is the one kept.
      for (size_t i = slots_.size(); i-- > 0;) {
        byJobId_[slots_[i].Info()->jobIdOrRegistered] = static_cast<int>(i);
      }
      // Set only after a complete build, so running out of memory leaves the index marked stale
      // and the scan below answers instead.
      indexedVersion_ = version_;
    } catch (const std::bad_alloc&) {
      byJobId_.clear();
    }
  }
  if (indexedVersion_ == version_) {
    auto found = byJobId_.find(id);
    if (found == byJobId_.end()) return -1;
    // A printer's registered flag may change in place; trust the index only when it holds.
    if (slots_[static_cast<size_t>(found->second)].Info()->jobIdOrRegistered == id) return found->second;
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].Info()->jobIdOrRegistered == id) return static_cast<int>(i);
  }
  return -1;
}
