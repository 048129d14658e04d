/*
 * Checks that exactly one character precedes the version's first period.
 */
#include "core/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>

TEST(VersionInfo, IsSemantic) { EXPECT_EQ(std::string(VeskVersion()).find('.'), 1u); }
