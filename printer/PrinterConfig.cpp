/*
 * Moves one job configuration between a record of plain members and the two attribute sets, job
 * and document, that the print service stores. Get hands the fetched sets to ASRefToConfig; Create
 * and Modify build sets with ConfigToASRef and send them. Members at their unset value (-1, null,
 * or 0 for the scheduled time) are left out when writing. Rename keeps the stored name in oldName
 * until the service has taken the new one, and Create and Modify replace the configuration under
 * that name. SyncWithLimits edits the record alone, so its result is stored only by a later write.
 */
#include "printer/PrinterConfig.h"

#include <utility>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "core/OctetFormat.h"
#include "core/StringCompare.h"
#include "core/StringValue.h"
#include "printer/ConfigAttributes.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterDefaultConfig.h"
#include "printsvc/CvDPAUtil.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

// All 32 bits set, the same pattern as -1 in the signed members. That is why ReadFlag can pass it
// through ReadWord and get -1 back.
constexpr uint32_t kUnsetNumber = static_cast<uint32_t>(-1);

// A text record made from a local string, freed with its owner.
class HeldText {
 public:
  explicit HeldText(AccessorRef_T accessor) : accessor_(accessor) {}
  ~HeldText() { DeleteCvDPText(&text_); }
  HeldText(const HeldText&) = delete;
  HeldText& operator=(const HeldText&) = delete;
  int32_t Set(const char* local) { return SetCvDPText(accessor_, &text_, local); }
  // Lends the record. An attribute value that copies the struct still shares its characters, so
  // the HeldText must outlive the call that uses the value.
  const CvDPText* get() const { return &text_; }
  CvDPText* record() { return &text_; }

 private:
  AccessorRef_T accessor_;
  // Starts zeroed because the destructor frees the record even when Set was not called or failed.
  CvDPText text_{};
};

// A name-or-identifier value made from a local string, freed with its owner.
class HeldName {
 public:
  explicit HeldName(AccessorRef_T accessor) : accessor_(accessor) {
    // The kind is set at once because the destructor hands name_ to the free function even if Set
    // never ran.
    name_.kind = kCvDPNameOrOidName;
  }
  ~HeldName() { HeyFreeNameOrOid(accessor_, &name_); }
  HeldName(const HeldName&) = delete;
  HeldName& operator=(const HeldName&) = delete;
  int32_t Set(const char* local) {
    return HeyStringToNameOrOid(accessor_, &name_, local, kCvDPDefaultLanguage);
  }
  // The caller's copy shares storage with name_, so this object has to live until the value has
  // been added to the set.
  const CvDPNameOrOid& get() const { return name_; }

 private:
  AccessorRef_T accessor_;
  CvDPNameOrOid name_{};
};

// Adds `attribute` with operation 1 and, when `value` is given, that one value.
int32_t AddAttr(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                const CvDPAttributeValue* value) {
  // A null `value` leaves the attribute in the set with no value. The list choice needs this form,
  // as presence alone already means that it is on.
  if (int32_t status = CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpSetValues)) {
    return status;
  }
  return value == nullptr ? 0 : CvDPASAddAttrValue(accessor, set, attribute, value);
}

int32_t AddWord(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute, uint32_t type,
                uint32_t word) {
  CvDPAttributeValue value{};
  value.type = type;
  value.number = word;
  return AddAttr(accessor, set, attribute, &value);
}

int32_t AddName(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                const char* text) {
  HeldName name(accessor);
  if (int32_t rc = name.Set(text)) return rc;
  CvDPAttributeValue value{};
  value.type = kTypeName;
  value.nameOrOid = name.get();
  return AddAttr(accessor, set, attribute, &value);
}

int32_t AddOctets(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                  const CvDPOctetString* octets) {
  CvDPAttributeValue value{};
  value.type = kTypeOctets;
  // With null octets the value still goes out, as an octet string of all zero fields, rather than
  // being left off.
  if (octets != nullptr) value.octets = *octets;
  return AddAttr(accessor, set, attribute, &value);
}

// Where the cursor lands for `attribute`: `*value` the value, null when the attribute is
// absent; `*present` whether the attribute is in the set at all (with or without a value).
int32_t Locate(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
               const CvDPAttributeValue** value, bool* present) {
  *value = nullptr;
  *present = false;
  CvDPASAVPStruct avp{};
  const uint32_t wordBefore = accessor->errorWord;
  if (CvDPASSetAVPByAttributeId(accessor, set, attribute, &avp) != 0) {
    // Unlike FirstValue this gives a plain -1 and not the library's status; the reason stays in
    // the accessor's error word.
    if (accessor->errorWord != kCvDPErrAttributeAbsent) return -1;
    accessor->errorWord = wordBefore;
    return 0;
  }
  *present = true;
  // A present attribute may still give a null value, so callers that care about presence must look
  // at `*present`.
  if (avp.value != nullptr && avp.value->type != kCvDPTypeEmpty) *value = avp.value;
  return 0;
}

// A 32-bit word member: the value's word, or `unset` when absent and not copied.
int32_t ReadWord(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                 bool keepWhenAbsent, uint32_t unset, uint32_t* member) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0) return status;
  // With a copied record holding 3 copies, an absent attribute leaves 3; without keepWhenAbsent
  // the member becomes `unset`.
  if (value != nullptr) {
    *member = value->number;
  } else if (!keepWhenAbsent) {
    *member = unset;
  }
  return 0;
}

int32_t ReadFlag(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                 bool keepWhenAbsent, int32_t* member) {
  // The local word starts with the member's present value, so a read that fails or keeps the old
  // value writes the same number back.
  uint32_t word = static_cast<uint32_t>(*member);
  int32_t rc = ReadWord(accessor, set, attribute, keepWhenAbsent, kUnsetNumber, &word);
  *member = static_cast<int32_t>(word);
  return rc;
}

// A name-or-identifier as text into `*member`; an absent attribute keeps the member.
int32_t ReadNameText(AccessorRef_T accessor, const CvDPNameOrOid& name, char** member) {
  char* text = nullptr;
  // The old text is replaced only after the conversion has worked, so a failure leaves the member
  // as it was.
  if (int32_t rc = HeyNameOrOidToString(accessor, &name, &text)) return rc;
  HeyReplaceString(member, text);
  return 0;
}

int32_t ReadName(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                 char** member) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0 || value == nullptr) return status;
  return ReadNameText(accessor, value->nameOrOid, member);
}

// The printable form into `*text` and a library copy of the octets into `*octets`.
int32_t ReadOctets(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                   bool keepWhenAbsent, char** text, CvDPOctetString** octets) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0) return status;
  if (value == nullptr) {
    // Text and octets are cleared together, because ConfigToASRef tests the text to decide whether
    // to send the octets.
    if (!keepWhenAbsent) {
      HeySetString(text, nullptr);
      void* old = *octets;
      CvDPAUtilFreeDataType(accessor, kTypeOctets, &old);
      *octets = nullptr;
    }
    return 0;
  }
  // Both new forms are made before either old one is freed. If the conversion or the copy fails,
  // the member pair still holds its earlier, matching contents.
  char* printable = nullptr;
  if (int32_t rc = HeySetStringByOctet(accessor, &printable, &value->octets)) return rc;
  void* copy = nullptr;
  if (int32_t rc = CvDPAUtilDupDataType(accessor, kTypeOctets, &value->octets, &copy)) {
    MyFree(printable);
    return rc;
  }
  void* old = *octets;
  CvDPAUtilFreeDataType(accessor, kTypeOctets, &old);
  *octets = static_cast<CvDPOctetString*>(copy);
  HeyReplaceString(text, printable);
  return 0;
}

void FreeOctets(AccessorRef_T accessor, CvDPOctetString** octets) {
  // The free function takes the address of a void pointer, so the typed pointer passes through a
  // local and the member has to be nulled by hand.
  void* old = *octets;
  CvDPAUtilFreeDataType(accessor, kTypeOctets, &old);
  *octets = nullptr;
}

// The result is null when the table names no identifier for the index, so it must be tested before
// use.
const CvDPOid* TableOid(AccessorRef_T accessor, uint32_t index) {
  return CvDPAttrTableOid(accessor, index);
}

// Two new sets filled with the record's members.
int32_t BuildSets(PrinterConfig& config, HeldSet& jobSet, HeldSet& documentSet) {
  // A failure may leave one set empty or partly filled; the callers own both and let their HeldSet
  // destructors release them.
  int32_t rc = jobSet.Create(0);
  if (rc == 0) rc = documentSet.Create(0);
  if (rc == 0) rc = config.ConfigToASRef(jobSet.get(), documentSet.get());
  return rc;
}

}  // namespace

PrinterConfig::PrinterConfig(AccessorRef_T accessor, CvDPRef_T printerRef, PrinterConfig* source)
    : accessor(accessor), printerRef(printerRef), notifications(accessor, printerRef) {
  // A constructor has no status to return, so a failed copy shows only in `valid`, which is 0
  // then. Without a source there is nothing to copy and the record counts as valid.
  valid = (source == nullptr || CopyFrom(*source) == 0) ? 1 : 0;
}

// Copies the settings but not the name, the old name or the two octet settings, so the new record
// needs a name of its own before it is stored. A failure partway leaves the members copied so far
// in place.
int32_t PrinterConfig::CopyFrom(PrinterConfig& source) {
  copyCount = source.copyCount;
  priority = source.priority;
  listChoiceState = source.listChoiceState;
  reservedNumber = source.reservedNumber;
  userHold = source.userHold;
  operatorHold = source.operatorHold;
  firstMessageFlag = source.firstMessageFlag;
  secondMessageFlag = source.secondMessageFlag;
  periodAmount = source.periodAmount;
  periodUnit = source.periodUnit;
  scheduledTime = source.scheduledTime;
  auxFlag = source.auxFlag;
  // Makes ASRefToConfig treat the copied values as fallbacks: an attribute missing from the sets
  // then leaves them alone instead of resetting them.
  fromDefaults = 1;
  if (source.notifications.IsSupported()) {
    // The profiles travel through a temporary set, written by the source and read back here, so
    // the copy uses the same two conversions as the service traffic.
    HeldSet set(accessor);
    if (int32_t status = set.Create(0)) return status;
    if (int32_t rc = source.notifications.ProfileListToASRef(set.get())) return rc;
    if (int32_t rc = notifications.ASRefToProfileList(set.get())) return rc;
  }
  // Each text is duplicated and not shared, because both records free their own strings when
  // destroyed.
  for (auto [to, from] : {std::pair{&listChoice, source.listChoice},
                          std::pair{&medium, source.medium},
                          std::pair{&firstMessage, source.firstMessage},
                          std::pair{&secondMessage, source.secondMessage},
                          std::pair{&reservedText, source.reservedText}}) {
    if (int32_t rc = HeySetString(accessor, to, from)) return rc;
  }
  return 0;
}

PrinterConfig::~PrinterConfig() {
  for (char** text : {&name, &oldName, &listChoice, &medium, &octetText, &octetText2,
                      &firstMessage, &secondMessage, &reservedText}) {
    HeySetString(text, nullptr);
  }
  // The octet values were duplicated by the library, so they go back through its own free function
  // and not through MyFree.
  FreeOctets(accessor, &octetValue);
  FreeOctets(accessor, &octetValue2);
}

// Copy count and medium go into the document set and everything else into the job set;
// ASRefToConfig looks in the same places, so a setting must be moved in both. The first failure
// returns with the sets partly filled, and the callers then drop them without sending.
int32_t PrinterConfig::ConfigToASRef(CvDPASRef_T jobSet, CvDPASRef_T documentSet) {
  int32_t rc = 0;
  if (copyCount != kUnsetNumber) {
    const CvDPOid* oid = TableOid(accessor, kCvDPAttrCopyCount);
    if (oid == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
    if ((rc = AddWord(accessor, documentSet, oid, kTypeCount, copyCount))) return rc;
  }
  if (priority != -1) {
    const CvDPOid* oid = TableOid(accessor, kCvDPAttrJobPriority);
    if (oid == nullptr) return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
    if ((rc = AddWord(accessor, jobSet, oid, kTypePriority, static_cast<uint32_t>(priority)))) {
      return rc;
    }
  }
  // Both -1 (not set) and 0 (off) write nothing. Any other state writes the attribute, with the
  // text as its value or with no value when there is no text. JobConfig::Modify is what turns a 0
  // into a removal.
  if (listChoiceState != -1 && listChoiceState != 0) {
    if (listChoice == nullptr) {
      rc = AddAttr(accessor, jobSet, &kListChoice, nullptr);
    } else {
      HeldText text(accessor);
      if ((rc = text.Set(listChoice))) return rc;
      CvDPAttributeValue value{};
      value.type = kTypeText;
      value.text = *text.get();
      rc = AddAttr(accessor, jobSet, &kListChoice, &value);
    }
    if (rc != 0) return rc;
  }
  if (medium != nullptr) {
    HeldName name(accessor);
    if ((rc = name.Set(medium))) return rc;
    CvDPAttributeValue value{};
    value.type = kTypeMedium;
    // Has to be 0, since ASRefToConfig refuses a medium whose `zero` word is anything else.
    value.medium.zero = 0;
    value.medium.nameOrOid = name.get();
    if ((rc = AddAttr(accessor, documentSet, &kMedium, &value))) return rc;
  }
  if (octetText != nullptr && (rc = AddOctets(accessor, jobSet, &kOctets1, octetValue))) return rc;
  if (octetText2 != nullptr && (rc = AddOctets(accessor, jobSet, &kOctets2, octetValue2))) {
    return rc;
  }
  for (auto [oid, flag] : {std::pair{&kUserHold, userHold}, std::pair{&kOperatorHold, operatorHold},
                           std::pair{&kFirstFlag, firstMessageFlag}}) {
    // Only -1 is skipped. A flag of 0 is written as an explicit false, which differs from leaving
    // the attribute out.
    if (flag != -1 && (rc = AddWord(accessor, jobSet, oid, kTypeBoolean,
                                    static_cast<uint32_t>(flag)))) {
      return rc;
    }
  }
  if (firstMessage != nullptr && (rc = AddName(accessor, jobSet, &kFirstMessage, firstMessage))) {
    return rc;
  }
  if (secondMessageFlag != -1 &&
      (rc = AddWord(accessor, jobSet, &kSecondFlag, kTypeBoolean,
                    static_cast<uint32_t>(secondMessageFlag)))) {
    return rc;
  }
  if (secondMessage != nullptr &&
      (rc = AddName(accessor, jobSet, &kSecondMessage, secondMessage))) {
    return rc;
  }
  // The unit itself is not stored: 2 hours go out as 7200 seconds and come back as 2 hours, but 24
  // hours go out as 86400 and come back as 1 day.
  if (periodAmount != kUnsetNumber &&
      (rc = AddWord(accessor, jobSet, &kPeriod, kTypePeriod,
                    PeriodSeconds(periodAmount, periodUnit)))) {
    return rc;
  }
  if (scheduledTime != 0 &&
      (rc = AddWord(accessor, jobSet, &kScheduled, kTypeTime, scheduledTime))) {
    return rc;
  }
  if (auxFlag != -1 &&
      (rc = AddWord(accessor, jobSet, &kAuxFlag, kTypeBoolean, static_cast<uint32_t>(auxFlag)))) {
    return rc;
  }
  if (notifications.IsSupported()) return notifications.ProfileListToASRef(jobSet);
  return 0;
}

int32_t PrinterConfig::ASRefToConfig(CvDPASRef_T jobSet, CvDPASRef_T documentSet) {
  // Tells the readers that take it whether an absent attribute keeps the member, as in a record
  // copied from another, or resets it to its unset value.
  const bool keep = fromDefaults == 1;
  const CvDPOid* countOid = TableOid(accessor, kCvDPAttrCopyCount);
  const CvDPOid* priorityOid = TableOid(accessor, kCvDPAttrJobPriority);
  // Both identifiers are checked before anything is read, so a gap in the table leaves the record
  // untouched. Later failures leave the members read up to then with their new values.
  if (countOid == nullptr || priorityOid == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  int32_t rc = ReadWord(accessor, documentSet, countOid, keep, kUnsetNumber, &copyCount);
  if (rc == 0) rc = ReadFlag(accessor, jobSet, priorityOid, keep, &priority);
  if (rc != 0) return rc;

  const CvDPAttributeValue* value = nullptr;
  bool present = false;
  if ((rc = Locate(accessor, jobSet, &kListChoice, &value, &present))) return rc;
  // Presence alone turns the list choice on; the text is replaced only when the attribute also
  // carries a text value.
  if (present) {
    listChoiceState = 1;
    if (value != nullptr && value->type == kTypeText) {
      char* text = nullptr;
      if ((rc = GetCvDPText(accessor, &value->text, &text))) return rc;
      HeyReplaceString(&listChoice, text);
    }
  } else if (!keep) {
    listChoiceState = -1;
    HeySetString(&listChoice, nullptr);
  }

  if ((rc = Locate(accessor, documentSet, &kMedium, &value, &present))) return rc;
  if (value != nullptr) {
    // Only this shape carries a name that can be shown. Any other value ends the read with an
    // error and is not skipped, while an absent medium simply leaves the member alone.
    if (value->type != kTypeMedium || value->medium.zero != 0) {
      return HeyRecordError(accessor, kErrNoExactText, __LINE__, kModule);
    }
    if ((rc = ReadNameText(accessor, value->medium.nameOrOid, &medium))) return rc;
  }

  if ((rc = ReadOctets(accessor, jobSet, &kOctets1, keep, &octetText, &octetValue))) return rc;
  if ((rc = ReadOctets(accessor, jobSet, &kOctets2, keep, &octetText2, &octetValue2))) return rc;
  if ((rc = ReadFlag(accessor, jobSet, &kUserHold, keep, &userHold))) return rc;
  if ((rc = ReadFlag(accessor, jobSet, &kOperatorHold, keep, &operatorHold))) return rc;
  if ((rc = ReadFlag(accessor, jobSet, &kFirstFlag, keep, &firstMessageFlag))) return rc;
  if ((rc = ReadName(accessor, jobSet, &kFirstMessage, &firstMessage))) return rc;
  if ((rc = ReadFlag(accessor, jobSet, &kSecondFlag, keep, &secondMessageFlag))) return rc;
  if ((rc = ReadName(accessor, jobSet, &kSecondMessage, &secondMessage))) return rc;

  int32_t status = 0;
  value = FirstValue(accessor, jobSet, &kPeriod, &status);
  if (status != 0) return status;
  if (value != nullptr) {
    // The largest unit that divides the seconds evenly is chosen: 7200 gives 2 hours, while 5400
    // is no whole number of hours and gives 90 minutes.
    SplitPeriod(value->number, &periodAmount, &periodUnit);
  } else if (!keep) {
    // Only the amount is reset, because ConfigToASRef and SyncWithLimits ignore the unit while the
    // amount is unset.
    periodAmount = kUnsetNumber;
  }
  if ((rc = ReadWord(accessor, jobSet, &kScheduled, keep, 0, &scheduledTime))) return rc;
  if ((rc = ReadFlag(accessor, jobSet, &kAuxFlag, keep, &auxFlag))) return rc;
  if (notifications.IsSupported()) return notifications.ASRefToProfileList(jobSet);
  return 0;
}

int32_t PrinterConfig::Get() {
  HeldText text(accessor);
  if (int32_t rc = text.Set(name)) return rc;
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  // The sets are received straight into their holders, so they are released on each way out,
  // including a failed read.
  if (int32_t status = CvDPPrtGetJobConfig(accessor, printerRef, text.get(), jobSet.out(),
                                           documentSet.out())) {
    return status;
  }
  return ASRefToConfig(jobSet.get(), documentSet.get());
}

int32_t PrinterConfig::Create() {
  // A record renamed since it was read still sits under its old name: replace that one.
  if (oldName != nullptr) return Replace(oldName);
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  int32_t rc = BuildSets(*this, jobSet, documentSet);
  if (rc != 0) return rc;
  HeldText text(accessor);
  if ((rc = text.Set(name))) return rc;
  return CvDPPrtAddJobConfig(accessor, printerRef, text.get(), jobSet.get(), documentSet.get());
}

int32_t PrinterConfig::Modify() {
  // Checked before any set is built or sent, so a failure here leaves the stored configuration as
  // it is.
  if (int32_t rc = notifications.CheckLogFile()) return rc;
  return Replace(oldName != nullptr ? oldName : name);
}

// Swaps the configuration stored under `stored` for this record by removal and addition. The order
// matters: build the new sets, fetch the stored ones as a backup, remove, add, and put the backup
// back if the addition fails. The caller gets the status of the failed addition, whether or not
// the backup went back in.
int32_t PrinterConfig::Replace(const char* stored) {
  HeldSet jobSet(accessor);
  HeldSet documentSet(accessor);
  int32_t rc = BuildSets(*this, jobSet, documentSet);
  if (rc != 0) return rc;
  HeldText storedText(accessor);
  HeldText text(accessor);
  // Last of the local steps that can fail. They all come before the removal, so a failed
  // conversion cannot cost the printer its stored configuration.
  if ((rc = storedText.Set(stored)) || (rc = text.Set(name))) return rc;

  // What is stored now, so that a refused addition does not leave the printer without it.
  HeldSet previousJob(accessor);
  HeldSet previousDocument(accessor);
  const HeySavedError saved(accessor);
  const bool hadPrevious = CvDPPrtGetJobConfig(accessor, printerRef, storedText.get(),
                                               previousJob.out(), previousDocument.out()) == 0;
  // Failing to read the old configuration is no error for the caller, since there may be none, so
  // the error state from before the read is restored.
  saved.PutBack();

  // A refused removal is ignored (nothing may be stored yet), except when a renamed
  // record would be added beside its stored configuration: the printer would hold both,
  // and with the old name dropped nothing could finish the rename.
  const int32_t removal = CvDPPrtRemoveJobConfig(accessor, printerRef, storedText.get());
  // With `stored` as Draft and `name` as Final, a refused removal stops here. With Draft and draft
  // the names count as equal, and the addition is still tried.
  if (removal != 0 && hadPrevious && HeyStrCmpI(nullptr, stored, name) != 0) return removal;
  rc = CvDPPrtAddJobConfig(accessor, printerRef, text.get(), jobSet.get(), documentSet.get());
  if (rc == 0) {
    // Cleared only once the service holds the new name, so a failed attempt can be repeated.
    // `stored` may point at this very string and must not be used after this line.
    HeySetString(&oldName, nullptr);
    return 0;
  }
  if (hadPrevious) {
    // Putting the backup back can fail too and would overwrite the error record, so the addition's
    // error is saved around it.
    const HeySavedError failure(accessor);
    CvDPPrtAddJobConfig(accessor, printerRef, storedText.get(), previousJob.get(),
                        previousDocument.get());
    failure.PutBack();
  }
  return rc;
}

int32_t PrinterConfig::Delete() {
  HeldText text(accessor);
  if (int32_t rc = text.Set(name)) return rc;
  return CvDPPrtRemoveJobConfig(accessor, printerRef, text.get());
}

// Works in two stages: the record takes the new name, then the service is asked to rename. A null
// name, or one equal to the present name apart from case, skips the first stage, which lets a
// caller retry a rename that failed earlier.
int32_t PrinterConfig::Rename(const char* newName) {
  if (newName != nullptr && HeyStrCmpI(nullptr, newName, name) != 0) {
    char* copy = nullptr;
    // The copy is made before either name pointer changes, so a failure here leaves the record as
    // it was.
    if (HeySetString(accessor, &copy, newName) != 0) return -1;
    // oldName must remain the name the service knows. If A to B fails and C is asked for next, B
    // is freed, A stays in oldName and the service is asked for A to C. The first branch hands
    // over the string itself, so it must not be freed there.
    if (oldName == nullptr) {
      oldName = name;
    } else {
      MyFree(name);
    }
    name = copy;
  }
  // No name is waiting to be replaced, so the service is not called.
  if (oldName == nullptr) return 0;
  HeldText from(accessor);
  HeldText to(accessor);
  int32_t rc = from.Set(oldName);
  if (rc == 0) rc = to.Set(name);
  if (rc == 0) rc = CvDPPrtRenameJobConfig(accessor, printerRef, from.get(), to.get());
  // After a failure oldName stays set, so a second Rename or a Modify can still finish the change.
  if (rc == 0) HeySetString(&oldName, nullptr);
  return rc;
}

namespace {

// Case-blind difference of two optional texts; a text against none differs.
bool TextsDiffer(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return a != b;
  return HeyStrCmpI(nullptr, a, b) != 0;
}

// A locked flag takes the default's value when both are set and they differ.
void HoldFlag(uint32_t lock, int32_t locked, int32_t* flag, uint32_t* changed) {
  // A value of -1 on either side switches the lock off for this flag. With a locked 1, a flag of 0
  // becomes 1 and is reported as changed, while a flag of -1 stays -1.
  if (lock != 0 && locked != -1 && *flag != -1 && *flag != locked) {
    *flag = locked;
    *changed = 1;
  }
}

}  // namespace

// Brings the record within the limits and locks of the default configuration and sets `*changed`
// to 1 if a member was altered. Nothing is sent to the printer. If a text cannot be copied the
// call ends early, and adjustments made before that stay in the record.
int32_t PrinterConfig::SyncWithLimits(PrinterDefaultConfig* defaultConfig, uint32_t* changed) {
  if (defaultConfig == nullptr || defaultConfig->defaults == nullptr || changed == nullptr) {
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  *changed = 0;
  const PrinterDefaultConfig& limits = *defaultConfig;
  // Two sources are used: `limits` says what is capped or locked, `held` gives the values that
  // locked settings must take.
  const PrinterConfig& held = *limits.defaults;

  // Limits only lower a value that is set; an unset one stays unset.
  if (limits.copyCountLimit != kUnsetNumber && copyCount != kUnsetNumber &&
      limits.copyCountLimit < copyCount) {
    // With a limit of 5, a count of 8 becomes 5 and a count of 3 is left alone.
    copyCount = limits.copyCountLimit;
    *changed = 1;
  }
  if (limits.priorityLimit != -1 && priority != -1 && limits.priorityLimit < priority) {
    priority = limits.priorityLimit;
    *changed = 1;
  }

  // Three cases follow: differing states take over the default's state and text, two that are on
  // compare their texts, and two that are off drop a leftover text. A state of -1 on either side
  // leaves the list choice alone.
  if (limits.listChoiceLock != 0 && held.listChoiceState != -1 && listChoiceState != -1) {
    if (listChoiceState != held.listChoiceState) {
      const char* text = held.listChoiceState != 0 ? held.listChoice : nullptr;
      // The text is set before the state, so a failed copy does not leave the new state beside the
      // old text.
      if (int32_t rc = HeySetString(accessor, &listChoice, text)) return rc;
      listChoiceState = held.listChoiceState;
      *changed = 1;
    } else if (listChoiceState != 0) {
      if (TextsDiffer(listChoice, held.listChoice)) {
        if (int32_t rc = HeySetString(accessor, &listChoice, held.listChoice)) return rc;
        *changed = 1;
      }
    } else if (listChoice != nullptr) {
      HeySetString(&listChoice, nullptr);
      *changed = 1;
    }
  }

  // Unlike the flags, the medium has no exception for unset values: text against none counts as
  // different, so a record without a medium takes the default's, and a default without one clears
  // the record's.
  if (limits.mediumLock != 0 && TextsDiffer(medium, held.medium)) {
    if (int32_t rc = HeySetString(accessor, &medium, held.medium)) return rc;
    *changed = 1;
  }

  // The message texts are not locked, only whether a message is sent.
  HoldFlag(limits.userHoldLock, held.userHold, &userHold, changed);
  HoldFlag(limits.operatorHoldLock, held.operatorHold, &operatorHold, changed);
  HoldFlag(limits.firstMessageLock, held.firstMessageFlag, &firstMessageFlag, changed);
  HoldFlag(limits.secondMessageLock, held.secondMessageFlag, &secondMessageFlag, changed);

  // The period is compared in 64 bits: a long period must not wrap below the limit.
  if (limits.periodLimitSeconds != 0 && limits.periodLimitSeconds != kUnsetNumber &&
      limits.periodLimitAmount != kUnsetNumber && periodAmount != 0 &&
      periodAmount != kUnsetNumber &&
      uint64_t{HeyConvertToSeconds(1, periodUnit)} * periodAmount > limits.periodLimitSeconds) {
    // Amount and unit are taken over together, so the record shows the limit in its own unit: 90
    // days against a limit of 30 days becomes 30 days. The wide product matters for long periods,
    // as 60000 days are 5184000000 seconds, more than 32 bits can hold.
    periodAmount = limits.periodLimitAmount;
    periodUnit = limits.periodLimitUnit;
    *changed = 1;
  }

  HoldFlag(limits.auxFlagLock, held.auxFlag, &auxFlag, changed);
  return 0;
}
