/*
 * Turns the accessor's error record into readable text and shows messages that can carry it.
 * CreateErrorStringFromLibError chooses a form by the bits of the error word, builds it in a fixed
 * work buffer and hands over an owned copy. MessageERR puts together the title, the message with
 * its substitutions, the suffix and that error text, then opens the box. Text that does not fit a
 * buffer is cut, not reported.
 */
#include "core/ErrorText.h"

#include <cctype>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/Memory.h"
#include "core/StringValue.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "owl/Window.h"
#include "owl/WindowApi.h"
#include "printsvc/CvDPLib.h"
#include "win/MessageBox.h"

namespace {

constexpr uint32_t kLeadIn = 4666;
constexpr uint32_t kOutOfMemoryText = 4654;
constexpr uint32_t kDirectoryStatusFormat = 4653;
constexpr uint32_t kTitleEnding = 4685;

constexpr size_t kWorkSize = 512;
constexpr int kLoadedStringLength = 256;  // lead-in and directory format
constexpr size_t kBoxTextSize = 1024;     // title and message buffers
constexpr int kBoxStringLength = 255;
constexpr size_t kExpansionSize = 4000;

// Appends `text` to the NUL-terminated `buffer` of `size` bytes, cutting it short.
void Append(char* buffer, size_t size, const char* text) {
  size_t used = std::strlen(buffer);
  if (text == nullptr || used + 1 >= size) return;
  // One byte stays reserved for the terminator: an 8-byte buffer holding "hello" takes 8 - 5 - 1 =
  // 2 more characters.
  size_t count = std::min(std::strlen(text), size - used - 1);
  std::memcpy(buffer + used, text, count);
  buffer[used + count] = '\0';
}

void AppendFormatted(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void AppendFormatted(char* buffer, size_t size, const char* format, ...) {
  size_t used = std::strlen(buffer);
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer + used, size - used, format, args);
  va_end(args);
}

// Fills the one number placeholder of a resource format (%d, %i, %u, %ld, %li, %lu) and
// copies everything else as text, so a translated module with other conversions can never
// make the formatter read arguments that are not there.
std::string FormatOneNumber(const char* format, long number) {
  std::string out;
  bool filled = false;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    const char* q = p + 1;
    if (*q == 'l') ++q;
    // Only the first placeholder takes the number. Later or unknown ones keep their percent sign,
    // and the loop copies the rest as text: with 5, "%ld of %d%%" becomes "5 of %d%".
    if (!filled && (*q == 'd' || *q == 'i' || *q == 'u')) {
      out += *q == 'u' ? std::to_string(static_cast<unsigned long>(number)) : std::to_string(number);
      filled = true;
      p = q;
      continue;
    }
    out += '%';
  }
  return out;
}

const char* ErrorTypeWords(const CvDPErrorDetail& detail) {
  switch (detail.type) {
    case 0: return " ( CVDP_ERROR_TYPE_SECURITY)";
    case 1: return " ( CVDP_ERROR_TYPE_SERVICE)";
    case 2: return " ( CVDP_ERROR_TYPE_ACCESS)";
    case 3: return " ( CVDP_ERROR_TYPE_PRINTER)";
    case 4: {
      // This type has a further code behind a pointer; without one no words are added. memcpy
      // reads it without relying on the pointer's type or alignment.
      if (detail.detail == nullptr) return "";
      uint32_t code = 0;
      std::memcpy(&code, detail.detail, sizeof code);
      switch (code) {
        case 0: return " (CVDP_SELECTION_INVALID_ID)";
        case 1: return " (CVDP_SELECTION_UNKNOWN_ID)";
        case 2: return " (CVDP_SELECTION_OBJECT_EXISTS)";
        default: return "";
      }
    }
    case 5: return " ( CVDP_ERROR_TYPE_DOCUMENT_ACCESS)";
    case 6: return " ( CVDP_ERROR_TYPE_ATTRIBUTE)";
    case 7: return " ( CVDP_ERROR_TYPE_UPDATE)";
    default: return "";
  }
}

void LoadResourceString(uint32_t id, char* buffer, int size) {
  // Without a module the buffer is left as an empty string, which Append needs because it measures
  // the text already there.
  buffer[0] = '\0';
  if (TModule* module = VeskResourceModule()) module->LoadString(id, buffer, size);
}

void FreeText(char** text) {
  MyFree(*text);
  *text = nullptr;
}

}  // namespace

void CreateErrorStringFromLibError(AccessorRef_T accessor, char** text) {
  // These returns leave the caller's string alone, while running out of memory frees it and sets
  // it to null. On entry it must therefore be null or a string that MyFree can release.
  if (text == nullptr || accessor == nullptr) return;
  auto* work = static_cast<char*>(MyMalloc(kWorkSize));
  if (work == nullptr) {
    FreeText(text);
    return;
  }
  LoadResourceString(kLeadIn, work, kLoadedStringLength + 1);
  const uint32_t word = accessor->errorWord;
  const long detail1 = accessor->detailWord1;
  const long detail2 = accessor->detailWord2;
  // Both bits of the mask must be set, and this test has to come before the one for 0x1000000,
  // which such words also pass. 0x30A0001 lands here; 0x1000005 fails this test and the next and
  // reaches the third; 0xB0003 passes none and is shown as " (0x000B0003)".
  if ((word & 0x3000000) == 0x3000000) {
    // The out-of-memory text is loaded over the lead-in, while the other forms are appended to it.
    if (word == 0x30A0001)
      LoadResourceString(kOutOfMemoryText, work, kWorkSize);
    else
      AppendFormatted(work, kWorkSize, " (0x%08" PRIX32 " : %ld : %ld)", word, detail1, detail2);
  } else if ((word & 0x5000000) == 0x5000000) {
    const char* detailText = accessor->detailText ? accessor->detailText : "";
    AppendFormatted(work, kWorkSize, " (0x%08" PRIX32 " : %ld : %s)", word, detail1, detailText);
  } else if ((word & 0x1000000) != 0) {
    if (word == 0x1000005) {
      auto* format = static_cast<char*>(MyMalloc(kLoadedStringLength + 1));
      if (format == nullptr) {
        MyFree(work);
        FreeText(text);
        return;
      }
      LoadResourceString(kDirectoryStatusFormat, format, kLoadedStringLength + 1);
      Append(work, kWorkSize, FormatOneNumber(format, detail1).c_str());
      MyFree(format);
    } else {
      AppendFormatted(work, kWorkSize, " (0x%08" PRIX32 " : %ld)", word, detail1);
    }
  } else if (word == 0x150001) {
    // No number is shown for this word; without a detail record the lead-in stands alone.
    if (accessor->detailRecord != nullptr) Append(work, kWorkSize, ErrorTypeWords(*accessor->detailRecord));
  } else {
    AppendFormatted(work, kWorkSize, " (0x%08" PRIX32 ")", word);
  }
  // A print server's refusal says why in its own words; they follow the library's.
  if (const char* said = CvDPLibServerMessage(accessor); said != nullptr && *said != '\0') {
    AppendFormatted(work, kWorkSize, " (server: %s)", said);
  }
  auto* fresh = static_cast<char*>(HeyMallocChecked(std::strlen(work) + 1));
  if (fresh == nullptr) {
    FreeText(text);
  } else {
    std::memcpy(fresh, work, std::strlen(work) + 1);
    HeyReplaceString(text, fresh);
  }
  MyFree(work);
}

namespace {

// Expands "&N" into `out` (of `limit` bytes) from the substitutions.
void Expand(const char* message, const char* const* substitutions, int count, char* out,
            size_t limit) {
  size_t used = 0;
  out[0] = '\0';
  auto put = [&](const char* text, size_t length) {
    // A limit of 1 leaves no room at all, so the output stays empty but terminated.
    size_t room = limit > used + 1 ? limit - used - 1 : 0;
    size_t n = std::min(length, room);
    std::memcpy(out + used, text, n);
    used += n;
    out[used] = '\0';
  };
  for (const char* p = message; *p != '\0' && used + 1 < limit; ++p) {
    if (*p == '&' && std::isdigit(static_cast<unsigned char>(p[1]))) {
      // Substitutions count from 0, so "&1" inserts the second one. All digits belong to the
      // number: "&10" is entry 10, not entry 1 followed by "0". The bound of 100000 keeps the
      // value from overflowing, and the digits after it are skipped. An index beyond the count, or
      // a null entry, inserts nothing.
      long index = 0;
      const char* q = p + 1;
      while (std::isdigit(static_cast<unsigned char>(*q)) && index < 100000) index = index * 10 + (*q++ - '0');
      while (std::isdigit(static_cast<unsigned char>(*q))) ++q;
      if (index < count && substitutions[index] != nullptr)
        put(substitutions[index], std::strlen(substitutions[index]));
      // Stops on the last digit because the loop's own increment moves past it.
      p = q - 1;
    } else {
      put(p, 1);
    }
  }
}

}  // namespace

int MessageERR(TWindow* window, TModule* module, int focusId, uint32_t titleId,
               uint32_t messageId, uint32_t style, const char* suffix, const char* titleText,
               const char* const* substitutions, int substitutionCount,
               AccessorRef_T accessor) {
  if (window == nullptr && module == nullptr) return -1;
  if (module == nullptr) module = window->GetModule();

  char title[kBoxTextSize] = {};
  if (titleId != 0) {
    // A title id takes precedence over titleText; with neither, no box is shown.
    if (module != nullptr) module->LoadString(titleId, title, kBoxStringLength + 1);
  } else if (titleText != nullptr) {
    std::snprintf(title, sizeof title, "%s", titleText);
  } else {
    return -1;
  }
  char ending[kBoxStringLength + 1];
  // The ending comes from the library's resource module even when the title came from the
  // caller's.
  LoadResourceString(kTitleEnding, ending, sizeof ending);
  Append(title, sizeof title, ending);

  char message[kBoxTextSize] = {};
  if (module != nullptr) module->LoadString(messageId, message, kBoxStringLength + 1);

  char* text = message;
  size_t textSize = sizeof message;
  char* expanded = nullptr;
  // Without a substitution array, any "&N" stays in the message as it is.
  if (substitutions != nullptr) {
    expanded = static_cast<char*>(MyMalloc(kExpansionSize));
    if (expanded == nullptr) return -1;
    size_t suffixLength = suffix ? std::strlen(suffix) : 0;
    // Room for the suffix is set aside before expanding: with 100 characters of suffix, Expand may
    // fill 3900 bytes, terminator included, and the suffix still fits whole. A suffix of 4000 or
    // more leaves an empty expansion.
    size_t limit = suffixLength < kExpansionSize ? kExpansionSize - suffixLength : 1;
    Expand(message, substitutions, substitutionCount, expanded, limit);
    text = expanded;
    textSize = kExpansionSize;
  }
  Append(text, textSize, suffix);

  // The error text is appended last, so it is the first to be cut when space runs out.
  if (accessor != nullptr) {
    char* error = nullptr;
    CreateErrorStringFromLibError(accessor, &error);
    if (error != nullptr && *error != '\0') {
      Append(text, textSize, error);
    }
    MyFree(error);
  }

  // The call returns only when the box is closed, so the focus moves afterwards and the expanded
  // text, which the box may be showing, is freed last.
  int result = MessageBoxEx(window ? window->GetHandle() : nullptr, text, title, style, 0);
  if (focusId != 0 && window != nullptr)
    if (HWND control = window->GetDlgItem(focusId)) SetFocus(control);
  MyFree(expanded);
  return result;
}
