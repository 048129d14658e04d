/*
 * Creates and releases resource service references, lists banners, fonts and drivers, and uploads
 * new ones. Listing and adding first find the broker that answers for the reference, and hold the
 * current world while they use it. An add passes through Upload, which copies the file to the
 * server, and then Record, which enters it in the broker's list and saves the world. A listing
 * collects Listed items from the broker's records or from a local folder, and RunEntries hands
 * them to the callback.
 */
#include "printsvc/CvDPRes.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BrokerServiceRef.h"
#include "CallGate.h"
#include "Listing.h"
#include "ObjectRef.h"
#include "ResourceFiles.h"
#include "ServiceObjects.h"
#include "Session.h"
#include "TextUtil.h"
#include "netclient/CvCCFiles.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPLib.h"
#include "printsvc/CvDPRef.h"
#include "world/WorldRegistry.h"

using namespace vesk::printsvc;

namespace vesk::printsvc {

// Returns the same status as Fail, with or without a detail buffer. That buffer must hold
// kCvDPDetailTextSize bytes; snprintf cuts longer text to fit and ends it with a null. A sample
// result is "a.bnr": not a file.
CvDPStatus FailWithDetail(AccessorRef_T accessor, uint32_t word, uint32_t line,
                          const std::string& file, const char* why) {
  const CvDPStatus status = Fail(accessor, word, line);
  if (accessor != nullptr && accessor->detailText != nullptr) {
    std::snprintf(accessor->detailText, kCvDPDetailTextSize, "\"%s\": %s", file.c_str(), why);
  }
  return status;
}

// Returns null for a usable name, otherwise a literal that the caller need not free. The test runs
// on UTF-8 bytes, and bytes from 0x80 up pass, so names outside ASCII are accepted.
const char* ResourceFileNameFault(const std::string& name) {
  if (name.empty()) return "the file name is empty";
  if (name == "." || name == "..") return "the file name may not be \".\" or \"..\"";
  for (unsigned char c : name) {
    // Must come before the strchr test: strchr also matches the terminator, so a zero byte would
    // otherwise be reported as a wildcard.
    if (c < 0x20 || c == 0x7F) return "the file name has a control character";
    if (c == '/' || c == '\\' || c == ':') return "the file name may not name a folder";
    if (std::strchr("*?<>|\"", c) != nullptr) return "the file name has a wildcard or reserved character";
  }
  return nullptr;
}

}  // namespace vesk::printsvc

CvDPStatus CvDPResCreateRefBasedOnFQN(AccessorRef_T accessor, const CvDPFullName* name,
                                     CvDPRef_T* out) {
  return CreateBrokerServiceRef(accessor, "CvDPResCreateRefBasedOnFQN", kCvDPRefResource, name,
                                out);
}

// Goes from the printer to its broker and makes a resource reference to that broker. *out is
// written only on success.
CvDPStatus CvDPResCreateRefBasedOnSrsSAP(AccessorRef_T accessor, CvDPRef_T printer,
                                        CvDPRef_T* out) {
  CVDP_ENTER(accessor, "CvDPResCreateRefBasedOnSrsSAP", RefArg(printer));
  CvDPStatus status = 0;
  CvDPRef* live = LiveServiceRef(accessor, kCvDPRefPrinter, printer, &status);
  if (live == nullptr) return status;
  if (out == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  const vesk::Printer* agent = world->FindPrinter(live->name);
  if (agent == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadReference);
  const vesk::Broker* broker = world->FindBroker(agent->broker);
  if (broker == nullptr) return CVDP_FAIL(accessor, kCvDPErrNoSuchObject);
  // Only a running broker advertises itself on its registry.
  if (!broker->running || !broker->registry.enabled) return CVDP_FAIL(accessor, kCvDPErrNoConnection);
  // The kind says resource while the object type and name are the broker's, because the resource
  // service is reached through its broker. The generation ties the reference to the world as it
  // stands now.
  CvDPRef proto;
  proto.kind = kCvDPRefResource;
  proto.objectType = ObjectTypeOfKind(kCvDPRefBroker);
  proto.name = broker->name;
  proto.generation = vesk::WorldGeneration();
  *out = NewRef(*SessionOf(accessor), std::move(proto));
  return 0;
}

CvDPStatus CvDPResReleaseRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPResReleaseRef", kCvDPRefResource, ref);
}

// Does the same as CvDPResReleaseRef; only the call name passed on differs.
CvDPStatus CvDPResDestroyRef(AccessorRef_T accessor, CvDPRef_T* ref) {
  return ReleaseServiceRef(accessor, "CvDPResDestroyRef", kCvDPRefResource, ref);
}

namespace {

namespace fs = std::filesystem;

// The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8, and an empty
// string gives 2. The result points into s, so it is valid only while s lives unchanged.
CvDPText TextOf(std::u16string& s) {
  return CvDPText{static_cast<uint32_t>((s.size() + 1) * sizeof(char16_t)), s.data()};
}

// Gives the kind string stored in resource records. Null marks an unknown list type, for which the
// listing takes no record by kind and no file from a folder.
const char* KindOf(CvDPResourceListTypeEnum type) {
  switch (type) {
    case kCvDPResListBanners: return "banner";
    case kCvDPResListFonts: return "font";
    case kCvDPResListDrivers: return "driver";
    default: return nullptr;
  }
}

// Ignores ASCII case and looks at the last extension only: "COVER.BNR" is a banner,
// "cover.bnr.bak" is not.
bool HasExtension(const fs::path& file, CvDPResourceListTypeEnum type) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  switch (type) {
    case kCvDPResListBanners: return ext == ".bnr";
    case kCvDPResListFonts: return ext == ".ttf" || ext == ".fon";
    case kCvDPResListDrivers: return ext == ".inf";
    default: return false;
  }
}

// A driver file's name: its "DriverName=" line, else the file's stem. Empty when the file
// cannot be read.
std::optional<std::string> DriverNameOf(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string line;
  // Only the first 200 lines are searched, which bounds the work on a large file that has no such
  // line.
  for (int n = 0; n < 200 && std::getline(in, line); ++n) {
    constexpr std::string_view kKey = "DriverName=";
    // The key must start the line and match in case; an indented line is passed over.
    if (line.rfind(kKey, 0) == 0) {
      std::string name = line.substr(kKey.size());
      while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
      // A name that is blank after trimming, or longer than 128 bytes, does not end the search; a
      // later line may still supply one. "DriverName=Laser 4 \r" yields "Laser 4".
      if (!name.empty() && name.size() <= 128) return name;
    }
  }
  return file.stem().string();
}

// What one item of a listing holds; the texts live as long as the item.
struct Listed {
  uint32_t type = 0;
  // These strings own the text that entry points to, so they must not change once entry has been
  // filled.
  std::u16string name, first, second, third;
  std::string localName;
  CvDPResListEntry entry{};
};

// Fills each entry when its index is asked for, with pointers into the strings in listed. The
// caller's vector owns those strings and is destroyed when the listing call returns, so a callback
// that wants to keep any text has to copy it.
CvDPStatus RunEntries(AccessorRef_T accessor, std::vector<std::unique_ptr<Listed>>& listed,
                      CvDPListCallback_T callback, void* context) {
  return RunListing(
      accessor, static_cast<uint32_t>(listed.size()),
      [&](uint32_t i) -> void* {
        Listed& e = *listed[i];
        e.entry.type = e.type;
        // An empty name becomes size 0 with a null pointer, whereas the three texts below become a
        // 2-byte empty string. Driver items rely on this: they leave name empty and use localName.
        e.entry.name = e.name.empty() ? CvDPText{0, nullptr} : TextOf(e.name);
        e.entry.localName = e.localName.empty() ? nullptr : e.localName.c_str();
        e.entry.first = TextOf(e.first);
        e.entry.second = TextOf(e.second);
        e.entry.third = TextOf(e.third);
        return &e.entry;
      },
      callback, context);
}

// Which fields are filled depends on the type: a font carries just its name, while banners and
// drivers also carry the annotation or platform and the file. The default case means drivers,
// since the listing drops unknown types before calling this.
std::unique_ptr<Listed> EntryOf(CvDPResourceListTypeEnum type, const std::string& name,
                                const std::string& annotation, uint32_t platform,
                                const std::string& file) {
  auto e = std::make_unique<Listed>();
  switch (type) {
    case kCvDPResListBanners:
      e->type = kCvDPResEntryFile;
      e->name = Utf16FromUtf8(name);
      e->second = Utf16FromUtf8(annotation);
      e->third = Utf16FromUtf8(file);
      break;
    case kCvDPResListFonts:
      e->type = kCvDPResEntryFont;
      e->name = Utf16FromUtf8(name);
      break;
    default:
      e->type = kCvDPResEntryDriver;
      // Joined without a separator: "Laser" and " v2" give "Laser v2". The platform goes out as
      // decimal text, so 7 becomes "7".
      e->localName = name + annotation;
      e->first = Utf16FromUtf8(name);
      e->second = Utf16FromUtf8(std::to_string(platform));
      e->third = Utf16FromUtf8(file);
      break;
  }
  return e;
}

// Checks the upload's folder and name, copies the file into the service's folder and hands
// back where it went and how big it is.
CvDPStatus Upload(AccessorRef_T accessor, const vesk::Broker& broker, const char* path,
                  const CvDPText& fileName, std::string* stored, uint32_t* size,
                  std::string* localFile) {
  // All checks of the name and folder come before the server is touched, and the three outputs are
  // written only after the copy has succeeded.
  const std::u16string_view name16 = TextView(fileName);
  const std::string name = Utf8FromUtf16(name16);
  // The limit counts UTF-16 units, not the bytes of the converted name. The detail text quotes
  // just the first 40 bytes.
  if (name16.size() > kCvDPResMaxFileNameChars) {
    return RES_FAIL(accessor, kCvDPErrResNameRefused, name.substr(0, 40) + "...",
                    "the file name is too long");
  }
  if (const char* fault = ResourceFileNameFault(name)) return RES_FAIL(accessor, kCvDPErrResNameRefused, name, fault);
  if (path == nullptr || *path == '\0') {
    return RES_FAIL(accessor, kCvDPErrResPathRefused, name, "no folder was given");
  }
  // Reads at most one byte past the limit, so an overlong path is detected without scanning to its
  // end.
  const size_t pathBytes = strnlen(path, kCvDPResMaxPathBytes + 1);
  if (pathBytes > kCvDPResMaxPathBytes) {
    return RES_FAIL(accessor, kCvDPErrResPathRefused, name, "the folder path is too long");
  }
  for (size_t i = 0; i < pathBytes; ++i) {
    if (static_cast<unsigned char>(path[i]) < 0x20) {
      return RES_FAIL(accessor, kCvDPErrResPathRefused, name, "the folder path has a control character");
    }
  }
  if (broker.resource.folder.empty()) {
    return RES_FAIL(accessor, kCvDPErrResNoFolder, name, "the resource service takes no files");
  }
  // The name has passed ResourceFileNameFault and has no separator, so the joined path names an
  // entry directly in the given folder.
  const fs::path local = fs::path(std::string(path, pathBytes)) / name;
  std::error_code ec;
  // fs::status follows symbolic links, so a link to a regular file is accepted.
  const fs::file_status kind = fs::status(local, ec);
  if (!fs::exists(kind)) return RES_FAIL(accessor, kCvDPErrResFileMissing, name, "the file is not there");
  if (!fs::is_regular_file(kind)) return RES_FAIL(accessor, kCvDPErrResFileMissing, name, "not a file");
  // The service makes its folder on its first upload.
  uint32_t folderKind = kCvCCPathNone;
  // The folder is created only when the query succeeds and finds nothing there. If the query
  // itself fails, the copy below goes ahead and its result decides.
  if (CvGetPathKind(broker.resource.folder.c_str(), &folderKind) == kCvCCOk &&
      folderKind == kCvCCPathNone && CvCreateFolder(broker.resource.folder.c_str()) != kCvCCOk) {
    return RES_FAIL(accessor, kCvDPErrResUploadFailed, name, "the service's folder cannot be made");
  }
  const std::string target = broker.resource.folder + "\\" + name;
  uint64_t copied = 0;
  // The size limit is given to the copy itself, so it applies to the bytes read rather than to a
  // size measured beforehand.
  switch (CvCopyFileToServer(local.c_str(), target.c_str(), kCvDPResMaxFileBytes, &copied)) {
    case kCvCCOk: break;
    case kCvCCErrTooLarge:
      return RES_FAIL(accessor, kCvDPErrResTooLarge, name, "the file is larger than 16 MiB");
    case kCvCCErrNoSuchPath:
      return RES_FAIL(accessor, kCvDPErrResFileMissing, name, "the file went away while it was read");
    case kCvCCErrPathRefused:
      return RES_FAIL(accessor, kCvDPErrResUploadFailed, name, "the service's folder would be left");
    default:
      return RES_FAIL(accessor, kCvDPErrResUploadFailed, name, "the server could not store the file");
  }
  // The world names files "SERVER/VOLUME/folder/name".
  std::string where = target;
  while (!where.empty() && where.front() == '\\') where.erase(0, 1);
  // Leading backslashes are removed first, or they would turn into leading slashes:
  // "\\SRV\VOL\res\a.bnr" becomes "SRV/VOL/res/a.bnr".
  std::replace(where.begin(), where.end(), '\\', '/');
  *stored = where;
  *size = static_cast<uint32_t>(copied);  // at most kCvDPResMaxFileBytes
  *localFile = local.string();
  return 0;
}

// Adds or replaces (same kind, platform and file) the record of an uploaded resource and
// saves the world; undone when it cannot be saved.
CvDPStatus Record(AccessorRef_T accessor, vesk::Broker& broker, vesk::Resource fresh) {
  std::vector<vesk::Resource>& all = broker.resource.resources;
  // A full copy is taken before the change because an update overwrites the old record, which
  // could not be restored otherwise.
  std::vector<vesk::Resource> before = all;
  auto same = std::find_if(all.begin(), all.end(), [&](const vesk::Resource& r) {
    // The file is compared exactly, including case. The same file under another platform is a
    // separate record.
    return r.kind == fresh.kind && r.platform == fresh.platform && r.file == fresh.file;
  });
  if (same != all.end()) {
    *same = std::move(fresh);
  } else {
    all.push_back(std::move(fresh));
  }
  // A nonzero word means that saving failed. The old list is put back, so the world in memory does
  // not show a resource that was not saved.
  if (uint32_t word = SaveWorldChanges()) {
    all = std::move(before);
    return CVDP_FAIL(accessor, word);
  }
  return 0;
}

}  // namespace

// An empty or null path lists the broker's own records; any other path lists matching files in
// that local folder. The broker must answer in both cases.
CvDPStatus CvDPResListResource(AccessorRef_T accessor, CvDPRef_T ref,
                               CvDPResourceListTypeEnum listType, const char* path,
                               uint32_t platform, CvDPListCallback_T callback, void* context) {
  CVDP_ENTER(accessor, "CvDPResListResource",
             Cat(RefArg(ref), " type=", Num(listType), " path=", path ? path : "null",
                 " platform=", Num(platform)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefResource, ref, *world, &status);
  if (broker == nullptr) return status;
  if (callback == nullptr) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::vector<std::unique_ptr<Listed>> listed;
  const char* kind = KindOf(listType);
  if (path == nullptr || *path == '\0') {
    for (const vesk::Resource& r : broker->resource.resources) {
      // Tested before the kind filter, so damaged records show up in a listing of any type. They
      // carry only their type.
      if (r.kind == "damaged") {
        listed.push_back(std::make_unique<Listed>());
        listed.back()->type = kCvDPResEntryDamaged;
        continue;
      }
      if (kind == nullptr || r.kind != kind) continue;
      // A record with platform 0 fits every request, and one with platform 4 only a request for 4.
      // A requested 0 is no wildcard: it matches just records with 0.
      if (listType == kCvDPResListDrivers && r.platform != 0 && r.platform != platform) continue;
      // Records list the bare file name, "a.inf" from "SRV/VOL/res/a.inf", while the folder branch
      // below gives the full path.
      const std::string file = fs::path(r.file).filename().string();
      listed.push_back(EntryOf(listType, r.name, r.annotation, r.platform, file));
    }
    return RunEntries(accessor, listed, callback, context);
  }
  if (strnlen(path, kCvDPResMaxPathBytes + 1) > kCvDPResMaxPathBytes) {
    return RES_FAIL(accessor, kCvDPErrResPathRefused, std::string(path, 40) + "...",
                    "the folder path is too long");
  }
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return RES_FAIL(accessor, kCvDPErrNoSuchPath, path, "no such folder");
  std::vector<fs::path> files;
  for (const fs::directory_entry& d : fs::directory_iterator(path, ec)) {
    // Subfolders are not entered, and a folder named like "x.bnr" is skipped.
    if (kind != nullptr && HasExtension(d.path(), listType) && !d.is_directory(ec)) files.push_back(d.path());
  }
  // Directory iteration has no defined order; sorting makes the listing repeatable.
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string fileName = f.filename().string();
    // A driver's name comes from inside the file, a font keeps its extension ("arial.ttf"), and a
    // banner loses it ("cover.bnr" becomes "cover").
    std::optional<std::string> name = listType == kCvDPResListDrivers ? DriverNameOf(f)
                                      : listType == kCvDPResListFonts ? fileName
                                                                      : f.stem().string();
    // DriverNameOf detects only drivers that cannot be opened; access covers banners and fonts.
    // Such a file still takes a place in the listing, marked unreadable and without a name.
    if (!name || ::access(f.c_str(), R_OK) != 0) {
      listed.push_back(std::make_unique<Listed>());
      listed.back()->type = kCvDPResEntryUnreadable;
      continue;
    }
    // The platform here is the one the caller asked for, as none is read from the file.
    listed.push_back(EntryOf(listType, *name, "", platform, f.string()));
  }
  return RunEntries(accessor, listed, callback, context);
}

CvDPStatus CvDPResAddResourceFile(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind,
                                  const char* path, const void* what) {
  CVDP_ENTER(accessor, "CvDPResAddResourceFile",
             Cat(RefArg(ref), " kind=", Num(kind), " path=", path ? path : "null"));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefResource, ref, *world, &status);
  if (broker == nullptr) return status;
  // Kind decides what the untyped pointer refers to, a CvDPResFile for 1 and a CvDPText for 2, so
  // it has to be checked before the casts. A pointer of the wrong type cannot be detected.
  if (what == nullptr || (kind != 1 && kind != 2)) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  const CvDPText& fileName = kind == 1 ? static_cast<const CvDPResFile*>(what)->fileName
                                       : *static_cast<const CvDPText*>(what);
  vesk::Resource fresh;
  std::string local;
  if (CvDPStatus s = Upload(accessor, *broker, path, fileName, &fresh.file, &fresh.size, &local)) return s;
  fresh.kind = kind == 1 ? "banner" : "font";
  // Uses the same naming as the folder listing, so an uploaded file appears under the name it was
  // listed with.
  fresh.name = kind == 1 ? fs::path(local).stem().string() : fs::path(local).filename().string();
  // A font comes with no platform, so its record keeps the default of vesk::Resource.
  if (kind == 1) fresh.platform = static_cast<const CvDPResFile*>(what)->platform;
  return Record(accessor, *broker, std::move(fresh));
}

CvDPStatus CvDPResAddResourceFile2(AccessorRef_T accessor, CvDPRef_T ref, uint32_t kind,
                                   const char* path, const CvDPResDriverFile* file,
                                   const CvDPText* annotation) {
  CVDP_ENTER(accessor, "CvDPResAddResourceFile2",
             Cat(RefArg(ref), " kind=", Num(kind), " path=", path ? path : "null",
                 " annotation=", TextArg(annotation)));
  std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  CvDPStatus status = 0;
  vesk::Broker* broker = AnsweringBrokerService(accessor, kCvDPRefResource, ref, *world, &status);
  if (broker == nullptr) return status;
  // Takes drivers only, as kind 0; banners and fonts go through CvDPResAddResourceFile.
  if (file == nullptr || kind != 0) return CVDP_FAIL(accessor, kCvDPErrBadArgument);
  std::string note = annotation != nullptr ? Utf8FromText(*annotation) : std::string();
  // The limit is in UTF-8 bytes, so a character outside ASCII uses more than one. The annotation
  // is checked before Upload, so a refused one leaves no file on the server.
  if (note.size() > 260) return RES_FAIL(accessor, kCvDPErrResNameRefused, note.substr(0, 40), "the annotation is too long");
  for (unsigned char c : note) {
    if (c < 0x20) return RES_FAIL(accessor, kCvDPErrResNameRefused, Utf8FromText(file->fileName), "the annotation has a control character");
  }
  vesk::Resource fresh;
  std::string local;
  if (CvDPStatus s = Upload(accessor, *broker, path, file->fileName, &fresh.file, &fresh.size, &local)) return s;
  // Read from the local file after the upload. If it can no longer be opened, the file's stem
  // serves as the name and the call goes on.
  std::optional<std::string> name = DriverNameOf(local);
  fresh.kind = "driver";
  fresh.name = name.value_or(fs::path(local).stem().string());
  fresh.annotation = note;
  fresh.platform = file->platform;
  return Record(accessor, *broker, std::move(fresh));
}
