// The live directory contexts of the process, by handle.
#pragma once

#include <cstdint>
#include <map>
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

class ContextTable {
 public:
  static ContextTable& Instance();

  CvDSContext_T Create(Context context);
  bool Free(CvDSContext_T handle);
  // A copy of the context, so the caller needs no lock while it works.
  std::optional<Context> Find(CvDSContext_T handle) const;
  bool Replace(CvDSContext_T handle, Context context);

 private:
  mutable std::mutex mutex_;
  std::map<CvDSContext_T, Context> contexts_;
  CvDSContext_T next_ = 1;
};

}  // namespace vesk::directory
