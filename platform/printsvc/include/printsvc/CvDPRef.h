// Object references. A reference names one service object of one kind; it is opaque to
// callers, made by a family's CreateRef call and released by that family's ReleaseRef or
// DestroyRef (both free the reference). A reference made for a world that has since been
// replaced is no longer valid.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

enum CvDPRefKind : uint32_t {
  kCvDPRefNameService = 1,   // a name-service object (CvDPNSrv...)
  kCvDPRefPrinter = 2,       // a printer agent (CvDPPrt...)
  kCvDPRefManager = 3,       // a print service manager (CvDPPsm...)
  kCvDPRefBroker = 4,        // a broker (CvDPBrk...)
  kCvDPRefRegistry = 5,      // a broker's service registry (CvDPSrs...)
  kCvDPRefNotification = 6,  // a broker's notification service (CvDPNtfy...)
  kCvDPRefResource = 7,      // a broker's resource service (CvDPRes...)
  kCvDPRefJob = 8,           // a job of a printer (CvDPJob...)
  kCvDPRefDocument = 9,      // a document of a job (CvDPDoc...)
  kCvDPRefProfile = 10,      // a notification profile
  kCvDPRefMethodInfo = 11,   // a delivery method of a notification service
  kCvDPRefFilter = 12,       // a listing filter (CvDPFlt...)
};

// 0 when `ref` is a live reference of `kind` (kind 0 accepts any kind) whose object still
// exists; else kCvDPErrBadReference.
CvDPStatus CvDPRefValidate(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind);

// The kind of a live reference.
CvDPStatus CvDPRefGetKind(AccessorRef_T accessor, CvDPRef_T ref, uint32_t* kind);

// Frees a live reference of any kind and sets *ref to null. A null *ref is ignored; a
// pointer that is not a live reference fails with kCvDPErrBadReference and is left alone.
CvDPStatus CvDPRefRelease(AccessorRef_T accessor, CvDPRef_T* ref);
