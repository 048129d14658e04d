/*
 * Builds the identifiers used for notification and maps a job event to a small code. JobEventCode
 * searches a table that BuildTable fills on the first call and that stays unchanged afterwards,
 * comparing identifiers by length and content.
 */
#include "viewer/ViewerNotifyTables.h"

#include <array>
#include <cstring>

#include "printsvc/CvDPOid.h"

namespace {

struct JobEventRow {
  CvDPOid oid;
  uint32_t code;
};

// An event identifier of the job events standard: 1.0.10175.1.0.0.6.<group>.<event>.
CvDPOid StandardEvent(uint32_t group, uint32_t event) {
  const uint32_t arcs[] = {1, 0, 10175, 1, 0, 0, 6, group, event};
  CvDPOid oid{};
  CvDPOidFromArcs(arcs, 9, &oid);
  return oid;
}

// The array size must match the rows written below: 6 for group 121, 6 for 124, 5 for 123, 1 for
// 122 and 2 own ones make 20.
std::array<JobEventRow, 20> BuildTable() {
  std::array<JobEventRow, 20> rows{};
  size_t n = 0;
  for (uint32_t e = 0; e <= 5; ++e) rows[n++] = {StandardEvent(121, e), 2};
  rows[n++] = {StandardEvent(124, 0), 2};
  rows[n++] = {StandardEvent(124, 3), 2};
  for (uint32_t e = 5; e <= 8; ++e) rows[n++] = {StandardEvent(124, e), 1};
  rows[n++] = {StandardEvent(123, 8), 1};
  for (uint32_t e = 0; e <= 2; ++e) rows[n++] = {StandardEvent(123, e), 1};
  rows[n++] = {StandardEvent(123, 9), 1};
  rows[n++] = {StandardEvent(122, 5), 1};
  rows[n++] = {CvDPOwnOid(23, 2, 108), 4};
  rows[n++] = {CvDPOwnOid(23, 2, 107), 3};
  return rows;
}

bool SameOid(const CvDPOid& a, const CvDPOid& b) {
  return a.length == b.length && std::memcmp(a.arcs, b.arcs, a.length) == 0;
}

}  // namespace

CvDPOid ProgramNotificationMethod() { return CvDPServiceOid(1, 10, 7); }

CvDPOid OwnClassOid(uint8_t arc) {
  const uint8_t arcs[2] = {kCvDPAttributeArc, arc};
  return CvDPServiceOidFromArcs(arcs, 2);
}

uint32_t JobEventCode(const CvDPOid* event) {
  // The length counts bytes of arcs; a larger one would let the comparison run past the array.
  if (event == nullptr || event->length > sizeof(event->arcs)) return 0;
  static const std::array<JobEventRow, 20> table = BuildTable();
  for (const JobEventRow& row : table) {
    if (SameOid(row.oid, *event)) return row.code;
  }
  return 0;
}
