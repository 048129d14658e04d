// What is behind CvDPOSRef_T: identifiers in the order they were added, without repeats.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "printsvc/CvDPTypes.h"

struct CvDPOidSet {
  std::vector<CvDPOid> oids;
  std::unordered_set<std::string> keys;  // encoded arcs, to refuse repeats

  // Whether the set asks for `oid`.
  bool Contains(const CvDPOid& oid) const;
};
