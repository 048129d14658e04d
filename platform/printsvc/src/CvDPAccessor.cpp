/*
 * Creates and destroys the accessor together with its session. The session pointer is not returned
 * to the client; later calls reach it from the accessor through SessionOf.
 */
#include "printsvc/CvDPAccessor.h"

#include <new>

#include "CallGate.h"
#include "Session.h"
#include "printsvc/CvDPErrors.h"

CvDPStatus CvDPCreateAccessor(const char* hostName, AccessorRef_T* out) {
  // No accessor exists yet, so an injected failure is seen only in the returned status.
  CVDP_ENTER(nullptr, "CvDPCreateAccessor", hostName ? hostName : "");
  if (out == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  *out = nullptr;
  auto* accessor = new (std::nothrow) CvDPAccessor{};
  if (accessor == nullptr) return static_cast<CvDPStatus>(kCvDPErrNoMemory);
  // The session fills every member the accessor points to.
  new vesk::printsvc::Session(accessor, hostName ? hostName : "");
  *out = accessor;
  return 0;
}

CvDPStatus CvDPDestroyAccessor(AccessorRef_T* accessor) {
  CVDP_ENTER(nullptr, "CvDPDestroyAccessor", accessor ? vesk::printsvc::RefArg(*accessor) : "");
  if (accessor == nullptr || *accessor == nullptr) return 0;
  vesk::printsvc::Session* session = vesk::printsvc::SessionOf(*accessor);
  if (session == nullptr) return static_cast<CvDPStatus>(kCvDPErrBadArgument);
  // The session goes first: it was built on the accessor and filled its members, so the accessor
  // must outlive it.
  delete session;
  delete *accessor;
  *accessor = nullptr;
  return 0;
}

const char* CvDPAccessorHostName(AccessorRef_T accessor) {
  vesk::printsvc::Session* session = vesk::printsvc::SessionOf(accessor);
  return session ? session->Host().c_str() : nullptr;
}
