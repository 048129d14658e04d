/*
 * Answers questions about the server behind an open connection: its name and volume count, one
 * volume's figures or name, and the id of a directory object. The calls share one order:
 * EnterCall, null checks, clearing the output, then the current world and ServerOf, which turns
 * the handle into a server of that world. Only then is a volume number checked or an object name
 * looked up, so a bad connection is reported before either of those.
 */
#include "netclient/CvCCServers.h"

#include "CallGate.h"
#include "ConnectionTable.h"
#include "DirectoryNames.h"
#include "world/WorldRegistry.h"

using namespace vesk::netclient;

namespace {

// The server of an open connection, or a status.
int32_t ServerOf(CvCCConnHandle_T connHandle, vesk::World& world, vesk::FileServer*& server) {
  server = nullptr;
  const std::optional<Connection> connection = ConnectionTable::Instance().Find(connHandle);
  if (!connection) return kCvCCErrBadConnection;
  // The connection holds a server name, not a pointer, so the server is looked up anew on each
  // call. The pointer belongs to `world`, which the caller must hold for as long as it uses the
  // server.
  server = world.FindFileServer(connection->server);
  return server != nullptr ? kCvCCOk : kCvCCErrNoSuchServer;
}

std::string ArgVolume(CvCCConnHandle_T connHandle, uint32_t volumeNumber) {
  return ArgConn(connHandle, "volume=" + std::to_string(volumeNumber));
}

}  // namespace

int32_t CvGetFileServerInformation(CvCCConnHandle_T connHandle, CvFileServerInfo_T* info) {
  if (auto fault =
          EnterCall("CvGetFileServerInformation", [&] { return std::string(ArgConn(connHandle)); }))
    return *fault;
  if (info == nullptr) return kCvCCErrBadParameter;
  *info = {};
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::FileServer* server = nullptr;
  if (int32_t status = ServerOf(connHandle, *world, server); status != kCvCCOk) return status;
  if (!WriteBounded(server->name, info->serverName, sizeof info->serverName))
    return kCvCCErrNameTooLong;
  // Volume numbers start at 0: with 3 volumes, 0 to 2 are accepted by the calls below and 3 gives
  // kCvCCErrNoSuchVolume.
  info->maxVolumes = static_cast<uint32_t>(server->volumes.size());
  return kCvCCOk;
}

int32_t CvGetExtendedVolumeInfo(CvCCConnHandle_T connHandle, uint32_t volumeNumber,
                                CvExtendedVolumeInfo_T* info) {
  if (auto fault = EnterCall("CvGetExtendedVolumeInfo",
                             [&] { return std::string(ArgVolume(connHandle, volumeNumber)); }))
    return *fault;
  if (info == nullptr) return kCvCCErrBadParameter;
  *info = {};
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::FileServer* server = nullptr;
  if (int32_t status = ServerOf(connHandle, *world, server); status != kCvCCOk) return status;
  if (volumeNumber >= server->volumes.size()) return kCvCCErrNoSuchVolume;
  const vesk::Volume& volume = server->volumes[volumeNumber];
  info->volumeNumber = volumeNumber;
  info->sectorSize = volume.sectorSize;
  info->sectorsPerCluster = volume.sectorsPerCluster;
  info->volumeSizeInClusters = volume.totalClusters;
  info->freedClusters = volume.freeClusters;
  info->subAllocFreeableClusters = volume.subAllocFreeableClusters;
  info->freeableLimboSectors = volume.limboSectors;
  // A volume whose object is not in the directory still succeeds, with dirObjectID left at 0 by
  // the clearing above.
  if (const vesk::DirectoryObject* object = world->FindDirectoryObject(volume.directoryName))
    info->dirObjectID = object->id;
  return kCvCCOk;
}

// No buffer size is passed in, so `volumeName` must have room for kCvCCMaxVolumeNameChars + 1
// bytes.
int32_t CvGetVolumeName(CvCCConnHandle_T connHandle, uint32_t volumeNumber, char* volumeName) {
  if (auto fault = EnterCall("CvGetVolumeName",
                             [&] { return std::string(ArgVolume(connHandle, volumeNumber)); }))
    return *fault;
  if (volumeName == nullptr) return kCvCCErrBadParameter;
  volumeName[0] = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::FileServer* server = nullptr;
  if (int32_t status = ServerOf(connHandle, *world, server); status != kCvCCOk) return status;
  if (volumeNumber >= server->volumes.size()) return kCvCCErrNoSuchVolume;
  if (!WriteBounded(server->volumes[volumeNumber].name, volumeName, kCvCCMaxVolumeNameChars + 1))
    return kCvCCErrNameTooLong;
  return kCvCCOk;
}

int32_t CvMapNameToID(CvCCConnHandle_T connHandle, const char* objectName, uint32_t* objectID) {
  if (auto fault = EnterCall("CvMapNameToID", [&] {
        return std::string(ArgConn(connHandle, "name=" + ArgText(objectName)));
      }))
    return *fault;
  if (objectName == nullptr || objectID == nullptr) return kCvCCErrBadParameter;
  *objectID = 0;
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  vesk::FileServer* server = nullptr;
  if (int32_t status = ServerOf(connHandle, *world, server); status != kCvCCOk) return status;
  std::string name;
  if (!ReadBounded(objectName, kCvCCMaxObjectNameChars, name)) return kCvCCErrNameTooLong;
  // The connection only has to lead to a server; the search covers the whole world's directory and
  // takes the first match. "CN=Ann.O=Acme" finds an object stored as "ann.acme". An empty name
  // matches nothing and ends in kCvCCErrNoSuchObject.
  for (const vesk::DirectoryObject& object : world->directory) {
    if (!SameDirectoryName(object.name, name)) continue;
    *objectID = object.id;
    return kCvCCOk;
  }
  return kCvCCErrNoSuchObject;
}
