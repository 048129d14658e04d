// The selector of a printer's default-settings objects: plain (the agent's own settings) until
// Name makes it the named selector of the printer's directory object. Owns the name's
// characters.
#pragma once

#include <cstdint>

#include "printsvc/CvDPPrtDefaults.h"
#include "printsvc/CvDPTypes.h"

class SettingsSelector {
 public:
  SettingsSelector();
  ~SettingsSelector();
  SettingsSelector(const SettingsSelector&) = delete;
  SettingsSelector& operator=(const SettingsSelector&) = delete;

  // Makes this the named selector of `printer`. Returns as HeyGetName or SetCvDPText; on
  // failure the selector stays plain.
  int32_t Name(AccessorRef_T accessor, CvDPRef_T printer);
  const CvDPMODSelector* get() const { return &selector_; }

 private:
  CvDPMODSelector selector_{};
};
