// The broker family: references to a broker and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the broker whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPBrkReleaseRef or CvDPBrkDestroyRef.
CvDPStatus CvDPBrkCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPBrkReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPBrkDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live broker reference whose broker still exists.
CvDPStatus CvDPBrkValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPBrkGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// 0 when the broker answers (it is running); kCvDPErrNoConnection otherwise.
CvDPStatus CvDPBrkGetConnectionStatus(AccessorRef_T accessor, CvDPRef_T ref);

// The broker's services: 0 service registry, 1 event notification, 2 resource management.
inline constexpr uint32_t kCvDPBrkServiceRegistry = 0;
inline constexpr uint32_t kCvDPBrkServiceNotification = 1;
inline constexpr uint32_t kCvDPBrkServiceResource = 2;
// A service's status as the broker lists it.
inline constexpr uint32_t kCvDPBrkServiceDisabled = 0;
inline constexpr uint32_t kCvDPBrkServiceEnabled = 1;

// One listed service: its type (first word) and its status (second word).
struct CvDPBrkServiceInfo {
  uint32_t serviceType;
  uint32_t status;
};

// Lists the broker's three services with (index, count, CvDPBrkServiceInfo*) items; see
// CvDPLib.h. `flags` must be 0 (else kCvDPErrBadArgument). A broker that does not run:
// kCvDPErrNoConnection, and no callback is made.
CvDPStatus CvDPBrkListServices(AccessorRef_T accessor, CvDPRef_T ref, uint32_t flags,
                               CvDPListCallback_T callback, void* context);

// Enable or disable one service of a running broker. An unknown service type:
// kCvDPErrBadArgument; a broker that does not run: kCvDPErrNoConnection. Enabling an
// enabled service (or disabling a disabled one) succeeds and changes nothing. The change
// is saved with the world; when it cannot be saved it is undone (kCvDPErrNoConnection).
CvDPStatus CvDPBrkEnableService(AccessorRef_T accessor, CvDPRef_T ref, uint32_t serviceType);
CvDPStatus CvDPBrkDisableService(AccessorRef_T accessor, CvDPRef_T ref, uint32_t serviceType);
