// The medium mounted on a printer agent's input for media, with a way to change it.
// Errors are recorded with module "prtguts".
#pragma once

#include <cstdint>

#include "printsvc/CvDPPrtDefaults.h"
#include "printsvc/CvDPTypes.h"

class PrinterMountedMedia {
 public:
  // Stores both (the caller keeps them) and reads the input (own 3.2.64) and the medium
  // mounted on it. A printer without an input leaves inputFlag 0 and no medium; an input
  // without its default object yet has no medium mounted. `valid`
  // is 1 when no step failed; the accessor's record tells why otherwise.
  PrinterMountedMedia(AccessorRef_T accessor, CvDPRef_T printerRef);
  // Frees the medium's name and the copied input value.
  ~PrinterMountedMedia();
  PrinterMountedMedia(const PrinterMountedMedia&) = delete;
  PrinterMountedMedia& operator=(const PrinterMountedMedia&) = delete;

  // Mounts `name` (null: none) on the input. On success mediumName becomes a copy of it
  // (null for null); on failure it stays. Without an input records 0x1000001. Returns 0,
  // the library's status, or -1 with the record set.
  int32_t MountMedia(const char* name);

  AccessorRef_T accessor;
  CvDPRef_T printerRef;
  char* mediumName = nullptr;  // owned; null when none is mounted or not read
  int32_t valid = 0;
  int32_t inputFlag = 0;
  CvDPMODSelector selector{};  // kind 1 and the copied input value once read

 private:
  int32_t Read();
  CvDPWords88* input_ = nullptr;  // the library's copy of the 3.2.64 value
};
