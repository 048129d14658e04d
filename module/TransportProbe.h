// Which network transports this machine can use, and which system it is.
#pragma once

#include <cstdint>

// Opens, binds and names a TCP socket and an IPX sequenced-packet socket. Returns the
// transport flags (kTransportIp, kTransportIpx of module/ModuleState.h). Starts the sockets
// library only when it is not started, and then cleans it up again. A failure only leaves
// its flag clear.
uint32_t ProbeTransports();

// The operating-system code: 2 for Windows 95/98 (the "Windows" platform), 7 for NT 4 or
// earlier, 8 for NT 5 (2000); 0 for anything else or when the version cannot be read.
int32_t RecordOperatingSystem();
