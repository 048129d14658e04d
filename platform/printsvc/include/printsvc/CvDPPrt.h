// The printer family: references to a printer and its full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// Makes a reference to the printer whose full name is `name->name` (its directory name,
// typed or typeless, or its service name; case-blind). `name->secondPart`, when given,
// must be the tree's name. Unknown names fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPPrtReleaseRef or CvDPPrtDestroyRef.
CvDPStatus CvDPPrtCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
CvDPStatus CvDPPrtReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPPrtDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);
// 0 when `ref` is a live printer reference whose printer still exists.
CvDPStatus CvDPPrtValidateRef(AccessorRef_T accessor, CvDPRef_T ref);

// Fills the full-name record at the start of `buffer` (bufferSize bytes) and puts its
// characters after it in the same buffer: `name` the directory name ("CN=P1.O=Acme")
// or, without a directory object, the service name; `secondPart` the tree's name, or
// null without a directory object; `word` 0. A buffer too small for the record and both
// texts fails with kCvDPErrBufferTooSmall and leaves it untouched.
CvDPStatus CvDPPrtGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize);

// The printer reference's type flags (kCvDPRefType... of CvDPTypes.h): 1 when the printer
// is installed on the workstation, 2 when it has a directory object, 4 when its own
// attributes may be written on the agent.
CvDPStatus CvDPPrtGetRefType(AccessorRef_T accessor, CvDPRef_T ref, uint8_t* flags);

// The name under which the printer is registered as a printer of this workstation's
// window system (its service name), NUL-terminated UTF-16 in `buffer` (bufferSize bytes).
// A printer not installed on the workstation fails with kCvDPErrNoSuchObject; a buffer too
// small for the name and its terminator with kCvDPErrBufferTooSmall (buffer untouched).
CvDPStatus CvDPPrtGetRegName(AccessorRef_T accessor, CvDPRef_T ref, char16_t* buffer,
                             uint32_t bufferSize);

// Reads the printer agent's attributes that `oids` names (all of them when `oids` is null)
// into a new set; an attribute the agent does not hold is not in the set. Out: *out,
// released with CvDPASReleaseRef.
CvDPStatus CvDPPrtGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out);

// Writes `set` to the printer agent. `modifyOperator`: 0 each attribute as its operation
// word says (the default word meaning set values), 1 set values, 2 add values, 3 remove
// values; an attribute's own word other than the default wins. All attributes are written
// or none.
CvDPStatus CvDPPrtModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                              uint32_t modifyOperator);

// The printer's state as its status set: the agent's attributes of entries 100 (state
// reasons), 108 (state level), 109 (state text) and 120 (ready flag), those it holds.
// Out: *out, released with CvDPASReleaseRef.
CvDPStatus CvDPPrtGetStatus(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T* out);

// Named job configurations stored on the printer agent. Names compare without regard to
// ASCII case.
//
// The configuration `name`, or with a null name the printer's default (the first stored),
// as two new sets: its job attributes and its document attributes. Either output may be
// null. No such configuration: kCvDPErrNoSuchConfig.
CvDPStatus CvDPPrtGetJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                               CvDPASRef_T* jobSet, CvDPASRef_T* documentSet);
// Lists the stored names with (index, count, const CvDPText* name); see CvDPLib.h.
CvDPStatus CvDPPrtListJobConfigs(AccessorRef_T accessor, CvDPRef_T ref,
                                 CvDPListCallback_T callback, void* context);
// Stores a new configuration from the two sets (a null set stores no attributes of that
// kind). A name already stored: kCvDPErrConfigExists; an empty name: kCvDPErrBadArgument.
CvDPStatus CvDPPrtAddJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                               CvDPASRef_T jobSet, CvDPASRef_T documentSet);
CvDPStatus CvDPPrtRemoveJobConfig(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name);
// Renames a stored configuration; the new name must not be stored under another one.
CvDPStatus CvDPPrtRenameJobConfig(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPText* oldName, const CvDPText* newName);

// Directory printer objects associated with the agent, kept as its own 3.2.67 (qualified
// names of kind 1). `object->name` is the object's name ("." first or not; kept without
// it); `word` and `secondPart` are not used. Adding a name already associated, or removing
// one that is not, fails with kCvDPErrBadArgument, as do a null or empty name. Each change
// is saved with the world and taken back when it cannot be.
CvDPStatus CvDPPrtAddPrinterObjToPA(AccessorRef_T accessor, CvDPRef_T ref,
                                    const CvDPFullName* object);
CvDPStatus CvDPPrtRemovePrinterObjFromPA(AccessorRef_T accessor, CvDPRef_T ref,
                                         const CvDPFullName* object);

// Asks the printer agent to take its directory-side settings (its queue list among them)
// from the name service again. The stand-in keeps both sides in one world, so this checks
// the reference and that the printer still exists.
CvDPStatus CvDPPrtResyncWithNameService(AccessorRef_T accessor, CvDPRef_T ref);
