// The service registry family of a broker: references made from the broker's full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the service registry of the broker whose full name is `name->name` (its
// directory name, typed or typeless, or its service name; case-blind). `name->secondPart`, when
// given, must be the tree's name. Unknown brokers fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPSrsReleaseRef or CvDPSrsDestroyRef.
CvDPStatus CvDPSrsCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPSrsReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPSrsDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// A server type of the service registry; the values are the registry's own.
using CvDPSrsServerType = uint32_t;

// One listed server: its name, the number the registry gives with it, and its address
// (type 0 IPX with 12 bytes, 1 IP with the four IPv4 bytes at bytes 2 to 5; other types
// are the registry's).
struct CvDPSrsServerInfo {
  CvDPText name;
  uint32_t number;
  CvDPNetAddress address;
};

// Lists the servers of `serverType` that the registry behind `ref` knows, in the
// registry's order, with (index, count, CvDPSrsServerInfo*) items; see CvDPLib.h. A
// registry that does not answer (broker not running, registry disabled):
// kCvDPErrNoConnection.
CvDPStatus CvDPSrsListServers(AccessorRef_T accessor, CvDPRef_T ref, CvDPSrsServerType serverType,
                              CvDPListCallback_T callback, void* context);
