// The name service: references to the directory side of printers, managers and brokers,
// listings of them, and the directory context the name service works in.
#pragma once

#include <cstdint>

#include "directory/CvDSTypes.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// Makes a name-service reference for the object of `type` named `name`: its full
// directory name (typed or typeless, with or without a leading ".", case-blind) or, for
// an object without a directory object, its service name. Unknown names fail with
// kCvDPErrNoSuchObject. Out: *out, released with CvDPNSrvReleaseRef or CvDPNSrvDestroyRef.
CvDPStatus CvDPNSrvCreateRef(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                             const CvDPText* name, CvDPRef_T* out);
CvDPStatus CvDPNSrvReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPNSrvDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// Lists the objects of `type` with (index, count, const CvDPText* full name): the name
// CvDPNSrvCreateRef and the CreateRefBasedOnFQN calls accept. Listing convention: CvDPLib.h.
CvDPStatus CvDPNSrvListObjects(AccessorRef_T accessor, CvDPNSrvObjType_T type,
                               CvDPListCallback_T callback, void* context);

// The directory context handle of the accessor's name service. It belongs to the
// accessor: callers may change its settings (and put them back) but never free it.
CvDPStatus CvDPNSrvGetNativeLodeContext(AccessorRef_T accessor, CvDSContext_T* context);

// Reads the directory object of a name-service reference: the attributes of the table
// that `oids` names (all the object holds when null). A directory attribute is the table
// attribute whose display text is its name ("Location" is entry 18); its values come as
// the entry's value type (directory names as qualified names of kind 2 with the tree).
// An object without a directory object fails with kCvDPErrDirectoryRead.
CvDPStatus CvDPNSrvObjGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                      CvDPASRef_T* out);

// Writes `set` to the directory object, with the operators of CvDPPrtModifyAttrs. An
// attribute the library does not describe fails with kCvDPErrNotDescribed; all or nothing.
CvDPStatus CvDPNSrvModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                               uint32_t modifyOperator);

// Compares two directory names: 0 when `first` and `second` name the same object, -1 when
// they do not (no failure: the accessor's error record is left alone). Names compare
// case-blind, typed or typeless ("CN=a.O=b" is "a.b"), with or without a leading ".".
// `tree`, when given and not empty, must be the world's tree for the names to be the same.
// A null or empty name: kCvDPErrBadArgument.
CvDPStatus CvDPNSrvCompareLodeObjectNames(AccessorRef_T accessor, const CvDPText* tree,
                                          const CvDPText* first, const CvDPText* second);
