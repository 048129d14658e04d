/*
 * Keeps a local list of a broker's notification methods in step with the service. Listing runs
 * through a library callback that stores one item and one owned record per method; adding and
 * deleting change the service first and the list afterwards. Listing, adding and removing share
 * one reference, notiRef, and when the service call fails they renew it and try once more. The
 * records hang on the list items as plain payloads that this code frees itself, so an item and its
 * record have to be released together.
 */
#include "services/BrokerNOTI.h"

#include <new>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPBrk.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPNtfy.h"
#include "services/ResStatus.h"

namespace {

// Also takes a partly built record, since NewMethod calls it after a failed step.
void FreeMethod(AccessorRef_T accessor, BrokerMethod* record) {
  if (record == nullptr) return;
  if (record->method != nullptr) {
    void* payload = record->method;
    CvDPAUtilFreeDataType(accessor, kCvDPTypeNameOrOid, &payload);
  }
  MyFree(record->name);
  MyFree(record->secondText);
  delete record;
}

// A record for one method: a copy of its identifier, its name and second text. Null with
// the failure recorded.
BrokerMethod* NewMethod(AccessorRef_T accessor, const CvDPNameOrOid& method, const char* name,
                        const CvDPText& secondText) {
  auto* record = new (std::nothrow) BrokerMethod;
  if (record == nullptr) {
    HeyRecordError(accessor, kErrMemory, __LINE__, kBrokModule);
    return nullptr;
  }
  void* copy = nullptr;
  int32_t rc = CvDPAUtilDupDataType(accessor, kCvDPTypeNameOrOid, &method, &copy);
  // Stored before rc is checked, so that FreeMethod below finds whatever the duplication produced.
  record->method = static_cast<CvDPNameOrOid*>(copy);
  if (rc == 0) rc = HeySetString(accessor, &record->name, name);
  if (rc == 0) {
    // The size counts bytes while the conversion takes UTF-16 units, so 10 bytes give 5 units. A
    // missing text is stored as an empty one.
    rc = secondText.text == nullptr
             ? HeySetString(accessor, &record->secondText, "")
             : HeyUnicodeToLocalN(accessor, secondText.text,
                                  static_cast<int32_t>(secondText.size / 2), &record->secondText);
  }
  if (rc != 0) {
    FreeMethod(accessor, record);
    return nullptr;
  }
  return record;
}

// Adds one listed method to the list; a failure takes the item out again and stops the
// listing.
int32_t ListedMethod(AccessorRef_T accessor, void* context, uint32_t index, uint32_t count,
                     void* item) {
  if (index == count || item == nullptr) return 0;
  auto* list = static_cast<HeyList*>(context);
  const auto* info = static_cast<const CvDPNtfyMethodInfo*>(item);
  char* name = nullptr;
  if (HeyUnicodeToLocalN(accessor, info->name.text, static_cast<int32_t>(info->name.size / 2),
                         &name) != 0) {
    return -1;
  }
  HeyListItem* added = nullptr;
  // The item is added before the record is built, so a name that the list refuses costs no record.
  int32_t rc = list->Add(name, &added, HeyItemBrokerMethod);
  if (rc == 0) {
    BrokerMethod* record = NewMethod(accessor, info->method, name, info->secondText);
    if (record == nullptr) {
      // The word is saved first because removing the item may replace it; recording it again lets
      // the caller see why the record failed.
      uint32_t word = accessor->errorWord;
      list->Remove(name, HeyItemBrokerMethod);
      HeyRecordError(accessor, word, __LINE__, kBrokModule);
      rc = -1;
    } else {
      added->state = 0;
      added->payload = record;
    }
  }
  MyFree(name);
  return rc;
}

}  // namespace

BrokerNOTI::BrokerNOTI(AccessorRef_T accessorIn, CvDPRef_T brokerRefIn)
    : accessor(accessorIn), brokerRef(brokerRefIn), list(accessorIn) {
  // A failure here leaves valid at 0; a later Renew fetches the name again and can still set it.
  if (HeyGetBrokerUnicodeName(accessor, brokerRef, &brokerName) != 0) return;
  CvDPFullName fqn{0, brokerName, nullptr};
  if (CvDPNtfyCreateRefBasedOnFQN(accessor, &fqn, &notiRef) == 0) valid = 1;
}

BrokerNOTI::~BrokerNOTI() {
  // The list member is destroyed after this body, so the records are freed while the items can
  // still be walked.
  for (HeyListItem* item = list.GetFirst(); item != nullptr; item = item->next) {
    FreeMethod(accessor, static_cast<BrokerMethod*>(item->payload));
    item->payload = nullptr;
  }
  MyFree(brokerName);
  if (notiRef != nullptr) CvDPNtfyDestroyRef(accessor, &notiRef);
}

// On failure notiRef and valid keep their values, so a caller that ignores the result retries
// through the old reference.
int32_t BrokerNOTI::Renew() {
  if (brokerName == nullptr) {
    if (int32_t rc = HeyGetBrokerUnicodeName(accessor, brokerRef, &brokerName)) return rc;
  }
  CvDPFullName fqn{0, brokerName, nullptr};
  CvDPRef_T fresh = nullptr;
  if (CvDPStatus s = CvDPNtfyCreateRefBasedOnFQN(accessor, &fqn, &fresh)) return s;
  if (notiRef != nullptr) CvDPNtfyDestroyRef(accessor, &notiRef);
  notiRef = fresh;
  valid = 1;
  return 0;
}

int32_t BrokerNOTI::GetList() {
  auto emptyList = [this]() -> int32_t {
    while (list.GetItemCount(HeyItemBrokerMethod) > 0) {
      HeyListItem* item = list.GetItem(0, HeyItemBrokerMethod);
      if (item == nullptr) return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kBrokModule);
      auto* record = static_cast<BrokerMethod*>(item->payload);
      // The record is detached while its item is removed and hung back if the removal fails, so it
      // is neither lost nor freed under a listed item.
      item->payload = nullptr;
      if (int32_t rc = list.RemoveItem(0, HeyItemBrokerMethod)) {
        item->payload = record;
        return rc;
      }
      FreeMethod(accessor, record);
    }
    return 0;
  };
  if (int32_t rc = emptyList()) return rc;
  // A failure of this first listing is not returned; the result is then that of the second one.
  if (CvDPNtfyListMethods(accessor, notiRef, kCvDPNtfyAnyLanguage, ListedMethod, &list) == 0) {
    return 0;
  }
  // The reference may have gone stale: list once more through a new one, from an empty
  // list so that what the first attempt stored is not refused as duplicates.
  Renew();
  if (int32_t rc = emptyList()) return rc;
  return CvDPNtfyListMethods(accessor, notiRef, kCvDPNtfyAnyLanguage, ListedMethod, &list);
}

BrokerMethod* BrokerNOTI::Add(const char* name) {
  if (name == nullptr || *name == '\0') {
    HeyRecordError(accessor, kErrArgument, __LINE__, kBrokModule);
    return nullptr;
  }
  HeyListItem* known = nullptr;
  // An item without a record does not count as known, and the name then goes to the service.
  if (list.Find(name, &known, HeyItemBrokerMethod) == 0 && known->payload != nullptr) {
    return static_cast<BrokerMethod*>(known->payload);
  }
  char16_t* unicode = nullptr;
  if (HeyLocalToUnicode(accessor, &unicode, name, kHeyConvertAsIs) != 0) return nullptr;
  BrokerMethod* record = AddOnce(name, unicode);
  MyFree(unicode);
  return record;
}

// Expects unicode to end with a zero unit and leaves freeing it to Add, so the early returns here
// need no cleanup.
BrokerMethod* BrokerNOTI::AddOnce(const char* name, const char16_t* unicode) {
  size_t units = 0;
  while (unicode[units] != 0) ++units;
  // The size is in bytes and includes the terminator: a name of 3 units gives (3 + 1) * 2 = 8.
  CvDPText text{static_cast<uint32_t>((units + 1) * 2), const_cast<char16_t*>(unicode)};
  CvDPNameOrOid* added = nullptr;
  if (CvDPNtfyAddMethod(accessor, notiRef, &text, &added) != 0) {
    Renew();
    // Refilling frees the listed records, so pointers returned by an earlier Add or GetMethod must
    // not be used after this.
    GetList();
    // An earlier Add may have added the method and then failed to read its details: the
    // service offers it and the refilled list holds it, which completes that Add.
    HeyListItem* listed = nullptr;
    if (list.Find(name, &listed, HeyItemBrokerMethod) == 0 && listed->payload != nullptr) {
      return static_cast<BrokerMethod*>(listed->payload);
    }
    if (CvDPNtfyAddMethod(accessor, notiRef, &text, &added) != 0) return nullptr;
  }
  CvDPRef_T infoRef = nullptr;
  CvDPNtfyMethodInfo* info = nullptr;
  BrokerMethod* record = nullptr;
  HeyListItem* item = nullptr;
  // Each call needs the result of the one before it, and the list is touched last, so missing
  // details leave no item behind.
  if (CvDPNtfyCreateMethodInfoRef(accessor, notiRef, added, kCvDPNtfyAnyLanguage, &infoRef) == 0 &&
      CvDPNtfyGetDeliveryMethodInfo(accessor, infoRef, &info) == 0 &&
      list.Add(name, &item, HeyItemBrokerMethod) == 0) {
    // The record gets its own copies, because info and added are freed below.
    record = NewMethod(accessor, info->method, name, info->secondText);
    if (record == nullptr) {
      uint32_t word = accessor->errorWord;
      list.Remove(name, HeyItemBrokerMethod);
      HeyRecordError(accessor, word, __LINE__, kBrokModule);
    } else {
      item->state = 0;
      item->payload = record;
    }
  }
  if (info != nullptr) CvDPLibFree(accessor, info);
  if (infoRef != nullptr) CvDPNtfyReleaseMethodInfoRef(accessor, &infoRef);
  void* payload = added;
  CvDPAUtilFreeDataType(accessor, kCvDPTypeNameOrOid, &payload);
  return record;
}

int32_t BrokerNOTI::Delete(const char* name) {
  HeyListItem* item = nullptr;
  if (int32_t rc = list.Find(name, &item, HeyItemBrokerMethod)) return rc;
  auto* record = static_cast<BrokerMethod*>(item->payload);
  if (record == nullptr || record->name == nullptr || record->method == nullptr) {
    return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kBrokModule);
  }
  // The service comes first: the record holds the identifier that this call and its retry need, so
  // it can be freed only afterwards.
  if (CvDPNtfyRemoveMethod(accessor, notiRef, record->method) != 0) {
    // Renewing does not refill the list, so the item and its record stay valid.
    Renew();
    if (CvDPStatus s = CvDPNtfyRemoveMethod(accessor, notiRef, record->method)) return s;
  }
  item->payload = nullptr;
  if (int32_t rc = list.Remove(name, HeyItemBrokerMethod)) {
    item->payload = record;
    return rc;
  }
  FreeMethod(accessor, record);
  return 0;
}

int32_t BrokerNOTI::Enable() {
  if (CvDPStatus s = CvDPBrkEnableService(accessor, brokerRef, kCvDPBrkServiceNotification)) {
    return s;
  }
  // The reference is renewed even if the old one still works; the status of the refill is not
  // passed on.
  int32_t rc = Renew();
  GetList();
  return rc;
}

int32_t BrokerNOTI::Disable() {
  return CvDPBrkDisableService(accessor, brokerRef, kCvDPBrkServiceNotification);
}

int32_t BrokerNOTI::GetStatus(uint32_t* status) {
  return HeyGetBrokerServiceStatus(accessor, brokerRef, kCvDPBrkServiceNotification, status);
}

int32_t BrokerNOTI::GetMethodCount() const { return list.GetItemCount(HeyItemBrokerMethod); }

// The pointer holds until the record is freed by Delete, GetList or the destructor; Enable and a
// retrying Add also refill the list.
BrokerMethod* BrokerNOTI::GetMethod(int32_t index) {
  HeyListItem* item = list.GetItem(index, HeyItemBrokerMethod);
  return item != nullptr ? static_cast<BrokerMethod*>(item->payload) : nullptr;
}
