/*
 * Holds a printer agent's spooling settings and its print queues as an editable local copy, filled
 * by Get and written back by Set. The constructor fetches only the printer's and the manager's
 * names, which the directory steps need later. Settings are attributes of the agent, while the
 * queues are values on the printer's directory object, each paired with a server value on the
 * queue's own object. AddQueue, RemoveQueue and ModifyQueuePollingInterval change the list alone;
 * SetQueues later turns each item's state into directory changes through ApplyQueue. Errors on
 * single queues do not stop the others, and the first one is reported.
 */
#include "printer/PrinterSpoolingConfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "attributes/AttrAccess.h"
#include "core/CvDPTextValue.h"
#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "core/ObjectName.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDSBuffers.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPNSrv.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "printsvc/CvDPPrtDefaults.h"

using namespace vesk::printer;

namespace {

// Of these six attributes the two numbers are only read; SetSettings can write the other four.
constexpr CvDPOid kSpoolVolume = CvDPOwnOid(3, 2, 3);
constexpr CvDPOid kSpoolChoice = CvDPOwnOid(3, 2, 10);
constexpr CvDPOid kLimit1 = CvDPOwnOid(3, 2, 11);
constexpr CvDPOid kLimit2 = CvDPOwnOid(3, 2, 12);
constexpr CvDPOid kNumber1 = CvDPOwnOid(3, 2, 15);
constexpr CvDPOid kNumber2 = CvDPOwnOid(3, 2, 16);
// The class of the spooling-choice default objects and the attribute naming each one.
constexpr uint8_t kChoiceClassArcs[3] = {kCvDPAttributeArc, 0, 12};  // own 0.12
constexpr CvDPOid kChoiceClass = CvDPServiceOidFromArcs(kChoiceClassArcs, 3);
constexpr CvDPOid kChoiceName = CvDPOwnOid(12, 2, 0);

// Stands for "no limit" in a limit attribute. GetSettings does not take it as a limit, and
// SetSettings writes it to both attributes when limitEnabled is 0.
constexpr uint32_t kNoLimit = 0x7FFFFFFF;
constexpr uint32_t kTypeLimit = 13;
constexpr uint32_t kBufferSize = 4096;
// In bytes, so the buffer holds 514 UTF-16 units, the last of which GetFileServerName sets to
// zero.
constexpr uint32_t kHostServerSize = 1028;

constexpr char16_t kQueueListAttr[] = u"Vesk Printer Queue List";
constexpr char16_t kServerAttr[] = u"Server";
constexpr char16_t kHostServerAttr[] = u"Host Server";

// A directory buffer, freed with its owner.
class DirBuffer {
 public:
  // An object whose Alloc never ran holds null and frees nothing. It must not be copied, as both
  // copies would free the same buffer.
  ~DirBuffer() {
    if (buf_ != nullptr) CvDSFreeBuf(buf_);
  }
  int32_t Alloc() { return CvDSAllocBuf(kBufferSize, &buf_); }
  CvDSBuf_T get() const { return buf_; }

 private:
  CvDSBuf_T buf_ = nullptr;
};

// Accepts null. The name comes from the string allocator and the record from new, so each is
// released in its own way.
void FreeRecord(PrinterSpoolQueue* record) {
  if (record == nullptr) return;
  MyFree(record->name);
  delete record;
}

// Files a directory status as the detail of kErrDirectory, so the original status is not lost
// behind the general error.
int32_t DirFailure(AccessorRef_T accessor, int32_t status, uint32_t line) {
  return HeyRecordErrorDetail(accessor, kErrDirectory, status, line, kModule);
}

// One change of one value of `attr` of `object`, in a modification of its own. A value
// already there counts as added, and one already gone as removed, so an edit that failed
// half way can simply be sent again.
int32_t ModifyValue(AccessorRef_T accessor, CvDSContext_T context, const char16_t* object,
                    const char16_t* attr, uint32_t change, uint32_t syntax, const void* value) {
  DirBuffer buf;
  if (buf.Alloc() != 0) return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  // Each step runs only if the one before it succeeded: the buffer is set up, then the change is
  // named, then its value is added. One check after the three covers them all.
  int32_t status = CvDSInitBuf(context, kCvDSOpModify, buf.get());
  if (status == 0) status = CvDSPutChange(context, buf.get(), change, attr);
  if (status == 0) status = CvDSPutAttrVal(context, buf.get(), syntax, value);
  if (status != 0) return DirFailure(accessor, status, __LINE__);
  status = CvDSModifyObject(context, object, nullptr, 0, buf.get());
  if (status == 0 || status == kCvDSErrValueExists) return 0;
  // For a removal, a missing attribute means that the value is gone as well, so the wanted state
  // is already reached. For an addition the same status is a failure.
  if (status == kCvDSErrNoSuchAttribute && change == kCvDSChangeRemoveValue) return 0;
  return DirFailure(accessor, status, __LINE__);
}

// A number attribute's first value as "%ld" into `*member` (null without a value).
int32_t ReadNumberText(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                       char** member, bool* present, uint32_t* number) {
  // A missing value returns 0 with `*present` false and leaves both `*member` and `*number`
  // untouched, so callers must test `*present` before using the number.
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0) return status;
  *present = value != nullptr;
  if (value == nullptr) return 0;
  *number = value->number;
  // The longest result, "-2147483648", takes 12 bytes with its terminator. The value is shown as
  // signed, so a stored 4294967295 reads as "-1".
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(static_cast<int32_t>(value->number)));
  if (HeySetString(member, text) != 0) {
    return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  }
  return 0;
}

// Parses a decimal limit. False for anything but an optional sign and digits in 32 bits.
bool ParseLimit(const char* text, uint32_t* out) {
  // The empty text needs its own test: strtoll would stop at its terminator and the check below
  // would take it for a valid 0.
  if (text == nullptr || *text == '\0') return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text, &end, 10);
  // Both signed and unsigned 32-bit values pass, so the texts ReadNumberText makes can be sent
  // back: "-1" becomes 4294967295 again. "4294967296" and "12x" are refused, the first for its
  // size and the second for what follows the digits.
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > UINT32_MAX) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Listing callback: each spooling-choice object's name goes into the list.
int32_t TakeChoice(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  if (item == nullptr) return 0;
  auto* list = static_cast<HeyList*>(context);
  CvDPASRef_T set = static_cast<CvDPASRef_T>(item);
  CvDPASAVPStruct avp{};
  if (int32_t status = CvDPASSetAVPByAttributeId(accessor, set, &kChoiceName, &avp)) {
    return status;
  }
  if (avp.value == nullptr || avp.value->type != kCvDPTypeNameOrOid) {
    // Returning an error here ends the listing; GetSpoolChoices recognises this error word and
    // keeps the names gathered so far.
    return HeyRecordError(accessor, kErrNoValue, __LINE__, kModule);
  }
  char* text = nullptr;
  int32_t rc = 0;
  // A choice may be named by an identifier or by plain text. The identifier is turned into its
  // text in the default language, so the list holds readable names in both cases.
  if (avp.value->nameOrOid.kind == kCvDPNameOrOidOid) {
    rc = HeySetStringByOid(accessor, &text, avp.value->nameOrOid.oid.oid, kCvDPDefaultLanguage);
  } else {
    rc = GetCvDPText(accessor, &avp.value->nameOrOid.name, &text);
  }
  if (rc != 0) return rc;
  HeyListItem* added = nullptr;
  rc = list->Add(text, &added, HeyItemAny, 1);
  // Freed whether or not Add took the name, since this function still owns the text.
  MyFree(text);
  return rc;
}

}  // namespace

PrinterSpoolingConfig::PrinterSpoolingConfig(AccessorRef_T accessor, CvDPRef_T printerRef)
    : spoolChoices(accessor), queues(accessor), accessor(accessor), printerRef(printerRef) {
  valid = Construct() == 0 ? 1 : 0;
}

// Fetches the two names the queue code depends on; no setting or queue is read here. `valid` is 1
// only if both were obtained, so a printer whose manager is not given by a qualified name of kind
// 1 or 2 ends up with `valid` 0.
int32_t PrinterSpoolingConfig::Construct() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  char* name = nullptr;
  if (int32_t status = HeyGetName(accessor, printerRef, kCvDPNSrvPrinter, &name)) return status;
  // Kept in Unicode because the directory calls take the printer's name in that form. The local
  // text is freed before the result is checked, so it does not leak on failure.
  int32_t rc = HeyLocalToUnicode(accessor, &printerNameUnicode, name, kHeyConvertAsIs);
  MyFree(name);
  if (rc != 0) return rc;

  HeldNSrvRef ns(accessor);
  if (int32_t status = ns.Open(printerRef)) return status;
  const CvDPOid* manager = CvDPAttrTableOid(accessor, kCvDPAttrManagerName);
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(1, {manager})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set.get(), manager, &status);
  if (status != 0) return status;
  if (value == nullptr || value->type != kCvDPTypeQualifiedName ||
      (value->qualifiedName.kind != 1 && value->qualifiedName.kind != 2)) {
    return HeyRecordError(accessor, kErrNoExactText, __LINE__, kModule);
  }
  const CvDPText& text = value->qualifiedName.first;
  // The size is in bytes and may include a terminator or more after it, so the length is cut at
  // the first zero unit. A size of 10 gives 5 units; with a zero at index 4, 4 units are copied
  // and 5 allocated.
  size_t units = text.text ? text.size / sizeof(char16_t) : 0;
  for (size_t i = 0; i < units; ++i) {
    if (text.text[i] == 0) {
      units = i;
      break;
    }
  }
  auto* copy = static_cast<char16_t*>(HeyMallocChecked((units + 1) * sizeof(char16_t)));
  if (copy == nullptr) return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  if (units > 0) std::memcpy(copy, text.text, units * sizeof(char16_t));
  copy[units] = 0;
  // The old name is released only once the new copy is complete, so a failure above leaves
  // managerName usable.
  MyFree(managerName);
  managerName = copy;
  return 0;
}

PrinterSpoolingConfig::~PrinterSpoolingConfig() {
  // The list knows its payloads only as plain pointers, so the records are freed here, before the
  // list itself is destroyed after this body.
  for (HeyListItem* item = queues.GetFirst(); item != nullptr; item = item->next) {
    DropRecord(item);
  }
  for (char* s : {number1Text, spoolVolume, fileServer, number2Text, limit1Text, limit2Text,
                  spoolChoice}) {
    MyFree(s);
  }
  MyFree(printerNameUnicode);
  MyFree(managerName);
}

void PrinterSpoolingConfig::DropRecord(HeyListItem* item) {
  FreeRecord(static_cast<PrinterSpoolQueue*>(item->payload));
  // Cleared so that the item does not keep a pointer to a freed record.
  item->payload = nullptr;
}

// The order matters: GetFileServerName looks up the volume that GetSettings has just read.
// Settings and choices must succeed for the read to go on.
int32_t PrinterSpoolingConfig::Get() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  if (int32_t rc = GetSettings()) return rc;
  if (int32_t rc = GetSpoolChoices()) return rc;
  // The server's name is optional. When it cannot be found the member is cleared, so a name from
  // another volume is not shown, and the queues are still read.
  if (GetFileServerName() != 0) HeySetString(&fileServer, nullptr);
  return GetQueues();
}

// Reads the settings in one request and stores them one after another, so a failure part of the
// way leaves the earlier members new and the later ones old.
int32_t PrinterSpoolingConfig::GetSettings() {
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(7, {&kSpoolVolume, &kNumber1, &kNumber2, &kLimit1, &kLimit2,
                                     &kSpoolChoice,
                                     CvDPAttrTableOid(accessor, kCvDPAttrJobCount)})) {
    return status;
  }
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  if (int32_t rc = ReadQualifiedName(accessor, set.get(), &kSpoolVolume, &spoolVolume)) {
    return rc;
  }
  bool present = false;
  uint32_t number = 0;
  if (int32_t rc = ReadNumberText(accessor, set.get(), &kNumber1, &number1Text, &present,
                                  &number)) {
    return rc;
  }
  if (int32_t rc = ReadNumberText(accessor, set.get(), &kNumber2, &number2Text, &present,
                                  &number)) {
    return rc;
  }
  // A limit stored as 0x7FFFFFFF is no limit: its text stays as it was.
  char* limit = nullptr;
  // The text goes to a local string first, because only the number tells whether it is a real
  // limit that may replace limit1Text.
  if (int32_t rc = ReadNumberText(accessor, set.get(), &kLimit1, &limit, &present, &number)) {
    return rc;
  }
  // Starts at 0 and is raised by either limit. With the first stored as 100 and the second as
  // 0x7FFFFFFF, the result is limitEnabled 1, limit1Text "100" and limit2Text unchanged.
  limitEnabled = 0;
  if (present && number != kNoLimit) {
    HeyReplaceString(&limit1Text, limit);
    limitEnabled = 1;
  } else {
    MyFree(limit);
  }
  // The pointer must be null again: the first text has been handed over or freed, and
  // ReadNumberText would otherwise work on it.
  limit = nullptr;
  if (int32_t rc = ReadNumberText(accessor, set.get(), &kLimit2, &limit, &present, &number)) {
    return rc;
  }
  if (present && number != kNoLimit) {
    HeyReplaceString(&limit2Text, limit);
    limitEnabled = 1;
  } else {
    MyFree(limit);
  }

  // Cleared first, so a printer that has no choice stored does not keep the name from an earlier
  // read.
  HeySetString(&spoolChoice, nullptr);
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set.get(), &kSpoolChoice, &status);
  if (status != 0) return status;
  if (value != nullptr && value->type == kCvDPTypeNameOrOid) {
    if (value->nameOrOid.kind == kCvDPNameOrOidOid) {
      // Only the identifier's own text will do; a closest match leaves the choice unset.
      const uint32_t wordBefore = accessor->errorWord;
      if (HeySetStringByOid(accessor, &spoolChoice, value->nameOrOid.oid.oid,
                            kCvDPDefaultLanguage) != 0) {
        // Any error other than a missing exact text is a real failure and keeps its record. The
        // missing text is forgiven, and the error word found before the call is put back.
        if (accessor->errorWord != kErrNoExactText) return -1;
        accessor->errorWord = wordBefore;
        HeySetString(&spoolChoice, nullptr);
      }
    } else if (int32_t rc = GetCvDPText(accessor, &value->nameOrOid.name, &spoolChoice)) {
      return rc;
    }
  }
  return 0;
}

// The old names are dropped first, so repeated reads do not pile up. TakeChoice then adds one name
// for each object the library lists.
int32_t PrinterSpoolingConfig::GetSpoolChoices() {
  if (spoolChoices.CleanList() != 0) return -1;
  int32_t status = CvDPPrtListMODObjects(accessor, printerRef, &kChoiceClass, TakeChoice,
                                         &spoolChoices);
  if (status == 0) return 0;
  // The record is saved around the display call because the test below reads errorWord, which must
  // still be the listing's own.
  const HeySavedError record(accessor);
  CvDPLibDisplayError(accessor);
  record.PutBack();
  // An object without a name (absent attribute) ends the listing but is no failure.
  return accessor->errorWord == kErrNoValue ? 0 : status;
}

// Asks the directory which server holds the spool volume. With no volume set there is nothing to
// look up and fileServer is left as it is.
int32_t PrinterSpoolingConfig::GetFileServerName() {
  CvDSContext_T context = kCvDSNoContext;
  if (int32_t status = CvDPNSrvGetNativeLodeContext(accessor, &context)) return status;
  if (spoolVolume == nullptr) return 0;
  char* volume = nullptr;
  if (int32_t rc = HeySetStringWithLeadingPeriod(accessor, &volume, spoolVolume)) return rc;
  // The buffer is declared in bytes but later read as UTF-16 text, which is why it needs char16_t
  // alignment.
  alignas(char16_t) char buffer[kHostServerSize] = {};
  int32_t status =
      GetDSObjectAttrVal(accessor, context, volume, kHostServerAttr, buffer, sizeof buffer);
  MyFree(volume);
  if (status != 0) {
    // A result of -1 is passed on unchanged, while other values are taken as directory statuses
    // and recorded with the detail.
    if (status != -1) return DirFailure(accessor, status, __LINE__);
    return status;
  }
  // Two zero bytes make one UTF-16 terminator, so the conversion below stops inside the buffer
  // even if the value filled it.
  buffer[sizeof buffer - 1] = 0;
  buffer[sizeof buffer - 2] = 0;
  char* server = nullptr;
  if (int32_t rc =
          HeyUnicodeToLocal(accessor, reinterpret_cast<const char16_t*>(buffer), &server)) {
    return rc;
  }
  HeyReplaceString(&fileServer, server);
  return 0;
}

int32_t PrinterSpoolingConfig::GetQueues() {
  if (printerNameUnicode == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  // An agent without a directory object has no queue list to read.
  uint8_t flags = 0;
  // Only a successful read with the directory flag clear ends the call here. If the flags cannot
  // be read, the queue list is tried anyway.
  if (CvDPPrtGetRefType(accessor, printerRef, &flags) == 0 &&
      (flags & kCvDPRefTypeDirectory) == 0) {
    return 0;
  }
  CvDSContext_T context = kCvDSNoContext;
  if (int32_t status = CvDPNSrvGetNativeLodeContext(accessor, &context)) return status;
  DirBuffer request;
  DirBuffer result;
  if (request.Alloc() != 0 || result.Alloc() != 0) {
    return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  }
  // The request names just the queue list attribute, so the read does not bring back the rest of
  // the printer's object.
  int32_t status = CvDSInitBuf(context, kCvDSOpRead, request.get());
  if (status == 0) status = CvDSPutAttrName(context, request.get(), kQueueListAttr);
  if (status != 0) return DirFailure(accessor, status, __LINE__);
  return ReadQueueValues(context, request.get(), result.get());
}

// Reads the queue list in as many rounds as the directory needs, with `iteration` carrying the
// position from one to the next. A queue that cannot be added is noted and the reading goes on; a
// directory failure ends it. If both happen, the earlier queue error is the one returned.
int32_t PrinterSpoolingConfig::ReadQueueValues(CvDSContext_T context, CvDSBuf_T request,
                                               CvDSBuf_T result) {
  CvDSIteration_T iteration = kCvDSNoIteration;
  int32_t first = 0;
  std::optional<HeySavedError> firstRecord;
  do {
    int32_t status = CvDSRead(context, printerNameUnicode, kCvDSInfoNamesAndValues, 0, request,
                              &iteration, result);
    if (status == kCvDSErrNoSuchAttribute) break;  // no queue list: no queues
    uint32_t attrCount = 0;
    if (status == 0) status = CvDSGetAttrCount(context, result, &attrCount);
    for (uint32_t a = 0; status == 0 && a < attrCount; ++a) {
      char16_t attrName[kCvDSMaxAttrNameChars + 1] = {};
      uint32_t valueCount = 0;
      status = CvDSGetAttrName(context, result, attrName, &valueCount, nullptr);
      for (uint32_t v = 0; status == 0 && v < valueCount; ++v) {
        uint32_t size = 0;
        // Values differ in length, so the space is measured for each one before it is fetched.
        // Eight-byte units give the record its alignment, and the extra unit rounds up: a size of
        // 20 gives 3 units, or 24 bytes.
        status = CvDSComputeAttrValSize(context, result, kCvDSSyntaxTypedName, &size);
        if (status != 0) break;
        // The value's name follows the record in the same aligned area.
        std::vector<uint64_t> area(size / sizeof(uint64_t) + 1);
        status = CvDSGetAttrVal(context, result, kCvDSSyntaxTypedName, area.data(),
                                static_cast<uint32_t>(area.size() * sizeof(uint64_t)));
        if (status != 0) break;
        int32_t rc =
            AddListedQueue(context, *reinterpret_cast<const CvDSTypedName_T*>(area.data()));
        // The record is saved along with the code, because later queues may overwrite it before
        // the caller sees it.
        if (rc != 0 && first == 0) {
          first = rc;
          firstRecord.emplace(accessor);
        }
      }
    }
    if (status != 0) {
      // Leaving in the middle of a read has to close the iteration, or the directory would keep it
      // open.
      CvDSCloseIteration(context, iteration, kCvDSOpRead);
      if (first != 0) break;
      return DirFailure(accessor, status, __LINE__);
    }
  } while (iteration != kCvDSNoIteration);
  if (firstRecord) firstRecord->PutBack();
  return first;
}

// Turns one listed value into a list item. The directory's name is made canonical, stripped of its
// types, converted to local text and given its leading period, so that it compares equal to names
// from callers, which get the same period.
int32_t PrinterSpoolingConfig::AddListedQueue(CvDSContext_T context,
                                              const CvDSTypedName_T& value) {
  char16_t canonical[kCvDSMaxDNBuffer] = {};
  char16_t typeless[kCvDSMaxDNBuffer] = {};
  int32_t status = CvDSCanonicalizeName(context, value.objectName, canonical);
  if (status == 0) status = CvDSRemoveAllTypes(context, canonical, typeless);
  if (status != 0) return DirFailure(accessor, status, __LINE__);
  char* local = nullptr;
  const uint32_t wordBefore = accessor->errorWord;
  if (HeyUnicodeToLocal(accessor, typeless, &local) != 0) {
    accessor->errorWord = wordBefore;  // a name without a local form is skipped
    return 0;
  }
  char* name = nullptr;
  int32_t rc = HeySetStringWithLeadingPeriod(accessor, &name, local);
  MyFree(local);
  if (rc != 0) return rc;
  // A queue already in the list is an error, even when it is waiting to be removed, because
  // FindQueue does not look at an item's state.
  if (FindQueue(name) != nullptr) {
    MyFree(name);
    return HeyRecordError(accessor, kErrExistsOrPending, __LINE__, kModule);
  }
  auto* record = new (std::nothrow) PrinterSpoolQueue;
  if (record == nullptr) {
    MyFree(name);
    return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  }
  // From here the record owns the name, so FreeRecord releases both if the list refuses the item.
  record->name = name;
  // Both intervals start as the stored one; they part only when a caller changes the interval.
  record->interval = value.level;
  record->previousInterval = value.level;
  HeyListItem* item = nullptr;
  if (int32_t added = queues.Add(name, &item, HeyItemQueue)) {
    FreeRecord(record);
    return added;
  }
  // The queue came from the directory, so it is marked as needing no write; SetQueues would
  // otherwise send it back.
  item->state = kHeyStateUnchanged;
  item->payload = record;
  return 0;
}

int32_t PrinterSpoolingConfig::SetQueues() {
  if (queues.GetFirst() == nullptr) return 0;
  CvDSContext_T context = kCvDSNoContext;
  if (int32_t status = CvDPNSrvGetNativeLodeContext(accessor, &context)) return status;
  // Every item is tried; the first failure (and its record) is what the caller gets, so a
  // later success cannot hide it.
  int32_t first = 0;
  std::optional<HeySavedError> firstRecord;
  HeyListItem* item = queues.GetFirst();
  while (item != nullptr) {
    // Taken before the item is handled, since a completed removal destroys it and its link.
    HeyListItem* next = item->next;
    if (item->kind == HeyItemQueue) {
      bool removed = false;
      int32_t rc = ApplyQueue(context, item, &removed);
      if (rc == 0 && removed) {
        // Copied because the name belongs to the item that Remove is about to drop.
        std::string name = item->name;
        DropRecord(item);
        rc = queues.Remove(name.c_str(), HeyItemQueue);
      }
      if (rc != 0 && first == 0) {
        first = rc;
        firstRecord.emplace(accessor);
      }
    }
    item = next;
  }
  if (firstRecord) firstRecord->PutBack();
  return first;
}

// Carries out one item's pending change. The caller must pass `*removed` as false, as it is set
// only for a removal and is read again at the end.
int32_t PrinterSpoolingConfig::ApplyQueue(CvDSContext_T context, HeyListItem* item,
                                          bool* removed) {
  if (item->state == kHeyStateUnchanged) return 0;
  auto* record = static_cast<PrinterSpoolQueue*>(item->payload);
  if (record == nullptr || printerNameUnicode == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  if (item->state != kHeyStateAdded && item->state != kHeyStateRemoved &&
      item->state != kHeyStateModified) {
    return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kModule);
  }
  char16_t* queue = nullptr;
  if (int32_t rc = HeyLocalToUnicode(accessor, &queue, record->name, kHeyConvertAsIs)) {
    return rc;
  }
  // The queue's server is the manager when one is known; otherwise the printer's own name is used.
  const char16_t* server = managerName && managerName[0] ? managerName : printerNameUnicode;
  CvDSTypedName_T value{queue, record->interval, 0};
  int32_t rc = 0;
  // Each queue change is made whole or not at all: when its second modification fails,
  // the first is taken back, so the printer never lists a queue whose "Server" does not
  // name it (or the other way round) and a later run can make the change again.
  auto listChange = [&](uint32_t change, const CvDSTypedName_T* typed) {
    return ModifyValue(accessor, context, printerNameUnicode, kQueueListAttr, change,
                       kCvDSSyntaxTypedName, typed);
  };
  auto takeBack = [&](uint32_t change, const CvDSTypedName_T* typed) {
    // The undo may record errors of its own, so the original failure is saved before it and
    // restored after. The undo's result is not reported.
    const HeySavedError failure(accessor);
    listChange(change, typed);
    failure.PutBack();
  };
  // An addition or a removal changes the printer's queue list and then the queue's server.
  auto both = [&](uint32_t change, uint32_t undo) {
    // If the list change fails, nothing has been written and there is nothing to undo; only a
    // failure on the queue's server calls for takeBack.
    int32_t result = listChange(change, &value);
    if (result != 0) return result;
    result = ModifyValue(accessor, context, queue, kServerAttr, change, kCvDSSyntaxDistName,
                         server);
    if (result != 0) takeBack(undo, &value);
    return result;
  };
  switch (item->state) {
    case kHeyStateAdded:
      rc = both(kCvDSChangeAddValue, kCvDSChangeRemoveValue);
      break;
    case kHeyStateRemoved:
      rc = both(kCvDSChangeRemoveValue, kCvDSChangeAddValue);
      *removed = rc == 0;
      break;
    default: {
      // The interval is part of the stored value, so a change is a removal and an addition. Going
      // from 5 to 10, the value with 5 is removed and the one with 10 added; if the addition
      // fails, the value with 5 is put back.
      CvDSTypedName_T old{queue, record->previousInterval, 0};
      rc = listChange(kCvDSChangeRemoveValue, &old);
      if (rc == 0) {
        rc = listChange(kCvDSChangeAddValue, &value);
        if (rc != 0) takeBack(kCvDSChangeAddValue, &old);
      }
      break;
    }
  }
  MyFree(queue);
  // What was written is now stored, so a second SetQueues sends nothing again (removing
  // the old interval a second time would fail).
  if (rc == 0 && !*removed) {
    item->state = kHeyStateUnchanged;
    record->previousInterval = record->interval;
  }
  return rc;
}

// Collects the changed settings in one set and sends them with a single call. A text that cannot
// be parsed or converted therefore returns before anything has reached the printer.
int32_t PrinterSpoolingConfig::SetSettings() {
  HeldSet set(accessor);
  if (int32_t status = set.Create(4)) return status;
  bool added = false;
  if (spoolVolume != nullptr) {
    if (int32_t rc = AddTextAttribute(accessor, set.get(), &kSpoolVolume, kCvDPASOpSetValues,
                                      kCvDPTypeQualifiedName, spoolVolume)) {
      return rc;
    }
    added = true;
  }
  for (auto [oid, text] : {std::pair{&kLimit1, limit1Text}, std::pair{&kLimit2, limit2Text}}) {
    // With limits on, a missing text leaves that limit on the printer alone. With limits off, the
    // texts are ignored and both attributes receive kNoLimit.
    if (limitEnabled != 0 && text == nullptr) continue;
    CvDPAttributeValue value{};
    value.type = kTypeLimit;
    value.number = kNoLimit;
    // An empty text is refused here, not treated as "no limit", because ParseLimit needs at least
    // one digit.
    if (limitEnabled != 0 && !ParseLimit(text, &value.number)) {
      return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
    }
    if (int32_t status = CvDPASAddAttribute(accessor, set.get(), oid, kCvDPASOpSetValues)) {
      return status;
    }
    if (int32_t status = CvDPASAddAttrValue(accessor, set.get(), oid, &value)) return status;
    added = true;
  }
  if (spoolChoice != nullptr) {
    CvDPAttributeValue value{};
    value.type = kCvDPTypeNameOrOid;
    value.nameOrOid.kind = kCvDPNameOrOidName;
    if (int32_t rc = HeyStringToNameOrOid(accessor, &value.nameOrOid, spoolChoice,
                                          kCvDPDefaultLanguage)) {
      return rc;
    }
    int32_t status = CvDPASAddAttribute(accessor, set.get(), &kSpoolChoice, kCvDPASOpSetValues);
    if (status == 0) status = CvDPASAddAttrValue(accessor, set.get(), &kSpoolChoice, &value);
    // Released whether or not the two calls above succeeded, before their status is looked at.
    HeyFreeNameOrOid(accessor, &value.nameOrOid);
    if (status != 0) return status;
    added = true;
  }
  if (!added) return 0;
  return CvDPPrtModifyAttrs(accessor, printerRef, set.get(), 1);
}

int32_t PrinterSpoolingConfig::Set() {
  if (accessor == nullptr || printerRef == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  // A failure in the settings stops here, so no queue change is sent and the pending ones stay in
  // the list for another Set.
  if (int32_t rc = SetSettings()) return rc;
  int32_t queuesResult = SetQueues();
  const HeySavedError record(accessor);
  // Runs even after a queue failure, since other queues may have been written and the printer
  // should learn of them. The queue error still takes precedence over the result of this call,
  // which is why the record was saved first.
  int32_t status = CvDPPrtResyncWithNameService(accessor, printerRef);
  if (queuesResult != 0) {
    record.PutBack();
    return queuesResult;
  }
  return status;
}

// Refuses null and empty names, then makes the form used as a key in the list. On success the
// caller must free `*out`.
int32_t PrinterSpoolingConfig::NormalName(const char* name, char** out) {
  if (name == nullptr || name[0] == '\0') {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  return HeySetStringWithLeadingPeriod(accessor, out, name);
}

// Returns a borrowed record, or null for no name, a failed conversion or no match. Queues waiting
// to be removed are found too, so a caller that minds must look at the item's state.
PrinterSpoolQueue* PrinterSpoolingConfig::FindQueue(const char* name) {
  if (name == nullptr || name[0] == '\0') return nullptr;
  char* normal = nullptr;
  if (HeySetStringWithLeadingPeriod(accessor, &normal, name) != 0) return nullptr;
  // A lookup that finds nothing is no failure here: its record is taken back.
  const uint32_t wordBefore = accessor->errorWord;
  HeyListItem* item = nullptr;
  if (queues.Find(normal, &item, HeyItemQueue) != 0) {
    accessor->errorWord = wordBefore;
    item = nullptr;
  }
  MyFree(normal);
  return item != nullptr ? static_cast<PrinterSpoolQueue*>(item->payload) : nullptr;
}

// Notes a queue to be added; nothing is sent until SetQueues runs. Whether the name is new, or
// belongs to a queue waiting for removal, decides if a record is made or the old one reused.
int32_t PrinterSpoolingConfig::AddQueue(const char* name, uint32_t interval) {
  char* normal = nullptr;
  if (int32_t rc = NormalName(name, &normal)) return rc;
  HeyListItem* item = nullptr;
  const uint32_t wordBefore = accessor->errorWord;
  // Not finding the name is the normal case for a new queue, so the lookup's error word is taken
  // back.
  if (queues.Find(normal, &item, HeyItemQueue) != 0) {
    accessor->errorWord = wordBefore;
    item = nullptr;
  }
  int32_t rc = 0;
  if (item != nullptr && item->state == kHeyStateRemoved) {
    // Removed and added back: one change of interval.
    auto* record = static_cast<PrinterSpoolQueue*>(item->payload);
    rc = queues.DelayedAdd(normal, nullptr, HeyItemQueue);
    if (rc == 0 && record != nullptr) {
      // The record still holds the stored interval, because RemoveQueue undoes a pending change.
      // Stored as 5, edited to 10, removed and added back with 20, it ends with previousInterval 5
      // and interval 20, so ApplyQueue can remove the right value.
      record->previousInterval = record->interval;
      record->interval = interval;
    }
  } else {
    auto* record = new (std::nothrow) PrinterSpoolQueue;
    if (record == nullptr || HeySetString(&record->name, normal) != 0) {
      // A plain delete is enough: either there is no record, or its name could not be set.
      delete record;
      MyFree(normal);
      return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
    }
    record->interval = interval;
    record->previousInterval = interval;
    rc = queues.DelayedAdd(normal, &item, HeyItemQueue);
    if (rc == 0) {
      // The item takes the record over only after the list accepted the name; when the list
      // refuses, the new record is freed.
      item->payload = record;
    } else {
      FreeRecord(record);
    }
  }
  MyFree(normal);
  return rc;
}

// Unlike FindQueue, this keeps the error of a failed lookup, because its callers need the queue to
// exist.
int32_t PrinterSpoolingConfig::FindItem(const char* name, HeyListItem** item) {
  char* normal = nullptr;
  if (int32_t rc = NormalName(name, &normal)) return rc;
  int32_t rc = queues.Find(normal, item, HeyItemQueue);
  MyFree(normal);
  return rc;
}

// Marks a stored queue for removal by the next SetQueues, or drops at once one that was added but
// not yet sent.
int32_t PrinterSpoolingConfig::RemoveQueue(const char* name) {
  HeyListItem* item = nullptr;
  if (int32_t rc = FindItem(name, &item)) return rc;
  // The item may go at once, its name with it.
  const std::string key = item->name;
  auto* record = static_cast<PrinterSpoolQueue*>(item->payload);
  if (item->state == kHeyStateModified && record != nullptr) {
    // The removal has to name the value as the directory holds it. With 5 stored and 10 pending,
    // the interval goes back to 5, otherwise the removal would look for a value with 10.
    record->interval = record->previousInterval;
  }
  if (item->state != kHeyStateAdded) return queues.DelayedRemove(key.c_str(), HeyItemQueue);
  // An addition never sent goes at once, with its record.
  item->payload = nullptr;
  // The payload was detached first because the item may be gone afterwards; the record is freed on
  // success and reattached if the list refused.
  int32_t rc = queues.DelayedRemove(key.c_str(), HeyItemQueue);
  if (rc == 0) {
    FreeRecord(record);
  } else {
    item->payload = record;
  }
  return rc;
}

int32_t PrinterSpoolingConfig::ModifyQueuePollingInterval(const char* name, uint32_t interval) {
  HeyListItem* item = nullptr;
  if (int32_t rc = FindItem(name, &item)) return rc;
  auto* record = static_cast<PrinterSpoolQueue*>(item->payload);
  if (record == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  switch (item->state) {
    case kHeyStateUnchanged:
      // Only the first edit saves the stored interval. Changing 5 to 10 and then to 20 keeps
      // previousInterval at 5, the value that ApplyQueue must remove.
      record->previousInterval = record->interval;
      record->interval = interval;
      item->state = kHeyStateModified;
      return 0;
    case kHeyStateAdded:
    case kHeyStateModified:
      // A queue not yet sent has no stored value to replace, and a modified one has already saved
      // its own, so only the new interval is set.
      record->interval = interval;
      return 0;
    case kHeyStateRemoved:
      // To the caller a queue waiting for removal no longer exists, although its item is still in
      // the list.
      return HeyRecordError(accessor, kErrNotFound, __LINE__, kModule);
    default:
      return HeyRecordError(accessor, kErrUnhandledKind, __LINE__, kModule);
  }
}

// Counts the queues as they will be after the pending changes, so additions count and removals do
// not.
int32_t PrinterSpoolingConfig::GetQueueCount() {
  int32_t count = 0;
  for (HeyListItem* item = queues.GetFirst(); item != nullptr; item = item->next) {
    if (item->kind == HeyItemQueue && item->state != kHeyStateRemoved) ++count;
  }
  return count;
}

const char* PrinterSpoolingConfig::GetQueue(int32_t index) {
  if (index < 0) return nullptr;
  for (HeyListItem* item = queues.GetFirst(); item != nullptr; item = item->next) {
    if (item->kind != HeyItemQueue || item->state == kHeyStateRemoved) continue;
    // Skips the same items as GetQueueCount, so the valid indexes run from 0 to that count minus
    // 1; with A, a removed B, and C, index 1 gives C. The name belongs to the item and must not be
    // freed or kept after it goes.
    if (index-- == 0) return item->name;
  }
  return nullptr;
}
