#include "core/ErrorRecord.h"

#include <cstring>

int32_t HeyRecordErrorDetail(AccessorRef_T accessor, uint32_t word, int32_t detail1, uint32_t line,
                             const char* module) {
  if (accessor == nullptr) return -1;
  accessor->errorWord = word;
  accessor->detailWord1 = detail1;
  accessor->detailWord2 = 0;
  accessor->line = line;
  if (accessor->moduleName != nullptr && module != nullptr) {
    std::strncpy(accessor->moduleName, module, kCvDPModuleNameSize - 1);
    accessor->moduleName[kCvDPModuleNameSize - 1] = '\0';
  }
  return -1;
}

int32_t HeyRecordError(AccessorRef_T accessor, uint32_t word, uint32_t line, const char* module) {
  return HeyRecordErrorDetail(accessor, word, 0, line, module);
}
