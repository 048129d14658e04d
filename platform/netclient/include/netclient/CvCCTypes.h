// Types, statuses and constants of the connection and file-server client. Every call
// returns an int32_t status: 0 on success, one of the statuses below otherwise (or the
// status a test injected). Names and paths are local text, read as UTF-8 bytes and
// compared without regard to ASCII case, as the file servers compare them.
#pragma once

#include <cstddef>
#include <cstdint>

// A connection to a file server: an integral handle made by CvCCOpenConnByName and released
// by CvCCCloseConn. 0 is never a valid handle.
using CvCCConnHandle_T = uint32_t;
inline constexpr CvCCConnHandle_T kCvCCNoConnection = 0;

// Statuses.
inline constexpr int32_t kCvCCOk = 0;
inline constexpr int32_t kCvCCErrBadParameter = 34817;      // a null pointer or a bad value
inline constexpr int32_t kCvCCErrBadConnection = 34818;     // not an open connection handle
inline constexpr int32_t kCvCCErrNoSuchServer = 34819;      // no file server of that name
inline constexpr int32_t kCvCCErrNotAuthenticated = 34820;  // connection not authenticated
inline constexpr int32_t kCvCCErrNotLicensed = 34821;       // the connection holds no license
inline constexpr int32_t kCvCCErrNoSuchVolume = 34822;      // no volume of that name or number
inline constexpr int32_t kCvCCErrNoSuchPath = 34823;        // no such file, folder or parent
inline constexpr int32_t kCvCCErrPathRefused = 34824;       // malformed, or would leave its volume
inline constexpr int32_t kCvCCErrNoSuchObject = 34825;      // no directory object of that name / id
inline constexpr int32_t kCvCCErrNameTooLong = 34826;       // a name longer than its buffer
inline constexpr int32_t kCvCCErrExists = 34827;            // creating what is already there
inline constexpr int32_t kCvCCErrNoFiles = 34828;           // no sandbox root: no volume files
inline constexpr int32_t kCvCCErrIo = 34829;                // the host file system refused
inline constexpr int32_t kCvCCErrNotSaved = 34830;          // the change could not be saved; undone
inline constexpr int32_t kCvCCErrNoMoreEntries = 34831;     // reading past the last entry
inline constexpr int32_t kCvCCErrTooLarge = 34832;         // a file larger than the call allows
// Not a failure: CvCCLicenseConn on a connection that is licensed already.
inline constexpr int32_t kCvCCAlreadyLicensed = 34836;

// Name formats for CvCCOpenConnByName.
inline constexpr uint32_t kCvCCNameFormatDirectory = 1;  // the server's full directory name
inline constexpr uint32_t kCvCCNameFormatServer = 2;     // the server's own name, e.g. "FS1"

// Open states for CvCCOpenConnByName.
inline constexpr uint32_t kCvCCOpenUnlicensed = 1;  // open without taking a license
inline constexpr uint32_t kCvCCOpenLicensed = 2;    // open and license at once

// Longest names in characters; buffers hold one more for the terminator.
inline constexpr size_t kCvCCMaxServerNameChars = 47;
inline constexpr size_t kCvCCMaxVolumeNameChars = 16;
inline constexpr size_t kCvCCMaxObjectNameChars = 256;  // directory names, as the directory
inline constexpr size_t kCvCCMaxPathChars = 255;        // a path on a volume

// Trustee rights bits. Rights outside kCvCCRightsAll are refused.
inline constexpr uint32_t kCvCCRightRead = 0x1;
inline constexpr uint32_t kCvCCRightWrite = 0x2;
inline constexpr uint32_t kCvCCRightOpen = 0x4;
inline constexpr uint32_t kCvCCRightCreate = 0x8;
inline constexpr uint32_t kCvCCRightErase = 0x10;
inline constexpr uint32_t kCvCCRightAccessControl = 0x20;
inline constexpr uint32_t kCvCCRightFileScan = 0x40;
inline constexpr uint32_t kCvCCRightModify = 0x80;
inline constexpr uint32_t kCvCCRightSupervisor = 0x100;
inline constexpr uint32_t kCvCCRightsAll = 0x1FF;

// What CvGetPathKind finds.
inline constexpr uint32_t kCvCCPathNone = 0;
inline constexpr uint32_t kCvCCPathFile = 1;
inline constexpr uint32_t kCvCCPathFolder = 2;

// Dispositions for CvCreateFile.
inline constexpr uint32_t kCvCCCreateNew = 1;   // fails with kCvCCErrExists when it is there
inline constexpr uint32_t kCvCCOpenAlways = 2;  // opens what is there, else creates it empty

struct CvCCConnInfo_T {
  char serverName[kCvCCMaxServerNameChars + 1];
  uint32_t licensed;       // 1 when the connection holds a license
  uint32_t authenticated;  // 1 after CvDSAuthenticateConn on it
  uint32_t openCount;      // opens that share this handle (each one is closed once)
};

struct CvFileServerInfo_T {
  char serverName[kCvCCMaxServerNameChars + 1];
  uint32_t maxVolumes;        // volume numbers run from 0 below this
  uint32_t connectionsInUse;  // open connections to this server from this workstation
};

// Sizes of a volume. Total bytes: sectorSize x sectorsPerCluster x volumeSizeInClusters.
// Free bytes: ((subAllocFreeableClusters + freedClusters) x sectorsPerCluster
// + freeableLimboSectors) x sectorSize.
struct CvExtendedVolumeInfo_T {
  uint32_t volumeNumber;
  uint32_t sectorSize;
  uint32_t sectorsPerCluster;
  uint32_t volumeSizeInClusters;
  uint32_t freedClusters;
  uint32_t subAllocFreeableClusters;
  uint32_t freeableLimboSectors;
  uint32_t dirObjectID;  // the volume's directory object; 0 when it has none
};
