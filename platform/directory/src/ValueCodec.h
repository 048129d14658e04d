// Directory values between the world's form (DirectoryValue) and the caller layouts that
// CvDSPutAttrVal reads and CvDSGetAttrVal writes (see directory/CvDSBuffers.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/World.h"

namespace vesk::directory {

// Names and texts share one layout, so a caller may read any of them with any of their ids.
bool SameLayout(uint32_t syntaxA, uint32_t syntaxB);

// The size in bytes of `value` in its caller layout.
uint32_t LayoutSize(const DirectoryValue& value);

// Writes `value` into a caller's area of `capacity` bytes. kCvDSErrInsufficientBuffer
// when it is smaller than LayoutSize; kCvDSErrBadParameter when it is null or not
// aligned for the value's record.
int32_t WriteLayout(const DirectoryValue& value, void* out, uint32_t capacity);

// Reads a caller's value of `syntax`. `maxBytes` bounds what is read from the caller (the
// room left in the request): kCvDSErrBufferFull when the value would not fit it.
// kCvDSErrBadSyntax for an unknown syntax or a boolean other than 0 or 1;
// kCvDSErrBadParameter for null pointers in the records.
int32_t ReadLayout(uint32_t syntax, const void* in, uint32_t maxBytes, DirectoryValue& out);

// Whether the directory holds these as one value: names without regard to case or
// escapes, case-ignore texts without regard to case, typed names by name, level and
// interval, everything else exactly.
bool SameValue(const DirectoryValue& a, const DirectoryValue& b);

}  // namespace vesk::directory
