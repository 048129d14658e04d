// Files dropped from the shell onto a window. A drop is an HDROP object holding the file
// names and the drop point; the window gets it with WM_DROPFILES (the window library or
// the UI driver sends that message) and frees it with DragFinish.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

VESK_DECLARE_HANDLE(HDROP);

// Marks `window` as taking file drops (or no longer, with FALSE).
void DragAcceptFiles(HWND window, BOOL accept);
// Whether `window` takes file drops.
bool AcceptsDroppedFiles(HWND window);

// Index 0xFFFFFFFF: the number of files. Otherwise copies file `index` into `buffer` (at
// most size-1 characters, terminated when size > 0) and returns the characters copied;
// with a null buffer, returns the name's length. 0 for an unknown drop or index.
UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);
UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size);

// The drop point in the client coordinates of the window. FALSE for an unknown drop.
BOOL DragQueryPoint(HDROP drop, POINT* point);

// Frees the drop. A second DragFinish of the same drop does nothing.
void DragFinish(HDROP drop);

// Makes a drop of `files` at `point` (what the shell does; the UI driver and tests use it).
// The receiver frees it with DragFinish.
HDROP CreateFileDrop(const std::vector<std::string>& files, POINT point);

// How many drops are not finished yet (tests check every receiver finished its drop).
int OpenFileDropCount();
