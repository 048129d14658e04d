// The resource service family of a broker: references made from the broker's full name.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Makes a reference to the resource service of the broker whose full name is `name->name` (its
// directory name, typed or typeless, or its service name; case-blind). `name->secondPart`, when
// given, must be the tree's name. Unknown brokers fail with kCvDPErrNoSuchObject. Out: *out,
// released with CvDPResReleaseRef or CvDPResDestroyRef.
CvDPStatus CvDPResCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out);
// Makes a reference to the resource service that the printer `printer` uses, found through
// the service registry's advertisement of the printer's broker rather than through a
// directory name (for printers known without a directory object). The broker must be
// running with its registry enabled (else kCvDPErrNoConnection); a printer without a
// broker fails with kCvDPErrNoSuchObject. Out: *out, released with CvDPResReleaseRef.
CvDPStatus CvDPResCreateRefBasedOnSrsSAP(AccessorRef_T accessor, CvDPRef_T printer,
                                        CvDPRef_T* out);
CvDPStatus CvDPResReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref);
CvDPStatus CvDPResDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref);

// What a resource listing asks for: 1 banner pages, 3 fonts, 11 printer drivers for one
// client platform; the service keeps no other kinds (they list nothing).
using CvDPResourceListTypeEnum = uint32_t;
inline constexpr CvDPResourceListTypeEnum kCvDPResListBanners = 1;
inline constexpr CvDPResourceListTypeEnum kCvDPResListFonts = 3;
inline constexpr CvDPResourceListTypeEnum kCvDPResListDrivers = 11;

// Entry types of a resource listing.
inline constexpr uint32_t kCvDPResEntryFile = 1;       // name, second and third text
inline constexpr uint32_t kCvDPResEntryFont = 3;       // name only
inline constexpr uint32_t kCvDPResEntryDamaged = 5;    // a stored resource that cannot be read
inline constexpr uint32_t kCvDPResEntryUnreadable = 6; // a workstation file that cannot be read
inline constexpr uint32_t kCvDPResEntryDriver = 11;    // local name and three texts

// One item of CvDPResListResource. For a banner page: `name` its name, `second` its
// annotation, `third` its file (on the service: the stored file name; in a workstation
// folder: the file's full path). For a font: `name` its file name. For a driver:
// `localName` the driver's name with its annotation, `first` the driver's name, `second` the
// client platform as decimal text, `third` its file as for banner pages.
struct CvDPResListEntry {
  uint32_t type;
  CvDPText name;
  const char* localName;
  CvDPText first;
  CvDPText second;
  CvDPText third;
};

// Lists the resources of `listType`: with a null or empty `path` those the service keeps
// (drivers only for `platform`, or those for every platform), otherwise the files of that
// kind in the workstation folder `path` that could be added (".bnr", ".ttf"/".fon", ".inf";
// a driver file's name is its "DriverName=" line or else the file's stem), by file name.
// Items (index, count, CvDPResListEntry*). kCvDPErrNoSuchPath for a folder that is not there.
CvDPStatus CvDPResListResource(AccessorRef_T accessor, CvDPRef_T ref,
                               CvDPResourceListTypeEnum listType, const char* path,
                               uint32_t platform, CvDPListCallback_T callback, void* context);

// A driver chosen from a driver listing (kind 11 entries): the workstation's platform code
// and copies of the entry's three texts (first: the driver's name; second: the platform as
// decimal text; third: its file), and its listed name as local text. Filled by the caller
// that chose it, who frees each field.
struct CvDPResListDrvFiles2 {
  uint32_t platform;
  char16_t* textA;
  char16_t* textB;
  char16_t* textC;
  uint32_t reserved;
  char* localName;
};

// A banner page file to add (kind 1).
struct CvDPResFile {
  uint32_t platform;
  CvDPText fileName;
};

// A driver file to add (CvDPResAddResourceFile2).
struct CvDPResDriverFile {
  uint32_t platform;
  uint32_t reserved;
  CvDPText fileName;
};

// Upload limits. A file name is one name (no folder), at most kCvDPResMaxFileNameChars
// characters, without "\\", "/", ":", wildcards, "<>|\"" or control characters, and not "."
// or ".."; a workstation folder path has at most kCvDPResMaxPathBytes bytes; a file at most
// kCvDPResMaxFileBytes bytes.
inline constexpr size_t kCvDPResMaxFileNameChars = 64;
inline constexpr size_t kCvDPResMaxPathBytes = 513;
inline constexpr uint64_t kCvDPResMaxFileBytes = 16u * 1024u * 1024u;

// Uploads one file from the workstation folder `path` to the service's folder and records
// it: kind 1 a banner page (`what` a CvDPResFile*), kind 2 a font (`what` a CvDPText*, the
// file name). Failures (the detail text of the error record names the file and the cause):
// kCvDPErrResNameRefused, kCvDPErrResPathRefused, kCvDPErrResFileMissing,
// kCvDPErrResTooLarge, kCvDPErrResNoFolder, kCvDPErrResUploadFailed; nothing is changed then.
CvDPStatus CvDPResAddResourceFile(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind,
                                  const char* path, const void* what);

// Uploads a printer driver file (kind 0) as CvDPResAddResourceFile does; `annotation`, when
// given and not empty, is kept with the driver and appended to its listed name.
CvDPStatus CvDPResAddResourceFile2(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind,
                                   const char* path, const CvDPResDriverFile* file,
                                   const CvDPText* annotation);
