// The notification family of a broker: references made from the broker's full name, and
// the users' event handling profiles that its printers keep.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the notification service of the broker whose full name is
// `name->name` (directory or service name, case-blind); `name->secondPart`, when given,
// must be the tree's name. Unknown brokers: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseRef or CvDPNtfyDestroyRef.
CvDPStatus CvDPNtfyCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                      CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPNtfyDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// Which profiles a listing gives: `select` 0 all of them; 1 those whose owner is
// `owner` when `ownerForm` is 2 (a directory name, typed or typeless, leading "."
// allowed; compared case-blind), or those without owner for any other form. The words
// after the owner are the library's and stay 0.
inline constexpr uint32_t kCvDPProfileSelectAll = 0;
inline constexpr uint32_t kCvDPProfileSelectOwner = 1;
inline constexpr uint32_t kCvDPProfileOwnerName = 2;
struct CvDPProfileSelection {
  uint32_t select;
  uint32_t ownerForm;
  CvDPText owner;
  uint32_t reserved[5];
};

// One listed profile: its id, a profile reference to it (the library's, live only for the
// callback; CvDPNtfyRemoveProfile accepts it), its delivery method (form 1 an OID, form 2
// a name: the name-or-OID kinds) and its owner (size 0 when it has none).
struct CvDPProfileListItem {
  uint32_t profileId;
  CvDPRef_T profile;
  CvDPNameOrOid method;
  CvDPText owner;
};

// Lists the profiles that `selection` picks (null: all) with (index, count,
// CvDPProfileListItem*) items; see CvDPLib.h. `ref` is a notification reference (the
// profiles of every printer that uses the broker's service) or a printer reference (that
// printer's profiles). A service that does not answer: kCvDPErrNoConnection. Profiles may
// be removed from the callback.
CvDPStatus CvDPNtfyListProfiles(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPProfileSelection* selection,
                                CvDPListCallback_T callback, void* context);

// Makes a profile reference to profile `profileId` of the printer behind `printer`. An id
// the printer does not hold: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseProfileRef.
CvDPStatus CvDPNtfyCreateProfileRefBOP(AccessorRef_T accessor, CvDPRef_T printer,
                                       uint32_t profileId, CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseProfileRef(AccessorRef_T accessor, CvDPRef_T* profile);
// The id of the profile behind a profile reference.
CvDPStatus CvDPNtfyGetProfileId(AccessorRef_T accessor, CvDPRef_T profile, uint32_t* id);

// Removes the profile behind `profile` from its printer; the reference stays the caller's.
// A profile already gone: kCvDPErrNoSuchObject. The change is saved with the world.
CvDPStatus CvDPNtfyRemoveProfile(AccessorRef_T accessor, CvDPRef_T profile);

// A delivery method as the notification service describes it: its identifier (a
// name-or-OID: kind 1 an OID, kind 2 a name), its name and the second text the service
// keeps with it (empty when none).
struct CvDPNtfyMethodInfo {
  CvDPNameOrOid method;
  CvDPText name;
  CvDPText secondText;
};

// Every language selector these calls take; the service keeps its texts in one language.
inline constexpr int32_t kCvDPNtfyAnyLanguage = -1;

// Lists the delivery methods the service behind `ref` offers, in its order, with (index,
// count, CvDPNtfyMethodInfo*) items; see CvDPLib.h. A service that does not answer
// (broker not running, service disabled): kCvDPErrNoConnection.
CvDPStatus CvDPNtfyListMethods(AccessorRef_T accessor, CvDPRef_T ref, int32_t language,
                               CvDPListCallback_T callback, void* context);

// Makes the service offer the delivery method named `name` (case-blind): a method it knows
// but does not offer is offered again with its identifier and texts; an unknown name
// becomes a new method identified by that name. A method already offered:
// kCvDPErrMethodOffered. Out: *method, the method's identifier (a type-38 payload freed with
// CvDPAUtilFreeDataType). Saved with the world; undone when it cannot be saved.
inline constexpr uint32_t kCvDPErrMethodOffered = 0xE0101;
CvDPStatus CvDPNtfyAddMethod(AccessorRef_T accessor, CvDPRef_T ref, const CvDPText* name,
                             CvDPNameOrOid** method);

// Stops offering the method identified by `method`. A method not offered:
// kCvDPErrNoSuchObject. Saved with the world; undone when it cannot be saved.
CvDPStatus CvDPNtfyRemoveMethod(AccessorRef_T accessor, CvDPRef_T ref,
                                const CvDPNameOrOid* method);

// Makes a reference to the offered method identified by `method` of the service behind
// `ref`. A method not offered: kCvDPErrNoSuchObject. Out: *out, released with
// CvDPNtfyReleaseMethodInfoRef.
CvDPStatus CvDPNtfyCreateMethodInfoRef(AccessorRef_T accessor, CvDPRef_T ref,
                                       const CvDPNameOrOid* method, int32_t language,
                                       CvDPRef_T* out);
CvDPStatus CvDPNtfyReleaseMethodInfoRef(AccessorRef_T accessor, CvDPRef_T* info);

// The delivery information of the method behind `info`. Out: *out, one block freed with
// CvDPLibFree. A method no longer offered: kCvDPErrNoSuchObject.
CvDPStatus CvDPNtfyGetDeliveryMethodInfo(AccessorRef_T accessor, CvDPRef_T info,
                                         CvDPNtfyMethodInfo** out);
