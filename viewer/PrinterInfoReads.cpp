/*
 * Turns printer attributes into the texts, state and counts that the information dialogs show.
 * Names and descriptions come from one information record, the status from an attribute set whose
 * reasons are listed by severity, and the job count from two separate counters. Wide text is
 * converted to local text on the way, with fallback strings where a conversion or read fails.
 * Attribute sets obtained here are released before the function that asked for them returns.
 */
#include "viewer/PrinterInfoReads.h"

#include <strings.h>

#include <iterator>

#include "owl/ListBox.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "viewer/ViewerText.h"

namespace {

constexpr CvDPOid kJobsHeld = CvDPOwnOid(3, 2, 30);
constexpr CvDPOid kJobsWaiting = CvDPOwnOid(3, 2, 31);

// The local text of a text record, whose size counts bytes with the terminator; empty
// when it cannot be converted.
std::string RecordText(AccessorRef_T accessor, const CvDPText& record) {
  if (record.text == nullptr) return {};
  // The size is in bytes, so "ab" with its terminator has size 6 and gives 3 characters; the cut
  // at the first null then leaves 2.
  std::u16string text(record.text, record.size / sizeof(char16_t));
  if (size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  OwnedText local = ToLocal(accessor, text.c_str());
  return local ? std::string(local.get()) : std::string();
}

std::string ReasonText(AccessorRef_T accessor, const CvDPStateReason& reason) {
  // A reason is given either by an identifier, which is looked up as text, or by a name that is
  // used as it stands.
  if (reason.reason.kind == kCvDPNameOrOidOid) return InterpretOid(accessor, reason.reason.oid.oid);
  return RecordText(accessor, reason.reason.name);
}

// The first numeric value of `oid` in `set`.
bool NumberIn(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid& oid, uint64_t* out) {
  CvDPASAVPStruct avp{};
  if (CvDPASSetAVPByAttributeId(accessor, set, &oid, &avp) != 0) return false;
  // An attribute may be present without a value, and that counts as not found, leaving `out`
  // unchanged.
  if (avp.value == nullptr || avp.value->type == kCvDPTypeEmpty) return false;
  *out = avp.value->number;
  return true;
}

// Reads `oids` from the agent and takes the value of `wanted`.
bool ReadNumber(AccessorRef_T accessor, CvDPRef_T printer, CvDPOSRef_T oids, const CvDPOid& wanted,
                uint64_t* out) {
  CvDPASRef_T set = nullptr;
  if (CvDPPrtGetAttributeSet(accessor, printer, oids, &set) != 0) return false;
  bool found = NumberIn(accessor, set, wanted, out);
  // Released whether or not the number was found; the number has already been copied out.
  CvDPASReleaseRef(accessor, &set);
  return found;
}

}  // namespace

bool ReadPrinterInfoTexts(AccessorRef_T accessor, CvDPRef_T printer, CvDPPrtPrinterInfo* record,
                          PrinterInfoTexts* out) {
  if (CvDPPrtGetPrinterInfo(accessor, printer, record, sizeof(*record)) != 0) {
    const std::string unknown = ViewerString(kStrInfoUnknown);
    *out = {unknown, unknown, unknown, unknown};
    return false;
  }
  // The last element of each fixed array is set to zero, so the conversions below stop inside the
  // array even when a text fills it completely.
  record->name[std::size(record->name) - 1] = 0;
  record->description[std::size(record->description) - 1] = 0;
  record->location[std::size(record->location) - 1] = 0;
  OwnedText name = ToLocal(accessor, record->name);
  out->name = name ? name.get() : ViewerString(kStrInfoUnknown);
  // A printer known only by its address has no directory entry to describe, so fixed wording
  // replaces the other texts and the read still counts as good.
  if (record->nameKind == kCvDPNameKindAddress) {
    out->description = ViewerString(kStrInfoNotInDirectory);
    out->location = out->description;
    out->directoryName = ViewerString(kStrInfoAddressOnly);
    return true;
  }
  OwnedText description = ToLocal(accessor, record->description);
  OwnedText location = ToLocal(accessor, record->location);
  record->id.fqn.characters[kCvDPFQNChars - 1] = 0;
  OwnedText object = ToLocal(accessor, record->id.fqn.record.name);
  out->description = description ? description.get() : "";
  out->location = location ? location.get() : "";
  out->directoryName = object ? object.get() : ViewerString(kStrInfoUnknown);
  return true;
}

// Keeps 2 and 3 and turns other words into 1, so 0 and 7 both become 1. The sort order and the
// state taken from row 0 rely on this range.
uint32_t ReasonSeverity(uint32_t word) { return word == 3 || word == 2 ? word : 1; }

// Finds the place that keeps the list ordered by rising severity number and, within one severity,
// by text without regard to case. With rows "Door" (1) and "Toner" (3), a new "Paper" of severity
// 1 gets index 1. An equal text goes in front of the one already there.
int ReasonInsertIndex(const TListBox& list, const std::string& text, uint32_t severity) {
  const int count = list.GetCount();
  for (int i = 0; i < count; ++i) {
    const auto rowSeverity = static_cast<uint32_t>(list.GetItemData(i));
    if (rowSeverity > severity) return i;
    if (rowSeverity == severity && strcasecmp(list.GetStringAt(i).c_str(), text.c_str()) >= 0) return i;
  }
  return count;
}

void ListStateReasons(AccessorRef_T accessor, CvDPASRef_T status, TListBox& list) {
  CvDPASAVPStruct avp{};
  const CvDPAttributeValue* value = FirstAttrValue(accessor, status, kCvDPAttrStateReasons, &avp);
  for (; value != nullptr && value->type != kCvDPTypeEmpty;
       value = CvDPASNextAttrValue(accessor, status, &avp) == 0 ? avp.value : nullptr) {
    // Values of another type are passed over without ending the walk, as are reasons with no text.
    if (value->type != kCvDPTypeStateReason) continue;
    const std::string text = ReasonText(accessor, value->stateReason);
    if (text.empty()) continue;
    const uint32_t severity = ReasonSeverity(value->stateReason.severity);
    const int row = list.InsertString(text.c_str(), ReasonInsertIndex(list, text, severity));
    // The severity is stored with the row because the next search reads it from there; a row
    // without it would be sorted wrongly.
    if (row >= 0) list.SetItemData(row, static_cast<LPARAM>(severity));
  }
}

void ReadPrinterStatus(AccessorRef_T accessor, CvDPRef_T printer, int unreadableState,
                       TListBox& reasons, std::string* text, int* state) {
  *state = kInfoStateUndecided;
  text->clear();
  CvDPASRef_T status = nullptr;
  if (CvDPPrtGetStatus(accessor, printer, &status) != 0) {
    *text = ViewerString(kStrInfoUnknown);
    *state = unreadableState;
    return;
  }
  CvDPASAVPStruct avp{};
  if (const CvDPAttributeValue* ready = FirstAttrValue(accessor, status, kCvDPAttrPrinterStateFlag, &avp)) {
    // A zero flag settles the state as a warning, and the reasons listed later no longer change
    // it.
    if (ready->number == 0) *state = kInfoStateWarning;
  }
  const CvDPAttributeValue* stateText = FirstAttrValue(accessor, status, kCvDPAttrPrinterStateText, &avp);
  if (stateText != nullptr && stateText->type == kCvDPTypeOid) *text = InterpretOid(accessor, stateText->oid.oid);
  if (stateText != nullptr) ListStateReasons(accessor, status, reasons);
  CvDPASReleaseRef(accessor, &status);
  if (text->empty()) *text = ViewerString(kStrInfoUnknown);
  if (*state == kInfoStateUndecided) {
    *state = reasons.GetCount() <= 0 ? kInfoStateReady : static_cast<int>(reasons.GetItemData(0));
  }
}

bool ReadPrinterJobCount(AccessorRef_T accessor, CvDPRef_T printer, uint64_t* count) {
  CvDPOSRef_T oids = nullptr;
  if (CvDPOSCreateRef(accessor, 2, &oids) != 0) return false;
  uint64_t held = 0;
  uint64_t waiting = 0;
  // Read one after the other: the second read asks for both attributes.
  bool read = CvDPOSAddOid(accessor, oids, &kJobsHeld) == 0 &&
              ReadNumber(accessor, printer, oids, kJobsHeld, &held) &&
              CvDPOSAddOid(accessor, oids, &kJobsWaiting) == 0 &&
              ReadNumber(accessor, printer, oids, kJobsWaiting, &waiting);
  CvDPOSReleaseRef(accessor, &oids);
  // Written only when both reads succeeded, so 3 held and 4 waiting give 7, and after a failure
  // the caller's value is untouched.
  if (read) *count = held + waiting;
  return read;
}
