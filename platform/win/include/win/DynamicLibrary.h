// Dynamic libraries over dlopen. Handles are keys of this library's table, never dlopen
// handles, so a freed handle finds nothing instead of a stale library.
#pragma once

#include "win/WinTypes.h"

using FARPROC = void (*)();

// Loads the library at `path` (a bare name is looked for in the program's folder, then
// searched as dlopen searches). Loading the same
// file again gives a new handle over the same library. Null when it cannot be loaded (or
// the fault injector says "LoadLibrary" fails); LoadLibraryError() then says why.
HMODULE LoadLibrary(const char* path);
HMODULE LoadLibraryA(const char* path);

// The address of an exported function, or null for an unknown handle or symbol. An
// ordinal (`symbol` made by MAKEINTRESOURCE) finds the export named "ordinal" followed by
// its number ("ordinal90"), since shared objects number none of their exports.
FARPROC GetProcAddress(HMODULE module, const char* symbol);

// Unloads the library. FALSE for a handle that is not loaded (a second free included).
BOOL FreeLibrary(HMODULE module);

// The path a handle was loaded from, or "" for an unknown handle.
const char* GetLibraryPath(HMODULE module);

// Why the last LoadLibrary on this thread failed ("" after a success).
const char* LoadLibraryError();

// How many handles are loaded (tests check every path frees what it loaded).
int LoadedLibraryCount();
