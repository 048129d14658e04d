#include "printsvc/CvDPNSrv.h"

#include <string>
#include <vector>

#include "CallGate.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace {
bool KnownType(uint32_t type) {
  return type == kCvDPNSrvBroker || type == kCvDPNSrvPrinter || type == kCvDPNSrvManager;
}
}  // namespace

CvDPStatus CvDPNSrvCreateRef(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                             const CvDPText* name, CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPNSrvCreateRef", Cat("type=", Num(type), " ", TextArg(name)));
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (name == nullptr || out == nullptr || !KnownType(type)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  std::optional<std::string> found = FindServiceObject(*vesk::CurrentWorld(), type, TextView(*name));
  if (!found) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  CvDPRef proto;
  proto.kind = kCvDPRefNameService;
  proto.objectType = type;
  proto.name = *found;
  proto.generation = vesk::WorldGeneration();
  *out = NewRef(*session, std::move(proto));
  return 0;
}

CvDPStatus CvDPNSrvReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNSrvReleaseRef", kCvDPRefNameService, ref);
}

CvDPStatus CvDPNSrvDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPNSrvDestroyRef", kCvDPRefNameService, ref);
}

CvDPStatus CvDPNSrvListObjects(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                               CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPNSrvListObjects", Cat("type=", Num(type)));
  if (SessionOf(accessor) == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (!KnownType(type)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::vector<std::u16string> names = ListServiceObjects(*vesk::CurrentWorld(), type);
  CvDPText item{};
  return RunListing(
      accessor, static_cast<uint32_t>(names.size()),
      [&](uint32_t i) -> void* {
        item.text = names[i].data();
        item.size = static_cast<uint32_t>((names[i].size() + 1) * sizeof(char16_t));
        return &item;
      },
      callback, context);
}

CvDPStatus CvDPNSrvGetNativeLodeContext(AccessorRef_T accessor, CvDSContext_T* context) {
  CVDP_ENTER(accessor, "CvDPNSrvGetNativeLodeContext", "");
  Session* session = SessionOf(accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  if (context == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  if (int32_t status = session->DirectoryContext(context)) {
    CvDPStatus s = CVDP_FAIL(accessor, kCvDPErrDirectoryRead);
    accessor->detailWord1 = status;  // the directory's own status, for the error text
    return s;
  }
  return 0;
}
