/*
 * Keeps a local list of the media names a printer agent supports and changes that list and the
 * agent together. GetList refills the list by having the library call ListValue for the
 * attribute's values, which AddValueText turns into text. AddMedia and RemoveMedia send one name
 * at a time through Write and touch the list in an order that keeps it matching the agent when the
 * write fails. The helpers in vesk::printer take the list or value as an argument, so they do not
 * depend on the class.
 */
#include "printer/PrinterSupportedMedia.h"

#include <string>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/NameOrOid.h"
#include "core/OidHelpers.h"
#include "core/TextConversion.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kSupportedMedia = CvDPOwnOid(3, 0, 21);
// Identifier category the media names are parsed in.
constexpr int32_t kMediumCategory = 3;

// On success the caller owns the text in out and releases it with MyFree, as AddValueText does.
int32_t EnumerationText(AccessorRef_T accessor, const CvDPOid* attribute, uint32_t value,
                        char** out) {
  char16_t buffer[kHeyOidTextChars + 1] = {};
  uint32_t closestOnly = 0;
  if (int32_t status = CvDPOidInterpretRefValue(accessor, attribute, value, -1, buffer,
                                                kHeyOidTextChars + 1, &closestOnly)) {
    return status;
  }
  // A nonzero closestOnly is refused, so that a value is not listed under a name that only comes
  // near it.
  if (closestOnly != 0) return HeyRecordError(accessor, kErrNoExactText, __LINE__, kModule);
  return HeyUnicodeToLocal(accessor, buffer, out);
}

// Carries the attribute and the target list through the callback's untyped pointer. It lives on
// GetList's stack, so it is good only while the listing call runs.
struct ListContext {
  const CvDPOid* attribute;
  HeyList* list;
};

int32_t ListValue(AccessorRef_T accessor, void* context, uint32_t, uint32_t, void* item) {
  auto* c = static_cast<ListContext*>(context);
  return AddValueText(accessor, c->attribute, static_cast<const CvDPAttributeValue*>(item),
                      c->list);
}

}  // namespace

namespace vesk::printer {

// Picks the conversion by the value's type, adds the resulting text to the list and frees its own
// copy. The attribute matters only for enumeration values, whose number needs it to be turned into
// text.
int32_t AddValueText(AccessorRef_T accessor, const CvDPOid* attribute,
                     const CvDPAttributeValue* value, HeyList* list) {
  // An absent or empty value counts as success and adds nothing.
  if (value == nullptr || value->type == kCvDPTypeEmpty) return 0;
  char* text = nullptr;
  int32_t rc = 0;
  switch (value->type) {
    case 1:
      rc = GetCvDPText(accessor, &value->text, &text);
      break;
    case 90:  // its text travels as a name-or-OID record of kind 2
      rc = HeyNameOrOidToString(accessor, &value->nameOrOid, &text);
      break;
    case kCvDPTypeOid:
      rc = HeySetStringByOid(accessor, &text, value->oid.oid, -1);
      break;
    case kCvDPTypeNameOrOid:
      rc = HeyNameOrOidToString(accessor, &value->nameOrOid, &text);
      break;
    case 72: {
      const std::string decimal = std::to_string(value->number);
      // One byte more than the digits, for the terminator: 250 gives three digits and four bytes.
      text = static_cast<char*>(HeyMallocChecked(decimal.size() + 1));
      if (text == nullptr) return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
      decimal.copy(text, decimal.size());
      text[decimal.size()] = '\0';
      break;
    }
    case kCvDPTypeEnumValue:
      rc = EnumerationText(accessor, attribute, value->enumValue, &text);
      break;
    default:
      // Returning directly is fine here because text is still null, so there is nothing to free.
      return HeyRecordError(accessor, kErrNoExactText, __LINE__, kModule);
  }
  // Add must keep its own copy of the name, since text is freed on the next line whether or not it
  // was accepted.
  if (rc == 0 && text != nullptr) rc = list->Add(text, nullptr, HeyItemAny);
  MyFree(text);
  return rc;
}

// Clears the value first, because Write passes one it has not filled. After success the caller
// must hand the value to FreeMediumValue.
int32_t MakeMediumValue(AccessorRef_T accessor, const char* name, CvDPAttributeValue* out) {
  *out = CvDPAttributeValue{};
  out->type = kCvDPTypeNameOrOid;
  out->nameOrOid.kind = kCvDPNameOrOidName;
  return HeyStringToNameOrOid(accessor, &out->nameOrOid, name, kMediumCategory);
}

void FreeMediumValue(AccessorRef_T accessor, CvDPAttributeValue* value) {
  HeyFreeNameOrOid(accessor, &value->nameOrOid);
}

int32_t MediaCount(const HeyList& list) { return list.GetItemCount(HeyItemAny); }

// Returns the list item's own name, not a copy: the caller must not free it or keep it past a
// removal or a new GetList.
const char* MediaAt(HeyList& list, int32_t index) {
  HeyListItem* item = list.GetItem(index, HeyItemAny);
  return item == nullptr ? nullptr : item->name;
}

const char* MediaNamed(HeyList& list, const char* name) {
  HeyListItem* item = nullptr;
  // The item is looked at only after Find has returned 0; otherwise it may still be null.
  return list.Find(name, &item, HeyItemAny) == 0 ? item->name : nullptr;
}

}  // namespace vesk::printer

PrinterSupportedMedia::PrinterSupportedMedia(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef), media(accessor) {}

int32_t PrinterSupportedMedia::GetList() {
  // The old names go before the agent is asked, so a later failure leaves the list empty or partly
  // filled rather than as it was.
  if (int32_t rc = media.CleanList()) return rc;
  HeldOids oids(accessor);
  if (int32_t status = oids.Make(1, {&kSupportedMedia})) return status;
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  ListContext context{&kSupportedMedia, &media};
  int32_t status =
      CvDPASListAttrValues(accessor, set.get(), &kSupportedMedia, ListValue, &context);
  // An agent without the attribute simply has no media listed: the result is an empty list and 0.
  if (status == static_cast<int32_t>(kCvDPErrAttributeAbsent)) return 0;
  return status;
}

int32_t PrinterSupportedMedia::Write(const char* name, uint32_t modifyOperator) {
  CvDPAttributeValue value;
  if (int32_t rc = MakeMediumValue(accessor, name, &value)) return rc;
  HeldSet set(accessor);
  int32_t status = set.Create(1);
  // From here each step runs only if the one before succeeded, instead of returning, so that
  // FreeMediumValue is reached on every path. The add or remove operator goes to the modify call,
  // while the attribute itself is added with the default one.
  if (status == 0) status = CvDPASAddAttribute(accessor, set.get(), &kSupportedMedia,
                                               kCvDPASOpDefault);
  if (status == 0) status = CvDPASAddAttrValue(accessor, set.get(), &kSupportedMedia, &value);
  if (status == 0) status = CvDPPrtModifyAttrs(accessor, printerRef, set.get(), modifyOperator);
  FreeMediumValue(accessor, &value);
  return status;
}

int32_t PrinterSupportedMedia::AddMedia(const char* name) {
  // The list comes first, so a name it refuses is never sent to the agent.
  if (int32_t rc = media.Add(name, nullptr, HeyItemAny)) return rc;
  int32_t status = Write(name, kCvDPASOpAddValues);
  // Takes the name back out after a failed write; the caller gets the write's status, not that of
  // this removal.
  if (status != 0) media.Remove(name, HeyItemAny);
  return status;
}

int32_t PrinterSupportedMedia::RemoveMedia(const char* name) {
  // Looks only in the local list: before GetList has run, a name the agent holds is still not
  // found and nothing is sent.
  if (int32_t rc = media.Find(name, nullptr, HeyItemAny)) return rc;
  // The agent comes before the list here, so a failed write leaves the name listed.
  if (int32_t status = Write(name, kCvDPASOpRemoveValues)) return status;
  return media.Remove(name, HeyItemAny);
}

int32_t PrinterSupportedMedia::GetMediaCount() const { return MediaCount(media); }
const char* PrinterSupportedMedia::GetMedia(int32_t index) { return MediaAt(media, index); }
const char* PrinterSupportedMedia::FindMedia(const char* name) { return MediaNamed(media, name); }
