/*
 * Walks a caller's callback over a list and closes with one call that carries no item, which tells
 * the caller the list is complete. The text listing feeds that walk, and the exported functions
 * return library memory and the session's service message.
 */
#include "printsvc/CvDPLib.h"

#include <cstdlib>

#include "CallGate.h"
#include "Listing.h"
#include "Session.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc {

// Indexes are positions in the list, so a null item leaves a gap: with item 1 of 3 null, the
// callback sees 0, 2 and then the closing 3. A non-zero return ends the walk and becomes the
// result.
CvDPStatus RunListing(AccessorRef_T accessor, uint32_t count,
                      const std::function<void*(uint32_t)>& itemAt, CvDPListCallback_T callback,
                      void* context) {
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const uint32_t wordBefore = accessor->errorWord;
  auto call = [&](uint32_t index, void* item) -> CvDPStatus {
    // The word is cleared for the call so that a word the callback sets can be told apart.
    accessor->errorWord = 0;
    int32_t rc = callback(accessor, context, index, count, item);
    if (rc != 0) {
      // A word the callback set itself is kept in preference to this general one.
      if (accessor->errorWord == 0) CVDP_FAIL(accessor, kCvDPErrListingEnded);
      return rc;
    }
    if (accessor->errorWord == 0) accessor->errorWord = wordBefore;
    return 0;
  };
  for (uint32_t i = 0; i < count; ++i) {
    void* item = itemAt(i);
    if (item == nullptr) continue;
    if (CvDPStatus rc = call(i, item)) return rc;
  }
  return call(count, nullptr);
}

CvDPStatus ListTexts(AccessorRef_T accessor, const std::vector<std::u16string>& texts,
                     CvDPListCallback_T callback, void* context) {
  // One record serves the whole list, so it holds a given text only until the next item is
  // fetched.
  CvDPText item{};
  return RunListing(
      accessor, static_cast<uint32_t>(texts.size()),
      [&](uint32_t i) -> void* {
        item.text = const_cast<char16_t*>(texts[i].c_str());
        // Bytes with the terminator: "abc" gives (3 + 1) * 2 = 8.
        item.size = static_cast<uint32_t>((texts[i].size() + 1) * sizeof(char16_t));
        return &item;
      },
      callback, context);
}

}  // namespace vesk::printsvc

// Memory the library hands out to callers is allocated with malloc.
CvDPStatus CvDPLibFree(AccessorRef_T accessor, void* memory) {
  CVDP_ENTER(accessor, "CvDPLibFree", vesk::printsvc::RefArg(memory));
  std::free(memory);
  return 0;
}

CvDPStatus CvDPLibDisplayError(AccessorRef_T accessor) {
  CVDP_ENTER(accessor, "CvDPLibDisplayError", "");
  return 0;
}

const char* CvDPLibServerMessage(AccessorRef_T accessor) {
  vesk::printsvc::Session* session = vesk::printsvc::SessionOf(accessor);
  return session != nullptr ? session->ServiceMessage() : "";
}
