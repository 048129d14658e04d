// The library for the length of one command: started unless the process already started it,
// and shut down again by whoever started it.
#pragma once

#include "module/ModuleStartUp.h"
#include "module/ModuleState.h"
#include "win/MessageBox.h"

namespace vesk::admin {

// Boxes that start-up shows go to the console unless someone answers them.
class LibraryRun {
 public:
  LibraryRun() {
    MessageBoxResponder previous = SetMessageBoxResponder(ConsoleMessageBoxResponder);
    if (previous) SetMessageBoxResponder(std::move(previous));
    if (TheModuleState().started) {
      ok_ = true;
      return;
    }
    ok_ = VeskModuleStartUp(nullptr) != 0;
    ownsStartUp_ = ok_;
  }
  ~LibraryRun() {
    if (ownsStartUp_) VeskModuleShutDown();
  }
  LibraryRun(const LibraryRun&) = delete;
  LibraryRun& operator=(const LibraryRun&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
  bool ownsStartUp_ = false;
};

}  // namespace vesk::admin
