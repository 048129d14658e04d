/*
 * Tests a transport by using it: a socket must open, bind to an address that is zero but for its
 * family, and give its name back before the flag is set. The system code comes from the platform
 * and major version that Windows reports.
 */
#include "module/TransportProbe.h"

#include <cstring>

#include "module/ModuleState.h"
#include "win/Sockets.h"
#include "win/Version.h"

namespace {

// Binds `s` to a zeroed address of `family` and reads its name back.
bool BindsAndNames(winsock::SOCKET s, int family) {
  unsigned char address[22] = {};
  uint16_t word = static_cast<uint16_t>(family);
  std::memcpy(address, &word, sizeof word);
  int length = sizeof address;
  return winsock::bind(s, address, length) == 0 && winsock::getsockname(s, address, &length) == 0;
}

}  // namespace

uint32_t ProbeTransports() {
  using namespace winsock;
  uint32_t flags = 0;
  bool startedHere = false;
  SOCKET tcp = socket(kAfInet, kSockStream, kIpProtoTcp);
  // Only the "not initialised" error starts the sockets library here. When the host has it running
  // already, startedHere stays false and the clean-up at the end is skipped, so the host's sockets
  // keep working.
  if (tcp == kInvalidSocket && WSAGetLastError() == kWsaNotInitialised) {
    WSADATA data;
    if (WSAStartup(MakeWord(2, 0), &data) == 0) {
      startedHere = true;
      tcp = socket(kAfInet, kSockStream, kIpProtoTcp);
    }
  }
  if (tcp != kInvalidSocket) {
    if (BindsAndNames(tcp, kAfInet)) flags |= kTransportIp;
    closesocket(tcp);
  }
  SOCKET spx = socket(kAfIpx, kSockSeqPacket, kNsProtoSpx);
  if (spx != kInvalidSocket) {
    if (BindsAndNames(spx, kAfIpx)) flags |= kTransportIpx;
    closesocket(spx);
  }
  if (startedHere) WSACleanup();
  return flags;
}

int32_t RecordOperatingSystem() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExA(&info)) return kOsUnknown;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return kOsWindows9x;
  if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
    if (info.dwMajorVersion <= 4) return kOsWindowsNt4;
    if (info.dwMajorVersion == 5) return kOsWindows2000;
  }
  return kOsUnknown;
}
