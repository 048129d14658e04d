// References to the objects related to a printer (its manager, broker and the broker's
// services), name-service references, directory names fit for access-control lists, a
// user's notification profiles, a new directory object's identity texts and role
// membership. Errors are recorded with module "heyguts" ("prtguts" for the identity copy).
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// The broker service HeyCreateOtherRefBasedOnPrtRef opens.
enum HeyRefTypesEnum : uint32_t {
  kHeyRefRegistry = 0,
  kHeyRefNotification = 1,
  kHeyRefResource = 2,
  kHeyRefBroker = 3,
};

// Opens a reference to the manager of `printer`, named by the printer's manager-name
// attribute (entry 4): read from its directory object, or from the agent when the agent's
// attributes are writable there (flag 4) or, for a printer installed on the workstation
// (flag 1), when its directory object cannot be read. Out: *out (the caller's, released
// with CvDPPsmReleaseRef); left unset when the attribute has no value, which returns 0.
// Returns 0, the library's status, or -1 after recording 0x1000001 (null `out`).
int32_t HeyCreatePsmRefBasedOnPrtRef(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T* out);

// Opens a name-service reference of `objectType` (1 broker, 2 printer, 4 manager) for the
// object behind `ref`, by its full name. Out: *out, released with CvDPNSrvReleaseRef.
// Returns 0, the library's status, or -1 after recording (as HeyGetName).
int32_t HeyCreateNSrvRefBasedOnOtherRef(AccessorRef_T accessor, CvDPRef_T ref,
                                        uint32_t objectType, CvDPRef_T* out);

// Opens a reference to `printer`'s broker (kHeyRefBroker) or one of the broker's services,
// named by the printer's broker-name attribute (own 3.2.20) or, for the resource service,
// its resource-service attribute (entry 103). Another type makes no reference and returns
// 0. Out: *out, released with the family's ReleaseRef. Returns 0, the library's status, or
// -1 after recording 0x1000001 (null printer or out, line 2676) or 0x100001 (the attribute
// has no value, line 2722 or 2763).
int32_t HeyCreateOtherRefBasedOnPrtRef(AccessorRef_T accessor, CvDPRef_T printer,
                                       HeyRefTypesEnum type, CvDPRef_T* out);

// Whether the directory object `name` (local text) may be a member of an access-control
// list: a "User", "Organizational Role", "Organizational Unit", "Organization" or "Group".
// On success *out becomes its canonical typeless name behind a "." (an owned string; the
// old one is freed). Returns 0, or -1 after recording 0x1000001 (null argument),
// 0x1000005 with the directory status (unreadable object or name), 0xB0003 (another
// class) or a conversion error; *out is unchanged then.
int32_t IsValidACLObject(AccessorRef_T accessor, char** out, const char* name);

// Removes every notification profile of the user `userName` (a directory name, local
// text) that the notification service behind `notification` lists. Returns the listing's
// result: 0, the library's status, or -1 after recording 0x1000001 (no user name, 3166).
int32_t RemoveUserProfile(AccessorRef_T accessor, CvDPRef_T notification, const char* userName);

// Copies the agent's identity texts of `printer` to the new directory object `newObject`:
// its description (entry 89) to "Description" (entry 17) and its location (entry 98) to
// "Location" (entry 18). An agent with neither changes nothing. Returns 0, -3 for a null
// accessor, the library's status, or -1 after recording 0x1000001 (null printer or name,
// line 120; module "prtguts").
int32_t MigrateMODInfoForNewPO(AccessorRef_T accessor, CvDPRef_T printer,
                               const char16_t* newObject);
// The same for the directory object of the printer behind `newPrinter`. A null argument
// records 0x1000001 (line 271).
int32_t MigrateMODInfoForNewPO(AccessorRef_T accessor, CvDPRef_T printer, CvDPRef_T newPrinter);

// Whether the logged-in user holds the three roles (manager, operator, user) on the object
// `objectName` (local text) of `objectType`; each output not null becomes 1 or 0.
// Returns the library's status, or the conversion's failure.
int32_t HeyQueryRoleMembership(AccessorRef_T accessor, uint32_t* managerRole,
                               uint32_t* operatorRole, uint32_t* userRole,
                               const char* objectName, uint32_t objectType);
