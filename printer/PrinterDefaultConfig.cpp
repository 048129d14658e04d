#include "printer/PrinterDefaultConfig.h"

#include <memory>
#include <new>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/NameOrOid.h"
#include "core/ObjectName.h"
#include "core/StringValue.h"
#include "printer/ConfigAttributes.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterConfig.h"
#include "printer/SettingsSelector.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPrtDefaults.h"

using namespace vesk::printer;

namespace {

constexpr uint32_t kNone = static_cast<uint32_t>(-1);

using Selector = SettingsSelector;

// The class identifier of a default object (entries 70 to 73), or null after recording 0x1000001
// when the table does not name it.
const CvDPOid* ObjectClass(AccessorRef_T accessor, uint32_t entry) {
  const CvDPOid* oid = CvDPAttrTableOid(accessor, entry);
  if (oid == nullptr) HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  return oid;
}

bool NoSuchObject(AccessorRef_T accessor) { return accessor->errorWord == kCvDPErrNoDefaultObject; }

// Whether `set` holds `attribute`, with or without values. An absent attribute's error word is
// taken back, since absence is an answer here, not a failure.
bool Present(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute) {
  const uint32_t before = accessor->errorWord;
  const bool held = CvDPASGetAttrInfo(accessor, set, attribute, nullptr, nullptr) == 0;
  if (!held) accessor->errorWord = before;
  return held;
}

// Reads a default-settings object into `*out`: first under `named`, then, when that one does not
// exist, under `plain`, and when neither exists an empty set stands in.
int32_t ReadSettings(AccessorRef_T accessor, CvDPRef_T printer, uint32_t entry,
                     const Selector& named, const Selector& plain, HeldSet& out) {
  const CvDPOid* objectClass = ObjectClass(accessor, entry);
  if (objectClass == nullptr) return -1;
  for (const Selector* selector : {&named, &plain}) {
    int32_t status = CvDPPrtGetMODObjectAttrSet(accessor, printer, objectClass, selector->get(),
                                                nullptr, out.out());
    if (status == 0) return 0;
    if (!NoSuchObject(accessor)) return status;
  }
  return out.Create(0);
}

// Reads a locks object (under the named selector only). `*missing` tells a caller that the object
// does not exist, which is no failure: the printer then has none of its locks.
int32_t ReadLocks(AccessorRef_T accessor, CvDPRef_T printer, uint32_t entry, const Selector& named,
                  HeldSet& out, bool* missing) {
  *missing = false;
  const CvDPOid* objectClass = ObjectClass(accessor, entry);
  if (objectClass == nullptr) return -1;
  int32_t status =
      CvDPPrtGetMODObjectAttrSet(accessor, printer, objectClass, named.get(), nullptr, out.out());
  if (status != 0 && NoSuchObject(accessor)) {
    *missing = true;
    return 0;
  }
  return status;
}

// The first value's word of `attribute` into `*member` when it has one; the member is left alone
// otherwise.
int32_t ReadLimit(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                  uint32_t* member) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (value != nullptr) *member = value->number;
  return status;
}

// One attribute of a set that is written: with operation 1 when `keep` (and `value` behind it when
// given), else with operation 5 and no value, removing it from the object.
int32_t AddOrRemove(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute, bool keep,
                    const CvDPAttributeValue* value) {
  if (!keep) return CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpRemoveAttribute);
  int32_t rc = CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpSetValues);
  if (rc == 0 && value != nullptr) rc = CvDPASAddAttrValue(accessor, set, attribute, value);
  return rc;
}

CvDPAttributeValue WordValue(uint32_t type, uint32_t word) {
  CvDPAttributeValue value{};
  value.type = type;
  value.number = word;
  return value;
}

// A lock on a flag: the default's flag is the value users are held to.
int32_t AddFlagLock(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                    uint32_t lock, int32_t flag) {
  const CvDPAttributeValue value = WordValue(kTypeBoolean, static_cast<uint32_t>(flag));
  return AddOrRemove(accessor, set, attribute, lock != 0, &value);
}

// A value of type 1 (a text) or 74 (a medium) made from a local string, freed with its owner.
class StringValue {
 public:
  StringValue(AccessorRef_T accessor, uint32_t type) : accessor_(accessor) {
    value_.type = type;
    if (type == kTypeMedium) value_.medium.nameOrOid.kind = kCvDPNameOrOidName;
  }
  ~StringValue() {
    if (value_.type == kTypeMedium) {
      HeyFreeNameOrOid(accessor_, &value_.medium.nameOrOid);
    } else {
      DeleteCvDPText(&value_.text);
    }
  }
  StringValue(const StringValue&) = delete;
  StringValue& operator=(const StringValue&) = delete;
  int32_t Set(const char* text) {
    if (value_.type == kTypeMedium) {
      return HeyStringToNameOrOid(accessor_, &value_.medium.nameOrOid, text, kCvDPDefaultLanguage);
    }
    return SetCvDPText(accessor_, &value_.text, text);
  }
  const CvDPAttributeValue* get() const { return &value_; }

 private:
  AccessorRef_T accessor_;
  CvDPAttributeValue value_{};
};

// A lock that carries the default's string (the list choice, the medium) as a value of `type` when
// the default has one.
int32_t AddStringLock(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                      uint32_t lock, uint32_t type, const char* text) {
  if (lock == 0 || text == nullptr) {
    return AddOrRemove(accessor, set, attribute, lock != 0, nullptr);
  }
  StringValue value(accessor, type);
  if (int32_t rc = value.Set(text)) return rc;
  return AddOrRemove(accessor, set, attribute, true, value.get());
}

// Writes `set` to a default object, creating the object first when it does not exist.
int32_t WriteObject(AccessorRef_T accessor, CvDPRef_T printer, uint32_t entry,
                    const Selector& selector, CvDPASRef_T set) {
  const CvDPOid* objectClass = ObjectClass(accessor, entry);
  if (objectClass == nullptr) return -1;
  int32_t rc = CvDPPrtModifyMODObjectAttrs(accessor, printer, objectClass, selector.get(), set, 0);
  if (rc == 0 || !NoSuchObject(accessor)) return rc;
  rc = CvDPPrtCreateMODObject(accessor, printer, objectClass, selector.get(), nullptr);
  if (rc != 0) return rc;
  return CvDPPrtModifyMODObjectAttrs(accessor, printer, objectClass, selector.get(), set, 0);
}

}  // namespace

PrinterDefaultConfig::PrinterDefaultConfig(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef) {
  // Unreadable flags leave 0: writing is then not refused up front, and the printer's own
  // answers to Get and Set decide.
  uint8_t flags = 0;
  if (accessor != nullptr && CvDPPrtGetRefType(accessor, printerRef, &flags) == 0) {
    refFlags = flags;
  }
}

PrinterDefaultConfig::PrinterDefaultConfig(AccessorRef_T accessor, CvDPRef_T printerRef, Scratch)
    : accessor(accessor), printerRef(printerRef) {}

PrinterDefaultConfig::~PrinterDefaultConfig() { delete defaults; }

int32_t PrinterDefaultConfig::ReadJobLocks(CvDPASRef_T set) {
  const CvDPOid* priority = CvDPAttrTableOid(accessor, kCvDPAttrJobPriority);
  if (priority == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  uint32_t limit = static_cast<uint32_t>(priorityLimit);
  if (int32_t rc = ReadLimit(accessor, set, priority, &limit)) return rc;
  priorityLimit = static_cast<int32_t>(limit);
  listChoiceLock = Present(accessor, set, &kListChoice) ? 1 : 0;
  userHoldLock = Present(accessor, set, &kUserHold) ? 1 : 0;
  operatorHoldLock = Present(accessor, set, &kOperatorHold) ? 1 : 0;
  firstMessageLock = Present(accessor, set, &kFirstFlag) ? 1 : 0;
  secondMessageLock = Present(accessor, set, &kSecondFlag) ? 1 : 0;
  auxFlagLock = Present(accessor, set, &kAuxFlag) ? 1 : 0;
  int32_t status = 0;
  const CvDPAttributeValue* period = FirstValue(accessor, set, &kPeriod, &status);
  if (period != nullptr) {
    periodLimitSeconds = period->number;
    SplitPeriod(period->number, &periodLimitAmount, &periodLimitUnit);
  }
  return status;
}

int32_t PrinterDefaultConfig::ReadDocumentLocks(CvDPASRef_T set) {
  const CvDPOid* copies = CvDPAttrTableOid(accessor, kCvDPAttrCopyCount);
  if (copies == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  if (int32_t rc = ReadLimit(accessor, set, copies, &copyCountLimit)) return rc;
  mediumLock = Present(accessor, set, &kMedium) ? 1 : 0;
  return 0;
}

void PrinterDefaultConfig::CopyLocksAndLimits(const PrinterDefaultConfig& from) {
  copyCountLimit = from.copyCountLimit;
  priorityLimit = from.priorityLimit;
  listChoiceLock = from.listChoiceLock;
  mediumLock = from.mediumLock;
  userHoldLock = from.userHoldLock;
  operatorHoldLock = from.operatorHoldLock;
  firstMessageLock = from.firstMessageLock;
  secondMessageLock = from.secondMessageLock;
  periodLimitSeconds = from.periodLimitSeconds;
  periodLimitAmount = from.periodLimitAmount;
  periodLimitUnit = from.periodLimitUnit;
  auxFlagLock = from.auxFlagLock;
}

int32_t PrinterDefaultConfig::Get() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  // Everything is read into locals first: a failure leaves the previous record and locks as they
  // were, never a half-read mixture.
  Selector named;
  Selector plain;
  if ((refFlags & kCvDPRefTypeAgentAttrs) == 0) {
    if (int32_t rc = named.Name(accessor, printerRef)) {
      // A printer installed on the workstation may have no directory object to name it by; its
      // settings are then the plain ones.
      const bool unnamed =
          (refFlags & kCvDPRefTypeInstalled) != 0 && accessor->errorWord == kCvDPErrDirectoryRead;
      if (!unnamed) return rc;
    }
  }

  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  int32_t rc = ReadSettings(accessor, printerRef, kCvDPAttrJobDefaults, named, plain, jobSet);
  if (rc == 0) {
    rc = ReadSettings(accessor, printerRef, kCvDPAttrDocumentDefaults, named, plain, documentSet);
  }
  if (rc != 0) return rc;

  std::unique_ptr<PrinterConfig> fresh(new (std::nothrow)
                                           PrinterConfig(accessor, printerRef, nullptr));
  if (fresh == nullptr) return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  if ((rc = fresh->ASRefToConfig(jobSet.get(), documentSet.get()))) return rc;

  // A locks object that does not exist means none of its locks; each object decides only its own,
  // so job locks stand even where the document locks were never written. The scratch record starts
  // without locks, so none is carried over from an earlier read.
  PrinterDefaultConfig locks(accessor, printerRef, Scratch{});
  bool missing = false;
  HeldSet jobLocks(accessor);
  if ((rc = ReadLocks(accessor, printerRef, kCvDPAttrJobLocks, named, jobLocks, &missing))) {
    return rc;
  }
  if (!missing && (rc = locks.ReadJobLocks(jobLocks.get()))) return rc;
  HeldSet documentLocks(accessor);
  if ((rc = ReadLocks(accessor, printerRef, kCvDPAttrDocumentLocks, named, documentLocks,
                      &missing))) {
    return rc;
  }
  if (!missing && (rc = locks.ReadDocumentLocks(documentLocks.get()))) return rc;

  delete defaults;
  defaults = fresh.release();
  CopyLocksAndLimits(locks);
  return 0;
}

int32_t PrinterDefaultConfig::Set() {
  if (defaults == nullptr) return 0;
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  if ((refFlags & kCvDPRefTypeInstalled) != 0) {
    // A printer reached as installed on the workstation cannot have its defaults written.
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  Selector selector;
  if ((refFlags & kCvDPRefTypeDirectory) != 0) {
    if (int32_t rc = selector.Name(accessor, printerRef)) return rc;
  }

  // The default configuration: what it holds is set, what it cleared is removed.
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  int32_t rc = jobSet.Create(0);
  if (rc == 0) rc = documentSet.Create(0);
  if (rc == 0) rc = defaults->ConfigToASRef(jobSet.get(), documentSet.get());
  if (rc == 0 && defaults->listChoiceState == 0) {
    rc = AddOrRemove(accessor, jobSet.get(), &kListChoice, false, nullptr);
  }
  // Without the notification service the record never read the profiles, so removing them would
  // lose what is stored.
  if (rc == 0 && defaults->notifications.IsSupported() &&
      !Present(accessor, jobSet.get(), &kNotification)) {
    rc = AddOrRemove(accessor, jobSet.get(), &kNotification, false, nullptr);
  }
  if (rc == 0 && defaults->medium == nullptr) {
    rc = AddOrRemove(accessor, documentSet.get(), &kMedium, false, nullptr);
  }
  if (rc == 0) rc = WriteObject(accessor, printerRef, kCvDPAttrJobDefaults, selector, jobSet.get());
  if (rc == 0) {
    rc = WriteObject(accessor, printerRef, kCvDPAttrDocumentDefaults, selector, documentSet.get());
  }
  if (rc != 0) return rc;

  // The job locks: every attribute either carries its lock or limit or is removed, so an unlocked
  // setting leaves the object.
  const CvDPOid* priority = CvDPAttrTableOid(accessor, kCvDPAttrJobPriority);
  const CvDPOid* copies = CvDPAttrTableOid(accessor, kCvDPAttrCopyCount);
  if (priority == nullptr || copies == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  HeldSet jobLocks(accessor);
  if ((rc = jobLocks.Create(0))) return rc;
  CvDPASRef_T set = jobLocks.get();
  const CvDPAttributeValue priorityValue =
      WordValue(kTypePriority, static_cast<uint32_t>(priorityLimit));
  rc = AddOrRemove(accessor, set, priority, priorityLimit != -1, &priorityValue);
  if (rc == 0)
    rc =
        AddStringLock(accessor, set, &kListChoice, listChoiceLock, kTypeText, defaults->listChoice);
  if (rc == 0) rc = AddFlagLock(accessor, set, &kUserHold, userHoldLock, defaults->userHold);
  if (rc == 0) {
    rc = AddFlagLock(accessor, set, &kOperatorHold, operatorHoldLock, defaults->operatorHold);
  }
  if (rc == 0) {
    rc = AddFlagLock(accessor, set, &kFirstFlag, firstMessageLock, defaults->firstMessageFlag);
  }
  if (rc == 0) {
    rc = AddFlagLock(accessor, set, &kSecondFlag, secondMessageLock, defaults->secondMessageFlag);
  }
  if (rc == 0) {
    const CvDPAttributeValue periodValue =
        WordValue(kTypePeriod, PeriodSeconds(periodLimitAmount, periodLimitUnit));
    rc = AddOrRemove(accessor, set, &kPeriod, periodLimitAmount != kNone, &periodValue);
  }
  if (rc == 0) rc = AddFlagLock(accessor, set, &kAuxFlag, auxFlagLock, defaults->auxFlag);
  if (rc == 0) rc = WriteObject(accessor, printerRef, kCvDPAttrJobLocks, selector, set);
  if (rc != 0) return rc;
  // The limit in seconds is what SyncWithLimits compares with: it follows what was stored.
  periodLimitSeconds =
      periodLimitAmount != kNone ? PeriodSeconds(periodLimitAmount, periodLimitUnit) : kNone;

  // The document locks.
  HeldSet documentLocks(accessor);
  if ((rc = documentLocks.Create(0))) return rc;
  set = documentLocks.get();
  const CvDPAttributeValue copiesValue = WordValue(kTypeCount, copyCountLimit);
  rc = AddOrRemove(accessor, set, copies, copyCountLimit != kNone, &copiesValue);
  if (rc == 0)
    rc = AddStringLock(accessor, set, &kMedium, mediumLock, kTypeMedium, defaults->medium);
  if (rc == 0) rc = WriteObject(accessor, printerRef, kCvDPAttrDocumentLocks, selector, set);
  return rc;
}
