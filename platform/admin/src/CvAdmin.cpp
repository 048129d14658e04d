/*
 * Keeps the administration library's shared state in one object behind one mutex: the start-up
 * count, the table of class pictures, the language folder settings and the names of the
 * drag-and-drop messages. The public functions reach that state through State() and take its lock
 * themselves, so none of them may be called with the lock held. Class data can be added only
 * between CvACommonStartUp and the matching last CvACommonShutDown, while message names and
 * language settings work at any time. Lookups copy their result out, so a caller never holds a
 * pointer into the tables.
 */
#include "admin/CvAdmin.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef VESK_NLS_BUILD_ROOT
#define VESK_NLS_BUILD_ROOT ""
#endif

namespace {

// `lock` guards all the other fields. It is not recursive.
struct AdminState {
  std::mutex lock;
  int startUps = 0;
  std::vector<CvAClassData> classes;
  std::string nlsRoot;
  std::string nlsLanguage;
  std::vector<std::string> messageNames;  // index i has number kFirstMessage + i
};

// The state is built on the first call, so code that runs during static initialisation finds it
// ready too.
AdminState& State() {
  static AdminState state;
  return state;
}

// Message numbers lie in the range Windows sets aside for registered messages (0xC000 to 0xFFFF),
// clear of the WM_ and WM_USER numbers. There is room for 0x3F00 names.
constexpr uint32_t kFirstMessage = 0xC100;
constexpr uint32_t kLastMessage = 0xFFFF;
constexpr size_t kMaxMessageName = 255;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values, which a plain char above 127 can be, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// A name with a directory part could reach outside the language folders.
bool IsPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos;
}

// Windows file names ignore case; the resource and help files are looked up the same way
// here so that "DPRWIN32.DLL" finds whatever spelling the build produced.
bool DirectoryHolds(const std::filesystem::path& dir, std::string_view fileName) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  // Errors go to `ec` instead of being thrown; a folder that cannot be read on counts as not
  // holding the file.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (EqualNoCase(it->path().filename().string(), fileName)) return true;
  }
  return false;
}

void CopyName(char (&to)[64], const char* from) {
  std::snprintf(to, sizeof to, "%s", from);
}

}  // namespace

int CvACommonStartUp() {
  {
    // This block ends before the names are registered, because CvARegisterDragDropMessage takes
    // the same lock and would deadlock.
    AdminState& s = State();
    std::lock_guard guard(s.lock);
    ++s.startUps;
  }
  // The protocol's messages exist from start-up on, so windows can recognise them.
  for (const char* name : {kCLBM_FILES_DROPPED, kCLBM_QUERYDRAG, kCLBM_STARTDRAG,
                           kCLBM_DRAGDROPPED, kMSG_DROPOBJECT, kMSG_QUERYDROP, kMSG_DRAGLOOP,
                           kMSG_DRAGENTER, kMSG_DRAGLEAVE, kMSG_DRAGMOVE}) {
    // A name already known keeps its number, so a second start-up adds nothing.
    CvARegisterDragDropMessage(name);
  }
  return 0;
}

void CvACommonShutDown() {
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  // A shut-down without a start-up is ignored, which keeps the count from going below zero.
  if (s.startUps == 0) return;
  // Only the class table is emptied by the last shut-down. The message names stay, so numbers
  // already handed out remain valid.
  if (--s.startUps == 0) s.classes.clear();
}

void CvASetNLSRoot(const char* root) {
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  s.nlsRoot = root ? root : "";
}

void CvASetNLSLanguage(const char* language) {
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  s.nlsLanguage = language ? language : "";
}

// Writes the folder that holds the file, not the path of the file itself. Returns 0 when found, 1
// when no root has the file, 2 when the buffer is too small and 3 for a bad argument or language
// name.
int CvAGetNLSFilePath(const char* fileName, char* pathOut, uint32_t pathSize) {
  if (!fileName || !pathOut || pathSize == 0) return 3;
  pathOut[0] = '\0';
  if (!IsPlainFileName(fileName)) return 3;

  std::vector<std::string> roots;
  std::string language;
  {
    AdminState& s = State();
    std::lock_guard guard(s.lock);
    // The roots are tried in the order they are added: the one set by the program, the
    // environment's, then the build's. The first that holds the file wins.
    if (!s.nlsRoot.empty()) roots.push_back(s.nlsRoot);
    language = s.nlsLanguage;
  }
  if (const char* env = std::getenv("VESK_NLS_DIR"); env && *env) roots.emplace_back(env);
  if (*VESK_NLS_BUILD_ROOT) roots.emplace_back(VESK_NLS_BUILD_ROOT);
  if (language.empty()) {
    const char* env = std::getenv("VESK_NLS_LANGUAGE");
    language = env && *env ? env : "english";
  }
  // The language becomes a folder name below the root, so it must pass the same test as the file
  // name.
  if (!IsPlainFileName(language)) return 3;

  for (const std::string& root : roots) {
    std::filesystem::path dir = std::filesystem::path(root) / language;
    if (!DirectoryHolds(dir, fileName)) continue;
    const std::string text = dir.lexically_normal().string();
    // The size test below keeps a path that is just "/" from being trimmed to nothing.
    std::string trimmed = text;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    // The terminator needs room too: a path of 10 characters takes a buffer of 11. A match that
    // does not fit ends the search, and pathOut stays empty.
    if (trimmed.size() + 1 > pathSize) return 2;
    std::memcpy(pathOut, trimmed.c_str(), trimmed.size() + 1);
    return 0;
  }
  return 1;
}

// Both names must fit their fixed arrays with the terminator, and `real` is required; `alias` and
// `readOnly` may be null. A null className2 takes the value of className.
int CvAAddClassData(const char* className, const char* className2, HBITMAP real, HBITMAP alias,
                    HBITMAP readOnly) {
  if (!className || !*className || std::strlen(className) >= sizeof(CvAClassData::className))
    return -1;
  if (!className2) className2 = className;
  if (std::strlen(className2) >= sizeof(CvAClassData::className2) || !real) return -1;
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  if (s.startUps == 0) return -1;
  CvAClassData data{};
  CopyName(data.className, className);
  CopyName(data.className2, className2);
  data.real = real;
  data.alias = alias;
  data.readOnly = readOnly;
  // A class added again, in whatever case, is replaced in place, so the indexes used by
  // CvAGetClassDataAt do not shift.
  for (CvAClassData& existing : s.classes) {
    if (EqualNoCase(existing.className, className)) {
      existing = data;
      return 0;
    }
  }
  s.classes.push_back(data);
  return 0;
}

int CvAGetClassCount() {
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  return static_cast<int>(s.classes.size());
}

int CvAGetClassData(const char* className, CvAClassData* out) {
  if (!className || !out) return -1;
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  for (const CvAClassData& existing : s.classes) {
    if (EqualNoCase(existing.className, className)) {
      *out = existing;
      return 0;
    }
  }
  return -1;
}

int CvAGetClassDataAt(int index, CvAClassData* out) {
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  if (!out || index < 0 || static_cast<size_t>(index) >= s.classes.size()) return -1;
  *out = s.classes[static_cast<size_t>(index)];
  return 0;
}

// The number follows from the position in the list: the third name registered gets 0xC102. Names
// are never removed or reordered, which keeps each number fixed.
uint32_t CvARegisterDragDropMessage(const char* name) {
  if (!name || !*name || std::strlen(name) > kMaxMessageName) return 0;
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  for (size_t i = 0; i < s.messageNames.size(); ++i) {
    if (EqualNoCase(s.messageNames[i], name)) return kFirstMessage + static_cast<uint32_t>(i);
  }
  // With 0x3F00 names stored the next number would be 0x10000, past the last one, so the call
  // returns 0.
  if (kFirstMessage + s.messageNames.size() > kLastMessage) return 0;
  s.messageNames.emplace_back(name);
  return kFirstMessage + static_cast<uint32_t>(s.messageNames.size() - 1);
}

// Unlike CvARegisterDragDropMessage this adds nothing, and an unknown name gives 0.
uint32_t CvAGetDragDropMessage(const char* name) {
  if (!name || !*name) return 0;
  AdminState& s = State();
  std::lock_guard guard(s.lock);
  for (size_t i = 0; i < s.messageNames.size(); ++i) {
    if (EqualNoCase(s.messageNames[i], name)) return kFirstMessage + static_cast<uint32_t>(i);
  }
  return 0;
}
