// The resource service: listings by kind and client platform, the files of a workstation
// folder that could be added, and uploads that may never leave the service's volume folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PrintsvcFixture.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPRes.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Copies of an entry's texts, kept as strings so that they can be read after the listing has
// ended.
struct Row {
  uint32_t type;
  std::string name;   // the 16-bit name, or the local name of a driver
  std::string third;  // the file
};

// The size counts bytes, so half of it is the number of 16-bit units. The loop ends there or at a
// terminator, whichever comes first: a size of 4 holding "a" and its terminator gives "a". A null
// text gives an empty string. Only the low byte of each unit is kept, which suits ASCII names.
std::string Narrow(const CvDPText& t) {
  std::string out;
  for (uint32_t i = 0; t.text != nullptr && i < t.size / 2 && t.text[i] != 0; ++i) {
    out += static_cast<char>(t.text[i]);
  }
  return out;
}

// Callback for CvDPResListResource; context must be the vector of rows that List passes. The call
// with index equal to count has no entry and is skipped. The local name is preferred when there is
// one, otherwise the 16-bit name is used.
int32_t Collect(AccessorRef_T, void* context, uint32_t index, uint32_t count, void* item) {
  if (index == count) return 0;
  const auto& e = *static_cast<const CvDPResListEntry*>(item);
  static_cast<std::vector<Row>*>(context)->push_back(
      {e.type, e.localName != nullptr ? e.localName : Narrow(e.name), Narrow(e.third)});
  return 0;
}

vesk::World ResourceWorld() {
  vesk::World w = WorldBuilder()
                      .Tree("T")
                      .Org("Acme")
                      .Broker("B1")
                      .FileServer("FS1")
                      .Volume("SYS")
                      .Build();
  // A reference into w, so the service must be filled in before w is returned.
  vesk::ResourceService& service = w.brokers.at(0).resource;
  // The folder is given as a server and volume path, while the files below use plain slashes; both
  // stand for FS1/SYS/RESOURCES under the sandbox.
  service.folder = "\\\\FS1\\SYS\\RESOURCES";
  // These are records only. No such files are put on disk, so the service's folder starts empty
  // and later tests can check that it still is. "Acme Any" names no platform, which lists it for
  // every one.
  service.resources = {
      {.name = "Acme Laser", .kind = "driver", .annotation = " (v1)", .file = "FS1/SYS/RESOURCES/laser.inf", .platform = 7},
      {.name = "Acme Jet", .kind = "driver", .file = "FS1/SYS/RESOURCES/jet.inf", .platform = 2},
      {.name = "Acme Any", .kind = "driver", .file = "FS1/SYS/RESOURCES/any.inf"},
      {.name = "Cover", .kind = "banner", .annotation = "plain", .file = "FS1/SYS/RESOURCES/cover.bnr"},
  };
  return w;
}

class CvDPResTest : public PrintsvcTest {
 protected:
  // The workstation folder lies beside the sandbox and not inside it, so the destructor has to
  // remove it itself.
  CvDPResTest() : PrintsvcTest(ResourceWorld()), local_(scoped_.Sandbox().string() + "-workstation") {
    fs::create_directories(local_);
    fs::create_directories(scoped_.Sandbox() / "FS1/SYS/RESOURCES");
    Text16 broker(u"B1");
    CvDPFullName full{0, broker.chars.data(), nullptr};
    EXPECT_EQ(CvDPResCreateRefBasedOnFQN(accessor_, &full, &ref_), 0);
  }
  ~CvDPResTest() override {
    CvDPResReleaseRef(accessor_, &ref_);
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(local_, ec);
  }

  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the next call reads it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(local_ / name) << text; }
  // A null or empty path lists the service's resources; another path lists that workstation
  // folder. The status is checked here, so a caller that expects a failure passes it in and may
  // ignore the rows.
  std::vector<Row> List(CvDPResourceListTypeEnum type, const char* path, uint32_t platform,
                        CvDPStatus expected = 0) {
    std::vector<Row> rows;
    EXPECT_EQ(CvDPResListResource(accessor_, ref_, type, path, platform, Collect, &rows), expected);
    return rows;
  }
  CvDPStatus AddDriver(const std::u16string& file, const char16_t* note = nullptr) {
    Text16 name(file);
    // Always built, so that its record outlives the call, but passed on only when there is a note;
    // without one the call gets null rather than an empty text.
    Text16 annotation(note != nullptr ? note : u"");
    // The 7 is the platform and ends up in the stored record.
    CvDPResDriverFile spec{7, 0, name.record};
    return CvDPResAddResourceFile2(accessor_, ref_, 0, local_.c_str(), &spec,
                                   note != nullptr ? &annotation.record : nullptr);
  }
  fs::path Stored(const std::string& name) { return scoped_.Sandbox() / "FS1/SYS/RESOURCES" / name; }

  fs::path local_;
  CvDPRef_T ref_ = nullptr;
};

TEST_F(CvDPResTest, TheServiceListsDriversForThePlatformAndFilesOfAFolder) {
  // Platform 7 gives Acme Laser and Acme Any, and leaves out Acme Jet, which is for 2.
  const std::vector<Row> nt = List(kCvDPResListDrivers, nullptr, 7);
  ASSERT_EQ(nt.size(), 2u);
  EXPECT_EQ(nt[0].name, "Acme Laser (v1)");  // the annotation follows the name
  EXPECT_EQ(nt[0].third, "laser.inf");
  EXPECT_EQ(nt[1].name, "Acme Any");         // for every platform
  EXPECT_EQ(List(kCvDPResListDrivers, "", 2).size(), 2u);
  const std::vector<Row> banners = List(kCvDPResListBanners, nullptr, 7);
  ASSERT_EQ(banners.size(), 1u);
  EXPECT_EQ(banners[0].type, kCvDPResEntryFile);
  EXPECT_EQ(List(kCvDPResListFonts, nullptr, 7).size(), 0u);

  // A folder lists the files of the kind, by name; a driver is named by its DriverName line.
  Write("b.inf", "; printer\nDriverName=Acme Colour 9\n");
  // Without a DriverName line the driver is named after its file, minus the ending. It is written
  // second but listed first.
  Write("a.inf", "nothing here\n");
  // Of another kind, so the driver listing must leave it out.
  Write("c.bnr", "banner");
  const std::vector<Row> folder = List(kCvDPResListDrivers, local_.c_str(), 7);
  ASSERT_EQ(folder.size(), 2u);
  EXPECT_EQ(folder[0].name, "a");
  EXPECT_EQ(folder[1].name, "Acme Colour 9");
  // A folder listing gives the full path here, where the service's listing gave the bare file
  // name.
  EXPECT_EQ(folder[1].third, (local_ / "b.inf").string());
  List(kCvDPResListDrivers, (local_ / "gone").c_str(), 7, static_cast<CvDPStatus>(kCvDPErrNoSuchPath));
}

TEST_F(CvDPResTest, AnUploadIsStoredWithItsAnnotationAndSize) {
  Write("new.inf", "DriverName=Acme New\n");
  ASSERT_EQ(AddDriver(u"new.inf", u" (test)"), 0);
  EXPECT_TRUE(fs::is_regular_file(Stored("new.inf")));
  // A reference into the resource list, so it is read before the next upload can change that list.
  const vesk::Resource& added = scoped_.World().brokers[0].resource.resources.back();
  EXPECT_EQ(added.name, "Acme New");
  EXPECT_EQ(added.annotation, " (test)");
  EXPECT_EQ(added.platform, 7u);
  EXPECT_EQ(added.size, fs::file_size(local_ / "new.inf"));
  EXPECT_EQ(added.file, "FS1/SYS/RESOURCES/new.inf");
  // Uploading it again replaces the record instead of adding a second one.
  const size_t count = scoped_.World().brokers[0].resource.resources.size();
  ASSERT_EQ(AddDriver(u"new.inf"), 0);
  EXPECT_EQ(scoped_.World().brokers[0].resource.resources.size(), count);
  EXPECT_EQ(List(kCvDPResListDrivers, nullptr, 7).back().name, "Acme New");
}

TEST_F(CvDPResTest, UploadsThatWouldLeaveTheVolumeOrAreNotOneFileAreRefused) {
  // The file really exists, so names refused below that contain ok.inf are refused for their form,
  // not because a file is missing.
  Write("ok.inf", "x");
  fs::create_directories(local_ / "sub");
  const fs::path outside = scoped_.Sandbox().string() + "-outside";
  fs::create_directories(outside);
  // The service's folder is a link that leads out of the volume.
  struct Case {
    const char* what;
    std::u16string file;
    uint32_t word;
    const char* detail;
  } cases[] = {
      {"parent part", u"..", kCvDPErrResNameRefused, "\".\" or \"..\""},
      {"a folder in the name", u"../../etc/passwd", kCvDPErrResNameRefused, "may not name a folder"},
      {"absolute", u"/etc/passwd", kCvDPErrResNameRefused, "may not name a folder"},
      {"backslash", u"..\\ok.inf", kCvDPErrResNameRefused, "may not name a folder"},
      {"drive", u"C:ok.inf", kCvDPErrResNameRefused, "may not name a folder"},
      {"wildcard", u"*.inf", kCvDPErrResNameRefused, "wildcard"},
      {"question mark", u"ok?.inf", kCvDPErrResNameRefused, "wildcard"},
      {"control character", u"ok\x01.inf", kCvDPErrResNameRefused, "control character"},
      {"empty", u"", kCvDPErrResNameRefused, "empty"},
      {"over-long", std::u16string(65, u'a') + u".inf", kCvDPErrResNameRefused, "too long"},
      {"missing", u"gone.inf", kCvDPErrResFileMissing, "not there"},
      {"a folder", u"sub", kCvDPErrResFileMissing, "not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AddDriver(c.file), static_cast<CvDPStatus>(c.word)) << c.what;
    EXPECT_NE(std::string(accessor_->detailText).find(c.detail), std::string::npos)
        << c.what << ": " << accessor_->detailText;
  }
  EXPECT_EQ(scoped_.World().brokers[0].resource.resources.size(), 4u);

  // The real folder gives way to a link that leads outside the volume. The file is there and its
  // name is fine, so the refusal can come only from where the target lies.
  fs::remove_all(scoped_.Sandbox() / "FS1/SYS/RESOURCES");
  fs::create_directory_symlink(outside, scoped_.Sandbox() / "FS1/SYS/RESOURCES");
  EXPECT_EQ(AddDriver(u"ok.inf"), static_cast<CvDPStatus>(kCvDPErrResUploadFailed));
  EXPECT_TRUE(fs::is_empty(outside));
  // Takes away the link itself and not what it points to; the outside folder is removed after it.
  fs::remove(scoped_.Sandbox() / "FS1/SYS/RESOURCES");
  std::error_code ec;
  fs::remove_all(outside, ec);
  EXPECT_EQ(scoped_.World().brokers[0].resource.resources.size(), 4u);
}

TEST_F(CvDPResTest, SizesAreBoundedAndAServiceWithoutAFolderTakesNothing) {
  {
    std::ofstream big(local_ / "big.inf", std::ios::binary);
    // Moving to the limit and writing one byte makes the file one byte too large. The braces close
    // it before the upload reads its size.
    big.seekp(static_cast<std::streamoff>(kCvDPResMaxFileBytes));
    big.put('x');
  }
  EXPECT_EQ(AddDriver(u"big.inf"), static_cast<CvDPStatus>(kCvDPErrResTooLarge));
  EXPECT_FALSE(fs::exists(Stored("big.inf")));
  EXPECT_TRUE(fs::is_empty(scoped_.Sandbox() / "FS1/SYS/RESOURCES"));  // no partial copy

  // The same file is cut by one byte, so the two uploads differ only in crossing the limit.
  fs::resize_file(local_ / "big.inf", kCvDPResMaxFileBytes);  // exactly the limit is taken
  EXPECT_EQ(AddDriver(u"big.inf"), 0);
  EXPECT_EQ(scoped_.World().brokers[0].resource.resources.back().size, kCvDPResMaxFileBytes);

  scoped_.World().brokers[0].resource.folder.clear();
  Write("ok.inf", "x");
  EXPECT_EQ(AddDriver(u"ok.inf"), static_cast<CvDPStatus>(kCvDPErrResNoFolder));
  // A folder path longer than the service takes, and one with a control character.
  Text16 name(u"ok.inf");
  CvDPResDriverFile spec{7, 0, name.record};
  const std::string longPath(600, 'a');
  // The service's folder is still cleared here, yet the answer is about the path, so the path is
  // checked first.
  EXPECT_EQ(CvDPResAddResourceFile2(accessor_, ref_, 0, longPath.c_str(), &spec, nullptr),
            static_cast<CvDPStatus>(kCvDPErrResPathRefused));
  EXPECT_EQ(CvDPResAddResourceFile2(accessor_, ref_, 0, "/tmp/\x02", &spec, nullptr),
            static_cast<CvDPStatus>(kCvDPErrResPathRefused));
}

TEST_F(CvDPResTest, BannersAndFontsAreAddedByKind) {
  Write("cover2.bnr", "b");
  Write("serif.ttf", "f");
  Text16 banner(u"cover2.bnr");
  CvDPResFile file{0, banner.record};
  // The number picks both the kind and the record that goes with it: 1 takes a file record, 2 the
  // bare text record. The two must agree.
  ASSERT_EQ(CvDPResAddResourceFile(accessor_, ref_, 1, local_.c_str(), &file), 0);
  Text16 font(u"serif.ttf");
  ASSERT_EQ(CvDPResAddResourceFile(accessor_, ref_, 2, local_.c_str(), &font.record), 0);
  // A banner is listed without its file ending, while the font below keeps its own.
  EXPECT_EQ(List(kCvDPResListBanners, nullptr, 7).back().name, "cover2");
  const std::vector<Row> fonts = List(kCvDPResListFonts, nullptr, 7);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].type, kCvDPResEntryFont);
  EXPECT_EQ(fonts[0].name, "serif.ttf");
  EXPECT_EQ(CvDPResAddResourceFile(accessor_, ref_, 9, local_.c_str(), &font.record),
            static_cast<CvDPStatus>(kCvDPErrBadArgument));
}

}  // namespace
}  // namespace vesk::test
