// What a filter reference (CvDPFlt.h) holds, and the expression a listing reads from it.
#pragma once

#include <cstdint>
#include <vector>

#include "FilterExpression.h"
#include "JobService.h"
#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// The complete filter behind `filter` (a live filter reference): 0, kCvDPErrBadReference,
// or kCvDPErrBadFilter when it is not complete.
uint32_t FilterOf(AccessorRef_T accessor, CvDPRef_T filter, FilterExpression* out);

// The same, as matches every one of which must hold (what the job service takes):
// kCvDPErrBadFilter also when the filter has alternatives or an "at least" match.
uint32_t FilterMatches(AccessorRef_T accessor, CvDPRef_T filter, std::vector<JobMatch>* out);

}  // namespace vesk::printsvc
