#pragma once

// The library's version text, for hosts that show it.
extern "C" const char* VeskVersion();
