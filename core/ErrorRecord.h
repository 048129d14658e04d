// Recording an error in the accessor: the one step every operation uses when it detects
// a failure itself.
#pragma once

#include <cstdint>

#include "printsvc/CvDPTypes.h"

// Sets the accessor's error word to `word`, clears both detail words, stores `line` and
// copies `module` into the accessor's module-name buffer (bounded by its size). A null
// accessor records nothing. Always returns -1, so callers can `return HeyRecordError(...)`.
int32_t HeyRecordError(AccessorRef_T accessor, uint32_t word, uint32_t line, const char* module);

// The same, keeping `detail1` in detail word 1 (directory statuses, conversion failures).
int32_t HeyRecordErrorDetail(AccessorRef_T accessor, uint32_t word, int32_t detail1, uint32_t line,
                             const char* module);

// A copy of the accessor's whole error record, for an operation that goes on after a
// call whose failure is not its own (or not its first) and must leave the record it had.
class HeySavedError {
 public:
  explicit HeySavedError(AccessorRef_T accessor);
  void PutBack() const;  // restores the record as it was when saved

 private:
  AccessorRef_T accessor_;
  uint32_t word_ = 0;
  int32_t detail1_ = 0;
  int32_t detail2_ = 0;
  uint32_t line_ = 0;
  char module_[kCvDPModuleNameSize] = {};
};

// Error words the system sets itself.
inline constexpr uint32_t kErrArgument = 0x1000001;
inline constexpr uint32_t kErrDirectory = 0x1000005;
inline constexpr uint32_t kErrConversion = 0x1000006;
inline constexpr uint32_t kErrMemory = 0x30A0001;
inline constexpr uint32_t kErrExistsOrPending = 0xB0002;
inline constexpr uint32_t kErrNotFound = 0xB0003;
inline constexpr uint32_t kErrListEnded = 0xA0003;
inline constexpr uint32_t kErrNamesDiffer = 0xA0004;
inline constexpr uint32_t kErrUnhandledKind = 0xA0007;
inline constexpr uint32_t kErrNoValue = 0x100001;
inline constexpr uint32_t kErrNoExactText = 0x100003;
inline constexpr uint32_t kErrLogPath = 0x40001;
inline constexpr uint32_t kErrNoNotification = 0xFFFFFB3E;  // -1218
inline constexpr uint32_t kErrConfigNotStored = 0xC000A;
