/*
 * Drives the connection calls through open, authenticate, license, unlicense and close, and checks
 * each step by its status code and by the connection state read back with Info. Opens of the same
 * server share one handle and one open count, so license and authentication belong to the
 * connection and not to the opener. Later tests cover names that cannot be opened, the need for a
 * logged-in user, handles that outlive their world, and injected faults. The calls act on the
 * installed world, the call log and the fault injector, so a test that changes or reads one of
 * these depends on the order of its steps.
 */
#include "NetclientFixture.h"
#include "runtime/CallLog.h"
#include "runtime/FaultInjector.h"
#include "world/WorldRegistry.h"

namespace vesk::test {
namespace {

using CvCCConnectionsTest = NetclientFixture;

TEST_F(CvCCConnectionsTest, OpenAuthenticateLicenseAndClose) {
  CvCCConnHandle_T conn = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "fs1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &conn),
            kCvCCOk);
  ASSERT_NE(conn, kCvCCNoConnection);
  CvCCConnInfo_T info = Info(conn);
  EXPECT_STREQ(info.serverName, "FS1");  // the server's own spelling
  EXPECT_EQ(info.licensed, 0u);
  EXPECT_EQ(info.authenticated, 0u);
  EXPECT_EQ(info.openCount, 1u);

  ASSERT_EQ(CvDSAuthenticateConn(context_, conn), kCvDSOk);
  EXPECT_EQ(Info(conn).authenticated, 1u);
  ASSERT_EQ(CvCCLicenseConn(conn), kCvCCOk);
  EXPECT_EQ(Info(conn).licensed, 1u);
  // A repeated license call gets its own status and not kCvCCOk, which lets a caller tell a
  // license it obtained from one it found in place. Licenses do not nest: the single unlicense
  // below ends it, and a second one is refused.
  EXPECT_EQ(CvCCLicenseConn(conn), kCvCCAlreadyLicensed);
  EXPECT_EQ(CvCCUnlicenseConn(conn), kCvCCOk);
  EXPECT_EQ(CvCCUnlicenseConn(conn), kCvCCErrNotLicensed);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);

  // A closed handle is dead for every call.
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCErrBadConnection);
  EXPECT_EQ(CvCCLicenseConn(conn), kCvCCErrBadConnection);
  EXPECT_EQ(CvCCUnlicenseConn(conn), kCvCCErrBadConnection);
  EXPECT_EQ(CvCCGetConnInfo(conn, &info), kCvCCErrBadConnection);
}

TEST_F(CvCCConnectionsTest, SecondOpenSharesTheConnectionAndFindsItLicensed) {
  // The host holds a licensed connection; someone else opens the same server, finds the
  // license in place and leaves it when done.
  CvCCConnHandle_T host = kCvCCNoConnection;
  // Opening with kCvCCOpenLicensed licenses the connection at once, with no CvCCLicenseConn call.
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenLicensed, 0, &host),
            kCvCCOk);
  EXPECT_EQ(Info(host).licensed, 1u);
  const CvCCConnHandle_T other = OpenAuthenticated();
  // The second open returns the same handle and raises the open count from 1 to 2, so each opener
  // owes one close.
  EXPECT_EQ(other, host);
  EXPECT_EQ(Info(host).openCount, 2u);
  EXPECT_EQ(CvCCLicenseConn(other), kCvCCAlreadyLicensed);
  // This close only lowers the count from 2 to 1. The license taken by the first opener stays, and
  // so does the authentication that came with the second open.
  ASSERT_EQ(CvCCCloseConn(other), kCvCCOk);
  CvCCConnInfo_T info = Info(host);
  EXPECT_EQ(info.licensed, 1u);
  EXPECT_EQ(info.authenticated, 1u);
  EXPECT_EQ(info.openCount, 1u);

  // Another server has a connection of its own.
  CvCCConnHandle_T fs2 = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "FS2", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &fs2),
            kCvCCOk);
  EXPECT_NE(fs2, host);
  EXPECT_EQ(Info(fs2).licensed, 0u);
  EXPECT_EQ(CvCCCloseConn(fs2), kCvCCOk);

  // The last close ends the license and the authentication with the connection.
  ASSERT_EQ(CvCCCloseConn(host), kCvCCOk);
  CvCCConnHandle_T again = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &again),
            kCvCCOk);
  EXPECT_NE(again, host);  // handles are not reused
  info = Info(again);
  EXPECT_EQ(info.licensed, 0u);
  EXPECT_EQ(info.authenticated, 0u);
  EXPECT_EQ(CvCCCloseConn(again), kCvCCOk);
}

TEST_F(CvCCConnectionsTest, OpensByDirectoryNameAndRefusesWhatItCannotOpen) {
  CvCCConnHandle_T conn = kCvCCNoConnection;
  // Typed, leading-dot lower-case and typeless names all lead to the same server, and the
  // connection reports the server's own spelling whichever was used.
  for (const char* name : {"CN=FS1.O=Acme", ".fs1.acme", "FS1.Acme"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(
        CvCCOpenConnByName(0, name, kCvCCNameFormatDirectory, kCvCCOpenUnlicensed, 0, &conn),
        kCvCCOk);
    EXPECT_STREQ(Info(conn).serverName, "FS1");
    EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
  }

  // One character over the limit, so the length itself is refused and the result is not
  // kCvCCErrNoSuchServer.
  const std::string longName(kCvCCMaxServerNameChars + 1, 'S');
  struct Case {
    const char* name;
    uint32_t format;
    uint32_t state;
    int32_t status;
  } cases[] = {
      {"NOSUCH", kCvCCNameFormatServer, kCvCCOpenUnlicensed, kCvCCErrNoSuchServer},
      {"CN=FS1.O=Acme", kCvCCNameFormatServer, kCvCCOpenUnlicensed, kCvCCErrNoSuchServer},
      {"FS1", kCvCCNameFormatDirectory, kCvCCOpenUnlicensed, kCvCCErrNoSuchServer},  // no org
      {"CN=FS1.O=Other", kCvCCNameFormatDirectory, kCvCCOpenUnlicensed, kCvCCErrNoSuchServer},
      {"", kCvCCNameFormatServer, kCvCCOpenUnlicensed, kCvCCErrNoSuchServer},
      {longName.c_str(), kCvCCNameFormatServer, kCvCCOpenUnlicensed, kCvCCErrNameTooLong},
      {nullptr, kCvCCNameFormatServer, kCvCCOpenUnlicensed, kCvCCErrBadParameter},
      {"FS1", 3, kCvCCOpenUnlicensed, kCvCCErrBadParameter},
      {"FS1", kCvCCNameFormatServer, 0, kCvCCErrBadParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name == nullptr ? "null" : c.name);
    // A nonzero start value shows that a refused open overwrites the handle with
    // kCvCCNoConnection; the caller is not left with an old value.
    conn = 99;
    EXPECT_EQ(CvCCOpenConnByName(0, c.name, c.format, c.state, 0, &conn), c.status);
    EXPECT_EQ(conn, kCvCCNoConnection);
  }
  EXPECT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, nullptr),
            kCvCCErrBadParameter);
  // With both an unusable handle and a null info pointer, the null pointer decides the status.
  EXPECT_EQ(CvCCGetConnInfo(kCvCCNoConnection, nullptr), kCvCCErrBadParameter);
}

TEST_F(CvCCConnectionsTest, AuthenticationNeedsALoggedInUserAndAnOpenHandle) {
  CvCCConnHandle_T conn = kCvCCNoConnection;
  ASSERT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &conn),
            kCvCCOk);
  // Authenticating a handle that is not a connection touches no connection.
  EXPECT_EQ(CvDSAuthenticateConn(context_, conn + 1000), kCvDSOk);
  // The call above returned kCvDSOk, yet the open connection is unchanged: that status alone does
  // not prove that a given connection was authenticated.
  EXPECT_EQ(Info(conn).authenticated, 0u);
  // Emptying the workstation's user leaves nobody to authenticate as. The connection itself stays
  // open and can still be closed.
  world_.World().workstation.user.clear();
  EXPECT_EQ(CvDSAuthenticateConn(context_, conn), kCvDSErrNoUser);
  EXPECT_EQ(Info(conn).authenticated, 0u);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
}

TEST_F(CvCCConnectionsTest, HandlesOfAnEarlierWorldAreDead) {
  const CvCCConnHandle_T conn = OpenAuthenticated();
  InstallWorld(std::make_shared<World>(world_.World()));  // the same content, a new world
  CvCCConnInfo_T info{};
  // The server exists in the copied world too, but the handle belongs to the world it was opened
  // in, so equal content does not revive it.
  EXPECT_EQ(CvCCGetConnInfo(conn, &info), kCvCCErrBadConnection);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCErrBadConnection);
}

TEST_F(CvCCConnectionsTest, EveryCallIsLoggedAndCanBeMadeToFail) {
  // The entries are checked by index from 0, so calls logged before this point must be dropped
  // first.
  TheCallLog().Clear();
  const CvCCConnHandle_T conn = OpenAuthenticated();
  EXPECT_EQ(CvCCLicenseConn(conn), kCvCCOk);
  EXPECT_EQ(CvCCUnlicenseConn(conn), kCvCCOk);
  EXPECT_EQ(CvCCCloseConn(conn), kCvCCOk);
  const std::vector<CallEntry> entries = TheCallLog().Entries();
  // OpenAuthenticated accounts for two entries, the open and the authentication; the three calls
  // after it make five.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[0], (CallEntry{"CvCCOpenConnByName", "\"FS1\" format=2 state=1 ctx=0"}));
  EXPECT_EQ(entries[1].name, "CvDSAuthenticateConn");
  const std::string handle = "conn=" + std::to_string(conn);
  EXPECT_EQ(entries[2], (CallEntry{"CvCCLicenseConn", handle}));
  EXPECT_EQ(entries[3], (CallEntry{"CvCCUnlicenseConn", handle}));
  EXPECT_EQ(entries[4], (CallEntry{"CvCCCloseConn", handle}));

  // A fault comes before any check and changes nothing.
  CvCCConnHandle_T failed = 77;
  TheFaults().FailNext("CvCCOpenConnByName", -5, 0);
  EXPECT_EQ(CvCCOpenConnByName(0, "FS1", kCvCCNameFormatServer, kCvCCOpenUnlicensed, 0, &failed),
            -5);
  // Unlike a refused name, which resets the handle to kCvCCNoConnection, an injected fault returns
  // before the output is written, so 77 survives.
  EXPECT_EQ(failed, 77u);
  // The same open now succeeds, because the fault was used up by the one call it was set for.
  const CvCCConnHandle_T live = OpenAuthenticated();
  TheFaults().FailNext("CvCCLicenseConn", 34840, 0);
  EXPECT_EQ(CvCCLicenseConn(live), 34840);
  EXPECT_EQ(Info(live).licensed, 0u);
  TheFaults().FailNext("CvCCCloseConn", 34841, 0);
  EXPECT_EQ(CvCCCloseConn(live), 34841);
  // The failed close did not lower the open count, so the handle is still live and needs the
  // further close below.
  EXPECT_EQ(Info(live).openCount, 1u);
  EXPECT_EQ(CvCCCloseConn(live), kCvCCOk);
}

}  // namespace
}  // namespace vesk::test
