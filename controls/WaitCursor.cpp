/*
 * Shows the wait cursor under mouse capture and later undoes both; the capture lasts between the
 * two calls.
 */
#include "controls/WaitCursor.h"

#include "owl/WindowApi.h"
#include "win/Cursor.h"

HCURSOR StartWait(HWND window) {
  ::SetCapture(window);
  return ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

HCURSOR EndWait(HICON cursor) {
  const HCURSOR showing = ::SetCursor(cursor);
  ::ReleaseCapture();
  return showing;
}
