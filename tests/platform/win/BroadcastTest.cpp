/*
 * Checks that settings broadcasts are recorded with or without a deliverer, and that an installed
 * deliverer gets the section name through lParam. A null name arrives, and is recorded, as an
 * empty string.
 */
#include "win/Broadcast.h"

#include <gtest/gtest.h>

#include "win/WinMessages.h"

TEST(Broadcast, RecordsAndDeliversTheSectionName) {
  ClearSettingsBroadcasts();
  BroadcastSettingsChange("windows");  // no deliverer: recorded only
  std::vector<std::string> delivered;
  BroadcastDeliverer previous = SetBroadcastDeliverer([&](UINT message, WPARAM, LPARAM lParam) {
    EXPECT_EQ(message, WM_SETTINGCHANGE);
    delivered.emplace_back(reinterpret_cast<const char*>(lParam));
  });
  BroadcastSettingsChange("intl");
  BroadcastSettingsChange(nullptr);
  SetBroadcastDeliverer(std::move(previous));
  EXPECT_EQ(delivered, (std::vector<std::string>{"intl", ""}));
  EXPECT_EQ(SettingsBroadcasts(), (std::vector<std::string>{"windows", "intl", ""}));
}
