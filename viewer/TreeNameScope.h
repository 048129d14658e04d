// The tree name of the name service's directory context, changed for the length of an
// operation: saved on construction and put back on destruction, unless asked to leave what
// was set in place.
#pragma once

#include "directory/CvDSContext.h"
#include "printsvc/CvDPNSrv.h"

enum class TreeNameRestore { kRestore, kKeep };

class TreeNameScope {
 public:
  explicit TreeNameScope(AccessorRef_T accessor, TreeNameRestore restore = TreeNameRestore::kRestore) {
    valid_ = CvDPNSrvGetNativeLodeContext(accessor, &context_) == 0;
    if (valid_ && restore == TreeNameRestore::kRestore &&
        CvDSGetContext(context_, kCvDSCtxTreeName, saved_) == 0) {
      saved_[kCvDSMaxDNBuffer - 1] = 0;
      haveSaved_ = true;
    }
  }
  ~TreeNameScope() {
    if (haveSaved_) CvDSSetContext(context_, kCvDSCtxTreeName, saved_);
  }
  TreeNameScope(const TreeNameScope&) = delete;
  TreeNameScope& operator=(const TreeNameScope&) = delete;

  // Sets the tree; null or empty leaves it as it is.
  void Set(const char16_t* tree) {
    if (valid_ && tree != nullptr && tree[0] != 0) CvDSSetContext(context_, kCvDSCtxTreeName, tree);
  }

 private:
  CvDSContext_T context_ = 0;
  bool valid_ = false;
  char16_t saved_[kCvDSMaxDNBuffer] = {};
  bool haveSaved_ = false;
};
