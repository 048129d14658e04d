// The settings-changed broadcast: tells every top-level window that a profile section
// changed (the window message WM_SETTINGCHANGE with the section name as its long
// parameter). The window library delivers it; this stand-in records it and hands it to the
// deliverer the window library installs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/WinTypes.h"

// Delivers one message to every top-level window.
using BroadcastDeliverer = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;

// Installs the deliverer (an empty function removes it); returns the one it replaces.
BroadcastDeliverer SetBroadcastDeliverer(BroadcastDeliverer deliverer);

// Broadcasts WM_SETTINGCHANGE for `section` (null: no section named). Recorded even when
// no deliverer is installed (headless runs without windows).
void BroadcastSettingsChange(const char* section);

// The section names broadcast so far ("" for none), oldest first, and forgetting them.
std::vector<std::string> SettingsBroadcasts();
void ClearSettingsBroadcasts();
