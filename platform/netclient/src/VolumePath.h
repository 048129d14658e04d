// Turns the two path forms of the file calls into a place on a server volume and its host
// path under the sandbox root, refusing anything that would leave the volume's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "world/World.h"

namespace vesk::netclient {

struct VolumePlace {
  FileServer* server = nullptr;
  Volume* volume = nullptr;
  std::filesystem::path volumeFolder;  // the volume's folder on the host
  std::filesystem::path host;          // the file or folder on the host
  std::string onVolume;                // "/"-separated, as spelt on disk; "" the root
};

// "\\SERVER\VOLUME\folder\file" (either separator). Statuses: kCvCCErrPathRefused,
// kCvCCErrNoSuchServer, kCvCCErrNoSuchVolume, kCvCCErrNameTooLong, kCvCCErrNoFiles,
// kCvCCErrIo; on success `place` is filled. Nothing is created.
int32_t ResolveServerPath(World& world, std::string_view path, VolumePlace& place);

// "[SERVER\]VOLUME:folder\file" on `server`. Same statuses.
int32_t ResolveVolumePath(FileServer& server, std::string_view path, VolumePlace& place);

}  // namespace vesk::netclient
