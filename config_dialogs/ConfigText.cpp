/*
 * Looks up resource strings, compares text with them and puts up message boxes, each time through
 * the module that VeskResourceModule returns, so no string is kept here.
 */
#include "config_dialogs/ConfigText.h"

#include <cstring>

#include "core/ErrorText.h"
#include "locale/LocalText.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "win/MessageBox.h"

std::string ConfigString(uint32_t id) {
  const TModule* module = VeskResourceModule();
  return module != nullptr ? module->LoadString(id) : std::string();
}

namespace {

std::string Upper(const std::string& s) {
  using vesk::locale::ConversionStatus;
  // The first call has no buffer and only gives the size needed; the second fills a string with
  // one character to spare for the terminator.
  const vesk::locale::ConversionResult sized = vesk::locale::ToUpperLocal(s.c_str(), -1, nullptr, 0);
  // Unconverted text comes back as it was, so a failure can make SameText miss a match but not
  // invent one.
  if (sized.status == ConversionStatus::Failed) return s;
  std::string upper(static_cast<size_t>(sized.needed) + 1, '\0');
  if (vesk::locale::ToUpperLocal(s.c_str(), -1, upper.data(), static_cast<int32_t>(upper.size())).status !=
      ConversionStatus::Ok) {
    return s;
  }
  // Spare characters past the terminator would count in the comparison of SameText.
  upper.resize(std::strlen(upper.c_str()));
  return upper;
}

}  // namespace

bool SameText(const std::string& text, uint32_t id) { return Upper(text) == Upper(ConfigString(id)); }

int ConfigMessage(TWindow* window, uint32_t titleId, uint32_t messageId, AccessorRef_T accessor) {
  return MessageERR(window, VeskResourceModule(), 0, titleId, messageId, MB_OK | MB_ICONEXCLAMATION,
                    nullptr, nullptr, nullptr, 0, accessor);
}

int ConfigNotice(TWindow* window, uint32_t titleId, uint32_t messageId) {
  return MessageERR(window, VeskResourceModule(), 0, titleId, messageId, MB_OK | MB_ICONINFORMATION,
                    nullptr, nullptr, nullptr, 0, nullptr);
}
