// What a printer's four default-settings objects (the default job and document sets and
// their locks, under the selector the defaults are written to) hold at one moment, so that
// a write of the defaults that fails part-way can put every object back as it was.
#pragma once

#include <array>
#include <cstdint>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPTypes.h"

class DefaultsSnapshot {
 public:
  // `accessor` and `printer` are borrowed; `refFlags` picks the selector as the defaults'
  // writer does (named for a printer with a directory object, else plain).
  DefaultsSnapshot(AccessorRef_T accessor, CvDPRef_T printer, uint8_t refFlags);
  ~DefaultsSnapshot();
  DefaultsSnapshot(const DefaultsSnapshot&) = delete;
  DefaultsSnapshot& operator=(const DefaultsSnapshot&) = delete;

  // Reads the four objects; one that does not exist is remembered as absent. Returns 0, or
  // the first failure (the snapshot is then not to be restored).
  int32_t Take();
  // Makes each object what it was: removes what did not exist, writes back what did with
  // exactly its attributes. Every object is tried; returns the first failure or 0. The
  // accessor's error record is left as it was before the call.
  int32_t Restore();

 private:
  struct Object {
    bool existed = false;
    CvDPASRef_T set = nullptr;
  };
  AccessorRef_T accessor_;
  CvDPRef_T printer_;
  uint8_t refFlags_;
  bool taken_ = false;
  std::array<Object, 4> objects_{};
};
