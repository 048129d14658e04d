// Directory names: local text through the period finder and the leading-period store, and
// UTF-16 from the same input through the directory client's canonical, typeless and
// abbreviated name calls and through the library's directory-name store.
//
// Input: byte 0 selects the local charset (bits 0-2), the context's canonical-name flag for
// the direct calls (bit 3) and a failed allocation for the leading-period store (bit 4);
// the rest is the name. As UTF-16, a byte below 0x80 is one character and any other byte
// starts a 16-bit unit with the byte after it.
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "core/DirectoryName.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "directory/CvDS.h"
#include "locale/LocalCharset.h"
#include "printsvc/CvDPNSrv.h"
#include "runtime/FaultInjector.h"

namespace {

using vesk::fuzz::FuzzWorld;

// Stateless charsets only: single-byte, UTF-8, and double-byte ones whose trail bytes
// include the backslash.
constexpr const char* kCharsets[] = {"UTF-8", "windows-1252", "Shift_JIS",
                                     "GBK",   "Big5",         "EUC-KR"};
constexpr size_t kCharsetCount = sizeof kCharsets / sizeof kCharsets[0];

// The directory side of the shared world: a context of the fuzz target's own for the
// direct calls, and the name service's context that the library's store uses.
struct DirectoryContexts {
  DirectoryContexts() {
    FUZZ_CHECK(CvDSCreateContext(&own) == kCvDSOk);
    FUZZ_CHECK(CvDPNSrvGetNativeLodeContext(FuzzWorld::Get().accessor(), &native) == 0);
  }
  CvDSContext_T own = kCvDSNoContext;
  CvDSContext_T native = kCvDSNoContext;
};

DirectoryContexts& Contexts() {
  static DirectoryContexts* contexts = new DirectoryContexts;  // lives for the whole run
  return *contexts;
}

// Character starts of a local string by the converter library itself, for text that
// converts without error; false for text that does not (malformed or unmapped bytes).
bool CharacterStarts(const char* charset, std::string_view text, std::vector<size_t>& starts) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* cnv = ucnv_open(charset, &err);
  if (U_FAILURE(err)) return false;
  ucnv_setToUCallBack(cnv, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  std::vector<UChar> units(text.size() * 2 + 2);
  std::vector<int32_t> offsets(units.size());
  UChar* target = units.data();
  const char* source = text.data();
  ucnv_toUnicode(cnv, &target, units.data() + units.size(), &source, text.data() + text.size(),
                 offsets.data(), true, &err);
  ucnv_close(cnv);
  if (U_FAILURE(err) || source != text.data() + text.size()) return false;
  starts.clear();
  for (UChar* u = units.data(); u != target; ++u) {
    const auto offset = static_cast<size_t>(offsets[static_cast<size_t>(u - units.data())]);
    if (starts.empty() || starts.back() != offset) starts.push_back(offset);
  }
  return true;
}

// The first "." that is a whole character and not the character after a backslash.
const char* ExpectedPeriod(const char* text, size_t length, const std::vector<size_t>& starts) {
  for (size_t i = 0; i < starts.size(); ++i) {
    const size_t end = i + 1 < starts.size() ? starts[i + 1] : length;
    if (end - starts[i] != 1) continue;
    if (text[starts[i]] == '.') return text + starts[i];
    if (text[starts[i]] == '\\') ++i;  // the next character is literal
  }
  return nullptr;
}

void CheckFindNextPeriod(const char* charset, const char* text, size_t length) {
  FUZZ_CHECK(vesk::locale::SetLocalCharset(charset));
  const char* found = HeyFindNextPeriodInDSName(text);
  FUZZ_CHECK(found == nullptr || (found >= text && found < text + length && *found == '.'));
  std::vector<size_t> starts;
  if (CharacterStarts(charset, std::string_view(text, length), starts)) {
    FUZZ_CHECK(found == ExpectedPeriod(text, length, starts));
  }
  // Walking from period to period stays inside the name and always moves on.
  const char* previous = found;
  for (size_t steps = 0; previous != nullptr; ++steps) {
    FUZZ_CHECK(steps <= length);
    const char* next = HeyFindNextPeriodInDSName(previous + 1);
    FUZZ_CHECK(next == nullptr || (next > previous && next < text + length && *next == '.'));
    previous = next;
  }
  std::string writable(text, length);
  char* mutableFound = HeyFindNextPeriodInDSName(writable.data());
  FUZZ_CHECK((mutableFound == nullptr) == (found == nullptr));
  FUZZ_CHECK(found == nullptr || mutableFound - writable.data() == found - text);
}

void CheckLeadingPeriod(const char* text, bool failAllocation) {
  FuzzWorld& acc = FuzzWorld::Get();
  char* out = nullptr;
  FUZZ_CHECK(HeySetStringWithLeadingPeriod(nullptr, &out, text) == -3);
  FUZZ_CHECK(out == nullptr);
  FUZZ_CHECK(HeySetString(&out, "old") == 0);
  acc.Reset();
  if (failAllocation) vesk::TheFaults().FailNext("GlobalAlloc", 0, 0);
  const int32_t result = HeySetStringWithLeadingPeriod(acc.accessor(), &out, text);
  vesk::TheFaults().Clear();
  if (failAllocation) {
    FUZZ_CHECK(result == -1 && acc.accessor()->errorWord == kErrMemory);
    FUZZ_CHECK(std::strcmp(out, "old") == 0);
  } else {
    FUZZ_CHECK(result == 0);
    const std::string expected = text[0] == '.' ? std::string(text) : "." + std::string(text);
    FUZZ_CHECK(out == expected);
  }
  MyFree(out);
}

// One name call into a buffer of exactly the documented size, checked for its bounds.
struct NameResult {
  int32_t status;
  std::u16string name;
};
// A name for a trace line: ASCII as it is, anything else as \uXXXX.
std::string Printable(std::u16string_view name) {
  std::string text;
  for (const char16_t c : name) {
    if (c >= 32 && c < 127) {
      text.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      text += escaped;
    }
  }
  return text;
}

using NameCall = int32_t (*)(CvDSContext_T, const char16_t*, char16_t*);

NameResult Call(NameCall call, CvDSContext_T context, const std::u16string& name) {
  auto in = std::make_unique<char16_t[]>(name.size() + 1);  // exact, so overreads show
  std::char_traits<char16_t>::copy(in.get(), name.c_str(), name.size() + 1);
  auto out = std::make_unique<char16_t[]>(kCvDSMaxDNBuffer);
  std::fill_n(out.get(), kCvDSMaxDNBuffer, u'#');
  const int32_t status = call(context, in.get(), out.get());
  const std::u16string_view written(out.get(), kCvDSMaxDNBuffer);
  const size_t length = written.find(u'\0');
  FUZZ_CHECK(length != std::u16string_view::npos);  // terminated inside the buffer
  FUZZ_CHECK(length <= kCvDSMaxDNChars);
  if (status != kCvDSOk) FUZZ_CHECK(length == 0);  // a refused name leaves an empty output
  if (std::getenv("VESK_FUZZ_TRACE") != nullptr) {
    std::fprintf(stderr, "%s -> %d %s\n", Printable(name).c_str(), status,
                 Printable(written.substr(0, length)).c_str());
  }
  return {status, std::u16string(written.substr(0, length))};
}

// Periods that separate components: not the character after a backslash.
size_t UnescapedCount(std::u16string_view name, char16_t c) {
  size_t count = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == u'\\') {
      ++i;
    } else if (name[i] == c) {
      ++count;
    }
  }
  return count;
}

void SetFlags(CvDSContext_T context, uint32_t flags) {
  FUZZ_CHECK(CvDSSetContext(context, kCvDSCtxFlags, &flags) == kCvDSOk);
}

void CheckNameCalls(const std::u16string& name, bool canonicalFlag) {
  const CvDSContext_T context = Contexts().own;
  SetFlags(context, canonicalFlag ? kCvDSFlagCanonicalNames : 0);

  const NameResult typeless = Call(CvDSRemoveAllTypes, context, name);
  if (typeless.status == kCvDSOk) {
    // Only the types go: every separating period, escape, leading and trailing period stays.
    FUZZ_CHECK(typeless.name.size() <= name.size() || name == u"[Root]");
    FUZZ_CHECK(UnescapedCount(typeless.name, u'.') == UnescapedCount(name, u'.'));
    if (UnescapedCount(typeless.name, u'=') == 0) {
      const NameResult again = Call(CvDSRemoveAllTypes, context, typeless.name);
      FUZZ_CHECK(again.status == kCvDSOk && again.name == typeless.name);
    }
  }
  Call(CvDSAbbreviateName, context, name);

  const NameResult canonical = Call(CvDSCanonicalizeName, context, name);
  if (canonical.status != kCvDSOk || canonical.name == u"[Root]") return;
  const std::u16string& c = canonical.name;
  FUZZ_CHECK(!c.empty() && c[0] != u'.');
  // A canonical name is its own canonical name: taken whole with the flag set, or from the
  // root behind a "." without it.
  SetFlags(context, kCvDSFlagCanonicalNames);
  const NameResult whole = Call(CvDSCanonicalizeName, context, c);
  FUZZ_CHECK(whole.status == kCvDSOk && whole.name == c);
  SetFlags(context, 0);
  if (c.size() >= kCvDSMaxDNChars) return;
  const std::u16string fromRoot = u"." + c;
  const NameResult again = Call(CvDSCanonicalizeName, context, fromRoot);
  FUZZ_CHECK(again.status == kCvDSOk && again.name == c);
  // The abbreviated name means the same object in the same context.
  const NameResult shortName = Call(CvDSAbbreviateName, context, fromRoot);
  FUZZ_CHECK(shortName.status == kCvDSOk);
  const NameResult back = Call(CvDSCanonicalizeName, context, shortName.name);
  FUZZ_CHECK(back.status == kCvDSOk && back.name == c);
}

bool Utf16OfUtf8(const char* text, std::u16string& out) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8(nullptr, 0, &needed, text, -1, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  out.assign(static_cast<size_t>(needed) + 1, u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), needed + 1, nullptr, text, -1, &err);
  out.resize(static_cast<size_t>(needed));
  return U_SUCCESS(err);
}

// Appends the UTF-8 form of `text` to `out`; false for a lone surrogate.
bool Utf8OfUtf16(const std::u16string& text, std::string& out) {
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  std::string utf8(static_cast<size_t>(needed) + 1, '\0');
  err = U_ZERO_ERROR;
  u_strToUTF8(utf8.data(), needed + 1, nullptr, text.data(), static_cast<int32_t>(text.size()),
              &err);
  utf8.resize(static_cast<size_t>(needed));
  out += utf8;
  return U_SUCCESS(err);
}

void CheckSetStringToDN(const char* text) {
  FuzzWorld& w = FuzzWorld::Get();
  uint32_t before = 0;
  FUZZ_CHECK(CvDSGetContext(Contexts().native, kCvDSCtxFlags, &before) == kCvDSOk);
  char* out = nullptr;
  FUZZ_CHECK(HeySetString(&out, "old") == 0);
  w.accessor()->errorWord = 0;
  const int32_t result = HeySetStringToDN(w.accessor(), &out, text);
  uint32_t after = 0;
  FUZZ_CHECK(CvDSGetContext(Contexts().native, kCvDSCtxFlags, &after) == kCvDSOk);
  FUZZ_CHECK(after == before);  // the canonical-name flag is put back
  if (result == 0) {
    FUZZ_CHECK(out[0] == '.');
  } else {
    FUZZ_CHECK(result == -1);  // getting and setting the context cannot fail here
    const uint32_t word = w.accessor()->errorWord;
    FUZZ_CHECK(word == kErrDirectory || word == kErrConversion || word == kErrMemory ||
               word == kErrArgument);
    FUZZ_CHECK(std::strcmp(out, "old") == 0);
  }

  // For valid local (UTF-8) text, the stored name is "." and the typeless form of the
  // canonical name that a context with the canonical-name flag gives; a name the directory
  // refuses is reported with its status.
  std::u16string unicode;
  if (Utf16OfUtf8(text, unicode)) {
    const CvDSContext_T context = Contexts().own;
    SetFlags(context, kCvDSFlagCanonicalNames);
    NameResult step = Call(CvDSCanonicalizeName, context, unicode);
    if (step.status == kCvDSOk) {
      const size_t skip = !step.name.empty() && step.name[0] == u'.' ? 1 : 0;
      step = Call(CvDSRemoveAllTypes, context, step.name.substr(skip));
    }
    if (step.status == kCvDSOk) {
      FUZZ_CHECK(result == 0);
      std::string expected = ".";
      FUZZ_CHECK(Utf8OfUtf16(step.name, expected));
      FUZZ_CHECK(expected == out);
    } else {
      FUZZ_CHECK(result == -1 && w.accessor()->errorWord == kErrDirectory);
      FUZZ_CHECK(w.accessor()->detailWord1 == step.status && w.accessor()->line == 2902);
    }
  }
  MyFree(out);
}

std::u16string Utf16From(const uint8_t* data, size_t size) {
  std::u16string name;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] < 0x80 || i + 1 == size) {
      name.push_back(static_cast<char16_t>(data[i]));
    } else {
      name.push_back(static_cast<char16_t>((data[i] << 8) | data[i + 1]));
      ++i;
    }
  }
  return name.substr(0, name.find(u'\0'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Contexts();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  const char* charset = kCharsets[(flags & 0x7) % kCharsetCount];
  // The local name: the bytes up to the first zero, in a block of exactly their size.
  const auto* begin = reinterpret_cast<const char*>(data + 1);
  const size_t length = strnlen(begin, size - 1);
  auto text = std::make_unique<char[]>(length + 1);
  std::memcpy(text.get(), begin, length);
  text[length] = '\0';

  CheckFindNextPeriod(charset, text.get(), length);
  CheckLeadingPeriod(text.get(), (flags & 0x10) != 0);
  FUZZ_CHECK(vesk::locale::SetLocalCharset("UTF-8"));
  CheckNameCalls(Utf16From(data + 1, size - 1), (flags & 0x8) != 0);
  CheckSetStringToDN(text.get());
  return 0;
}
