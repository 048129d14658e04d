/*
 * Turns one text into either a removal or a set operation with a single value, inside an attribute
 * set that the caller owns.
 */
#include "services/IdentityText.h"

#include "core/CvDPTextValue.h"
#include "printsvc/CvDPAttrTable.h"

int32_t HeyPutIdentityText(AccessorRef_T accessor, CvDPASRef_T set, uint32_t entry, uint32_t type,
                           const char* text, EmptyText empty) {
  const CvDPOid* attribute = CvDPAttrTableOid(accessor, entry);
  if (empty == EmptyText::Removes && *text == '\0') {
    return CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpRemoveAttribute);
  }
  // The operation goes in before its value; if a later step fails, the set already holds the
  // attribute without that value.
  if (CvDPStatus s = CvDPASAddAttribute(accessor, set, attribute, kCvDPASOpSetValues)) return s;
  CvDPAttributeValue value{};
  value.type = type;
  if (int32_t rc = SetCvDPText(accessor, &value.text, text)) return rc;
  CvDPStatus added = CvDPASAddAttrValue(accessor, set, attribute, &value);
  DeleteCvDPText(&value.text);
  return added;
}
