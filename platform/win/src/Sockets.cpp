/*
 * Offers the Windows socket calls over POSIX sockets for IP and over bare table entries for IPX.
 * WSAStartup must come first; socket then creates an entry, bind and getsockname work on it by
 * handle, and closesocket removes it. The table and the startup count share one lock, and the last
 * WSACleanup closes whatever is still open. Failures after startup leave their code in a variable
 * of the calling thread for WSAGetLastError.
 */
#include "win/Sockets.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "WinRuntime.h"
#include "win/Settings.h"

namespace winsock {

namespace {

struct Socket {
  int family = 0;
  // Stays -1 for an IPX socket, which has no system socket behind it, so closing code tests it
  // first.
  int fd = -1;          // the POSIX socket of an IP socket
  bool bound = false;
};

struct SocketState {
  std::mutex lock;
  int startups = 0;
  std::map<SOCKET, Socket> open;
  SOCKET next = 0x100;
};

SocketState& State() {
  static SocketState* state = new SocketState;
  return *state;
}

// One per thread, as on Windows, so a failure in one thread does not overwrite the code another is
// about to read.
thread_local int lastError = 0;

int Fail(int error) {
  lastError = error;
  return kSocketError;
}

SOCKET FailSocket(int error) {
  lastError = error;
  return kInvalidSocket;
}

// A missing setting counts as unusable. The accepted words are compared exactly, so "Yes" does not
// count.
bool IpxUsable() {
  std::string value = vesk::win::Settings::The().Get("system", "ipx").value_or("unusable");
  return value == "usable" || value == "yes" || value == "1";
}

constexpr int kIpxAddressLength = 14;  // family, 4 network, 6 node, 2 socket bytes

}  // namespace

// The low byte is the major version and the high byte the minor one: 0x0101 asks for 1.1, the
// lowest accepted. Errors are returned directly and not through WSAGetLastError.
int WSAStartup(uint16_t version, WSADATA* data) {
  vesk::win::RecordCall("WSAStartup", std::to_string(version & 0xFF) + "." +
                                          std::to_string(version >> 8));
  uint8_t major = version & 0xFF, minor = version >> 8;
  if (major < 1 || (major == 1 && minor < 1)) return kWsaVerNotSupported;
  if (vesk::win::FaultTaken("WSAStartup")) return kWsaSysNotReady;
  if (data != nullptr) {
    std::memset(data, 0, sizeof *data);
    // A request above 2.2 is answered with 2.2, so 3.0 becomes 2.2, while 1.1 or 2.0 is given back
    // as asked.
    data->wVersion = major > 2 || (major == 2 && minor > 2) ? MakeWord(2, 2) : version;
    data->wHighVersion = MakeWord(2, 2);
    // Copying one byte less than the field holds keeps the final zero from the memset.
    std::strncpy(data->szDescription, "Sockets of the operating-system stand-in",
                 sizeof data->szDescription - 1);
    std::strncpy(data->szSystemStatus, "Running", sizeof data->szSystemStatus - 1);
  }
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  // Each successful startup needs its own WSACleanup.
  ++state.startups;
  return 0;
}

int WSACleanup() {
  vesk::win::RecordCall("WSACleanup");
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  if (state.startups == 0) return Fail(kWsaNotInitialised);
  // With two startups, the first cleanup only lowers the count to 1; the second closes the sockets
  // and empties the table.
  if (--state.startups == 0) {
    for (auto& [handle, s] : state.open)
      if (s.fd >= 0) ::close(s.fd);
    state.open.clear();
  }
  return 0;
}

int WSAGetLastError() { return lastError; }

SOCKET socket(int family, int type, int protocol) {
  vesk::win::RecordCall("socket", std::to_string(family) + "," + std::to_string(type) + "," +
                                      std::to_string(protocol));
  SocketState& state = State();
  {
    std::lock_guard guard(state.lock);
    if (state.startups == 0) return FailSocket(kWsaNotInitialised);
  }
  Socket s;
  s.family = family;
  if (family == kAfInet) {
    // Protocol 0 lets the system choose, which for a stream socket means TCP.
    if (type != kSockStream || (protocol != 0 && protocol != kIpProtoTcp))
      return FailSocket(kWsaEInval);
    if (vesk::win::FaultTaken("socket.inet")) return FailSocket(kWsaEAfNoSupport);
    // The leading colons reach the system's function; without them the name would mean the one in
    // this namespace.
    s.fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s.fd < 0) return FailSocket(kWsaEAfNoSupport);
  } else if (family == kAfIpx) {
    if (type != kSockSeqPacket || protocol != kNsProtoSpx) return FailSocket(kWsaEInval);
    // The setting is checked first, so a planned fault is used up only when IPX is usable.
    if (!IpxUsable() || vesk::win::FaultTaken("socket.ipx"))
      return FailSocket(kWsaEAfNoSupport);
  } else {
    return FailSocket(kWsaEAfNoSupport);
  }
  std::lock_guard guard(state.lock);
  SOCKET handle = ++state.next;
  state.open[handle] = s;
  lastError = 0;
  return handle;
}

// The address must start with a two-byte family equal to the socket's. An IP address needs 16
// bytes and is bound for real; for IPX the length is checked and the address itself is not kept.
int bind(SOCKET handle, const void* address, int length) {
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  if (state.startups == 0) return Fail(kWsaNotInitialised);
  auto found = state.open.find(handle);
  if (found == state.open.end()) return Fail(kWsaENotSock);
  Socket& s = found->second;
  if (address == nullptr) return Fail(kWsaEFault);
  uint16_t family = 0;
  if (length < 2) return Fail(kWsaEFault);
  // Copied out because the caller's buffer need not be aligned for a 16-bit read.
  std::memcpy(&family, address, 2);
  if (family != s.family) return Fail(kWsaEAfNoSupport);
  if (s.family == kAfInet) {
    if (length < 16) return Fail(kWsaEFault);
    // The Windows IP address is laid out as the POSIX one after the family word.
    sockaddr_in in{};
    in.sin_family = AF_INET;
    // Port and address are already in network byte order on both sides, so the bytes are copied
    // unchanged.
    std::memcpy(&in.sin_port, static_cast<const char*>(address) + 2, 2);
    std::memcpy(&in.sin_addr, static_cast<const char*>(address) + 4, 4);
    if (::bind(s.fd, reinterpret_cast<sockaddr*>(&in), sizeof in) != 0)
      return Fail(kWsaEAddrInUse);
  } else if (length < kIpxAddressLength) {
    return Fail(kWsaEFault);
  }
  s.bound = true;
  return 0;
}

int getsockname(SOCKET handle, void* address, int* length) {
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  if (state.startups == 0) return Fail(kWsaNotInitialised);
  auto found = state.open.find(handle);
  if (found == state.open.end()) return Fail(kWsaENotSock);
  Socket& s = found->second;
  // As on Windows, a socket has no name to report before bind.
  if (!s.bound) return Fail(kWsaEInval);
  if (address == nullptr || length == nullptr) return Fail(kWsaEFault);
  auto* out = static_cast<unsigned char*>(address);
  uint16_t family = static_cast<uint16_t>(s.family);
  if (s.family == kAfInet) {
    if (*length < 16) return Fail(kWsaEFault);
    sockaddr_in in{};
    socklen_t size = sizeof in;
    // Asking the system gives the real port, so a socket bound to port 0 reports the one it was
    // assigned.
    if (::getsockname(s.fd, reinterpret_cast<sockaddr*>(&in), &size) != 0) return Fail(kWsaEInval);
    std::memset(out, 0, 16);
    std::memcpy(out, &family, 2);
    std::memcpy(out + 2, &in.sin_port, 2);
    std::memcpy(out + 4, &in.sin_addr, 4);
    *length = 16;
  } else {
    if (*length < kIpxAddressLength) return Fail(kWsaEFault);
    // An IPX name carries the family, with network, node and socket left zero.
    std::memset(out, 0, kIpxAddressLength);
    std::memcpy(out, &family, 2);
    *length = kIpxAddressLength;
  }
  return 0;
}

int closesocket(SOCKET handle) {
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  if (state.startups == 0) return Fail(kWsaNotInitialised);
  auto found = state.open.find(handle);
  if (found == state.open.end()) return Fail(kWsaENotSock);
  if (found->second.fd >= 0) ::close(found->second.fd);
  // The number is not given out again, so later use of the handle fails with kWsaENotSock.
  state.open.erase(found);
  return 0;
}

int OpenSocketCount() {
  SocketState& state = State();
  std::lock_guard guard(state.lock);
  return static_cast<int>(state.open.size());
}

}  // namespace winsock
