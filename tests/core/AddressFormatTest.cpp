/*
 * Checks the text forms of IPX and IP addresses, including inputs that are too short and buffers
 * that are too small. The result is the length without the terminator, or -1.
 */
#include "core/AddressFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AddressFormatTest, IpxAndIpForms) {
  const uint8_t ipx[12] = {0x01, 0x0A, 0xFF, 0x00, 0x00, 0x1B, 0x21, 0x3C, 0x4D, 0x5E, 0x04, 0x51};
  char out[kHeyAddressTextSize];
  EXPECT_EQ(HeyFormatIpxAddress(ipx, 12, out, sizeof out), 26);
  EXPECT_STREQ(out, "010AFF00:001B213C4D5E:0451");
  // Bytes 0 and 1 (the port) are skipped.
  const uint8_t ip[6] = {0x01, 0xBB, 192, 168, 0, 255};
  EXPECT_EQ(HeyFormatIpAddress(ip, 6, out, sizeof out), 13);
  EXPECT_STREQ(out, "192.168.0.255");
}

TEST(AddressFormatTest, ShortAddressesAndSmallBuffers) {
  const uint8_t bytes[12] = {};
  char out[8] = "junk";
  EXPECT_EQ(HeyFormatIpxAddress(bytes, 11, out, sizeof out), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(HeyFormatIpAddress(bytes, 5, out, sizeof out), -1);
  EXPECT_EQ(HeyFormatIpAddress(nullptr, 6, out, sizeof out), -1);
  // The full text needs 26 characters; 8 bytes hold 7 and the terminator, and the result is the
  // cut length.
  EXPECT_EQ(HeyFormatIpxAddress(bytes, 12, out, sizeof out), 7);
  EXPECT_STREQ(out, "0000000");
  EXPECT_EQ(HeyFormatIpAddress(bytes, 6, nullptr, 0), -1);
}

}  // namespace
