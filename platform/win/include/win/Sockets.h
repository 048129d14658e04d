// The few Windows Sockets calls the transport probe makes. The IP family runs over real
// TCP sockets of this machine. This system has no IPX, so whether the IPX family is usable
// is the setting "ipx" of section [system] ("usable" or "unusable"); a usable IPX socket
// binds and reports a zeroed address. Like the real library, every call fails with
// kWsaNotInitialised until WSAStartup. Kept in a namespace: the names are those of the
// POSIX calls beneath.
#pragma once

#include <cstdint>

namespace winsock {

using SOCKET = uintptr_t;
inline constexpr SOCKET kInvalidSocket = ~SOCKET{0};
inline constexpr int kSocketError = -1;

// Address families, types and protocols (the Windows values).
inline constexpr int kAfInet = 2;
inline constexpr int kAfIpx = 6;
inline constexpr int kSockStream = 1;
inline constexpr int kSockSeqPacket = 5;
inline constexpr int kIpProtoTcp = 6;
inline constexpr int kNsProtoSpx = 1256;

// Error numbers.
inline constexpr int kWsaEFault = 10014;
inline constexpr int kWsaEInval = 10022;
inline constexpr int kWsaENotSock = 10038;
inline constexpr int kWsaEAfNoSupport = 10047;
inline constexpr int kWsaEAddrInUse = 10048;
inline constexpr int kWsaSysNotReady = 10091;
inline constexpr int kWsaVerNotSupported = 10092;
inline constexpr int kWsaNotInitialised = 10093;

struct WSADATA {
  uint16_t wVersion;
  uint16_t wHighVersion;
  char szDescription[257];
  char szSystemStatus[129];
};

inline constexpr uint16_t MakeWord(uint8_t low, uint8_t high) {
  return static_cast<uint16_t>(low | (high << 8));
}

// Starts the library (versions 1.1 to 2.2). Start-ups nest; each needs a WSACleanup.
// Returns 0, or kWsaVerNotSupported / kWsaSysNotReady (the latter from the fault injector,
// "WSAStartup").
int WSAStartup(uint16_t version, WSADATA* data);
int WSACleanup();
int WSAGetLastError();

// A socket of `family` (kAfInet with kSockStream, or kAfIpx with kSockSeqPacket).
// kInvalidSocket on failure (WSAGetLastError: kWsaNotInitialised, kWsaEAfNoSupport, ...).
// The fault injector can fail the families one by one: "socket.inet", "socket.ipx".
SOCKET socket(int family, int type, int protocol);

// `address` holds a Windows socket address: a 16-bit family first, then the family's
// fields (IP: port and address in network order; IPX: network, node and socket numbers).
// Returns 0 or kSocketError.
int bind(SOCKET s, const void* address, int length);
// Writes the bound address into `address`; `length` in/out.
int getsockname(SOCKET s, void* address, int* length);
int closesocket(SOCKET s);

// How many sockets are open (tests check the probe closes what it opened).
int OpenSocketCount();

}  // namespace winsock
