// Small helpers for the 16-bit texts the viewer keeps beside its local strings.
#pragma once

#include <cstddef>
#include <cstdint>

// Characters before the terminating zero; 0 for null.
size_t WideLength(const char16_t* text);
// A copy from MyMalloc (freed with MyFree), or null for null or when out of memory.
char16_t* WideDup(const char16_t* text);
// Exact comparison; two nulls are equal, a null against a text differs.
bool WideEqual(const char16_t* a, const char16_t* b);
// Case-blind order on the 16-bit characters; a null compares as less than anything and
// never as equal (-1).
int WideCompareI(const char16_t* a, const char16_t* b);
// The character WideCompareI compares `c` as.
char16_t WideUpper(char16_t c);
// Case-blind equality of `length` characters.
bool WideEqualNI(const char16_t* a, const char16_t* b, size_t length);
// Characters before the first zero among the first `limit`; *sevenBit tells whether every
// one of them is below 0x80. Reads nothing past `limit` characters.
size_t WideScan(const char16_t* text, size_t limit, bool* sevenBit);
// Stores `length` 7-bit characters as bytes (no terminator).
void WideNarrowSevenBit(const char16_t* text, size_t length, char* out);
