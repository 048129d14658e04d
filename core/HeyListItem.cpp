/*
 * Frees list items in a loop that reads each follower and passes it the chain flag before deleting
 * the item that points to it.
 */
#include "core/HeyListItem.h"

#include "core/StringValue.h"
#include "printsvc/CvDPAUtil.h"

void HeyListItem::Destroy(AccessorRef_T accessor, HeyListItem* item) {
  while (item != nullptr) {
    HeyListItem* follower = item->chainFlag != 0 ? item->next : nullptr;
    if (follower != nullptr) follower->chainFlag = 1;
    HeySetString(&item->name, nullptr);
    if (item->key != nullptr) {
      void* key = item->key;
      CvDPAUtilFreeDataType(accessor, kCvDPTypeNameOrOid, &key);
    }
    delete item;
    item = follower;
  }
}
