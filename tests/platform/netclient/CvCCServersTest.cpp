/*
 * Checks the calls that report a server, its volumes and the ids of directory names, over one
 * authenticated connection. The constructor gives both FS1 volumes known sizes before it opens
 * conn_, and the tests read them back as fields and as megabytes. Some tests then edit world_ in
 * place and expect the next call to see the change, so the order of edits and calls matters.
 * Refused lookups are checked for their output as well as their status: names come back empty and
 * ids as 0.
 */
#include <cstdio>

#include "NetclientFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"

namespace vesk::test {
namespace {

class CvCCServersTest : public NetclientFixture {
 protected:
  CvCCServersTest() {
    // SYS: 4096-byte clusters (8 x 512), 25600 clusters = 100 MiB; free 1000 + 24
    // sub-allocation clusters and 2048 limbo sectors = 5 MiB.
    Volume& sys = world_.World().fileServers[0].volumes[0];
    sys.totalClusters = 25600;
    sys.freeClusters = 1000;
    sys.subAllocFreeableClusters = 24;
    sys.limboSectors = 2048;
    // DATA: 64 KiB clusters (16 x 4096), 3000 clusters.
    Volume& data = world_.World().fileServers[0].volumes[1];
    data.sectorSize = 4096;
    data.sectorsPerCluster = 16;
    data.totalClusters = 3000;
    data.freeClusters = 1500;
    conn_ = OpenAuthenticated();
  }
  // Runs before the base destructor, so the connection is closed while the directory context it
  // was authenticated with still exists.
  ~CvCCServersTest() override { CvCCCloseConn(conn_); }

  CvCCConnHandle_T conn_ = kCvCCNoConnection;
};

TEST_F(CvCCServersTest, ServerAndVolumeInformation) {
  CvFileServerInfo_T server{};
  ASSERT_EQ(CvGetFileServerInformation(conn_, &server), kCvCCOk);
  EXPECT_STREQ(server.serverName, "FS1");
  // This count also bounds the volume numbers: 0 and 1 work, and 2 is refused below.
  EXPECT_EQ(server.maxVolumes, 2u);

  CvExtendedVolumeInfo_T info{};
  ASSERT_EQ(CvGetExtendedVolumeInfo(conn_, 0, &info), kCvCCOk);
  EXPECT_EQ(info.volumeNumber, 0u);
  EXPECT_EQ(info.sectorSize, 512u);
  EXPECT_EQ(info.sectorsPerCluster, 8u);
  EXPECT_EQ(info.volumeSizeInClusters, 25600u);
  EXPECT_EQ(info.freedClusters, 1000u);
  EXPECT_EQ(info.subAllocFreeableClusters, 24u);
  EXPECT_EQ(info.freeableLimboSectors, 2048u);
  EXPECT_EQ(info.dirObjectID, IdOf("CN=FS1_SYS.O=Acme"));
  ASSERT_EQ(CvGetExtendedVolumeInfo(conn_, 1, &info), kCvCCOk);
  EXPECT_EQ(info.volumeNumber, 1u);
  EXPECT_EQ(info.sectorSize, 4096u);
  EXPECT_EQ(info.dirObjectID, IdOf("CN=FS1_DATA.O=Acme"));
  EXPECT_EQ(CvGetExtendedVolumeInfo(conn_, 2, &info), kCvCCErrNoSuchVolume);

  char name[kCvCCMaxVolumeNameChars + 1];
  ASSERT_EQ(CvGetVolumeName(conn_, 1, name), kCvCCOk);
  EXPECT_STREQ(name, "DATA");
  EXPECT_EQ(CvGetVolumeName(conn_, 2, name), kCvCCErrNoSuchVolume);
  // The buffer still held DATA from the call before, so the empty string shows that a failed call
  // clears it.
  EXPECT_STREQ(name, "");

  // A volume without a directory object reads with id 0; a name too long for the record
  // is refused rather than cut.
  world_.World().fileServers[0].volumes[1].directoryName = "CN=GONE.O=Acme";
  world_.World().fileServers[0].volumes[0].name.assign(kCvCCMaxVolumeNameChars + 1, 'V');
  ASSERT_EQ(CvGetExtendedVolumeInfo(conn_, 1, &info), kCvCCOk);
  EXPECT_EQ(info.dirObjectID, 0u);
  EXPECT_EQ(CvGetVolumeName(conn_, 0, name), kCvCCErrNameTooLong);
  EXPECT_STREQ(name, "");

  EXPECT_EQ(CvGetFileServerInformation(conn_ + 1000, &server), kCvCCErrBadConnection);
  EXPECT_EQ(CvGetExtendedVolumeInfo(conn_ + 1000, 0, &info), kCvCCErrBadConnection);
  EXPECT_EQ(CvGetFileServerInformation(conn_, nullptr), kCvCCErrBadParameter);
  EXPECT_EQ(CvGetExtendedVolumeInfo(conn_, 0, nullptr), kCvCCErrBadParameter);
  EXPECT_EQ(CvGetVolumeName(conn_, 0, nullptr), kCvCCErrBadParameter);
}

// What a volume list does with these calls: every volume number, its directory name and
// its sizes in megabytes.
TEST_F(CvCCServersTest, VolumeListingSeesNamesAndSizes) {
  CvFileServerInfo_T server{};
  ASSERT_EQ(CvGetFileServerInformation(conn_, &server), kCvCCOk);
  std::vector<std::string> rows;
  for (uint32_t number = 0; number < server.maxVolumes; ++number) {
    CvExtendedVolumeInfo_T info{};
    ASSERT_EQ(CvGetExtendedVolumeInfo(conn_, number, &info), kCvCCOk);
    char16_t name[kCvDSMaxDNBuffer];
    ASSERT_EQ(CvDSMapIDToName(context_, info.dirObjectID, name), kCvDSOk);
    const double mb = 1024.0 * 1024.0;
    // Converting the first factor keeps the whole product in floating point, so a large volume
    // cannot wrap an integer. For SYS, 512 * 8 * 25600 / 1048576 = 100.
    const double total = double(info.sectorSize) * info.sectorsPerCluster *
                         info.volumeSizeInClusters / mb;
    // Limbo space is counted in sectors and the rest in clusters, so clusters are turned into
    // sectors first. For SYS, (24 + 1000) * 8 + 2048 = 10240 sectors of 512 bytes, which is 5 MB.
    const double free = ((double(info.subAllocFreeableClusters) + info.freedClusters) *
                             info.sectorsPerCluster +
                         info.freeableLimboSectors) *
                        info.sectorSize / mb;
    char text[64];
    std::snprintf(text, sizeof text, "%3.1f/%3.1f", total, free);
    // Each char16_t is narrowed to one char, which keeps the text intact only for plain ASCII
    // names like these.
    rows.push_back(std::string(name, name + std::char_traits<char16_t>::length(name)) + " " +
                   text);
  }
  // The free space of DATA is 1500 * 16 * 4096 bytes, or 93.75 MB, which prints as 93.8.
  EXPECT_EQ(rows, (std::vector<std::string>{"FS1_SYS.Acme 100.0/5.0",
                                            "FS1_DATA.Acme 187.5/93.8"}));
}

TEST_F(CvCCServersTest, MapsDirectoryNamesToIds) {
  uint32_t id = 0;
  // A typed name, a typeless one with a leading period, and one without it in mixed case must find
  // the same object.
  for (const char* name : {"CN=B1.OU=Sales.O=Acme", ".B1.Sales.Acme", "b1.sales.ACME"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(CvMapNameToID(conn_, name, &id), kCvCCOk);
    EXPECT_EQ(id, IdOf("CN=B1.OU=Sales.O=Acme"));
  }
  // Escaped periods stay inside their component.
  DirectoryObject dotted;
  dotted.name = "CN=J\\.Doe.O=Acme";
  dotted.className = "User";
  dotted.id = world_.World().AllocateId();
  world_.World().directory.push_back(dotted);
  ASSERT_EQ(CvMapNameToID(conn_, ".j\\.doe.acme", &id), kCvCCOk);
  EXPECT_EQ(id, dotted.id);

  const std::string longName(kCvCCMaxObjectNameChars + 1, 'n');
  // Without its escape, .J.Doe.Acme splits into three components and must miss the object added
  // above.
  struct Case {
    const char* name;
    int32_t status;
  } cases[] = {
      {"B1", kCvCCErrNoSuchObject},  // names are full names
      {"B1.Acme", kCvCCErrNoSuchObject},
      {".J.Doe.Acme", kCvCCErrNoSuchObject},
      {"", kCvCCErrNoSuchObject},
      {longName.c_str(), kCvCCErrNameTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Preset for each row, so the 0 expected below must come from the failing call.
    id = 99;
    EXPECT_EQ(CvMapNameToID(conn_, c.name, &id), c.status);
    EXPECT_EQ(id, 0u);
  }
  EXPECT_EQ(CvMapNameToID(conn_, nullptr, &id), kCvCCErrBadParameter);
  EXPECT_EQ(CvMapNameToID(conn_ + 1000, "CN=B1.OU=Sales.O=Acme", &id), kCvCCErrBadConnection);
}

TEST_F(CvCCServersTest, CallsAreLoggedAndCanFail) {
  // Calls made by the constructor must not appear in the exact list compared below.
  TheCallLog().Clear();
  CvExtendedVolumeInfo_T info{};
  // The failure is used up by one call: the same request right after it succeeds. Both attempts
  // are logged, with identical arguments.
  TheFaults().FailNext("CvGetExtendedVolumeInfo", 34850, 0);
  EXPECT_EQ(CvGetExtendedVolumeInfo(conn_, 1, &info), 34850);
  EXPECT_EQ(CvGetExtendedVolumeInfo(conn_, 1, &info), kCvCCOk);
  uint32_t id = 0;
  TheFaults().FailNext("CvMapNameToID", 34851, 0);
  EXPECT_EQ(CvMapNameToID(conn_, "CN=B1.OU=Sales.O=Acme", &id), 34851);
  const std::string handle = "conn=" + std::to_string(conn_);
  EXPECT_EQ(TheCallLog().Entries(),
            (std::vector<CallEntry>{
                {"CvGetExtendedVolumeInfo", handle + " volume=1"},
                {"CvGetExtendedVolumeInfo", handle + " volume=1"},
                {"CvMapNameToID", handle + " name=\"CN=B1.OU=Sales.O=Acme\""},
            }));
}

}  // namespace
}  // namespace vesk::test
