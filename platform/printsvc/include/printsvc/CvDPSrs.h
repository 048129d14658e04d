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

// Makes a reference to the service registry that answers on the network: the registry of
// the first running broker (in the world's order) whose registry is enabled. None:
// kCvDPErrNoConnection. Out: *out, released with CvDPSrsReleaseRef or CvDPSrsDestroyRef.
CvDPStatus CvDPSrsCreateRefBasedOnSAP(AccessorRef_T accessor, CvDPRef_T* out);

// One attribute of a listed server: value type 5 is a 16-bit text of `length` bytes,
// terminator included (a length of 2 is the empty text).
struct CvDPSrsAttribute {
  uint32_t type;
  uint32_t length;
  uint8_t* bytes;
};

// One listed printer agent: its name, every address the registry holds for it, and three
// attributes: 0 the broker's name, 1 its manager's directory name (or service name when
// the manager has no directory object), 2 the tree's name; 1 and 2 are empty texts for an
// agent without manager. Everything is the library's, live only for the callback.
struct CvDPServerListItem2 {
  CvDPText name;
  uint32_t addressCount;
  CvDPNetAddress* addresses;
  uint32_t attributeCount;
  CvDPSrsAttribute* attributes;
};

// Lists the printer agents the registry behind `ref` knows (its servers of type 2), in
// its order, with (index, count, CvDPServerListItem2*) items. `flags` 1 asks for the
// three attributes (0 lists none). A registry that does not answer: kCvDPErrNoConnection.
CvDPStatus CvDPSrsListServers2(AccessorRef_T accessor, CvDPRef_T ref, uint32_t flags,
                               CvDPListCallback_T callback, void* context);
