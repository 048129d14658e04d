// The handle-level window functions, for code that holds only an HWND (extension modules,
// helpers that take a window handle). Each resolves the handle through the registry and
// does nothing (returning 0/false/null) for a handle whose window is gone.
#pragma once

#include "win/WinMessages.h"

LRESULT SendMessage(HWND window, UINT msg, WPARAM p1, LPARAM p2);
BOOL PostMessage(HWND window, UINT msg, WPARAM p1, LPARAM p2);
void PostQuitMessage(int exitCode);
BOOL IsWindow(HWND window);
BOOL DestroyWindow(HWND window);
HWND GetParent(HWND window);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND window);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM p1, LPARAM p2);
BOOL SetDlgItemText(HWND dialog, int id, const char* text);
UINT GetDlgItemText(HWND dialog, int id, char* buffer, int maxChars);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL ShowWindow(HWND window, int cmdShow);
BOOL IsWindowVisible(HWND window);
BOOL SetWindowText(HWND window, const char* text);
int GetWindowText(HWND window, char* buffer, int maxChars);
int GetWindowTextLength(HWND window);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int w, int h, BOOL repaint);
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
// The pointer's place in screen pixels. Headless there is no pointer but what the input
// says: the UI driver and the display presenter move it to each mouse message's point as
// they deliver it, so a drop target can ask where it was released. SetCursorPos moves it
// without any message.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, void* unused);
BOOL KillTimer(HWND window, UINT_PTR id);
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND window);
BOOL EndDialog(HWND dialog, intptr_t result);
BOOL MapDialogRect(HWND dialog, RECT* rect);
// Whether a key is down (high bit set), as the key messages dispatched on this thread say.
SHORT GetKeyState(int vk);
// Top-level windows of every thread, for broadcasts (e.g. a settings change).
int EnumTopLevelWindows(HWND* out, int maxCount);
// Sends `msg` to every top-level window of the calling thread; returns how many got it.
int BroadcastToTopLevel(UINT msg, WPARAM p1, LPARAM p2);
