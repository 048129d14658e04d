// One member of a change-tracking list (HeyList.h): a name or a name-or-OID key, the
// member's pending change and the list user's own record.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Which sub-list an item belongs to. 0 addresses every kind in every list operation; the
// other values are the ones the list users give their items.
enum HeyListItemEnum : uint32_t {
  HeyItemAny = 0,
  HeyItemVP = 1,            // a manager's printer agents
  HeyItemServer = 2,        // a broker's registered servers
  HeyItemBrokerMethod = 3,  // a broker's notification methods
  HeyItemConfig = 4,        // a printer's stored configurations
  HeyItemNotiMethod = 8,    // delivery methods of a notification profile, keyed
  HeyItemEventObject = 9,   // event groups a printer reports
  HeyItemEvent = 10,        // events of one group
  HeyItemProfileId = 11,    // profile ids per method, keyed
  HeyItemParameter = 12,    // prompts of a delivery method
  HeyItemQueue = 13,        // print queues an agent services
};

// Item states.
inline constexpr int32_t kHeyStateLocal = -1;     // made by an immediate Add, not tracked
inline constexpr int32_t kHeyStateUnchanged = 0;  // exists on the service as listed
inline constexpr int32_t kHeyStateAdded = 1;      // pending addition
inline constexpr int32_t kHeyStateRemoved = 2;    // pending removal
inline constexpr int32_t kHeyStateRenamed = 3;    // pending rename
inline constexpr int32_t kHeyStateModified = 4;   // pending modification

// Members in their fixed order. `name` and `key` are owned by the item; `payload` is the
// list user's and must be freed by them before the item goes.
struct HeyListItem {
  char* name = nullptr;          // owned local string; null for items keyed by name-or-OID
  CvDPNameOrOid* key = nullptr;  // owned copy; null for named items
  int32_t state = kHeyStateLocal;
  HeyListItemEnum kind = HeyItemAny;
  void* payload = nullptr;
  uint32_t chainFlag = 0;  // set only while the whole list goes: take the followers too
  HeyListItem* next = nullptr;
  // Bookkeeping of the list, after the fixed members.
  uint64_t order = 0;            // creation count; a larger one stands nearer the front
  HeyListItem* prev = nullptr;   // the item in front, so unlinking needs no walk

  // Frees the item's name, its key (through the client library's release of name-or-OID
  // values: the OID record or the text, then the key record) and the item. With the chain
  // flag set, the items behind it go as well, iteratively, so a long list cannot exhaust
  // the stack. Null is ignored.
  static void Destroy(AccessorRef_T accessor, HeyListItem* item);
};

// True when `item` belongs to `kind` (kind 0 matches every item).
inline bool HeyItemIsOfKind(const HeyListItem* item, HeyListItemEnum kind) {
  return kind == HeyItemAny || item->kind == kind;
}
