// The live directory contexts of the process, by handle.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "DirectoryName.h"
#include "directory/CvDSTypes.h"

namespace vesk::directory {

struct Context {
  uint32_t flags = 0;
  NameComponents nameContext;  // as written; empty for the root
  std::u16string treeName;

  bool CanonicalNames() const { return (flags & kCvDSFlagCanonicalNames) != 0; }
  Placement NamePlacement() const {
    return CanonicalNames() ? Placement::kComplete : Placement::kRelative;
  }
  // Names handed back to a caller: typed in canonical-name mode, typeless otherwise.
  Types ReturnedTypes() const { return CanonicalNames() ? Types::kKeep : Types::kStrip; }
};

// A context shared between the table and the calls using it; never changed in place.
using ContextRef = std::shared_ptr<const Context>;

class ContextTable {
 public:
  static ContextTable& Instance();

  CvDSContext_T Create(Context context);
  bool Free(CvDSContext_T handle);
  // The context as it stands, shared, so the caller needs no lock while it works; a later
  // Replace puts a new context in place and leaves this one as it was.
  ContextRef Find(CvDSContext_T handle) const;
  bool Replace(CvDSContext_T handle, Context context);

 private:
  mutable std::mutex mutex_;
  std::map<CvDSContext_T, ContextRef> contexts_;
  CvDSContext_T next_ = 1;
};

}  // namespace vesk::directory
