// The printer family's default objects: attribute sets a printer agent keeps beside its
// own attributes, each addressed by a class identifier (for the settings, the OID of an
// attribute-table entry such as 70, the default job set) and a selector record. Missing
// objects fail with kCvDPErrNoDefaultObject (0xF0001), which callers treat as normal.
#pragma once

#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOS.h"
#include "printsvc/CvDPTypes.h"

// First word of a selector: which kind of default object it picks out.
inline constexpr uint32_t kCvDPMODSelectInput = 1;     // an input of the printer (`input`)
inline constexpr uint32_t kCvDPMODSelectNamed = 5;     // an object named by `named` (a medium)
inline constexpr uint32_t kCvDPMODSelectAgent = 6;     // a manager's agent, by `agent`
inline constexpr uint32_t kCvDPMODSelectSettings = 7;  // the printer's settings (`settings`)

// `settings.form`: 0 the plain selector (the agent's own settings), 2 the named selector
// (the settings kept for the directory object named by `settings.name`).
inline constexpr uint32_t kCvDPMODSettingsPlain = 0;
inline constexpr uint32_t kCvDPMODSettingsNamed = 2;

// A default-object selector: eight 32-bit words on the wire, zeroed and then filled by
// kind. The union keeps each kind's payload in its own field, since pointers take 8 bytes.
// The texts and the OID belong to the caller; the library only reads them.
struct CvDPMODSettingsSelector {
  uint32_t reserved[2];
  uint32_t form;
  CvDPText name;  // the printer's full directory name, for the named form
};
struct CvDPMODSelector {
  uint32_t kind;
  union {
    CvDPMODSettingsSelector settings;
    CvDPNameOrOid named;
    CvDPText agent;
    CvDPWords88 input;  // a copy of the input value (type 88); its number is words[2]
  };
};

// An object of that class and selector exists already (CvDPPrtCreateMODObject).
inline constexpr uint32_t kCvDPErrDefaultObjectExists = 0xF0002;

// The world file keeps a default object's selector as a text:
//   plain settings "default"; named settings the directory name (no leading ".");
//   a named object its name, or the dotted OID for a name-or-OID of kind 1;
//   an agent its name; an input "input:" and the decimal number of words[2].
// Selectors compare without regard to ASCII case. Any other kind, form or an empty name
// fails with kCvDPErrBadArgument.

// Reads the attributes of the printer's default object (`objectClass`, `selector`) that
// `oids` names (all of them when null) into a new set. Out: *out, released with
// CvDPASReleaseRef. No such object: kCvDPErrNoDefaultObject.
CvDPStatus CvDPPrtGetMODObjectAttrSet(AccessorRef_T accessor, CvDPRef_T ref,
                                      const CvDPOid* objectClass,
                                      const CvDPMODSelector* selector, CvDPOSRef_T oids,
                                      CvDPASRef_T* out);

// Writes `set` to the default object with the modify operators of CvDPPrtModifyAttrs (0 as
// each attribute's word says, 1 set, 2 add, 3 remove values; an attribute's own word wins).
// All or nothing. No such object: kCvDPErrNoDefaultObject, and nothing is written.
CvDPStatus CvDPPrtModifyMODObjectAttrs(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPOid* objectClass,
                                       const CvDPMODSelector* selector, CvDPASRef_T set,
                                       uint32_t modifyOperator);

// Creates the default object, empty, or holding `initial`'s attributes when that is not
// null (written as with modify operator 1). An object created with a named selector
// (kind 5) also carries its name under own 4.0.0 as a name-or-OID value (type 38), unless
// `initial` gives that attribute. An object already there: kCvDPErrDefaultObjectExists.
CvDPStatus CvDPPrtCreateMODObject(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPOid* objectClass, const CvDPMODSelector* selector,
                                  CvDPASRef_T initial);

// Deletes the default object. No such object: kCvDPErrNoDefaultObject.
CvDPStatus CvDPPrtDeleteMODObject(AccessorRef_T accessor, CvDPRef_T ref,
                                  const CvDPOid* objectClass, const CvDPMODSelector* selector);

// Lists the printer's default objects of `objectClass` in the order the printer keeps
// them, with (index, count, CvDPASRef_T of the object's attributes). The set lives for
// the callback only (copy it with CvDPASCreateRefBasedOnSet to keep it); a callback that
// releases it does no harm. Listing convention: CvDPLib.h.
CvDPStatus CvDPPrtListMODObjects(AccessorRef_T accessor, CvDPRef_T ref,
                                 const CvDPOid* objectClass, CvDPListCallback_T callback,
                                 void* context);

// Mounts `medium` (null: none) on the printer's input `input`, the number (words[2]) of a
// value of own 3.2.64 that the printer reports. The medium is kept as entry 111 (a type-38
// value) of the default object of class entry 68 with that input's selector, which is
// created when the input has none yet; null removes entry 111. An input the printer does
// not report, or a medium of another kind than 1 or 2: kCvDPErrBadArgument.
CvDPStatus CvDPPrtChangeMedia(AccessorRef_T accessor, CvDPRef_T ref, uint32_t input,
                              const CvDPNameOrOid* medium);
