// What a filter reference (CvDPFlt.h) holds, and the matches a listing takes from it.
#pragma once

#include <cstdint>
#include <vector>

#include "JobService.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// The attribute matches of the complete filter behind `filter` (a live filter reference):
// 0, kCvDPErrBadReference, or kCvDPErrBadFilter when it is not of the form the listings take.
uint32_t FilterMatches(AccessorRef_T accessor, CvDPRef_T filter, std::vector<JobMatch>* out);

}  // namespace vesk::printsvc
