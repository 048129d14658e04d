/*
 * Reads the servers of one type from a broker's registry into a list and switches that registry on
 * or off. GetList opens a registry reference for the length of the call, empties the list and has
 * the library call back with the servers; the callback builds an owned record and hangs it on a
 * new item. A server that cannot be stored is skipped, and a flag shared by the whole module
 * carries that back to GetList.
 */
#include "services/BrokerSRS.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "attributes/HeldHandles.h"
#include "core/AddressFormat.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPBrk.h"
#include "services/ResStatus.h"

namespace {

// The module-wide listing flag: cleared by an entry that could not be stored, so that the
// listing runs on and the caller still learns that the list is short.
int32_t gListingComplete = 1;

void FreeServer(BrokerServer* server) {
  if (server == nullptr) return;
  MyFree(server->name);
  MyFree(server->address);
  delete server;
}

// Stores one listed server; 0 or -1 with the failure recorded.
int32_t StoreServer(BrokerSRS& srs, const CvDPSrsServerInfo& info) {
  AccessorRef_T accessor = srs.accessor;
  BrokerServer* server = new (std::nothrow) BrokerServer;
  if (server == nullptr) return HeyRecordError(accessor, kErrMemory, __LINE__, kBrokModule);
  server->number = info.number;
  int32_t rc = info.name.text == nullptr
                   ? HeySetString(accessor, &server->name, "")
                   : HeyUnicodeToLocalN(accessor, info.name.text,
                                        static_cast<int32_t>(info.name.size / 2), &server->name);
  char text[kHeyAddressTextSize] = {};
  int32_t written = 0;
  // An address of a type other than 0 and 1 is no error: the server is stored with its address
  // left null.
  if (rc == 0 && info.address.type == 0) {
    written = HeyFormatIpxAddress(info.address.bytes, info.address.length, text, sizeof text);
  } else if (rc == 0 && info.address.type == 1) {
    written = HeyFormatIpAddress(info.address.bytes, info.address.length, text, sizeof text);
  }
  if (rc == 0 && written < 0) rc = HeyRecordError(accessor, kErrArgument, __LINE__, kBrokModule);
  if (rc == 0 && (info.address.type == 0 || info.address.type == 1)) {
    rc = HeySetString(accessor, &server->address, text);
  }
  HeyListItem* item = nullptr;
  if (rc == 0) {
    // Room for the name and any 32-bit number in decimal.
    size_t size = std::strlen(server->name) + 12;
    char* itemName = static_cast<char*>(HeyMallocChecked(size));
    if (itemName == nullptr) {
      rc = HeyRecordError(accessor, kErrMemory, __LINE__, kBrokModule);
    } else {
      // The number is printed signed, so "SRV" with 4294967295 becomes "SRV-1". The longest
      // number, -2147483648, takes 11 characters, and the terminator is the 12th.
      std::snprintf(itemName, size, "%s%d", server->name, static_cast<int32_t>(server->number));
      rc = srs.list.Add(itemName, &item, HeyItemServer, 1);
      MyFree(itemName);
    }
  }
  // The record belongs to this function until an item takes it, so failures after its allocation
  // meet here and free it once.
  if (rc != 0) {
    FreeServer(server);
    return rc;
  }
  item->state = 0;
  item->payload = server;
  return 0;
}

int32_t ListedServer(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                     void* item) {
  if (index == count || item == nullptr) return 0;
  auto* srs = static_cast<BrokerSRS*>(context);
  if (StoreServer(*srs, *static_cast<const CvDPSrsServerInfo*>(item)) != 0) {
    uint32_t word = accessor->errorWord;
    // These two words do not mark the list as short. The callback returns 0 in either case, which
    // keeps the listing going.
    if (word != kErrExistsOrPending && word != kErrNotFound) gListingComplete = 0;
  }
  return 0;
}

}  // namespace

BrokerSRS::BrokerSRS(AccessorRef_T accessorIn, CvDPRef_T brokerRefIn,
                     CvDPSrsServerType serverTypeIn)
    : accessor(accessorIn), brokerRef(brokerRefIn), serverType(serverTypeIn), list(accessorIn) {}

BrokerSRS::~BrokerSRS() {
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    FreeServer(static_cast<BrokerServer*>(item->payload));
    item->payload = nullptr;
  }
}

int32_t BrokerSRS::FreeAll() {
  while (list.GetItemCount(HeyItemAny) > 0) {
    HeyListItem* item = list.GetItem(0, HeyItemAny);
    BrokerServer* server = item != nullptr ? static_cast<BrokerServer*>(item->payload) : nullptr;
    // Detached for the removal and hung back if that fails, so the record keeps exactly one owner.
    if (item != nullptr) item->payload = nullptr;
    if (int32_t rc = list.RemoveItem(0, HeyItemAny)) {
      if (item != nullptr) item->payload = server;
      return rc;
    }
    FreeServer(server);
  }
  return 0;
}

int32_t BrokerSRS::GetList() {
  HeldHandles h(accessor);
  if (int32_t rc = h.UnicodeNameOf(brokerRef, kCvDPNSrvBroker)) return rc;
  CvDPFullName fqn{0, h.unicode, nullptr};
  CvDPRef_T registry = nullptr;
  if (CvDPStatus s = CvDPSrsCreateRefBasedOnFQN(accessor, &fqn, &registry)) return s;
  // The old list is given up only after the registry has been opened; an earlier failure leaves it
  // whole.
  int32_t rc = FreeAll();
  if (rc == 0) {
    gListingComplete = 1;
    rc = CvDPSrsListServers(accessor, registry, serverType, ListedServer, this);
    // A failure status of the listing takes precedence over -7.
    if (rc == 0 && gListingComplete == 0) rc = -7;
  }
  CvDPSrsDestroyRef(accessor, &registry);
  return rc;
}

int32_t BrokerSRS::GetServiceCount() const { return list.GetItemCount(HeyItemServer); }

// The next GetList frees the record, so the pointer must not be kept across it.
BrokerServer* BrokerSRS::GetService(int32_t index) {
  HeyListItem* item = list.GetItem(index, HeyItemServer);
  return item != nullptr ? static_cast<BrokerServer*>(item->payload) : nullptr;
}

int32_t BrokerSRS::Enable() {
  return CvDPBrkEnableService(accessor, brokerRef, kCvDPBrkServiceRegistry);
}

int32_t BrokerSRS::Disable() {
  return CvDPBrkDisableService(accessor, brokerRef, kCvDPBrkServiceRegistry);
}

int32_t BrokerSRS::GetStatus(uint32_t* status) {
  return HeyGetBrokerServiceStatus(accessor, brokerRef, kCvDPBrkServiceRegistry, status);
}
