// Files and folders on server volumes, and the trustees that hold rights on them.
//
// Two path forms. File calls take a server path "\\SERVER\VOLUME\folder\file" ("/" may
// stand for "\"), the way a workstation names a file on a server it reaches; they need no
// connection. Trustee calls take a volume path on a connection's server: "VOLUME:folder\file",
// optionally preceded by "SERVER\" or "SERVER/"; "VOLUME:" alone is the volume's root.
//
// Each volume's files are the folder of the volume under the world's sandbox root. Path
// components are matched against what is on disk without regard to ASCII case. A path is
// refused with kCvCCErrPathRefused, before anything is created, when it has a ".." part,
// a part with ':', '*', '?', '"', '<', '>', '|' or a control character, no server or
// volume part, or when it would lead out of the volume's folder (a symbolic link pointing
// elsewhere included).
#pragma once

#include "netclient/CvCCTypes.h"

// Creates one folder; its parent must exist (kCvCCErrNoSuchPath otherwise). kCvCCErrExists
// when a file or folder of that name is there already.
int32_t CvCreateFolder(const char* serverPath);

// Creates or opens a file and closes it at once (`disposition` kCvCCCreateNew or
// kCvCCOpenAlways); an existing file keeps its contents. Its folder must exist.
int32_t CvCreateFile(const char* serverPath, uint32_t disposition);

// Out: *kind, kCvCCPathNone, kCvCCPathFile or kCvCCPathFolder.
int32_t CvGetPathKind(const char* serverPath, uint32_t* kind);

// Makes the directory object `objectID` a trustee of the file or folder at `volumePath`
// with `rightsMask` (kCvCCRight... bits), replacing the rights it had there. The
// connection must be authenticated and licensed; the path must exist. Saved with the world.
int32_t CvAddTrustee(CvCCConnHandle_T connHandle, const char* volumePath, uint32_t objectID,
                     uint32_t rightsMask);

// Reads the trustees of one file or folder, one per call: entry `index` (from 0, in the
// order they were added). Out: *objectID and *rightsMask. kCvCCErrNoMoreEntries past the
// last one. The connection must be authenticated.
int32_t CvScanTrustees(CvCCConnHandle_T connHandle, const char* volumePath, uint32_t index,
                       uint32_t* objectID, uint32_t* rightsMask);

// Copies the workstation file `localPath` to the server path `serverPath` (its folder must
// exist or be the volume's root), replacing a file of that name. The copy is written beside
// the target under a temporary name and renamed over it, so a failed copy leaves what was
// there. `localPath` must name a regular file; kCvCCErrNoSuchPath when it is missing or goes
// away while it is read, kCvCCErrTooLarge when it has more than `maxBytes` bytes (nothing is
// written then). Out: *copied, the bytes written (0 on failure); may be null.
int32_t CvCopyFileToServer(const char* localPath, const char* serverPath, uint64_t maxBytes,
                           uint64_t* copied);

// Copies the server file `serverPath` to the workstation path `localPath` (its folder must
// exist), replacing a file of that name. The server path is held to its volume as every
// file call's is; the copy is written beside `localPath` under a temporary name and renamed
// over it, and a link at `localPath` is replaced, never followed. kCvCCErrNoSuchPath when
// the server file or the local folder is missing (or the file goes away while it is read),
// kCvCCErrTooLarge when it has more than `maxBytes` bytes (nothing is written then). Out:
// *copied, the bytes written (0 on failure); may be null.
int32_t CvCopyFileFromServer(const char* serverPath, const char* localPath, uint64_t maxBytes,
                             uint64_t* copied);
