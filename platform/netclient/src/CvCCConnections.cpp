/*
 * Opens, licenses, closes and describes connections to file servers for callers that hold only a
 * handle. A call first passes EnterCall and returns its fault, if there is one, before doing
 * anything else. Opening turns a server or directory name into the server's own name in the
 * current world, and the handle that ConnectionTable returns for it is what the other calls take.
 * Connection state stays in that table.
 */
#include "netclient/CvCCConnections.h"

#include "CallGate.h"
#include "ConnectionTable.h"
#include "DirectoryNames.h"
#include "world/WorldRegistry.h"

using namespace vesk::netclient;

namespace {

// The result points into `world`, so it is valid only while the caller keeps that world alive. For
// a directory name the first matching server wins; null means no match.
const vesk::FileServer* FindServer(const vesk::World& world, const std::string& name,
                                   uint32_t nameFormat) {
  if (nameFormat == kCvCCNameFormatServer) return world.FindFileServer(name);
  for (const vesk::FileServer& server : world.fileServers) {
    if (SameDirectoryName(server.directoryName, name)) return &server;
  }
  return nullptr;
}

}  // namespace

int32_t CvCCOpenConnByName(CvDSContext_T context, const char* name, uint32_t nameFormat,
                           uint32_t openState, uint32_t reserved, CvCCConnHandle_T* connHandle) {
  if (auto fault = EnterCall("CvCCOpenConnByName", [&] {
        return std::string(ArgText(name) + " format=" + std::to_string(nameFormat) + " state=" +
                           std::to_string(openState) + " ctx=" + std::to_string(context));
      }))
    return *fault;
  (void)reserved;
  if (connHandle == nullptr) return kCvCCErrBadParameter;
  *connHandle = kCvCCNoConnection;
  // The handle already reads kCvCCNoConnection here, so a later failure cannot leave an old value
  // with the caller.
  if (name == nullptr) return kCvCCErrBadParameter;
  if (nameFormat != kCvCCNameFormatDirectory && nameFormat != kCvCCNameFormatServer)
    return kCvCCErrBadParameter;
  if (openState != kCvCCOpenUnlicensed && openState != kCvCCOpenLicensed)
    return kCvCCErrBadParameter;
  std::string text;
  const size_t limit =
      nameFormat == kCvCCNameFormatServer ? kCvCCMaxServerNameChars : kCvCCMaxObjectNameChars;
  if (!ReadBounded(name, limit, text)) return kCvCCErrNameTooLong;

  // Held until the call returns, because `server` points into this world.
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::FileServer* server = FindServer(*world, text, nameFormat);
  if (server == nullptr) return kCvCCErrNoSuchServer;
  // Its name travels in fixed records (CvCCConnInfo_T, CvFileServerInfo_T).
  if (server->name.size() > kCvCCMaxServerNameChars) return kCvCCErrNameTooLong;
  *connHandle = ConnectionTable::Instance().Open(server->name, openState == kCvCCOpenLicensed);
  return kCvCCOk;
}

int32_t CvCCLicenseConn(CvCCConnHandle_T connHandle) {
  if (auto fault = EnterCall("CvCCLicenseConn", [&] { return std::string(ArgConn(connHandle)); }))
    return *fault;
  return ConnectionTable::Instance().License(connHandle);
}

int32_t CvCCUnlicenseConn(CvCCConnHandle_T connHandle) {
  if (auto fault = EnterCall("CvCCUnlicenseConn", [&] { return std::string(ArgConn(connHandle)); }))
    return *fault;
  return ConnectionTable::Instance().Unlicense(connHandle);
}

int32_t CvCCCloseConn(CvCCConnHandle_T connHandle) {
  if (auto fault = EnterCall("CvCCCloseConn", [&] { return std::string(ArgConn(connHandle)); }))
    return *fault;
  return ConnectionTable::Instance().Close(connHandle);
}

int32_t CvCCGetConnInfo(CvCCConnHandle_T connHandle, CvCCConnInfo_T* info) {
  if (auto fault = EnterCall("CvCCGetConnInfo", [&] { return std::string(ArgConn(connHandle)); }))
    return *fault;
  if (info == nullptr) return kCvCCErrBadParameter;
  *info = {};
  const std::optional<Connection> connection = ConnectionTable::Instance().Find(connHandle);
  // The record was zeroed before the lookup, so a bad handle leaves no old data in it.
  if (!connection) return kCvCCErrBadConnection;
  // CvCCOpenConnByName has already refused server names longer than kCvCCMaxServerNameChars.
  WriteBounded(connection->server, info->serverName, sizeof info->serverName);
  info->licensed = connection->licensed ? 1 : 0;
  info->authenticated = connection->authenticated ? 1 : 0;
  // Opens of one server share a connection: after two opens and one close this is 1.
  info->openCount = connection->opens;
  return kCvCCOk;
}
