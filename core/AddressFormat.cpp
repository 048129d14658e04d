/*
 * Formats raw address bytes as text in the caller's buffer. Usable checks the buffer before the
 * address, snprintf writes the text, and Finish turns its result into the count of characters
 * stored.
 */
#include "core/AddressFormat.h"

#include <cstdio>

namespace {

int32_t Finish(int written, char* out, size_t size) {
  if (written < 0) {
    out[0] = '\0';
    return -1;
  }
  // snprintf reports the length of the whole text, so a cut one counts as size - 1: an IPX address
  // (26 characters) in a buffer of 10 returns 9.
  return static_cast<int32_t>(static_cast<size_t>(written) < size ? written : size - 1);
}

bool Usable(const uint8_t* address, uint32_t length, uint32_t minimum, char* out, size_t size) {
  if (out == nullptr || size == 0) return false;
  out[0] = '\0';
  return address != nullptr && length >= minimum;
}

}  // namespace

int32_t HeyFormatIpxAddress(const uint8_t* a, uint32_t length, char* out, size_t size) {
  if (!Usable(a, length, 12, out, size)) return -1;
  return Finish(std::snprintf(out, size,
                              "%2.2X%2.2X%2.2X%2.2X:%2.2X%2.2X%2.2X%2.2X%2.2X%2.2X:%2.2X%2.2X",
                              a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10],
                              a[11]),
                out, size);
}

int32_t HeyFormatIpAddress(const uint8_t* a, uint32_t length, char* out, size_t size) {
  if (!Usable(a, length, 6, out, size)) return -1;
  return Finish(std::snprintf(out, size, "%d.%d.%d.%d", a[2], a[3], a[4], a[5]), out, size);
}
