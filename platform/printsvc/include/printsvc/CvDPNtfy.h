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
