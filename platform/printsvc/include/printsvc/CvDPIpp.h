// The back end of the printer and job families: the in-memory world (the default) or an
// IPP print server. With a server, its printers are this workstation's installed printers,
// listings and status reads ask it, and job operations go to their IPP peers; operations
// without a peer (promote, interrupt, a copy to another printer) fail with
// kCvDPErrNotSupported. Requests are made as libcups' user with libcups' own
// authentication; no password passes through here.
#pragma once

#include <cstdint>

// Uses the server at `uri` (ipp://HOST[:PORT]/) with `timeoutMs` as the limit on every wait
// for it, and reads its printers. 0; kCvDPErrBadArgument for an address that is not an
// IPP address; the error word of the first exchange (the world's back end stays then).
uint32_t CvDPIppUseServer(const char* uri, uint32_t timeoutMs);
// Back to the world's back end; the printers a server gave are taken out of the world.
void CvDPIppUseWorld();
// Whether a server serves the families now.
bool CvDPIppInUse();
// Pause-Printer (pause non-zero) or Resume-Printer on a printer of the server.
uint32_t CvDPIppPausePrinter(const char* printer, int pause);
// The server's text for the last failure of this thread (for messages; may be empty).
const char* CvDPIppLastMessage();
