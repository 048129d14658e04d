/*
 * Finds one service's status by having the library list the broker's services and picking the
 * wanted type in a callback, and supplies the broker's name as Unicode by converting its local
 * form.
 */
#include "services/ResStatus.h"

#include "core/Memory.h"
#include "core/ObjectName.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPBrk.h"

namespace {

struct StatusLookup {
  uint32_t serviceType;
  uint32_t* status;
};

int32_t TakeStatus(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count || item == nullptr) return 0;
  auto* lookup = static_cast<StatusLookup*>(context);
  const auto* service = static_cast<const CvDPBrkServiceInfo*>(item);
  // A match does not end the listing, so if a type were listed twice, the later status would
  // stand.
  if (service->serviceType == lookup->serviceType) *lookup->status = service->status;
  return 0;
}

}  // namespace

int32_t HeyGetBrokerServiceStatus(AccessorRef_T accessor, CvDPRef_T broker, uint32_t serviceType,
                                  uint32_t* status) {
  StatusLookup lookup{serviceType, status};
  return CvDPBrkListServices(accessor, broker, 0, TakeStatus, &lookup);
}

int32_t HeyGetResStatus(AccessorRef_T accessor, CvDPRef_T broker, uint32_t* status) {
  return HeyGetBrokerServiceStatus(accessor, broker, kCvDPBrkServiceResource, status);
}

int32_t HeyGetBrokerUnicodeName(AccessorRef_T accessor, CvDPRef_T broker, char16_t** out) {
  char* local = nullptr;
  if (int32_t rc = HeyGetName(accessor, broker, kCvDPNSrvBroker, &local)) return rc;
  int32_t rc = HeyLocalToUnicode(accessor, out, local, kHeyConvertAsIs);
  // The local name is only an intermediate and is freed whether or not the conversion succeeded.
  MyFree(local);
  return rc;
}
