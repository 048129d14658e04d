/*
 * Gives the printer wrappers handles that release themselves, and converts between attribute
 * values and owned strings. The readers go through FirstValue, which tells an absent attribute
 * (null, status 0) from a failed lookup, and replace the caller's string only once the conversion
 * has succeeded. AddTextAttribute works the other way: it adds the attribute, then one value built
 * from a temporary text record.
 */
#include "printer/PrinterAttrAccess.h"

#include "attributes/RefHelpers.h"
#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPNSrv.h"

namespace vesk::printer {
namespace {

// Decides for reading and for writing whether the content sits in the value's `text` member. Names
// and qualified names use other members, so a type listed here wrongly would be read through the
// wrong one.
bool IsTextType(uint32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      return true;
    default:
      return false;
  }
}

// A text value that holds at least one character.
bool HasCharacters(const CvDPText& text) {
  // The size is in bytes, so one character needs 2; a size of 1 counts as empty. Size and pointer
  // are tested before the first character is read.
  return text.size >= 2 * sizeof(char16_t) && text.text != nullptr && text.text[0] != 0;
}

// Converts `text` into a new owned string and stores it in `*member`.
int32_t StoreText(AccessorRef_T accessor, const CvDPText& text, char** member) {
  if (!HasCharacters(text)) return HeySetString(member, nullptr) == 0 ? 0 : -1;
  char* fresh = nullptr;
  if (int32_t rc = GetCvDPText(accessor, &text, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

}  // namespace

int32_t HeldSet::Create(int32_t size) {
  Release();
  return CvDPASCreateRef(accessor_, size, &set_);
}

void HeldSet::Release() {
  if (set_ != nullptr) CvDPASReleaseRef(accessor_, &set_);
}

HeldOids::~HeldOids() {
  if (oids_ != nullptr) CvDPOSReleaseRef(accessor_, &oids_);
}

// Meant for one call per object: unlike HeldSet::Create it does not release a set already held.
// After a failure partway the partly filled set stays in oids_ until the destructor releases it.
int32_t HeldOids::Make(int32_t size, std::initializer_list<const CvDPOid*> oids) {
  if (int32_t status = CvDPOSCreateRef(accessor_, size, &oids_)) return status;
  for (const CvDPOid* oid : oids) {
    if (oid == nullptr) return HeyRecordError(accessor_, kErrArgument, __LINE__, kModule);
    if (int32_t status = CvDPOSAddOid(accessor_, oids_, oid)) return status;
  }
  return 0;
}

HeldNSrvRef::~HeldNSrvRef() {
  if (ref_ != nullptr) CvDPNSrvReleaseRef(accessor_, &ref_);
}

int32_t HeldNSrvRef::Open(CvDPRef_T printer) {
  return HeyCreateNSrvRefBasedOnOtherRef(accessor_, printer, kCvDPNSrvPrinter, &ref_);
}

const CvDPAttributeValue* FirstValue(AccessorRef_T accessor, CvDPASRef_T set,
                                     const CvDPOid* attribute, int32_t* status) {
  *status = 0;
  CvDPASAVPStruct avp{};
  const uint32_t wordBefore = accessor->errorWord;
  int32_t rc = CvDPASSetAVPByAttributeId(accessor, set, attribute, &avp);
  if (rc != 0) {
    // An absent attribute is no failure here; the error word it left is taken back.
    if (accessor->errorWord == kCvDPErrAttributeAbsent) {
      accessor->errorWord = wordBefore;
    } else {
      *status = rc;
    }
    return nullptr;
  }
  // An attribute may be present without a value. That also gives null with status 0, so callers
  // cannot tell it from an absent one here.
  if (avp.value == nullptr || avp.value->type == kCvDPTypeEmpty) return nullptr;
  return avp.value;
}

int32_t ReadText(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                 char** member) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0) return status;
  if (value == nullptr || !IsTextType(value->type)) return HeySetString(member, nullptr);
  return StoreText(accessor, value->text, member);
}

int32_t ReadQualifiedName(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                          char** member) {
  int32_t status = 0;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &status);
  if (status != 0) return status;
  if (value == nullptr || value->type != kCvDPTypeQualifiedName) {
    return HeySetString(member, nullptr);
  }
  char* fresh = nullptr;
  if (int32_t rc = GetCvDPQualifiedName(accessor, &value->qualifiedName, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

int32_t AddTextAttribute(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute,
                         uint32_t operation, uint32_t valueType, const char* text) {
  // The attribute goes in before its value. With a null text it stands alone, which fits
  // operations that carry no value, such as a removal.
  if (int32_t status = CvDPASAddAttribute(accessor, set, attribute, operation)) return status;
  if (text == nullptr) return 0;
  CvDPText record{};
  if (int32_t rc = SetCvDPText(accessor, &record, text)) return rc;
  CvDPAttributeValue value{};
  value.type = valueType;
  if (IsTextType(valueType)) {
    value.text = record;
  } else if (valueType == 90) {
    value.nameOrOid.kind = kCvDPNameOrOidName;
    value.nameOrOid.name = record;
  } else if (valueType == kCvDPTypeQualifiedName) {
    value.qualifiedName.kind = 2;
    value.qualifiedName.first = record;
  } else {
    DeleteCvDPText(&record);
    return HeyRecordError(accessor, kErrArgument, __LINE__, kModule);
  }
  // The value holds a plain struct copy of `record` and shares its characters, so the record may
  // be freed only after this call.
  int32_t status = CvDPASAddAttrValue(accessor, set, attribute, &value);
  DeleteCvDPText(&record);
  return status;
}

}  // namespace vesk::printer
