// The print server a run of the printer tool uses (--ipp URI), let go when the run ends.
// It is taken into use after the world is loaded: its queues are put into that world.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "printsvc/CvDPIpp.h"

namespace vesk::printers {

class IppServerScope {
 public:
  IppServerScope() = default;
  IppServerScope(const IppServerScope&) = delete;
  IppServerScope& operator=(const IppServerScope&) = delete;
  ~IppServerScope() {
    if (used_) CvDPIppUseWorld();
  }
  // Uses the server at `uri`; false (and why on `err`) when it cannot be used. An empty
  // `uri` uses nothing and succeeds.
  bool Use(const std::string& uri, std::ostream& err) {
    if (uri.empty()) return true;
    if (uint32_t word = CvDPIppUseServer(uri.c_str(), 5000)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", word);
      err << "vesk-printers: the print server " << uri << " cannot be used (" << code << ")"
          << (*CvDPIppLastMessage() ? std::string(": ") + CvDPIppLastMessage() : "") << "\n";
      return false;
    }
    used_ = true;
    return true;
  }
  bool Used() const { return used_; }

 private:
  bool used_ = false;
};

}  // namespace vesk::printers
