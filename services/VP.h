// One printer agent of a manager, as VesmVPList lists it and the host edits it before
// VesmVPList::Configure writes the two agent texts.
#pragma once

#include <cstdint>

// Members in their fixed order. The strings are owned local strings (MyMalloc), null when
// the manager gave none; set them with HeySetString. The record belongs to the VesmVPList
// that made it.
struct VP {
  VP() = default;
  // Frees the four strings.
  ~VP();
  VP(const VP&) = delete;
  VP& operator=(const VP&) = delete;

  char* name = nullptr;     // the agent's name
  char* status = nullptr;   // the display text of the agent's state identifier
  char* comment = nullptr;  // written to the agent's entry 101
  char* contact = nullptr;  // written to the agent's entry 102
  uint32_t running = 0;     // 1 while the agent runs (the listing's shut-down flag is 0)
  uint32_t reserved = 0;
};
