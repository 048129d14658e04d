/*
 * Gives the table's identifier at an index, or null beyond its end.
 */
#include "printsvc/CvDPAttrTable.h"

#include "Session.h"

const CvDPOid* CvDPAttrTableOid(AccessorRef_T accessor, uint32_t index) {
  if (vesk::printsvc::SessionOf(accessor) == nullptr || index >= kCvDPAttrTableSize) {
    return nullptr;
  }
  return accessor->attributeTable[index].oid;
}
