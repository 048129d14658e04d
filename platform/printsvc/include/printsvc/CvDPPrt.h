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
// window system (the registration the reference was made for, else the printer's first;
// see printsvc/CvDPPrtInstalled.h), NUL-terminated UTF-16 in `buffer` (bufferSize bytes).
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

// ---------------------------------------------------------------------------------------
// Printer lists: the printers installed on the workstation, those published in the
// directory, and what a printer reference tells about its printer.

// A directory name as a caller keeps it: the full-name record of the GetFQN calls with its
// characters in the same record (its two pointers aim into `characters`). GetFQN fills one
// when given &buffer.record and sizeof buffer.
inline constexpr size_t kCvDPFQNChars = 290;
struct CvDPNSrvFQNBuffer {
  CvDPFullName record;
  char16_t characters[kCvDPFQNChars];
};

// A network address with its bytes in the same record (`address.bytes` aims at `bytes`).
inline constexpr size_t kCvDPAddressBytes = 576;
struct CvDPPrtAddressBuffer {
  CvDPNetAddress address;
  uint8_t bytes[kCvDPAddressBytes];
};

// How a printer is known: name kind 2 by its directory name, 4 by a network address.
inline constexpr uint32_t kCvDPNameKindDirectory = 2;
inline constexpr uint32_t kCvDPNameKindAddress = 4;

// A printer information record: the printer's service name, its description (entry 17,
// else the agent's, 89) and its location (entry 18, else the agent's, 98), each cut to fit
// and terminated, then how it is known and
// its directory name (name kind 2, `id.fqn`) or its address (name kind 4, `id.address`:
// the first address of the printer in its broker's registry). Both pointers inside aim
// into the record itself, so a copy must re-aim them.
struct CvDPPrtPrinterInfo {
  char16_t name[64];
  char16_t description[128];
  char16_t location[128];
  uint32_t nameKind;
  union {
    CvDPNSrvFQNBuffer fqn;
    CvDPPrtAddressBuffer address;
  } id;
};
// A directory printer listed by CvDPPrtListGlobalPrinters has the same layout.
using CvDPPrtGlobalListItem = CvDPPrtPrinterInfo;

// Fills *info (infoSize bytes, at least sizeof(CvDPPrtPrinterInfo)) for the printer.
CvDPStatus CvDPPrtGetPrinterInfo(AccessorRef_T accessor, CvDPRef_T ref, CvDPPrtPrinterInfo* info,
                                 uint32_t infoSize);

// One printer installed on the workstation: whether it is the user's default printer, the
// name the workstation knows it by (its registered name) and the port it prints through.
// Texts are the library's, live only for the callback.
struct CvDPPrtInstalledListItem2 {
  uint32_t isDefault;
  CvDPText registeredName;
  CvDPText port;
};

// Lists the installed printers (their registrations, printsvc/CvDPPrtInstalled.h) in the
// world's order of printers with (index, count, CvDPPrtInstalledListItem2*) items; see
// CvDPLib.h.
CvDPStatus CvDPPrtListInstalledPrinters2(AccessorRef_T accessor, CvDPListCallback_T callback,
                                         void* context);

// Makes a reference to the installed printer registered as `name` (case-blind), made for
// that registration. A name not installed: kCvDPErrNoSuchObject. Out: *out, released with CvDPPrtReleaseRef.
CvDPStatus CvDPPrtCreateRefBasedOnRegName(AccessorRef_T accessor, const CvDPText* name,
                                          CvDPRef_T* out);

// A reference to the user's default printer (the workstation's defaultPrinter, a registered
// name), made for that registration. None set,
// or not installed: kCvDPErrNoSuchObject. Out: *out, released with CvDPPrtReleaseRef.
CvDPStatus CvDPPrtGetDefaultPrinter(AccessorRef_T accessor, CvDPRef_T* out);

// Brings the workstation's own printer list ("short list") in step with the installed
// printers. `flags` is 0. Returns 0 when it was already in step; 1 with the error word
// kCvDPErrShortListChanged when it had to change (and was saved), so the caller tells the
// other programs that the printer settings changed.
CvDPStatus CvDPPrtSyncInstalledPrinters(AccessorRef_T accessor, uint32_t flags);

// Makes a reference to the printer agent at `address` (as its broker's registry lists it:
// same type and bytes). `label`, the name the caller shows, is only recorded. An address no
// printer has: kCvDPErrNoSuchObject. Out: *out, released with CvDPPrtReleaseRef.
CvDPStatus CvDPPrtCreateRefBasedOnAddr(AccessorRef_T accessor, const CvDPNetAddress* address,
                                       const CvDPText* label, CvDPRef_T* out);

// Lists the printers that can be installed, in the world's order, with (index, count,
// CvDPPrtGlobalListItem*) items. `nameKind` 2 gives those published in the directory
// (with a directory object; items of name kind 2), 4 those known only by the address a
// broker's registry holds for them (items of name kind 4); other kinds are refused with
// kCvDPErrBadArgument. `scope` 0 is the whole tree. `filter` (a complete filter of
// CvDPFlt.h, or null) keeps only the printers whose own attributes pass it; a filter that
// is not complete is refused with kCvDPErrBadFilter before anything is listed.
CvDPStatus CvDPPrtListGlobalPrinters(AccessorRef_T accessor, uint32_t scope, uint32_t nameKind,
                                     CvDPListCallback_T callback, void* context,
                                     CvDPRef_T filter = nullptr);

// ---------------------------------------------------------------------------------------
// Jobs of a printer.

// One listed job. `state` is the job's state identifier (CvDPJob.h), `submissionTime`
// seconds since 1970 (0 when not known). The texts and the identifier are the library's,
// live only for the callback.
struct CvDPPrtJobListItem {
  uint32_t jobId;
  uint32_t position;  // 1-based place in the printer's queue
  CvDPText jobName;
  CvDPText owner;     // the owner's directory name, typeless-capable as stored ("CN=...")
  uint32_t size;      // bytes
  uint32_t submissionTime;
  CvDPOid* state;
};

// Listing flags.
inline constexpr uint32_t kCvDPListJobsQueued = 0;     // the jobs waiting or printing
inline constexpr uint32_t kCvDPListJobsRetained = 1;   // those and the completed jobs the
                                                       // printer still keeps (retention)

// Lists the printer's jobs in queue order with (index, count, CvDPPrtJobListItem*) items;
// see CvDPLib.h. `filter` (a complete filter of CvDPFlt.h, or null) keeps only the jobs
// it matches; positions are those in the whole queue. The entries are taken before the
// first callback, so the callback may call any job operation.
CvDPStatus CvDPPrtListJobs(AccessorRef_T accessor, CvDPRef_T printer, uint32_t flags,
                           CvDPRef_T filter, CvDPListCallback_T callback, void* context);
