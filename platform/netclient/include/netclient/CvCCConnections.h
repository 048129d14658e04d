// Connections to file servers: open by name, license, close, and what a connection is.
// A workstation keeps one connection per server: opening a server that is open already
// hands back the same handle, and the connection lasts until each open has been closed.
// A license and an authentication belong to the connection, so a second opener finds them
// in place (CvCCLicenseConn then answers kCvCCAlreadyLicensed). Handles stop being valid
// when another world is installed.
#pragma once

#include "directory/CvDSTypes.h"
#include "netclient/CvCCTypes.h"

// Opens (or shares) the connection to a server. In: `name`, the server's own name
// (kCvCCNameFormatServer) or the full directory name of its server object, typed or
// typeless, a leading period allowed (kCvCCNameFormatDirectory); `openState`
// kCvCCOpenUnlicensed or kCvCCOpenLicensed. `context` (a directory context or 0) and
// `reserved` are not read by this client. Out: *connHandle, or 0 on failure.
// kCvCCErrNoSuchServer for an unknown server, kCvCCErrNameTooLong past the name limits.
int32_t CvCCOpenConnByName(CvDSContext_T context, const char* name, uint32_t nameFormat,
                           uint32_t openState, uint32_t reserved, CvCCConnHandle_T* connHandle);

// Takes a license on the connection. kCvCCAlreadyLicensed when it holds one already.
int32_t CvCCLicenseConn(CvCCConnHandle_T connHandle);

// Gives the license back. kCvCCErrNotLicensed when it holds none.
int32_t CvCCUnlicenseConn(CvCCConnHandle_T connHandle);

// Ends one open of the connection; the last one ends the connection, its license and its
// authentication.
int32_t CvCCCloseConn(CvCCConnHandle_T connHandle);

// Out: *info, the connection's server, license and authentication.
int32_t CvCCGetConnInfo(CvCCConnHandle_T connHandle, CvCCConnInfo_T* info);
