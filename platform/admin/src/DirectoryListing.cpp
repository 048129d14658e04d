#include "DirectoryListing.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <unicode/ustring.h>

#include "directory/CvDS.h"
#include "world/WorldRegistry.h"

namespace cva {
namespace {

// A directory context for the length of one call.
class ScopedContext {
 public:
  ScopedContext() { status_ = CvDSCreateContext(&context_); }
  ~ScopedContext() {
    if (status_ == kCvDSOk) CvDSFreeContext(context_);
  }
  ScopedContext(const ScopedContext&) = delete;
  ScopedContext& operator=(const ScopedContext&) = delete;
  int32_t Status() const { return status_; }
  CvDSContext_T Get() const { return context_; }

 private:
  CvDSContext_T context_ = kCvDSNoContext;
  int32_t status_;
};

using NameBuffer = std::array<char16_t, kCvDSMaxDNBuffer>;

bool IsRootName(const std::string& name) {
  return name.empty() || name == "." || name == "[Root]" || name == ".[Root]";
}

// Index of the first period that is not escaped by a backslash, or npos.
size_t FirstUnescapedPeriod(const std::string& name) {
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\') {
      ++i;
    } else if (name[i] == '.') {
      return i;
    }
  }
  return std::string::npos;
}

// "CN=P1" gives "P1"; a component without a type stays as it is.
std::string WithoutType(const std::string& component) {
  const size_t eq = component.find('=');
  const size_t esc = component.find('\\');
  return eq != std::string::npos && (esc == std::string::npos || eq < esc)
             ? component.substr(eq + 1)
             : component;
}

bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

bool IsContainerClass(const std::string& className) {
  static const char* const kContainers[] = {"Organization", "Organizational Unit", "Country",
                                            "Locality", "Tree Root"};
  return std::any_of(std::begin(kContainers), std::end(kContainers),
                     [&](const char* c) { return vesk::NamesEqual(className, c); });
}

std::u16string ToUtf16(const std::string& text) {
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  std::u16string out(static_cast<size_t>(length), u'\0');
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  return U_SUCCESS(status) ? out : std::u16string();
}

std::string ToUtf8(const std::u16string& text) {
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                     nullptr, &status);
  std::string out(static_cast<size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  return U_SUCCESS(status) ? out : std::string();
}

int32_t CurrentDirectoryContext(std::string& tree, std::string& nameContext) {
  ScopedContext context;
  if (context.Status() != kCvDSOk) return context.Status();
  NameBuffer buffer{};
  if (int32_t rc = CvDSGetContext(context.Get(), kCvDSCtxTreeName, buffer.data())) return rc;
  tree = ToUtf8(buffer.data());
  buffer.fill(0);
  if (int32_t rc = CvDSGetContext(context.Get(), kCvDSCtxNameContext, buffer.data())) return rc;
  const std::string name = ToUtf8(buffer.data());
  if (IsRootName(name)) {
    nameContext.clear();
    return kCvDSOk;
  }
  NameBuffer typeless{};
  if (int32_t rc = CvDSRemoveAllTypes(context.Get(), buffer.data(), typeless.data())) return rc;
  nameContext = ToUtf8(typeless.data());
  if (!nameContext.empty() && nameContext.front() == '.') nameContext.erase(0, 1);
  return kCvDSOk;
}

// The typed canonical form ("OU=Sales.O=Acme", "[Root]") of a container name.
static int32_t TypedContainer(CvDSContext_T context, const std::string& container,
                              std::string& typed) {
  if (IsRootName(container)) {
    typed = "[Root]";
    return kCvDSOk;
  }
  // A leading period makes the name complete whatever the context's name context is.
  const std::u16string full = ToUtf16(container.front() == '.' ? container : "." + container);
  if (full.size() > kCvDSMaxDNChars + 1) return kCvDSErrNameTooLong;
  NameBuffer canonical{};
  if (int32_t rc = CvDSCanonicalizeName(context, full.c_str(), canonical.data())) return rc;
  CvDSObjectInfo_T info{};
  if (int32_t rc = CvDSReadObjectInfo(context, full.c_str(), nullptr, &info)) return rc;
  typed = ToUtf8(canonical.data());
  return kCvDSOk;
}

int32_t ResolveContainer(const std::string& container, std::string& out) {
  ScopedContext context;
  if (context.Status() != kCvDSOk) return context.Status();
  std::string typed;
  if (int32_t rc = TypedContainer(context.Get(), container, typed)) return rc;
  if (typed == "[Root]") {
    out.clear();
    return kCvDSOk;
  }
  NameBuffer typeless{};
  const std::u16string typed16 = ToUtf16(typed);
  if (int32_t rc = CvDSRemoveAllTypes(context.Get(), typed16.c_str(), typeless.data())) return rc;
  out = ToUtf8(typeless.data());
  return kCvDSOk;
}

int32_t ListContainer(const std::string& container, std::vector<DirectoryEntry>& out) {
  out.clear();
  ScopedContext context;
  if (context.Status() != kCvDSOk) return context.Status();
  std::string typed;
  if (int32_t rc = TypedContainer(context.Get(), container, typed)) return rc;
  const bool root = typed == "[Root]";

  // FIXME: list through the directory client once it offers a listing of an object's
  // subordinates; until then the names come from the world's directory, read only.
  const std::shared_ptr<vesk::World> world = vesk::CurrentWorld();
  for (const vesk::DirectoryObject& object : world->directory) {
    const size_t period = FirstUnescapedPeriod(object.name);
    const bool below = root ? period == std::string::npos
                            : period != std::string::npos &&
                                  vesk::NamesEqual(object.name.substr(period + 1), typed);
    if (!below) continue;
    DirectoryEntry entry;
    entry.name = WithoutType(object.name.substr(0, period));
    entry.className = object.className;
    entry.isContainer = IsContainerClass(object.className);
    out.push_back(std::move(entry));
  }
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.isContainer != b.isContainer) return a.isContainer;
    return LessNoCase(a.name, b.name);
  });
  return kCvDSOk;
}

}  // namespace cva
