/*
 * Writes error records into the accessor and copies them out and back. A new error replaces the
 * word, both details and the line together. HeySavedError keeps the characters of the module name,
 * not just the pointer, so PutBack can undo records written in between.
 */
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
    // strncpy adds no terminator when the name fills its limit.
    accessor->moduleName[kCvDPModuleNameSize - 1] = '\0';
  }
  return -1;
}

int32_t HeyRecordError(AccessorRef_T accessor, uint32_t word, uint32_t line, const char* module) {
  return HeyRecordErrorDetail(accessor, word, 0, line, module);
}

HeySavedError::HeySavedError(AccessorRef_T accessor) : accessor_(accessor) {
  if (accessor == nullptr) return;
  word_ = accessor->errorWord;
  detail1_ = accessor->detailWord1;
  detail2_ = accessor->detailWord2;
  line_ = accessor->line;
  if (accessor->moduleName != nullptr) {
    // The limit leaves out the last byte of the zero-filled module_, so the copy stays terminated.
    std::strncpy(module_, accessor->moduleName, kCvDPModuleNameSize - 1);
  }
}

void HeySavedError::PutBack() const {
  if (accessor_ == nullptr) return;
  accessor_->errorWord = word_;
  accessor_->detailWord1 = detail1_;
  accessor_->detailWord2 = detail2_;
  accessor_->line = line_;
  if (accessor_->moduleName != nullptr) {
    std::memcpy(accessor_->moduleName, module_, kCvDPModuleNameSize);
  }
}
