// The print server a run of a host uses (--ipp URI), let go when the run ends. It is taken
// into use after the world is loaded: its queues take the place of the world's own printers,
// so the run shows the server's printers and jobs and nothing else (the directory, the user
// and the rights stay the world's). Nothing is saved under it. Both hosts use it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>

#include "printsvc/CvDPIpp.h"
#include "world/WorldRegistry.h"

namespace vesk::admin {

class IppServerScope {
 public:
  // `program` starts the messages of Use.
  explicit IppServerScope(std::string program) : program_(std::move(program)) {}
  IppServerScope(const IppServerScope&) = delete;
  IppServerScope& operator=(const IppServerScope&) = delete;
  ~IppServerScope() {
    if (used_) CvDPIppUseWorld();
  }
  // Uses the server at `uri`: "" or why it cannot be used. An empty `uri` uses nothing.
  std::string TryUse(const std::string& uri) {
    if (uri.empty() || used_) return "";
    LeaveOnlyTheServersPrinters();
    if (uint32_t word = CvDPIppUseServer(uri.c_str(), 5000)) {
      char code[16];
      std::snprintf(code, sizeof code, "0x%08X", word);
      const std::string message = CvDPIppLastMessage();
      return "the print server " + uri + " cannot be used (" + code + ")" +
             (message.empty() ? "" : ": " + message);
    }
    used_ = true;
    return "";
  }
  // The same, saying why on `err`; false when it cannot be used.
  bool Use(const std::string& uri, std::ostream& err) {
    const std::string why = TryUse(uri);
    if (!why.empty()) err << program_ << ": " << why << "\n";
    return why.empty();
  }
  bool Used() const { return used_; }

 private:
  static void LeaveOnlyTheServersPrinters() {
    std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
    world->printers.clear();
    world->workstation.printers.clear();
    world->workstation.shortList.clear();
    world->workstation.defaultPrinter.clear();
    world->indexes.Changed();
  }

  std::string program_;
  bool used_ = false;
};

}  // namespace vesk::admin
