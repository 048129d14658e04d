#include "config_dialogs/ConfigText.h"

#include "core/ErrorText.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "win/MessageBox.h"

std::string ConfigString(uint32_t id) {
  const TModule* module = VeskResourceModule();
  return module != nullptr ? module->LoadString(id) : std::string();
}

int ConfigMessage(TWindow* window, uint32_t titleId, uint32_t messageId, AccessorRef_T accessor) {
  return MessageERR(window, VeskResourceModule(), 0, titleId, messageId, MB_OK | MB_ICONEXCLAMATION,
                    nullptr, nullptr, nullptr, 0, accessor);
}

int ConfigNotice(TWindow* window, uint32_t titleId, uint32_t messageId) {
  return MessageERR(window, VeskResourceModule(), 0, titleId, messageId, MB_OK | MB_ICONINFORMATION,
                    nullptr, nullptr, nullptr, 0, nullptr);
}
