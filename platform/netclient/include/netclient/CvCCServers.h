// What a file server tells about itself and its volumes, and names the server resolves.
#pragma once

#include "netclient/CvCCTypes.h"

// Out: *info, the server's name, volume-number range and open connections.
int32_t CvGetFileServerInformation(CvCCConnHandle_T connHandle, CvFileServerInfo_T* info);

// Out: *info for volume `volumeNumber` (0 below CvFileServerInfo_T::maxVolumes).
// kCvCCErrNoSuchVolume for a number without a volume.
int32_t CvGetExtendedVolumeInfo(CvCCConnHandle_T connHandle, uint32_t volumeNumber,
                                CvExtendedVolumeInfo_T* info);

// Out: `volumeName` (kCvCCMaxVolumeNameChars + 1 bytes), the volume's name, e.g. "SYS".
int32_t CvGetVolumeName(CvCCConnHandle_T connHandle, uint32_t volumeNumber, char* volumeName);

// The id of the directory object named `objectName`: a full name, typed or typeless
// ("CN=B1.O=Acme", ".B1.Acme"), matched without regard to ASCII case. These are the ids
// CvAddTrustee takes. kCvCCErrNoSuchObject when there is none.
int32_t CvMapNameToID(CvCCConnHandle_T connHandle, const char* objectName, uint32_t* objectID);
