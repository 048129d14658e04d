/*
 * Keeps the process's single table of server connections, one entry per server with a count of its
 * opens. Operations on it lock the mutex and then call FollowWorld, directly or through Live, so
 * entries of a former world are gone before any lookup. Authentication comes in from the directory
 * library through the hook set by the constructor, and is stored in the same entries.
 */
#include "ConnectionTable.h"

#include "directory/ConnectionHook.h"
#include "world/World.h"
#include "world/WorldRegistry.h"

namespace vesk::netclient {

namespace {

void OnAuthenticated(uint32_t connectionHandle, const std::string& user) {
  ConnectionTable::Instance().Authenticated(connectionHandle, user);
}

}  // namespace

ConnectionTable& ConnectionTable::Instance() {
  static ConnectionTable table;
  return table;
}

ConnectionTable::ConnectionTable() : generation_(WorldGeneration()) {
  vesk::directory::SetConnectionAuthenticatedHook(&OnAuthenticated);
}

// Call with mutex_ held. nextHandle_ keeps counting across worlds, so an old handle finds no entry
// rather than a newer connection.
void ConnectionTable::FollowWorld() {
  const uint64_t now = WorldGeneration();
  if (now == generation_) return;
  generation_ = now;
  connections_.clear();
}

CvCCConnHandle_T ConnectionTable::Open(const std::string& server, bool license) {
  std::lock_guard lock(mutex_);
  FollowWorld();
  for (auto& [handle, connection] : connections_) {
    if (!NamesEqual(connection.server, server)) continue;
    ++connection.opens;
    // A shared open can add the license but not remove it: opening unlicensed leaves a held one in
    // place.
    if (license) connection.licensed = true;
    return handle;
  }
  const CvCCConnHandle_T handle = nextHandle_++;
  connections_[handle] = Connection{server, license, false, {}, 1};
  return handle;
}

// Call with mutex_ held, and use the pointer only until it is released, since it points into the
// map.
Connection* ConnectionTable::Live(CvCCConnHandle_T handle) {
  FollowWorld();
  auto it = connections_.find(handle);
  return it == connections_.end() ? nullptr : &it->second;
}

int32_t ConnectionTable::License(CvCCConnHandle_T handle) {
  std::lock_guard lock(mutex_);
  Connection* connection = Live(handle);
  if (connection == nullptr) return kCvCCErrBadConnection;
  if (connection->licensed) return kCvCCAlreadyLicensed;
  connection->licensed = true;
  return kCvCCOk;
}

int32_t ConnectionTable::Unlicense(CvCCConnHandle_T handle) {
  std::lock_guard lock(mutex_);
  Connection* connection = Live(handle);
  if (connection == nullptr) return kCvCCErrBadConnection;
  if (!connection->licensed) return kCvCCErrNotLicensed;
  connection->licensed = false;
  return kCvCCOk;
}

int32_t ConnectionTable::Close(CvCCConnHandle_T handle) {
  std::lock_guard lock(mutex_);
  Connection* connection = Live(handle);
  if (connection == nullptr) return kCvCCErrBadConnection;
  // With two opens, the first close leaves 1 and keeps license and user; the second reaches 0 and
  // erases them with the entry.
  if (--connection->opens == 0) connections_.erase(handle);
  return kCvCCOk;
}

std::optional<Connection> ConnectionTable::Find(CvCCConnHandle_T handle) {
  std::lock_guard lock(mutex_);
  Connection* connection = Live(handle);
  if (connection == nullptr) return std::nullopt;
  // Returns a copy, so the caller can read it without the lock; later changes don't show in it.
  return *connection;
}

void ConnectionTable::Authenticated(CvCCConnHandle_T handle, const std::string& user) {
  std::lock_guard lock(mutex_);
  // A handle that is closed or from a former world is ignored.
  if (Connection* connection = Live(handle)) {
    connection->authenticated = true;
    connection->user = user;
  }
}

}  // namespace vesk::netclient
