// Display forms of network addresses.
#pragma once

#include <cstddef>
#include <cstdint>

// Room for either form, terminator included.
inline constexpr size_t kHeyAddressTextSize = 32;

// An IPX address of 12 bytes (4 network, 6 node, 2 socket) as "NNNNNNNN:NNNNNNNNNNNN:NNNN"
// in upper-case hexadecimal. At most size-1 characters into `out`, terminated when
// size > 0. Returns the characters written; -1 (and an empty `out`) when `address` is null
// or shorter than 12 bytes.
int32_t HeyFormatIpxAddress(const uint8_t* address, uint32_t length, char* out, size_t size);

// An IP address as dotted decimal of the address bytes 2 to 5 (bytes 0 and 1 are skipped).
// Same rules; -1 when `address` is null or shorter than 6 bytes.
int32_t HeyFormatIpAddress(const uint8_t* address, uint32_t length, char* out, size_t size);
