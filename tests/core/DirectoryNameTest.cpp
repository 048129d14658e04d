/*
 * Checks the helpers for directory names: finding the period that separates two components, adding
 * a leading period, turning a name into its stored short form, and getting server and volume names
 * from a volume object. The later tests run against a small directory made by WorldBuilder. They
 * read TheCallLog() to see which directory calls were made and use TheFaults() to make a chosen
 * call fail, so that the clean-up can be checked as well as the result. The log is cleared just
 * before the call being measured, or earlier calls would be counted too.
 */
#include "core/DirectoryName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestAccessor.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "directory/CvDS.h"
#include "locale/LocalCharset.h"
#include "printsvc/CvDPNSrv.h"
#include "runtime/CallLog.h"

namespace {

using vesk::test::FailAllocations;
using vesk::test::TestAccessor;

TEST(DirectoryNameTest, FindNextPeriod) {
  struct Case {
    const char* charset;
    const char* name;
    int position;  // -1: none
  };
  // In CN\.X.O the backslash at 2 escapes the period at 3, so the first separator is at 5. The
  // search has to move by whole characters of the local charset, or a byte inside a character
  // could be taken for a backslash.
  const Case cases[] = {
      {"UTF-8", "CN\\.X.O", 5},
      {"UTF-8", "A.B", 1},
      {"UTF-8", ".A", 0},
      {"UTF-8", "ABC", -1},
      {"UTF-8", "", -1},
      {"UTF-8", "A\\", -1},       // a trailing backslash escapes nothing and ends the name
      {"UTF-8", "A\\\\.B", 3},    // an escaped backslash does not escape the period
      {"UTF-8", "\xC3\xA9.x", 2},
      // Shift_JIS: the second byte of this character is a backslash; it must not escape ".".
      {"Shift_JIS", "\x83\x5C.O", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.name);
    ASSERT_TRUE(vesk::locale::SetLocalCharset(c.charset));
    const char* found = HeyFindNextPeriodInDSName(c.name);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.name), c.position);
  }
  // Without this, Shift_JIS from the last case would stay set for the code that follows.
  ASSERT_TRUE(vesk::locale::SetLocalCharset("UTF-8"));
  EXPECT_EQ(HeyFindNextPeriodInDSName(static_cast<const char*>(nullptr)), nullptr);
  char writable[] = "a.b";
  EXPECT_EQ(HeyFindNextPeriodInDSName(writable), writable + 1);
}

// The period is added only when the text does not start with one, so the call can be repeated on
// its own result. An empty text becomes a single period.
TEST(DirectoryNameTest, LeadingPeriod) {
  TestAccessor acc;
  char* out = nullptr;
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, ".A.B"), 0);
  EXPECT_STREQ(out, ".A.B");
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, "A.B"), 0);
  EXPECT_STREQ(out, ".A.B");
  ASSERT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, ""), 0);
  EXPECT_STREQ(out, ".");

  EXPECT_EQ(HeySetStringWithLeadingPeriod(nullptr, &out, "A"), -3);
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), nullptr, "A"), -1);
  acc.ExpectRecorded(kErrArgument, 3286, "heyguts");
  acc.Reset();
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, nullptr), -1);
  acc.ExpectRecorded(kErrArgument, 3286, "heyguts");
  acc.Reset();
  FailAllocations();
  EXPECT_EQ(HeySetStringWithLeadingPeriod(acc.get(), &out, "B"), -1);
  acc.ExpectRecorded(kErrMemory, 1814, "propguts");  // from the copy, a propguts operation
  EXPECT_STREQ(out, ".");
  MyFree(out);
}

// A directory with alice and the server fs1 in Sales under Acme. The tests reach the volume sys as
// CN=fs1_sys.OU=Sales.O=Acme.
class DirectoryWorldTest : public ::testing::Test {
 protected:
  DirectoryWorldTest()
      : acc_(vesk::test::WorldBuilder()
                 .Tree("T")
                 .Org("Acme")
                 .Unit("Sales")
                 .User("alice", "Sales")
                 .LoggedIn("alice")
                 .FileServer("fs1", "Sales")
                 .Volume("sys")
                 .Build()) {}

  // Reads the flags from the accessor's own context, the one HeySetStringToDN changes for a while,
  // so a flag left set would show here.
  uint32_t Flags() {
    CvDSContext_T context = kCvDSNoContext;
    EXPECT_EQ(CvDPNSrvGetNativeLodeContext(acc_.get(), &context), 0);
    uint32_t flags = 0;
    EXPECT_EQ(CvDSGetContext(context, kCvDSCtxFlags, &flags), 0);
    return flags;
  }

  vesk::test::WorldAccessor acc_;
};

TEST_F(DirectoryWorldTest, SetStringToDN) {
  const uint32_t before = Flags();
  ASSERT_EQ(before & kCvDSFlagCanonicalNames, 0u);
  struct Case {
    const char* name;
    const char* stored;
  };
  const Case cases[] = {
      {"CN=alice.OU=Sales.O=Acme", ".alice.Sales.Acme"},
      {"alice.Sales.Acme", ".alice.Sales.Acme"},
      {".alice.Sales.Acme", ".alice.Sales.Acme"},
  };
  char* out = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vesk::TheCallLog().Clear();
    ASSERT_EQ(HeySetStringToDN(acc_.get(), &out, c.name), 0);
    EXPECT_STREQ(out, c.stored);
    // Copied before Flags() runs, because Flags() calls CvDSGetContext itself and would add to the
    // log. The expected order is the method: read the flags, change them, make the name canonical,
    // remove the types, put the flags back.
    const std::vector<std::string> calls = vesk::TheCallLog().NamesStartingWith("CvDS");
    const std::vector<std::string> expected = {"CvDSGetContext", "CvDSSetContext",
                                               "CvDSCanonicalizeName", "CvDSRemoveAllTypes",
                                               "CvDSSetContext"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Flags(), before);  // the flag is cleared again
  }
  MyFree(out);
}

TEST_F(DirectoryWorldTest, SetStringToDNFailures) {
  const uint32_t before = Flags();
  char* out = nullptr;
  ASSERT_EQ(HeySetString(&out, "old"), 0);
  struct Case {
    const char* call;
    int32_t status;
    int32_t result;
    bool recorded;
  };
  // Trouble with the context comes back as the directory's own status; trouble with the name gives
  // -1 and a record that holds the status. By the time a name call fails the flag is already set,
  // so that path has to clear it too.
  const Case cases[] = {
      {"CvDSGetContext", kCvDSErrBadContext, kCvDSErrBadContext, false},
      {"CvDSSetContext", kCvDSErrBadKey, kCvDSErrBadKey, false},
      {"CvDSCanonicalizeName", kCvDSErrBadName, -1, true},
      {"CvDSRemoveAllTypes", kCvDSErrNameTooLong, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // The fault is used up by one call, so Flags() can use CvDSGetContext again below.
    vesk::TheFaults().FailNext(c.call, c.status, 0);
    acc_.get()->errorWord = 0;
    EXPECT_EQ(HeySetStringToDN(acc_.get(), &out, "alice.Sales.Acme"), c.result);
    if (c.recorded) acc_.ExpectRecorded(kErrDirectory, 2902, "heyguts", c.status);
    EXPECT_STREQ(out, "old");
    EXPECT_EQ(Flags(), before);
  }
  MyFree(out);
}

TEST_F(DirectoryWorldTest, ServerAndVolume) {
  char16_t hostServer[kCvDSMaxDNBuffer] = u"junk";
  char* server = nullptr;
  char* volume = nullptr;
  ASSERT_EQ(HeySetString(&server, "old"), 0);
  ASSERT_EQ(HeyGetServerAndVol(acc_.get(), u"CN=fs1_sys.OU=Sales.O=Acme", hostServer, &server,
                               &volume),
            0);
  // The host server keeps its full typed name, while server is cut to the first component, without
  // its type and in capitals.
  EXPECT_EQ(std::u16string(hostServer), u"CN=fs1.OU=Sales.O=Acme");
  EXPECT_STREQ(server, "FS1");
  EXPECT_STREQ(volume, "SYS");
  // Without the optional host server output.
  ASSERT_EQ(HeyGetServerAndVol(acc_.get(), u"CN=fs1_sys.OU=Sales.O=Acme", nullptr, &server,
                               &volume),
            0);
  EXPECT_STREQ(server, "FS1");
  MyFree(server);
  MyFree(volume);
}

// A volume object without "Host Resource Name" takes its name from "CN"; a "Host Server"
// written with a leading period, a lower-case type and an escaped period still gives the
// first component. Enough "CN" values to need several result buffers.
TEST(DirectoryServerAndVolumeTest, NameFromCNOverSeveralBuffers) {
  vesk::test::WorldBuilder builder;
  builder.Tree("T").Org("Acme").Unit("Sales").Object("Volume", "v2", "Sales");
  // The leading period and cn= are dropped, the escaped period is passed over and the next one
  // ends the component, which leaves fs\.2 to be put in capitals. The first CN value below is cut
  // at its period in the same way.
  builder.DirAttribute("Host Server",
                       vesk::test::DirText(".cn=fs\\.2.OU=Sales.O=Acme", 1));
  builder.DirAttribute("CN", vesk::test::DirText("v\u00E9l.rest"));
  for (int i = 0; i < 120; ++i) {
    builder.DirAttribute("CN", vesk::test::DirText("extra value number " + std::to_string(i)));
  }
  vesk::test::WorldAccessor acc(builder.Build());
  char* server = nullptr;
  char* volume = nullptr;
  vesk::TheCallLog().Clear();
  ASSERT_EQ(HeyGetServerAndVol(acc.get(), u"CN=v2.OU=Sales.O=Acme", nullptr, &server, &volume), 0);
  EXPECT_STREQ(server, "FS\\.2");
  EXPECT_STREQ(volume, "V\xC3\x89L");
  EXPECT_GT(vesk::TheCallLog().Count("CvDSRead"), 1u);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDSFreeBuf"), 2u);

  // The second read fails: the open iteration is closed and both buffers are freed.
  vesk::TheCallLog().Clear();
  // Lets one CvDSRead through and fails the next, at a point where an iteration is open and has to
  // be closed.
  vesk::TheFaults().FailLater("CvDSRead", 1, kCvDSErrNoMemory, 0);
  EXPECT_EQ(HeyGetServerAndVol(acc.get(), u"CN=v2.OU=Sales.O=Acme", nullptr, &server, &volume),
            -1);
  acc.ExpectRecorded(kErrDirectory, 3759, "heyguts", kCvDSErrNoMemory);
  EXPECT_EQ(server, nullptr);  // emptied first
  EXPECT_EQ(volume, nullptr);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDSCloseIteration"), 1u);
  EXPECT_EQ(vesk::TheCallLog().Count("CvDSFreeBuf"), 2u);
}

TEST_F(DirectoryWorldTest, ServerAndVolumeFailures) {
  char* server = nullptr;
  char* volume = nullptr;
  EXPECT_EQ(HeyGetServerAndVol(acc_.get(), u"CN=nothing.O=Acme", nullptr, &server, &volume), -1);
  acc_.ExpectRecorded(kErrDirectory, 3759, "heyguts", kCvDSErrNoSuchEntry);
  for (const char* call : {"CvDSAllocBuf", "CvDSPutAttrName", "CvDSGetAttrName", "CvDSGetAttrVal"}) {
    SCOPED_TRACE(call);
    vesk::TheCallLog().Clear();
    vesk::TheFaults().FailNext(call, kCvDSErrBadBuffer, 0);
    EXPECT_EQ(HeyGetServerAndVol(acc_.get(), u"CN=fs1_sys.OU=Sales.O=Acme", nullptr, &server,
                                 &volume),
              -1);
    acc_.ExpectRecorded(kErrDirectory, 3759, "heyguts", kCvDSErrBadBuffer);
    // Each buffer that was allocated must be freed, whichever step failed. A failed CvDSAllocBuf
    // is logged too but gives no buffer, so in that case the allocations are one more than the
    // frees.
    EXPECT_EQ(vesk::TheCallLog().Count("CvDSAllocBuf"), vesk::TheCallLog().Count("CvDSFreeBuf") +
                                                            (std::string(call) == "CvDSAllocBuf"));
  }
  EXPECT_EQ(HeyGetServerAndVol(acc_.get(), nullptr, nullptr, &server, &volume), -1);
  acc_.ExpectRecorded(kErrArgument, 3759, "heyguts");
  EXPECT_EQ(server, nullptr);
  EXPECT_EQ(volume, nullptr);
}

}  // namespace
