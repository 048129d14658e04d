/*
 * Reads a printer agent's counters into public members and writes zeros back for the ones a caller
 * picks. Get fetches all five in one attribute set and turns the two reset times into elapsed
 * seconds. Reset takes its instructions from four of those members: a 0 in one of them selects it,
 * whoever put it there. A counter that Get has just read as 0 is therefore selected too.
 */
#include "printer/PrinterStatistics.h"

#include "core/ErrorRecord.h"
#include "printer/PrinterAttrAccess.h"
#include "printsvc/CvDPOid.h"
#include "printsvc/CvDPPrt.h"
#include "runtime/Clock.h"

using namespace vesk::printer;

namespace {

constexpr CvDPOid kPages = CvDPOwnOid(3, 0, 78);
constexpr CvDPOid kJobs = CvDPOwnOid(3, 2, 17);
constexpr CvDPOid kCancelled = CvDPOwnOid(3, 2, 18);
constexpr CvDPOid kResetTime = CvDPOwnOid(3, 2, 40);
constexpr CvDPOid kPagesResetTime = CvDPOwnOid(3, 2, 41);

// A reset time T as seconds since then; 0 stays 0 (never reset, not 1970).
uint32_t SecondsSince(uint32_t t) {
  if (t == 0) return 0;
  const uint32_t now = vesk::NowSeconds();  // the platform clock: virtual in tests
  // With now at 1000060 and t at 1000000 this gives 60.
  return now - t;
}

}  // namespace

PrinterStatistics::PrinterStatistics(AccessorRef_T accessor, CvDPRef_T printerRef)
    : accessor(accessor), printerRef(printerRef) {}

int32_t PrinterStatistics::Get() {
  HeldOids oids(accessor);
  if (int32_t status =
          oids.Make(5, {&kPages, &kJobs, &kCancelled, &kResetTime, &kPagesResetTime})) {
    return status;
  }
  HeldSet set(accessor);
  if (int32_t status = CvDPPrtGetAttributeSet(accessor, printerRef, oids.get(), set.out())) {
    return status;
  }
  struct Target {
    const CvDPOid* oid;
    uint32_t* member;
    bool time;
  };
  // Each row ties an attribute to the member it fills; the flag marks a reset time, which goes
  // through SecondsSince instead of being copied as read.
  const Target targets[] = {{&kPages, &pagesPrinted, false},
                            {&kJobs, &jobsPrinted, false},
                            {&kCancelled, &jobsCancelled, false},
                            {&kResetTime, &secondsSinceReset, true},
                            {&kPagesResetTime, &secondsSincePagesReset, true}};
  for (const Target& t : targets) {
    int32_t status = 0;
    const CvDPAttributeValue* v = FirstValue(accessor, set.get(), t.oid, &status);
    // A failure here leaves the members of earlier rows already updated.
    if (status != 0) return status;
    if (v == nullptr) continue;
    *t.member = t.time ? SecondsSince(v->number) : v->number;
  }
  return 0;
}

int32_t PrinterStatistics::Reset() {
  HeldSet set(accessor);
  if (int32_t status = set.Create(4)) return status;
  struct Target {
    const CvDPOid* oid;
    uint32_t value;
    uint32_t type;
  };
  const Target targets[] = {{&kJobs, jobsPrinted, 13},
                            {&kCancelled, jobsCancelled, 13},
                            {&kResetTime, secondsSinceReset, 9},
                            {&kPagesResetTime, secondsSincePagesReset, 9}};
  for (const Target& t : targets) {
    // The initial -1 is not 0, so an object that was never read selects nothing. With jobsPrinted
    // set to 0 and the rest at -1, the set holds kJobs alone.
    if (t.value != 0) continue;
    CvDPAttributeValue zero{};
    zero.type = t.type;
    zero.number = 0;
    if (int32_t status = CvDPASAddAttribute(accessor, set.get(), t.oid, kCvDPASOpDefault)) {
      return status;
    }
    if (int32_t status = CvDPASAddAttrValue(accessor, set.get(), t.oid, &zero)) return status;
  }
  return CvDPPrtModifyAttrs(accessor, printerRef, set.get(), 1);
}
