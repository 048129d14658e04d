// The workstation's open connections: one per file server, shared by everyone who opens
// that server, with its license and authentication. Emptied when another world is
// installed, since its handles named servers of the old one.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "netclient/CvCCTypes.h"

namespace vesk::netclient {

struct Connection {
  std::string server;  // the file server's name as the world spells it
  bool licensed = false;
  bool authenticated = false;
  std::string user;     // who authenticated it (a stored directory name)
  uint32_t opens = 0;   // opens not yet closed
};

class ConnectionTable {
 public:
  // The one table; also makes the directory report authentications to it.
  static ConnectionTable& Instance();

  // Opens the connection to `server` or shares the one that is open; with `license` it
  // takes a license when it holds none. Returns its handle.
  CvCCConnHandle_T Open(const std::string& server, bool license);
  // kCvCCOk, kCvCCAlreadyLicensed or kCvCCErrBadConnection.
  int32_t License(CvCCConnHandle_T handle);
  // kCvCCOk, kCvCCErrNotLicensed or kCvCCErrBadConnection.
  int32_t Unlicense(CvCCConnHandle_T handle);
  // Ends one open; kCvCCErrBadConnection for a handle that is not open.
  int32_t Close(CvCCConnHandle_T handle);
  // A copy of the connection, or nothing for a handle that is not open.
  std::optional<Connection> Find(CvCCConnHandle_T handle);
  // Marks an open connection authenticated as `user`; other handles are ignored.
  void Authenticated(CvCCConnHandle_T handle, const std::string& user);

 private:
  ConnectionTable();
  // Drops every connection when the world changed since the last look. Lock held.
  void FollowWorld();
  // The open connection behind `handle`, or null. Lock held.
  Connection* Live(CvCCConnHandle_T handle);

  std::mutex mutex_;
  std::map<CvCCConnHandle_T, Connection> connections_;
  CvCCConnHandle_T nextHandle_ = 1;  // never reused, so a stale handle stays invalid
  uint64_t generation_ = 0;
};

}  // namespace vesk::netclient
