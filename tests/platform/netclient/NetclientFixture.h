// A small world for the connection client's tests: organisation Acme with the logged-in
// user Admin and a broker B1 in Sales (CN=B1.OU=Sales.O=Acme), file server FS1 with
// volumes SYS and DATA and file server FS2 with volume VOL1; one directory context, and a
// folder beside the sandbox that paths must never reach.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "directory/CvDS.h"
#include "netclient/CvCC.h"
#include "support/WorldBuilder.h"

namespace vesk::test {

class NetclientFixture : public ::testing::Test {
 protected:
  NetclientFixture()
      : world_(WorldBuilder()
                   .Tree("ACME_TREE")
                   .Org("Acme")
                   .Unit("Sales")
                   .User("Admin")
                   .LoggedIn("Admin")
                   .Broker("B1", "Sales")
                   .FileServer("FS1")
                   .Volume("SYS")
                   .Volume("DATA")
                   .FileServer("FS2")
                   .Volume("VOL1")
                   .Build()),
        outside_(world_.Sandbox().string() + "-outside") {
    std::filesystem::create_directories(outside_);
    EXPECT_EQ(CvDSCreateContext(&context_), kCvDSOk);
  }
  ~NetclientFixture() override {
    CvDSFreeContext(context_);
    std::error_code ec;
    std::filesystem::remove_all(outside_, ec);
  }

  // Opens FS1 by its own name, unlicensed, and authenticates the connection.
  CvCCConnHandle_T OpenAuthenticated(const char* server = "FS1") {
    CvCCConnHandle_T conn = kCvCCNoConnection;
    EXPECT_EQ(CvCCOpenConnByName(0, server, kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &conn),
              kCvCCOk);
    EXPECT_EQ(CvDSAuthenticateConn(context_, conn), kCvDSOk);
    return conn;
  }

  CvCCConnInfo_T Info(CvCCConnHandle_T conn) {
    CvCCConnInfo_T info{};
    EXPECT_EQ(CvCCGetConnInfo(conn, &info), kCvCCOk);
    return info;
  }

  // The host folder of a volume.
  std::filesystem::path VolumeFolder(const std::string& server, const std::string& volume) {
    return world_.Sandbox() / server / volume;
  }

  uint32_t IdOf(const std::string& name) {
    const DirectoryObject* object = world_.World().FindDirectoryObject(name);
    if (object == nullptr) throw std::logic_error("no object " + name);
    return object->id;
  }

  // Everything under the sandbox and the outside folder, to show that nothing appeared.
  std::set<std::string> Snapshot() const {
    std::set<std::string> entries;
    for (const auto& top : {world_.Sandbox(), outside_}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(top))
        entries.insert(entry.path().string());
    }
    return entries;
  }

  ScopedWorld world_;
  std::filesystem::path outside_;
  CvDSContext_T context_ = kCvDSNoContext;
};

}  // namespace vesk::test
