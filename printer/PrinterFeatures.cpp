#include "printer/PrinterFeatures.h"

#include <string>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/OidHelpers.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "printer/PrinterAttrAccess.h"
#include "printer/PrinterConfigSupported.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kFeatureLevel = CvDPOwnOid(3, 2, 68);

// Value types whose payload is one number word (enumeration values, 95, among them).
bool IsNumberType(uint32_t type) {
  switch (type) {
    case 9: case 10: case 11: case 13: case 15: case 18: case 19: case 35: case 42: case 57:
    case 72: case 77: case 78: case 83: case 95:
      return true;
    default:
      return false;
  }
}

// The number an attribute's first value carries, or nothing: absent, no value, or a value
// of a shape that holds no number (reading its payload as one would be garbage).
struct FirstNumber {
  int32_t status = 0;
  bool present = false;
  uint32_t number = 0;
};

FirstNumber ReadNumber(AccessorRef_T accessor, CvDPASRef_T set, const CvDPOid* attribute) {
  FirstNumber result;
  const CvDPAttributeValue* value = FirstValue(accessor, set, attribute, &result.status);
  if (value != nullptr && IsNumberType(value->type)) {
    result.present = true;
    result.number = value->number;
  }
  return result;
}

// Stores in `*member` the display text of `value` as a member of `enumeration`. A text the
// library only knows as a closest match is no display text: the member stays null.
int32_t StoreEnumerationText(AccessorRef_T accessor, const CvDPOid* enumeration,
                             uint32_t value, char** member) {
  char16_t buffer[kHeyOidTextChars + 1] = {};
  uint32_t closestOnly = 0;
  if (int32_t status = CvDPOidInterpretRefValue(accessor, enumeration, value, -1, buffer,
                                                kHeyOidTextChars + 1, &closestOnly)) {
    return status;
  }
  if (closestOnly != 0) return 0;
  buffer[kHeyOidTextChars] = u'\0';
  char* fresh = nullptr;
  if (int32_t rc = HeyUnicodeToLocal(accessor, buffer, &fresh)) return rc;
  HeyReplaceString(member, fresh);
  return 0;
}

int32_t StoreDecimal(AccessorRef_T accessor, uint32_t number, char** member) {
  const std::string decimal = std::to_string(number);
  if (HeySetString(member, decimal.c_str()) != 0) {
    return HeyRecordError(accessor, kErrMemory, __LINE__, kModule);
  }
  return 0;
}

}  // namespace

PrinterFeatures::PrinterFeatures(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef), featuresSupported(accessor) {
  valid = Read() == 0 ? 1 : 0;
}

PrinterFeatures::~PrinterFeatures() {
  MyFree(printerFeatures);
  MyFree(speedUnit);
  MyFree(featureLevel);
}

int32_t PrinterFeatures::Read() {
  const CvDPOid* count = CvDPAttrTableOid(accessor, kCvDPAttrFeatureCount);
  const CvDPOid* supported = CvDPAttrTableOid(accessor, kCvDPAttrFeaturesSupported);
  const CvDPOid* dpi = CvDPAttrTableOid(accessor, kCvDPAttrResolution);
  const CvDPOid* features = CvDPAttrTableOid(accessor, kCvDPAttrPrinterFeatures);
  const CvDPOid* unit = CvDPAttrTableOid(accessor, kCvDPAttrSpeedUnit);
  const CvDPOid* perUnit = CvDPAttrTableOid(accessor, kCvDPAttrPrintSpeed);
  HeldOids oids(accessor);
  if (int32_t status =
          oids.Make(7, {count, supported, dpi, features, unit, perUnit, &kFeatureLevel})) {
    return status;
  }
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }

  FirstNumber n = ReadNumber(accessor, set.get(), count);
  if (n.status != 0) return n.status;
  if (n.present) featureCount = static_cast<int32_t>(n.number) - 1;

  if (int32_t rc = ListValueTexts(accessor, set.get(), supported, &featuresSupported)) {
    return rc;
  }

  n = ReadNumber(accessor, set.get(), dpi);
  if (n.status != 0) return n.status;
  if (n.present) resolution = static_cast<int32_t>(n.number);

  // The printer features count members of the enumeration the table keeps beside the
  // feature count's identifier, not of their own identifier.
  n = ReadNumber(accessor, set.get(), features);
  if (n.status != 0) return n.status;
  if (n.present) {
    const CvDPOid* enumeration = accessor->attributeTable[kCvDPAttrFeatureCount].enumeration;
    if (int32_t rc = StoreEnumerationText(accessor, enumeration, n.number, &printerFeatures)) {
      return rc;
    }
  }

  n = ReadNumber(accessor, set.get(), perUnit);
  if (n.status != 0) return n.status;
  if (n.present) speed = static_cast<int32_t>(n.number);

  n = ReadNumber(accessor, set.get(), unit);
  if (n.status != 0) return n.status;
  if (n.present) {
    if (int32_t rc = StoreEnumerationText(accessor, unit, n.number, &speedUnit)) return rc;
  }

  n = ReadNumber(accessor, set.get(), &kFeatureLevel);
  if (n.status != 0) return n.status;
  return n.present ? StoreDecimal(accessor, n.number, &featureLevel) : 0;
}
