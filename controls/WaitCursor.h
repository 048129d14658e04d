// The hourglass around slow calls to the print services. Callers keep what StartWait
// returned and hand it to EndWait on every way out of the operation, failures included.
#pragma once

#include "win/WinTypes.h"

// Captures the mouse for `window` and shows the system wait cursor. Returns the cursor
// that was showing.
HCURSOR StartWait(HWND window);

// Shows `cursor` again and releases the mouse capture. Returns the cursor that was showing
// (the wait cursor after a StartWait).
HCURSOR EndWait(HICON cursor);
