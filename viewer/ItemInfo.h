// The viewer's rows: one ItemInfo record per printer or job, held by an Items wrapper in a
// sorted array whose index is the row number of both views. The sort key is one value for
// the whole library (NVSortItem), so every open viewer inserts with the key set last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <vector>

#include "module/SnapinProtocol.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPTypes.h"
#include "win/WinTypes.h"

// Item kinds.
enum NVItemKind : int32_t {
  kItemLocalPrinter = 0,   // installed for the user
  kItemAgentPrinter = 1,   // a printer agent found through the service registry
  kItemGlobalPrinter = 2,  // a printer published in the directory
  kItemJob = 3,
};

// How a printer item knows its printer.
inline constexpr int32_t kNameKindDirectory = 2;
inline constexpr int32_t kNameKindAddress = 4;

// Address families of a printer item.
inline constexpr uint32_t kFamilyIpx = 0x1;
inline constexpr uint32_t kFamilyIp = 0x2;

// Printer image states.
inline constexpr int32_t kPrinterStateNormal = 1;
inline constexpr int32_t kPrinterStateNoNotify = 4;

// Text slots.
inline constexpr int kSlotLabel = 0;
inline constexpr int kSlotManager = 1;
inline constexpr int kSlotManagerTree = 2;
inline constexpr int kSlotReserved = 3;
inline constexpr int kSlotRegName = 4;
inline constexpr int kSlotSecondText = 5;
inline constexpr int kSlotText1 = 6;
inline constexpr int kSlotText2 = 7;
inline constexpr int kSlotJobName = 8;
inline constexpr int kSlotJobOwner = 9;
inline constexpr int kPrinterSlotCount = 8;

inline constexpr int kMenuTextSize = 16;  // 15 characters and the terminator

// An extension module the viewer loaded: the module handle and its user-side procedure.
struct SnapinModuleEntry {
  SnapinModuleEntry* next;
  void* module;
  VeskUserSnapinProc_T proc;
};

using NVMenuProc = VeskMenuProc_T;
using NVConfigProc = VeskConfigProc_T;

// One extension menu command of a row.
struct ItemMenuEntry {
  ItemMenuEntry* next;
  NVMenuProc proc;
  int32_t data;
  int32_t menuId;
  char text[kMenuTextSize];
};

// The name-or-address record: a directory name (name kind 2) or an address (name kind 4),
// each with its characters or bytes inside the record.
union ItemNameOrAddr {
  CvDPNSrvFQNBuffer fqn;
  CvDPPrtAddressBuffer addr;
};

struct ItemPrinterBody {
  int32_t ownImages;  // 1 when an extension gave the icons (destroyed with the item)
  HICON normalIcon;
  HICON defaultIcon;
  HBITMAP normalBitmap;
  HBITMAP defaultBitmap;
  char* text[kPrinterSlotCount];
  int32_t nameKind;
  ItemNameOrAddr nameOrAddr;
  CvDPOid* statusRef;  // the status text's identifier; owned
  int32_t state;
  int32_t sortNumber;  // compared by key 3; nothing sets it
  uint32_t families;
};

struct ItemJobBody {
  HICON icon;
  HBITMAP bitmap;
  char* jobName;  // slot 8
  char* owner;    // slot 9
  uint32_t position;
  CvDPOid* stateRef;  // null, or the state record in the row's own block
  uint32_t size;
  std::tm submitted;  // tm_year == -1900 when no time is known
  // A job list may hold thousands of rows, each made anew at every listing: the two texts
  // the row was listed with and its state live in the row's own block behind this record,
  // one allocation a row (NewJobItem).
  uint32_t inlineTextBytes;
  uint32_t blockBytes;  // the whole block: record, texts and the room for the state
};

struct ItemInfo {
  SnapinModuleEntry* extension;
  uint32_t extensionHandle;
  NVConfigProc configProc;
  uint32_t rights;
  int32_t kind;
  uint32_t hostHandle;
  ItemMenuEntry* menus;
  int32_t gray;
  CvDPRef_T ref;
  uint32_t jobIdOrRegistered;  // jobs: the job id; printers: 1 when a profile is registered
  uint32_t profileId;
  int32_t isDefault;
  union {
    ItemPrinterBody printer;
    ItemJobBody job;
  };
};

// The module-wide sort key. 0 arrival order, 1 label, 2 state, 3 secondary number, 4 and 5
// the two descriptive texts, 6 the object name of the directory name; above 6 every item
// compares as equal and as less.
extern int32_t NVSortItem;

// ---- items ----
// A new zero-filled item of `kind`, or null when out of memory. A job item is allocated
// without the printer form, so only its head and job form may be touched, and its kind
// never changes.
ItemInfo* NewItemInfo(int32_t kind = kItemLocalPrinter);
class JobBlockPool;
// A new job item with room for `textBytes` bytes of texts behind its record (JobItemTexts),
// which its slots 8 and 9 may point into, and for its state; null when out of memory. With
// a pool, a block it keeps is taken when the texts fit one.
ItemInfo* NewJobItem(size_t textBytes, JobBlockPool* pool = nullptr);
// The room for texts NewJobItem made behind a job record.
char* JobItemTexts(ItemInfo* item);
// Sets a job item's state to a copy of `oid` (null: no state), kept in the row's block.
void SetJobState(ItemInfo* item, const CvDPOid* oid);
// Sets text slot `slot` (0 to 9) to a copy of `text` (null as empty); -1 when out of memory
// (the old text stays), else 0.
int SetItemText(ItemInfo* item, int slot, const char* text);
// Gives slot `slot` the owned string `text` (from MyMalloc), freeing the old one; -1 for a
// bad slot (then `text` is freed).
int AdoptItemText(ItemInfo* item, int slot, char* text);
// The text of slot `slot`, null when not set.
const char* GetItemText(const ItemInfo* item, int slot);
// Gives every slot still unset an empty text.
void FillEmptySlots(ItemInfo* item);
// Frees the strings, the owned identifiers and the menu entries, then the record (into
// `pool` when it keeps blocks of that size).
void DeleteItemInfo(ItemInfo* item, JobBlockPool* pool = nullptr);

// Blocks of job rows kept for the next listing. A relist makes as many rows as it destroys,
// and thousands of blocks going back to the allocator at once only for as many to be asked
// for again cost more than the rows' own work; blocks of one size, up to a bound, wait here
// instead. What is kept is freed with the pool.
class JobBlockPool {
 public:
  // The one size kept: a job record with its state and texts of up to this many bytes.
  static constexpr size_t kBlockBytes = 448;
  static constexpr size_t kMaxKept = 16384;
  JobBlockPool() = default;
  ~JobBlockPool();
  JobBlockPool(const JobBlockPool&) = delete;
  JobBlockPool& operator=(const JobBlockPool&) = delete;
  // A kept block, or a new one of kBlockBytes; null when out of memory.
  void* Take();
  // Keeps a block of kBlockBytes (or frees it when the pool is full).
  void Give(void* block);
  size_t Kept() const { return kept_; }

 private:
  struct Free {
    Free* next;
  };
  Free* head_ = nullptr;
  size_t kept_ = 0;
};

// Copies a directory-name record and re-aims its two pointers into the copy.
void CopyFQN(CvDPNSrvFQNBuffer* copy, const CvDPNSrvFQNBuffer* original);
// Copies an address record with its bytes (cut to the record) and re-aims its pointer.
void CopyAddress(CvDPPrtAddressBuffer* copy, const CvDPNetAddress* original);

// Order under the current key; jobs never compare equal or less.
bool ItemLess(const ItemInfo* left, const ItemInfo* right);
bool ItemEqual(const ItemInfo* left, const ItemInfo* right);

// The one-pointer wrapper of an array slot. Destroying it destroys its item; moving it
// moves the item.
class Items {
 public:
  explicit Items(ItemInfo* info) : info_(info) {}
  ~Items() { DeleteItemInfo(info_); }
  Items(const Items&) = delete;
  Items& operator=(const Items&) = delete;
  Items(Items&& other) noexcept : info_(other.Release()) {}
  Items& operator=(Items&& other) noexcept {
    if (this != &other) {
      DeleteItemInfo(info_);
      info_ = other.Release();
    }
    return *this;
  }
  ItemInfo* Info() const { return info_; }
  // Gives the item up without destroying it.
  ItemInfo* Release() {
    ItemInfo* info = info_;
    info_ = nullptr;
    return info;
  }
  bool operator<(const Items& other) const { return ItemLess(info_, other.info_); }
  bool operator==(const Items& other) const { return ItemEqual(info_, other.info_); }

 private:
  ItemInfo* info_;
};

// A sorted, growable array of Items; the index is the row number. The one-pointer wrappers
// live in the array itself, so a row costs the array no allocation of its own.
class ItemArray {
 public:
  ItemArray() { slots_.reserve(2); }
  ~ItemArray() = default;
  ItemArray(const ItemArray&) = delete;
  ItemArray& operator=(const ItemArray&) = delete;

  int Count() const { return static_cast<int>(slots_.size()); }
  ItemInfo* At(int row) const;
  // Sorted insertion: walks down from the end while the item is less than the one before,
  // so equal keys keep arrival order. Returns the row, or -1 when the array cannot grow
  // (the caller destroys the item).
  int Insert(ItemInfo* item);
  // Puts an item back at `row` (0 to Count()), whatever the sort key; the row, or -1 when the
  // array cannot grow.
  int InsertAt(int row, ItemInfo* item);
  // Takes the item at `row` out of the array without destroying it; null when none.
  ItemInfo* Detach(int row);
  // Takes every row whose flag is set out of the array in one pass, without destroying
  // their items (others own them now); flags past the end count as clear.
  void DetachRows(const std::vector<bool>& rows);
  // Row of that very record (identity), or -1.
  int IndexOf(const ItemInfo* item) const;
  // First row whose job id (or printer registered flag) is `id`, or -1. Job events look
  // rows up by id, so the rows are indexed by it; the index is rebuilt after a change.
  int FindJobId(uint32_t id) const;

 private:
  std::vector<Items> slots_;
  uint64_t version_ = 0;  // counts changes of the rows
  mutable uint64_t indexedVersion_ = ~uint64_t{0};
  mutable std::unordered_map<uint32_t, int> byJobId_;
};
