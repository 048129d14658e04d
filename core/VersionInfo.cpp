/*
 * Returns a string literal, so callers must not free the pointer.
 */
#include "core/VersionInfo.h"

extern "C" const char* VeskVersion() { return "0.1.0"; }
