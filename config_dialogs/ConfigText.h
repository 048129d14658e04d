// Texts and messages of the configuration pages, all from the resource module.
#pragma once

#include <cstdint>
#include <string>

#include "printsvc/CvDPTypes.h"

class TWindow;

// Title of the configuration dialogs' failure messages, and of their notices.
inline constexpr uint32_t kConfigFailureTitle = 4600;
inline constexpr uint32_t kConfigNoticeTitle = 4649;

// String `id` of the resource module; empty when it is missing or there is no module.
std::string ConfigString(uint32_t id);

// Whether `text` is string `id` without regard to case (the locale's upper-casing, as the
// library's comparison does), compared in memory of its own: a failed allocation must not
// make a reserved or "none" text pass for another.
bool SameText(const std::string& text, uint32_t id);

// The error box (MessageERR) owned by `window` with the exclamation icon; with an accessor
// its error text is added. Returns the box's result.
int ConfigMessage(TWindow* window, uint32_t titleId, uint32_t messageId,
                  AccessorRef_T accessor = nullptr);
// A notice with the information icon.
int ConfigNotice(TWindow* window, uint32_t titleId, uint32_t messageId);
