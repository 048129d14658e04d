/*
 * Turns directory names into the library's stored form and looks up the server and volume names of
 * a volume object. A name to be stored goes from local text to Unicode, through canonicalizing and
 * type removal, and back to local text behind a period. The volume lookup collects values through
 * a callback and converts them only after the whole read has succeeded. CanonicalNames and
 * VolumeRead undo their work in destructors, so early returns need no cleanup for flags, buffers
 * or iterations.
 */
#include "core/DirectoryName.h"

#include <string>
#include <vector>

#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "directory/CvDS.h"
#include "locale/LocalText.h"
#include "printsvc/CvDPNSrv.h"

namespace {

constexpr const char* kModule = "heyguts";
constexpr uint32_t kLineNotCanonical = 2902;
constexpr uint32_t kLineLeadingPeriodArgument = 3286;
constexpr uint32_t kLineServerAndVolume = 3759;
constexpr uint32_t kReadBufferSize = 4096;

// Sets the canonical-name flag of the name service's context for the life of the object and
// puts the flags back as they were.
class CanonicalNames {
 public:
  explicit CanonicalNames(CvDSContext_T context) : context_(context) {}
  // The flags are written back only when Set has changed them; if it failed, there is nothing to
  // undo. The status is dropped because a destructor cannot return it.
  ~CanonicalNames() {
    if (set_) CvDSSetContext(context_, kCvDSCtxFlags, &saved_);
  }
  CanonicalNames(const CanonicalNames&) = delete;
  CanonicalNames& operator=(const CanonicalNames&) = delete;

  int32_t Set() {
    // The current flags are read first so that the other bits survive the OR and the destructor
    // has the old value to restore.
    int32_t status = CvDSGetContext(context_, kCvDSCtxFlags, &saved_);
    if (status != 0) return status;
    const uint32_t flags = saved_ | kCvDSFlagCanonicalNames;
    status = CvDSSetContext(context_, kCvDSCtxFlags, &flags);
    set_ = status == 0;
    return status;
  }

 private:
  CvDSContext_T context_;
  uint32_t saved_ = 0;
  bool set_ = false;
};

// The first component of a directory name: a leading "." and a "CN=" (in any case) skipped,
// cut at the first "." not escaped by a backslash.
std::u16string FirstComponent(const char16_t* name) {
  const char16_t* p = name;
  if (*p == u'.') ++p;
  // The tests stop at the first mismatch, so a name shorter than three characters is not read past
  // its terminator.
  if ((p[0] == u'C' || p[0] == u'c') && (p[1] == u'N' || p[1] == u'n') && p[2] == u'=') p += 3;
  std::u16string component;
  for (; *p != u'\0' && *p != u'.'; ++p) {
    // The backslash is kept along with the character it escapes: ".CN=VOL\.1.Sales" gives
    // "VOL\.1". A backslash at the very end is copied like any other character.
    if (*p == u'\\' && p[1] != u'\0') component.push_back(*p++);
    component.push_back(*p);
  }
  return component;
}

// The owned local string `*out` for `name`, upper-cased by the case locale.
int32_t StoreUpperCased(AccessorRef_T accessor, const std::u16string& name, char** out) {
  using vesk::locale::ConversionStatus;
  // A name of 4 characters gets 13 units; the zero left behind the converted text ends it for
  // c_str() below.
  std::u16string upper(name.size() * 3 + 1, u'\0');  // case mappings expand at most threefold
  const vesk::locale::ConversionResult r =
      vesk::locale::ToUpperUnicode(name.data(), static_cast<int32_t>(name.size()), upper.data(),
                                   static_cast<int32_t>(upper.size()));
  // When the case conversion fails, the name is stored in its own case instead of failing the
  // call.
  if (r.status != ConversionStatus::Ok) return HeyUnicodeToLocal(accessor, name.c_str(), out);
  return HeyUnicodeToLocal(accessor, upper.c_str(), out);
}

// Buffers and the iteration of one directory read; released on every path.
class VolumeRead {
 public:
  explicit VolumeRead(CvDSContext_T context) : context_(context) {}
  ~VolumeRead() {
    // ReadAll ends normally only when the iteration is back to none, so one still open here
    // belongs to a read that stopped on an error.
    if (iteration_ != kCvDSNoIteration) CvDSCloseIteration(context_, iteration_, kCvDSOpRead);
    if (request_ != nullptr) CvDSFreeBuf(request_);
    if (result_ != nullptr) CvDSFreeBuf(result_);
  }
  VolumeRead(const VolumeRead&) = delete;
  VolumeRead& operator=(const VolumeRead&) = delete;

  int32_t Prepare() {
    // Each step runs only while the status is 0, so the first failure is the one returned, and the
    // destructor frees whatever was allocated by then. The request buffer has to be initialised
    // for the read before attribute names are put in it.
    int32_t status = CvDSAllocBuf(kReadBufferSize, &request_);
    if (status == 0) status = CvDSAllocBuf(kReadBufferSize, &result_);
    if (status == 0) status = CvDSInitBuf(context_, kCvDSOpRead, request_);
    for (const char16_t* attr : {u"CN", u"Host Server", u"Host Resource Name"}) {
      if (status == 0) status = CvDSPutAttrName(context_, request_, attr);
    }
    return status;
  }

  // Reads every result buffer of `object`, handing each text value to `take`.
  template <typename Take>
  int32_t ReadAll(const char16_t* object, Take take) {
    // kCvDSNoIteration is both the starting value and the sign that no more buffers follow, so the
    // test has to come after the first read.
    do {
      int32_t status = CvDSRead(context_, object, kCvDSInfoNamesAndValues, 0, request_,
                                &iteration_, result_);
      if (status == 0) status = TakeBuffer(take);
      if (status != 0) return status;
    } while (iteration_ != kCvDSNoIteration);
    return 0;
  }

 private:
  template <typename Take>
  int32_t TakeBuffer(Take take) {
    uint32_t count = 0;
    int32_t status = CvDSGetAttrCount(context_, result_, &count);
    for (uint32_t i = 0; status == 0 && i < count; ++i) {
      char16_t attr[kCvDSMaxAttrNameChars + 1] = {};
      uint32_t values = 0;
      uint32_t syntax = 0;
      status = CvDSGetAttrName(context_, result_, attr, &values, &syntax);
      for (uint32_t v = 0; status == 0 && v < values; ++v) {
        uint32_t size = 0;
        // The calls take no index, so values are fetched in sequence, including those whose syntax
        // is not wanted.
        status = CvDSComputeAttrValSize(context_, result_, syntax, &size);
        if (status != 0) break;
        // The division plus one leaves spare bytes behind the value: 10 bytes get 2 words (16
        // bytes), and 16 bytes get 3 words (24 bytes).
        std::vector<uint64_t> area(size / sizeof(uint64_t) + 1);  // aligned for any record
        status = CvDSGetAttrVal(context_, result_, syntax, area.data(),
                                static_cast<uint32_t>(area.size() * sizeof(uint64_t)));
        const bool text = syntax == kCvDSSyntaxDistName || syntax == kCvDSSyntaxCaseExact ||
                          syntax == kCvDSSyntaxCaseIgnore;
        if (status == 0 && text) {
          auto* chars = reinterpret_cast<char16_t*>(area.data());
          // A zero in the last unit of the area stops the callback from reading beyond it even if
          // the value came without a terminator.
          chars[area.size() * sizeof(uint64_t) / sizeof(char16_t) - 1] = u'\0';
          take(std::u16string_view(attr), chars);
        }
      }
    }
    return status;
  }

  CvDSContext_T context_;
  CvDSBuf_T request_ = nullptr;
  CvDSBuf_T result_ = nullptr;
  CvDSIteration_T iteration_ = kCvDSNoIteration;
};

}  // namespace

const char* HeyFindNextPeriodInDSName(const char* name) {
  if (name == nullptr) return nullptr;
  const char* p = name;
  while (*p != '\0') {
    if (*p == '.') return p;
    if (*p == '\\') {
      // This step passes the backslash and the one below passes the escaped character. In "A\.B.C"
      // the first period is skipped that way and the one before "C" is returned. A backslash at
      // the end of the name finds nothing.
      p = vesk::locale::NextLocalChar(p);  // the escaped character is taken as it is
      if (*p == '\0') break;
    }
    p = vesk::locale::NextLocalChar(p);
  }
  return nullptr;
}

char* HeyFindNextPeriodInDSName(char* name) {
  // The result points into the caller's own writable string, so removing const gives no access the
  // caller did not have.
  return const_cast<char*>(HeyFindNextPeriodInDSName(static_cast<const char*>(name)));
}

int32_t HeySetStringWithLeadingPeriod(AccessorRef_T accessor, char** out, const char* name) {
  if (accessor == nullptr) return -3;
  if (out == nullptr || name == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineLeadingPeriodArgument, kModule);
  }
  if (name[0] == '.') return HeySetString(accessor, out, name);
  const std::string withPeriod = std::string(".") + name;
  return HeySetString(accessor, out, withPeriod.c_str());
}

int32_t HeySetStringToDN(AccessorRef_T accessor, char** out, const char* name) {
  CvDSContext_T context = kCvDSNoContext;
  int32_t status = CvDPNSrvGetNativeLodeContext(accessor, &context);
  if (status != 0) return status;
  // Lives until the function returns, so the flag holds for both name calls below and is undone on
  // each return.
  CanonicalNames canonicalNames(context);
  status = canonicalNames.Set();
  if (status != 0) return status;

  char16_t* unicode = nullptr;
  status = HeyLocalToUnicode(accessor, &unicode, name, kHeyConvertAsIs);
  if (status != 0) return status;
  char16_t canonical[kCvDSMaxDNBuffer] = {};
  char16_t typeless[kCvDSMaxDNBuffer] = {};
  status = CvDSCanonicalizeName(context, unicode, canonical);
  // Only the canonicalizing needs the Unicode copy, so it is freed before the status is looked at
  // and no error path can leak it.
  MyFree(unicode);
  if (status == 0) {
    // A leading period is left out here because one is added below; a typeless "A.B" is stored as
    // ".A.B".
    status = CvDSRemoveAllTypes(context, canonical[0] == u'.' ? canonical + 1 : canonical,
                                typeless);
  }
  if (status != 0) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineNotCanonical, kModule);
  }
  char* local = nullptr;
  status = HeyUnicodeToLocal(accessor, typeless, &local);
  if (status != 0) return status;
  const std::string withPeriod = std::string(".") + local;
  MyFree(local);
  return HeySetString(accessor, out, withPeriod.c_str());
}

int32_t HeyGetServerAndVol(AccessorRef_T accessor, const char16_t* volumeName,
                           char16_t* hostServer, char** server, char** volume) {
  if (volumeName == nullptr || server == nullptr || volume == nullptr) {
    return HeyRecordError(accessor, kErrArgument, kLineServerAndVolume, kModule);
  }
  HeySetString(server, nullptr);
  HeySetString(volume, nullptr);
  if (hostServer != nullptr) hostServer[0] = u'\0';

  CvDSContext_T context = kCvDSNoContext;
  int32_t status = CvDPNSrvGetNativeLodeContext(accessor, &context);
  // Values are only collected during the read. Converting them afterwards keeps conversion errors
  // apart from directory errors, which are recorded together below.
  std::u16string serverName;
  std::u16string volumeFromResource;
  std::u16string volumeFromCN;
  bool haveResource = false;
  bool haveCN = false;
  if (status == 0) {
    VolumeRead read(context);
    status = read.Prepare();
    if (status == 0) {
      status = read.ReadAll(volumeName, [&](std::u16string_view attr, const char16_t* value) {
        // The first "CN" value counts, while a repeated "Host Server" or "Host Resource Name"
        // replaces the one before it.
        if (attr == u"Host Server") {
          if (hostServer != nullptr) {
            std::u16string_view whole(value);
            // copy() writes no terminator, so one is set behind the text after cutting it to
            // kCvDSMaxDNChars characters.
            whole = whole.substr(0, kCvDSMaxDNChars);
            whole.copy(hostServer, whole.size());
            hostServer[whole.size()] = u'\0';
          }
          serverName = FirstComponent(value);
        } else if (attr == u"Host Resource Name") {
          volumeFromResource = value;
          haveResource = true;
        } else if (attr == u"CN" && !haveCN) {
          volumeFromCN = FirstComponent(value);
          haveCN = true;
        }
      });
    }
  }
  if (status != 0) {
    return HeyRecordErrorDetail(accessor, kErrDirectory, status, kLineServerAndVolume, kModule);
  }
  if (!serverName.empty() && (status = StoreUpperCased(accessor, serverName, server)) != 0) {
    return status;
  }
  // The presence of the resource name decides, not its text: an empty "Host Resource Name" leaves
  // the volume null even when "CN" has a value.
  const std::u16string& volumeText = haveResource ? volumeFromResource : volumeFromCN;
  if ((haveResource || haveCN) && !volumeText.empty()) {
    return StoreUpperCased(accessor, volumeText, volume);
  }
  return 0;
}
