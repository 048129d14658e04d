/*
 * Follows the socket calls from before startup to cleanup. Nothing works until WSAStartup accepts
 * a version; after that, IP sockets get a port from the system, while IPX sockets depend on the
 * "ipx" setting. The tests share the startup state, the settings and the count of open sockets, so
 * each socket is closed and the defaults are restored at the end.
 */
#include "win/Sockets.h"

#include <gtest/gtest.h>

#include <cstring>

#include "runtime/FaultInjector.h"
#include "win/Settings.h"

using namespace winsock;

namespace {

// Opens, binds a zeroed address and reads it back, as the transport probe does.
bool Probe(int family, int type, int protocol) {
  SOCKET s = socket(family, type, protocol);
  if (s == kInvalidSocket) return false;
  unsigned char address[22] = {};
  uint16_t f = static_cast<uint16_t>(family);
  std::memcpy(address, &f, 2);
  int length = sizeof address;
  bool ok = bind(s, address, length) == 0 && getsockname(s, address, &length) == 0;
  // Closed even when bind or getsockname failed, so that the open count can return to 0.
  EXPECT_EQ(closesocket(s), 0);
  return ok;
}

}  // namespace

TEST(Sockets, CallsBeforeStartupFailAsNotInitialised) {
  ASSERT_EQ(OpenSocketCount(), 0);
  EXPECT_EQ(socket(kAfInet, kSockStream, kIpProtoTcp), kInvalidSocket);
  EXPECT_EQ(WSAGetLastError(), kWsaNotInitialised);
  EXPECT_EQ(WSACleanup(), kSocketError);
  WSADATA data;
  // Neither refused startup needs a cleanup: 1.0 is too old, and the 2.0 request meets the
  // injected failure.
  EXPECT_EQ(WSAStartup(MakeWord(1, 0), &data), kWsaVerNotSupported);
  vesk::TheFaults().FailNext("WSAStartup", 0, 0);
  EXPECT_EQ(WSAStartup(MakeWord(2, 0), &data), kWsaSysNotReady);
}

TEST(Sockets, IpIsARealTcpSocketAndIpxFollowsTheSetting) {
  auto& settings = vesk::win::Settings::The();
  WSADATA data;
  ASSERT_EQ(WSAStartup(MakeWord(2, 0), &data), 0);
  EXPECT_EQ(data.wVersion, MakeWord(2, 0));

  EXPECT_TRUE(Probe(kAfInet, kSockStream, kIpProtoTcp));
  settings.Set("system", "ipx", "unusable");
  EXPECT_FALSE(Probe(kAfIpx, kSockSeqPacket, kNsProtoSpx));
  EXPECT_EQ(WSAGetLastError(), kWsaEAfNoSupport);
  settings.Set("system", "ipx", "usable");
  EXPECT_TRUE(Probe(kAfIpx, kSockSeqPacket, kNsProtoSpx));

  // The bound IP address reads back with the family first and a real port.
  SOCKET s = socket(kAfInet, kSockStream, 0);
  // The family's low byte comes first, and the port bytes stay 0, which asks bind to choose a
  // port.
  unsigned char address[16] = {kAfInet, 0};
  int length = sizeof address;
  EXPECT_EQ(getsockname(s, address, &length), kSocketError);  // not bound yet
  ASSERT_EQ(bind(s, address, sizeof address), 0);
  ASSERT_EQ(getsockname(s, address, &length), 0);
  EXPECT_EQ(address[0], kAfInet);
  // The port lies in bytes 2 and 3, and either may be 0 by itself: port 256 is 1, 0.
  EXPECT_NE(address[2] | address[3], 0);  // the system chose a port
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(closesocket(s), kSocketError);

  vesk::TheFaults().FailNext("socket.inet", 0, 0);
  EXPECT_FALSE(Probe(kAfInet, kSockStream, kIpProtoTcp));
  EXPECT_EQ(socket(99, kSockStream, 0), kInvalidSocket);
  EXPECT_EQ(OpenSocketCount(), 0);
  EXPECT_EQ(WSACleanup(), 0);
  settings.LoadDefault();
}
