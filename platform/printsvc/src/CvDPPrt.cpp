/*
 * Implements the calls that work on a printer reference: making, checking and releasing it, and
 * reading or changing the world printer it names. The reference calls pass straight to helpers
 * shared between kinds, tagged with kCvDPRefPrinter and the call's own name. The other calls first
 * turn the handle into a live reference, then look the printer up by name in the current world, so
 * a live reference whose printer is gone ends in kCvDPErrBadReference. Attribute reads fill a set
 * that the session keeps and hand back its handle. Attribute writes edit the world printer in
 * place and then save the world.
 */
#include "printsvc/CvDPPrt.h"

#include <algorithm>
#include <string>

#include "AttributeSet.h"
#include "CallGate.h"
#include "ObjectRef.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "WorldValues.h"
#include "WorkstationPrinters.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

CvDPStatus CvDPPrtCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateServiceRefByFQN(accessor, "CvDPPrtCreateRefBasedOnFQN", kCvDPRefPrinter, name, out);
}

CvDPStatus CvDPPrtReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPrtReleaseRef", kCvDPRefPrinter, ref);
}

// Does the same work as CvDPPrtReleaseRef; only the call name passed on differs.
CvDPStatus CvDPPrtDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPPrtDestroyRef", kCvDPRefPrinter, ref);
}

CvDPStatus CvDPPrtValidateRef(AccessorRef_T accessor, CvDPRef_T ref) {
  return ValidateServiceRef(accessor, "CvDPPrtValidateRef", kCvDPRefPrinter, ref);
}

CvDPStatus CvDPPrtGetFQN(AccessorRef_T accessor, CvDPRef_T ref, CvDPFullName* buffer,
                        uint32_t bufferSize) {
  return GetServiceFQN(accessor, "CvDPPrtGetFQN", kCvDPRefPrinter, ref, buffer, bufferSize);
}

// The flags come from three facts of the world's printer: installedOnWorkstation (1),
// a non-empty directoryName (2) and agentAttributesWritable (4).
CvDPStatus CvDPPrtGetRefType(AccessorRef_T accessor, CvDPRef_T ref, uint8_t* flags) {
  CVDP_ENTER(accessor, "CvDPPrtGetRefType", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  // LiveServiceRef has already put the failure in status, so it is returned as it stands and not
  // raised again through CVDP_FAIL.
  if (live == nullptr) return status;
  if (flags == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  // The bits are gathered in a local and stored once at the end, so a failing call leaves *flags
  // untouched. An installed printer with a directory name but no writable agent attributes gives 1
  // | 2 = 3.
  uint8_t f = 0;
  if (printer->installedOnWorkstation) f |= kCvDPRefTypeInstalled;
  if (!printer->directoryName.empty()) f |= kCvDPRefTypeDirectory;
  if (printer->agentAttributesWritable) f |= kCvDPRefTypeAgentAttrs;
  *flags = f;
  return 0;
}

// bufferSize counts bytes, not characters, and must cover the terminator: a name of four UTF-16
// units needs (4 + 1) * 2 = 10 bytes. A buffer that is too small is left unwritten.
CvDPStatus CvDPPrtGetRegName(AccessorRef_T accessor, CvDPRef_T ref, char16_t* buffer,
                             uint32_t bufferSize) {
  CVDP_ENTER(accessor, "CvDPPrtGetRegName", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  if (buffer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  // One world is held for both lookups below, so the printer check and the registration are read
  // from the same world.
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  // The printer is checked before its registration so that the two failures stay apart: a printer
  // that is gone is a bad reference, while one that exists without a registration is
  // kCvDPErrNoSuchObject.
  if (world->FindPrinter(live->name) == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  vesk::InstalledPrinter registration;
  if (!RegistrationOfRef(*world, *live, &registration)) {
    return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  }
  const std::u16string name = Utf16FromUtf8(registration.name);
  if ((name.size() + 1) * sizeof(char16_t) > bufferSize) {
    return CVDP_FAIL(accessor, kCvDPErrBufferTooSmall);
  }
  std::copy(name.begin(), name.end(), buffer);
  buffer[name.size()] = u'\0';
  return 0;
}

namespace {

// The agent's job counters, own 3.2.30 (held) and 3.2.31 (waiting).
constexpr CvDPOid kJobsHeld = CvDPOwnOid(3, 2, 30);
constexpr CvDPOid kJobsWaiting = CvDPOwnOid(3, 2, 31);

// Whether a read asks by name for a job counter the printer does not keep itself (a read of
// everything gets what the printer keeps).
bool NeedsJobCounters(const vesk::Printer& printer, const CvDPOidSet* wanted) {
  if (wanted == nullptr) return false;
  // One requested counter that is missing is enough to answer yes. WithJobCounters then supplies
  // both, and the caller's OID list still goes to ReadAttributes.
  for (const CvDPOid* counter : {&kJobsHeld, &kJobsWaiting}) {
    if (wanted->Contains(*counter) && !printer.attributes.contains(ToDotted(*counter))) {
      return true;
    }
  }
  return false;
}

// The printer's attributes with the counters it does not keep counted from its queue: the
// held jobs, and the others that have not completed.
vesk::AttributeMap WithJobCounters(const vesk::Printer& printer) {
  // The counts go into a copy, because anything added to the printer's own map would become part
  // of the world and be written out by the next save.
  vesk::AttributeMap map = printer.attributes;
  int64_t held = 0;
  int64_t waiting = 0;
  for (const vesk::Job& job : printer.jobs) {
    if (vesk::NamesEqual(job.state, "completed")) continue;
    // Whatever is neither completed nor held counts as waiting, including a job in progress. Four
    // jobs in the states held, completed, printing and pending give held = 1 and waiting = 2.
    ++(vesk::NamesEqual(job.state, "held") ? held : waiting);
  }
  for (const auto& [counter, count] : {std::pair{&kJobsHeld, held}, std::pair{&kJobsWaiting, waiting}}) {
    vesk::Value value;
    value.type = 9;
    value.number = count;
    // try_emplace leaves an existing entry alone, so a counter the printer keeps itself wins over
    // the one counted here.
    map.try_emplace(ToDotted(*counter), std::vector<vesk::Value>{value});
  }
  return map;
}

}  // namespace

CvDPStatus CvDPPrtGetAttributeSet(AccessorRef_T accessor, CvDPRef_T ref, CvDPOSRef_T oids,
                                  CvDPASRef_T* out) {
  CVDP_ENTER(accessor, "CvDPPrtGetAttributeSet", Cat(RefArg(ref), " oids=", RefArg(oids)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  Session* session = SessionOf(accessor);
  CvDPOidSet* wanted = oids ? session->OidSets().Find(oids) : nullptr;
  // A null oids handle means no filter, but a handle the session does not know is an error.
  // Without this test an unknown handle would look like no filter and read everything.
  if (out == nullptr || (oids != nullptr && wanted == nullptr)) {
    return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  }
  const vesk::Printer* printer = vesk::CurrentWorld()->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  auto set = std::make_unique<CvDPAttrSet>(session);
  const vesk::AttributeMap* map = &printer->attributes;
  // Declared outside the branch because map may point at it until ReadAttributes is done. Without
  // counters to add, the printer's own map is read and nothing is copied.
  vesk::AttributeMap withCounters;
  if (NeedsJobCounters(*printer, wanted)) {
    withCounters = WithJobCounters(*printer);
    map = &withCounters;
  }
  // A non-zero word is the failure to report. The set belongs to the session only once it is added
  // below, so on this path it is freed here and *out stays as it was.
  if (uint32_t word = ReadAttributes(*map, wanted, *set)) {
    return CVDP_FAIL(accessor, word);
  }
  *out = session->Sets().Add(std::move(set));
  return 0;
}

CvDPStatus CvDPPrtModifyAttrs(AccessorRef_T accessor, CvDPRef_T ref, CvDPASRef_T set,
                              uint32_t modifyOperator) {
  CVDP_ENTER(accessor, "CvDPPrtModifyAttrs",
             Cat(RefArg(ref), " set=", RefArg(set), " op=", Num(modifyOperator)));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  CvDPAttrSet* s = SessionOf(accessor)->Sets().Find(set);
  if (s == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::Printer* printer = world->FindPrinter(live->name);
  if (printer == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  // WriteAttributes edits the live map, so the copy has to be taken before it for a failed save to
  // have something to put back.
  vesk::AttributeMap before = printer->attributes;
  if (uint32_t word = WriteAttributes(*s, modifyOperator, printer->attributes)) {
    return CVDP_FAIL(accessor, word);
  }
  // A change the world file cannot keep is taken back.
  if (uint32_t word = SaveWorldChanges()) {
    printer->attributes = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

// Checks only that the reference is live and its printer is still in the world; no attribute is
// read or changed.
CvDPStatus CvDPPrtResyncWithNameService(AccessorRef_T accessor, CvDPRef_T ref) {
  CVDP_ENTER(accessor, "CvDPPrtResyncWithNameService", RefArg(ref));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, ref, &status);
  if (live == nullptr) return status;
  if (vesk::CurrentWorld()->FindPrinter(live->name) == nullptr) {
    return CVDP_FAIL(accessor, kCvDPErrBadReference);
  }
  return 0;
}
