// The status of a broker's services as the broker lists them, and what the broker
// wrappers (BrokerIdent, BrokerSRS, BrokerNOTI) share. Errors are recorded with module
// "brokguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

inline constexpr const char* kBrokModule = "brokguts";

// The status of the broker's resource service (service type 2) into *status. Returns the
// listing's status: 0, or the library's status. *status is left as it was when the broker
// lists no resource service.
int32_t HeyGetResStatus(AccessorRef_T accessor, CvDPRef_T broker, uint32_t* status);

// The same for any service type (0 registry, 1 notification, 2 resources).
int32_t HeyGetBrokerServiceStatus(AccessorRef_T accessor, CvDPRef_T broker, uint32_t serviceType,
                                  uint32_t* status);

// The broker's full name as a new Unicode string (MyMalloc; freed with MyFree) in *out; the
// previous *out is freed once the new one exists. Returns 0, the library's status, or -1
// after a helper recorded its error.
int32_t HeyGetBrokerUnicodeName(AccessorRef_T accessor, CvDPRef_T broker, char16_t** out);
