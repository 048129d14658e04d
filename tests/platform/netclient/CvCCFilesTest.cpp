/*
 * Drives the path, file, trustee and copy calls of the connection client and compares their status
 * codes with what appears in the host folders and in world_. The constructor plants links in SYS
 * that the creation, refusal and copy tests share. Trustee calls need a connection that has been
 * opened and then authenticated, and adding a trustee also needs a license, which Licensed()
 * arranges. The tests of refused paths and refused trustees take a Snapshot() first and compare it
 * afterwards, so an unwanted file is caught as well as a wrong status.
 */
#include <fstream>

#include "NetclientFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace fs = std::filesystem;

namespace vesk::test {
namespace {

class CvCCFilesTest : public NetclientFixture {
 protected:
  CvCCFilesTest() {
    // Links inside SYS: one to a folder outside, one to nothing outside, one within SYS.
    fs::create_directories(VolumeFolder("FS1", "SYS") / "Public");
    fs::create_symlink(outside_, VolumeFolder("FS1", "SYS") / "out");
    // The target is never created, so a call that followed this link while creating a file would
    // leave one there; the refusal test looks for exactly that.
    fs::create_symlink(outside_ / "missing", VolumeFolder("FS1", "SYS") / "dangling");
    fs::create_symlink(VolumeFolder("FS1", "SYS") / "Public", VolumeFolder("FS1", "SYS") / "pub");
  }

  // A path that does not exist is no failure here: the call answers kCvCCOk and sets
  // kCvCCPathNone. The preset 99 makes a result that was not written stand out.
  uint32_t Kind(const char* path) {
    uint32_t kind = 99;
    EXPECT_EQ(CvGetPathKind(path, &kind), kCvCCOk) << path;
    return kind;
  }

  // An authenticated, licensed connection to FS1, as trustee changes need.
  CvCCConnHandle_T Licensed() {
    const CvCCConnHandle_T conn = OpenAuthenticated();
    EXPECT_EQ(CvCCLicenseConn(conn), kCvCCOk);
    return conn;
  }

  // One scan result, an id with its rights. It hides vesk::Trustee inside the fixture, so tests
  // that mean the stored record, with its folder path and directory name, must write the qualified
  // name.
  struct Trustee {
    uint32_t id;
    uint32_t rights;
    bool operator==(const Trustee&) const = default;
  };
  // Collects the trustees of one folder by scanning index 0, 1, 2 and so on until the call reports
  // no more entries. The result keeps scan order, so comparing it also checks the order.
  std::vector<Trustee> Trustees(CvCCConnHandle_T conn, const char* path) {
    std::vector<Trustee> found;
    for (uint32_t index = 0;; ++index) {
      Trustee t{};
      const int32_t status = CvScanTrustees(conn, path, index, &t.id, &t.rights);
      if (status == kCvCCErrNoMoreEntries) break;
      EXPECT_EQ(status, kCvCCOk) << path;
      // The loop has no upper bound; without this break an error that repeats for every index
      // would keep it running.
      if (status != kCvCCOk) break;
      found.push_back(t);
    }
    return found;
  }
};

TEST_F(CvCCFilesTest, CreatesFoldersAndFilesInsideTheVolume) {
  EXPECT_EQ(Kind("\\\\FS1\\SYS\\logs"), kCvCCPathNone);
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs"), kCvCCOk);
  ASSERT_EQ(CvCreateFolder("\\\\fs1\\sys\\LOGS\\noti"), kCvCCOk);  // names match without case
  EXPECT_TRUE(fs::is_directory(VolumeFolder("FS1", "SYS") / "logs" / "noti"));
  // The second call spelled the parent LOGS and must have used the existing logs. This check needs
  // a case-sensitive host file system, where a separate LOGS could be told apart.
  EXPECT_FALSE(fs::exists(VolumeFolder("FS1", "SYS") / "LOGS"));
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs"), kCvCCErrExists);
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\SYS\\"), kCvCCErrExists);  // the volume's root
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\SYS\\none\\deeper"), kCvCCErrNoSuchPath);
  EXPECT_FALSE(fs::exists(VolumeFolder("FS1", "SYS") / "none"));

  ASSERT_EQ(CvCreateFile("//FS1/SYS/Logs/Noti/events.log", kCvCCOpenAlways), kCvCCOk);
  const fs::path file = VolumeFolder("FS1", "SYS") / "logs" / "noti" / "events.log";
  ASSERT_TRUE(fs::is_regular_file(file));
  // The temporary stream closes at the end of this statement, so the four bytes are in the file
  // before the next open. An open that truncated would then show as size 0.
  std::ofstream(file) << "kept";
  ASSERT_EQ(CvCreateFile("\\\\FS1\\SYS\\logs\\noti\\EVENTS.LOG", kCvCCOpenAlways), kCvCCOk);
  EXPECT_EQ(fs::file_size(file), 4u);  // opened, not truncated
  EXPECT_EQ(CvCreateFile("\\\\FS1\\SYS\\logs\\noti\\events.log", kCvCCCreateNew), kCvCCErrExists);
  EXPECT_EQ(CvCreateFile("\\\\FS1\\SYS\\logs", kCvCCOpenAlways), kCvCCErrExists);  // a folder
  EXPECT_EQ(CvCreateFile("\\\\FS1\\SYS\\nofolder\\x.log", kCvCCOpenAlways), kCvCCErrNoSuchPath);
  EXPECT_EQ(CvCreateFile("\\\\FS1\\SYS\\x.log", 0), kCvCCErrBadParameter);
  ASSERT_EQ(CvCreateFile("\\\\FS1\\SYS\\new.log", kCvCCCreateNew), kCvCCOk);
  // A link that stays inside the volume is followed.
  ASSERT_EQ(CvCreateFile("\\\\FS1\\SYS\\pub\\inside.txt", kCvCCCreateNew), kCvCCOk);
  EXPECT_TRUE(fs::is_regular_file(VolumeFolder("FS1", "SYS") / "Public" / "inside.txt"));

  EXPECT_EQ(Kind("\\\\FS1\\SYS\\LOGS\\NOTI\\EVENTS.LOG"), kCvCCPathFile);
  EXPECT_EQ(Kind("\\\\FS1\\SYS\\logs"), kCvCCPathFolder);
  EXPECT_EQ(Kind("\\\\FS1\\SYS"), kCvCCPathFolder);
  EXPECT_EQ(Kind("\\\\FS1\\DATA\\logs"), kCvCCPathNone);  // each volume has its own files

  // A volume whose folder is not there yet gets it with its first file.
  fs::remove_all(VolumeFolder("FS2", "VOL1"));
  ASSERT_EQ(CvCreateFile("\\\\FS2\\VOL1\\first.txt", kCvCCCreateNew), kCvCCOk);
  EXPECT_TRUE(fs::is_regular_file(VolumeFolder("FS2", "VOL1") / "first.txt"));
}

TEST_F(CvCCFilesTest, UnknownServersVolumesAndMissingSandbox) {
  uint32_t kind = 0;
  EXPECT_EQ(CvCreateFolder("\\\\NOSUCH\\SYS\\x"), kCvCCErrNoSuchServer);
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\VOL1\\x"), kCvCCErrNoSuchVolume);  // FS2's volume
  EXPECT_EQ(CvGetPathKind("\\\\FS1\\SYS\\x", nullptr), kCvCCErrBadParameter);
  EXPECT_EQ(CvCreateFolder(nullptr), kCvCCErrBadParameter);
  const std::string longPath = "\\\\FS1\\SYS\\" + std::string(kCvCCMaxPathChars + 1, 'a');
  EXPECT_EQ(CvCreateFolder(longPath.c_str()), kCvCCErrNameTooLong);
  // This comes last because from here on even a well-formed path on a known volume answers
  // kCvCCErrNoFiles.
  SetSandboxRoot({});
  EXPECT_EQ(CvGetPathKind("\\\\FS1\\SYS\\x", &kind), kCvCCErrNoFiles);
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\SYS\\x"), kCvCCErrNoFiles);
}

TEST_F(CvCCFilesTest, PathsThatLeaveTheVolumeAreRefusedAndCreateNothing) {
  // World data can point outside too: a volume folder that climbs out or is absolute.
  Volume climbing;
  climbing.name = "UP";
  // outside_ is the sandbox path with -outside added, so the two are siblings: for a sandbox
  // /tmp/w this gives ../w-outside, which leads from the sandbox root to /tmp/w-outside.
  climbing.folder = "../" + world_.Sandbox().filename().string() + "-outside";
  Volume absolute;
  absolute.name = "ABS";
  absolute.folder = outside_.string();
  world_.World().fileServers[0].volumes.push_back(climbing);
  world_.World().fileServers[0].volumes.push_back(absolute);

  const std::set<std::string> before = Snapshot();
  // Climbing out for a moment is enough to be refused: \\FS1\SYS\..\SYS\x would end inside SYS
  // again. In a\..\..\x the first step back cancels a and the second climbs above the root; that a
  // does not exist must not turn the answer into kCvCCErrNoSuchPath.
  const char* refused[] = {
      "\\\\FS1\\SYS\\..",
      "\\\\FS1\\SYS\\..\\SYS\\x",
      "\\\\FS1\\SYS\\a\\..\\..\\x",
      "//FS1/SYS/a/../../x",
      "\\\\FS1\\SYS/..\\../etc",
      "/etc/passwd",
      "\\etc\\passwd",
      "FS1\\SYS\\x",
      "C:\\x",
      "SYS:x",
      "\\\\FS1",
      "\\\\FS1\\",
      "\\\\\\SYS\\x",
      "\\\\FS1\\SYS\\DATA:x",
      "\\\\FS1\\SYS\\a*",
      "\\\\FS1\\SYS\\a\nb",
      "\\\\FS1\\SYS\\out\\x",
      "\\\\FS1\\SYS\\OUT\\x",
      "\\\\FS1\\SYS\\out",
      "\\\\FS1\\SYS\\dangling",
      "\\\\FS1\\SYS\\pub\\..\\..\\x",
      "\\\\FS1\\UP\\x",
      "\\\\FS1\\ABS\\x",
  };
  for (const char* path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(CvCreateFolder(path), kCvCCErrPathRefused);
    EXPECT_EQ(CvCreateFile(path, kCvCCOpenAlways), kCvCCErrPathRefused);
    EXPECT_EQ(CvCreateFile(path, kCvCCCreateNew), kCvCCErrPathRefused);
    // Reset for each path, so the kCvCCPathNone expected below must have been written by the
    // refused call itself.
    uint32_t kind = 99;
    EXPECT_EQ(CvGetPathKind(path, &kind), kCvCCErrPathRefused);
    EXPECT_EQ(kind, kCvCCPathNone);
  }
  // The sets hold path names from both the sandbox and the outside folder, so they show entries
  // added or removed, but not changed contents.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(fs::exists(outside_ / "missing"));
}

TEST_F(CvCCFilesTest, TrusteesAreAddedAndReadBack) {
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs"), kCvCCOk);
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs\\noti"), kCvCCOk);
  const CvCCConnHandle_T conn = Licensed();
  const uint32_t broker = IdOf("CN=B1.OU=Sales.O=Acme");
  const uint32_t admin = IdOf("CN=Admin.O=Acme");

  // Upper-cased paths with a trailing separator name the folder made in lower case.
  ASSERT_EQ(CvAddTrustee(conn, "SYS:LOGS\\NOTI\\", broker, 251), kCvCCOk);
  // A server in front of the volume is accepted because conn is open to that same server; the next
  // test has FS2 in front refused.
  ASSERT_EQ(CvAddTrustee(conn, "FS1\\SYS:\\logs\\noti", admin, kCvCCRightRead), kCvCCOk);
  EXPECT_EQ(Trustees(conn, "sys:logs/noti"),
            (std::vector<Trustee>{{broker, 251}, {admin, kCvCCRightRead}}));
  // Adding again replaces the rights in place.
  ASSERT_EQ(CvAddTrustee(conn, "SYS:logs\\noti", broker, kCvCCRightsAll), kCvCCOk);
  EXPECT_EQ(Trustees(conn, "SYS:LOGS\\NOTI"),
            (std::vector<Trustee>{{broker, kCvCCRightsAll}, {admin, kCvCCRightRead}}));
  EXPECT_TRUE(Trustees(conn, "SYS:logs").empty());
  EXPECT_TRUE(Trustees(conn, "DATA:").empty());
  ASSERT_EQ(CvAddTrustee(conn, "SYS:", admin, kCvCCRightFileScan), kCvCCOk);  // the root
  EXPECT_EQ(Trustees(conn, "SYS:\\"), (std::vector<Trustee>{{admin, kCvCCRightFileScan}}));

  // They live in the world, by directory name and with the on-disk spelling.
  const std::vector<vesk::Trustee>& stored = world_.World().fileServers[0].volumes[0].trustees;
  ASSERT_EQ(stored.size(), 3u);
  // The stored path is relative to the volume, with forward slashes and none at the end, although
  // the first add spelled it LOGS\NOTI with a trailing separator.
  EXPECT_EQ(stored[0], (vesk::Trustee{"logs/noti", "CN=B1.OU=Sales.O=Acme", kCvCCRightsAll}));

  // A trustee whose object has left the directory reads as id 0.
  world_.World().directory.erase(world_.World().directory.begin() +
                                 (world_.World().FindDirectoryObjectById(admin) -
                                  world_.World().directory.data()));
  // The stored entry outlives the object and keeps its rights, since it refers to the object by
  // name; only the lookup of an id finds nothing.
  EXPECT_EQ(Trustees(conn, "SYS:"), (std::vector<Trustee>{{0, kCvCCRightFileScan}}));
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
}

TEST_F(CvCCFilesTest, TrusteeChangesNeedAnAuthenticatedLicensedConnectionAndAGoodPath) {
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs"), kCvCCOk);
  const uint32_t broker = IdOf("CN=B1.OU=Sales.O=Acme");
  uint32_t id = 0, rights = 0;

  CvCCConnHandle_T conn = kCvCCNoConnection;
  // Opened with a license but not yet authenticated, so the first refusals come from the missing
  // authentication. After that the states are swapped to test the missing license alone.
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenLicensed, 0, &conn),
            kCvCCOk);
  EXPECT_EQ(CvAddTrustee(conn, "SYS:logs", broker, 251), kCvCCErrNotAuthenticated);
  EXPECT_EQ(CvScanTrustees(conn, "SYS:logs", 0, &id, &rights), kCvCCErrNotAuthenticated);
  ASSERT_EQ(CvDSAuthenticateConn(context_, conn), kCvDSOk);
  ASSERT_EQ(CvCCUnlicenseConn(conn), kCvCCOk);
  EXPECT_EQ(CvAddTrustee(conn, "SYS:logs", broker, 251), kCvCCErrNotLicensed);
  // Scanning needs authentication but no license: the call gets as far as the empty list and
  // reports its end.
  EXPECT_EQ(CvScanTrustees(conn, "SYS:logs", 0, &id, &rights), kCvCCErrNoMoreEntries);
  ASSERT_EQ(CvCCLicenseConn(conn), kCvCCOk);

  const std::set<std::string> before = Snapshot();
  // By now the connection is authenticated and licensed, so the status of a row is decided by its
  // path, id or rights and not by the connection.
  struct Case {
    const char* path;
    uint32_t id;
    uint32_t rights;
    int32_t status;
  } cases[] = {
      {"SYS:nothere", broker, 251, kCvCCErrNoSuchPath},
      {"SYS:logs", 0, 251, kCvCCErrNoSuchObject},
      {"SYS:logs", 999999, 251, kCvCCErrNoSuchObject},
      {"SYS:logs", broker, 0x200, kCvCCErrBadParameter},
      {"NOVOL:logs", broker, 251, kCvCCErrNoSuchVolume},
      {"VOL1:", broker, 251, kCvCCErrNoSuchVolume},  // a volume of another server
      {"FS2\\VOL1:", broker, 251, kCvCCErrPathRefused},
      {"FS2/SYS:logs", broker, 251, kCvCCErrPathRefused},
      {"\\SYS:logs", broker, 251, kCvCCErrPathRefused},
      {"SYS:..", broker, 251, kCvCCErrPathRefused},
      {"SYS:logs\\..\\..\\x", broker, 251, kCvCCErrPathRefused},
      {"SYS:a/../../x", broker, 251, kCvCCErrPathRefused},
      {"/etc/passwd", broker, 251, kCvCCErrPathRefused},
      {"logs", broker, 251, kCvCCErrPathRefused},
      {"SYS:out", broker, 251, kCvCCErrPathRefused},
      {"SYS:dangling", broker, 251, kCvCCErrPathRefused},
      {":logs", broker, 251, kCvCCErrPathRefused},
      {nullptr, broker, 251, kCvCCErrBadParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path == nullptr ? "null" : c.path);
    EXPECT_EQ(CvAddTrustee(conn, c.path, c.id, c.rights), c.status);
  }
  EXPECT_TRUE(world_.World().fileServers[0].volumes[0].trustees.empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(CvAddTrustee(conn + 1000, "SYS:logs", broker, 251), kCvCCErrBadConnection);
  EXPECT_EQ(CvScanTrustees(conn, "SYS:logs", 0, nullptr, &rights), kCvCCErrBadParameter);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
}

// The log-file grant as a notification list makes it: folders level by level, then a
// connection, authentication, a license it gives back, the broker's id, the trustee.
TEST_F(CvCCFilesTest, LogFileGrantFromEndToEnd) {
  // Drops whatever was logged during set-up, since the list of names below must match in full and
  // in order. A logged call added to this test has to be added there too.
  TheCallLog().Clear();
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\vesk"), kCvCCOk);
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\vesk\\logs"), kCvCCOk);
  CvCCConnHandle_T conn = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &conn),
            kCvCCOk);
  ASSERT_EQ(CvDSAuthenticateConn(context_, conn), kCvDSOk);
  ASSERT_EQ(CvCCLicenseConn(conn), kCvCCOk);
  uint32_t broker = 0;
  ASSERT_EQ(CvDSMapNameToID(context_, u".B1.Sales.Acme", &broker), kCvDSOk);
  ASSERT_EQ(CvAddTrustee(conn, "SYS:\\VESK\\LOGS\\", broker, 251), kCvCCOk);
  ASSERT_EQ(CvCCUnlicenseConn(conn), kCvCCOk);
  ASSERT_EQ(CvCCCloseConn(conn), kCvCCOk);
  ASSERT_EQ(CvCreateFile("\\\\FS1\\SYS\\vesk\\logs\\b1.log", kCvCCOpenAlways), kCvCCOk);

  EXPECT_EQ(TheCallLog().Names(),
            (std::vector<std::string>{"CvCreateFolder", "CvCreateFolder", "CvCCOpenConnByName",
                                      "CvDSAuthenticateConn", "CvCCLicenseConn",
                                      "CvDSMapNameToID", "CvAddTrustee", "CvCCUnlicenseConn",
                                      "CvCCCloseConn", "CvCreateFile"}));
  // Entry 6, counted from 0, is CvAddTrustee. The log keeps the path as the caller wrote it, upper
  // case and trailing separator included, while the world stores vesk/logs.
  EXPECT_EQ(TheCallLog().Entries()[6].args, "conn=" + std::to_string(conn) +
                                                " path=\"SYS:\\VESK\\LOGS\\\" id=" +
                                                std::to_string(broker) + " rights=251");
  // Read after the license and the connection have been given back: the grant stays with the
  // volume and does not end with the connection.
  EXPECT_EQ(world_.World().fileServers[0].volumes[0].trustees,
            (std::vector<vesk::Trustee>{{"vesk/logs", "CN=B1.OU=Sales.O=Acme", 251}}));
  EXPECT_TRUE(fs::is_regular_file(VolumeFolder("FS1", "SYS") / "vesk" / "logs" / "b1.log"));
}

TEST_F(CvCCFilesTest, InjectedFaultsChangeNothing) {
  ASSERT_EQ(CvCreateFolder("\\\\FS1\\SYS\\logs"), kCvCCOk);
  const CvCCConnHandle_T conn = Licensed();
  // The status to return is different for each call in this test, so a fault that reached the
  // wrong call would be noticed.
  TheFaults().FailNext("CvCreateFolder", 34860, 0);
  EXPECT_EQ(CvCreateFolder("\\\\FS1\\SYS\\other"), 34860);
  TheFaults().FailNext("CvCreateFile", 34861, 0);
  EXPECT_EQ(CvCreateFile("\\\\FS1\\SYS\\x.log", kCvCCOpenAlways), 34861);
  TheFaults().FailNext("CvAddTrustee", 34862, 0);
  EXPECT_EQ(CvAddTrustee(conn, "SYS:logs", IdOf("CN=B1.OU=Sales.O=Acme"), 251), 34862);
  uint32_t kind = 99;
  TheFaults().FailNext("CvGetPathKind", 34863, 0);
  EXPECT_EQ(CvGetPathKind("\\\\FS1\\SYS\\logs", &kind), 34863);
  // An injected fault leaves the output alone, unlike a refused path, which sets it to
  // kCvCCPathNone.
  EXPECT_EQ(kind, 99u);
  EXPECT_FALSE(fs::exists(VolumeFolder("FS1", "SYS") / "other"));
  EXPECT_FALSE(fs::exists(VolumeFolder("FS1", "SYS") / "x.log"));
  EXPECT_TRUE(world_.World().fileServers[0].volumes[0].trustees.empty());
  EXPECT_EQ(TheCallLog().Count("CvAddTrustee"), 1u);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
}

}  // namespace
}  // namespace vesk::test

namespace vesk::test {
namespace {

TEST_F(CvCCFilesTest, CopiesFromTheServerStayOnTheVolumeAndNeverFollowALocalLink) {
  const fs::path local = outside_ / "workstation";
  fs::create_directories(local);
  std::ofstream(VolumeFolder("FS1", "SYS") / "Public" / "a.inf") << "DriverName=A\n";
  // The link named out leads to this folder, so out\secret is a file that exists on the host. Its
  // refusal below therefore comes from the link and not from a missing file.
  std::ofstream(outside_ / "secret") << "not on the volume";
  uint64_t copied = 99;
  EXPECT_EQ(CvCopyFileFromServer("\\\\FS1\\SYS\\pub\\a.inf", (local / "a.inf").c_str(), 1024, &copied), kCvCCOk);
  EXPECT_EQ(copied, fs::file_size(local / "a.inf"));
  // A link at the target is replaced by the copy; what it pointed at is left alone.
  fs::create_symlink(outside_ / "secret", local / "b.inf");
  EXPECT_EQ(CvCopyFileFromServer("\\\\FS1\\SYS\\Public\\a.inf", (local / "b.inf").c_str(), 1024, nullptr), kCvCCOk);
  // is_symlink looks at the entry itself and does not follow it, so it can tell a copy from a
  // link.
  EXPECT_FALSE(fs::is_symlink(local / "b.inf"));
  std::string secret;
  std::getline(std::ifstream(outside_ / "secret"), secret);
  EXPECT_EQ(secret, "not on the volume");

  struct Case {
    const char* from;
    uint64_t max;
    int32_t status;
  } cases[] = {
      {"\\\\FS1\\SYS\\out\\secret", 1024, kCvCCErrPathRefused},  // a link out of the volume
      {"\\\\FS1\\SYS\\..\\..\\secret", 1024, kCvCCErrPathRefused},
      {"\\\\FS1\\SYS\\Public\\gone.inf", 1024, kCvCCErrNoSuchPath},
      {"\\\\FS1\\SYS\\Public", 1024, kCvCCErrNoSuchPath},  // a folder
      {"\\\\FS1\\SYS\\Public\\a.inf", 4, kCvCCErrTooLarge},
  };
  for (const Case& c : cases) {
    copied = 99;
    EXPECT_EQ(CvCopyFileFromServer(c.from, (local / "c.inf").c_str(), c.max, &copied), c.status) << c.from;
    EXPECT_EQ(copied, 0u) << c.from;
    // a.inf holds 13 bytes, so the limit of 4 in the last row is exceeded. No failure in the table
    // may leave a target behind, not even a partial one.
    EXPECT_FALSE(fs::exists(local / "c.inf")) << c.from;
  }
  EXPECT_EQ(CvCopyFileFromServer("\\\\FS1\\SYS\\Public\\a.inf", (local / "none" / "c.inf").c_str(), 1024, nullptr),
            kCvCCErrNoSuchPath);
}

}  // namespace
}  // namespace vesk::test
