// The listing convention in one place: one call per item, then the closing call; a
// non-zero return ends the listing and becomes the List call's status.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {

// `itemAt(i)` gives item i of `count` (it may give null for an item that went away while
// the listing ran; such items are skipped).
CvDPStatus RunListing(AccessorRef_T accessor, uint32_t count,
                      const std::function<void*(uint32_t)>& itemAt, CvDPListCallback_T callback,
                      void* context);

// Lists texts with (index, count, const CvDPText*) items.
CvDPStatus ListTexts(AccessorRef_T accessor, const std::vector<std::u16string>& texts,
                     CvDPListCallback_T callback, void* context);

}  // namespace vesk::printsvc
