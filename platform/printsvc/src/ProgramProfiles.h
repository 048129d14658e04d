// Program notification profiles: the profiles whose events are delivered to a callback of
// this process. They live here, not in the world: the service keeps such a profile for as
// long as the program that added it runs. World changes (WorldChanges.h) become the events
// of each profile that asks for them, delivered through the notification dispatcher.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "printsvc/CvDPNtfy.h"
#include "world/World.h"

namespace vesk::printsvc {

class Session;

// What a program profile's record adds to a profile being built.
struct ProgramProfileData {
  uint32_t scope = 0;
  std::vector<uint8_t> consumerData;
  CvDPRef_T printerArg = nullptr;  // the printer reference as the caller gave it
};

// Stores a program profile of `printer` and hands out its id.
uint32_t AddProgramProfile(AccessorRef_T accessor, const std::string& printer,
                           const ProgramProfileData& data,
                           const std::vector<vesk::EventSelection>& selections,
                           CvDPNtfyCallback_T callback, void* context);
bool ProgramProfileExists(const std::string& printer, uint32_t id);
// Removes it; once this returns its callback is not called again. False when unknown.
bool RemoveProgramProfile(const std::string& printer, uint32_t id);
// Removes every program profile added through `session` (its accessor is going away).
void DropProgramProfilesOf(const Session* session);

}  // namespace vesk::printsvc
