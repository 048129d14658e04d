/*
 * Reads the directory through its client library and turns the results into plain UTF-8 names and
 * entries. Each public call that asks the directory opens its own context and releases it on
 * return, so no state is kept between calls. A container name first goes through TypedContainer,
 * which brings it to the typed form and checks that the object exists; ListContainer and
 * ResolveContainer build on that form. The client's status codes are passed back unchanged, with
 * kCvDSOk for success.
 */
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
  // A constructor cannot return the status, so it is stored; callers check Status() before they
  // use Get().
  ScopedContext() { status_ = CvDSCreateContext(&context_); }
  ~ScopedContext() {
    // Only a context that was really created is freed.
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

// A result buffer for one listing, freed on every path.
class ListingBuffer {
 public:
  ListingBuffer() { status_ = CvDSAllocBuf(kSize, &buffer_); }
  ~ListingBuffer() {
    if (buffer_ != nullptr) CvDSFreeBuf(buffer_);
  }
  ListingBuffer(const ListingBuffer&) = delete;
  ListingBuffer& operator=(const ListingBuffer&) = delete;
  int32_t Status() const { return status_; }
  CvDSBuf_T Get() const { return buffer_; }

 private:
  static constexpr uint32_t kSize = 4096;
  CvDSBuf_T buffer_ = nullptr;
  int32_t status_;
};

// A listing's iteration, closed when a failure ends it early.
class ListingIteration {
 public:
  explicit ListingIteration(CvDSContext_T context) : context_(context) {}
  ~ListingIteration() {
    // The handle differs from kCvDSNoIteration only while the client has more to deliver, so a
    // listing read to its end is not closed a second time.
    if (handle_ != kCvDSNoIteration) CvDSCloseIteration(context_, handle_, kCvDSOpList);
  }
  ListingIteration(const ListingIteration&) = delete;
  ListingIteration& operator=(const ListingIteration&) = delete;
  // CvDSList both reads and updates the handle through this pointer, which is how it continues
  // where the last call stopped.
  CvDSIteration_T* Handle() { return &handle_; }
  bool Finished() const { return handle_ == kCvDSNoIteration; }

 private:
  CvDSContext_T context_;
  CvDSIteration_T handle_ = kCvDSNoIteration;
};

using NameBuffer = std::array<char16_t, kCvDSMaxDNBuffer>;

// The spellings taken as the root. The comparison is exact, so "[root]" is not among them.
bool IsRootName(const std::string& name) {
  return name.empty() || name == "." || name == "[Root]" || name == ".[Root]";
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

// Works in two passes: the first has no buffer and only measures the length, the second converts
// into a string of that size. Malformed input does not fail but becomes U+FFFD.
std::u16string ToUtf16(const std::string& text) {
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                       nullptr, &status);
  std::u16string out(static_cast<size_t>(length), u'\0');
  // The measuring pass ends with a buffer overflow status. ICU functions do nothing when they are
  // entered with a failure status, so it must be reset before the second pass.
  status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(out.data(), length, nullptr, text.data(), static_cast<int32_t>(text.size()),
                       0xFFFD, nullptr, &status);
  // A result that exactly fills the buffer leaves a "not terminated" warning, which U_SUCCESS
  // accepts; std::u16string has its own terminator.
  return U_SUCCESS(status) ? out : std::u16string();
}

// The reverse of ToUtf16, with the same two passes and status reset. A lone surrogate becomes
// U+FFFD.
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

// `tree` is filled before the name context is read, so a later failure can leave it changed while
// `nameContext` keeps its old value.
int32_t CurrentDirectoryContext(std::string& tree, std::string& nameContext) {
  ScopedContext context;
  if (context.Status() != kCvDSOk) return context.Status();
  NameBuffer buffer{};
  if (int32_t rc = CvDSGetContext(context.Get(), kCvDSCtxTreeName, buffer.data())) return rc;
  tree = ToUtf8(buffer.data());
  buffer.fill(0);
  if (int32_t rc = CvDSGetContext(context.Get(), kCvDSCtxNameContext, buffer.data())) return rc;
  const std::string name = ToUtf8(buffer.data());
  // The root has no types to remove, so it is reported as "" without asking the client again.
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
  // The limit applies to the name itself; the one extra character is the leading period. Checking
  // here keeps overlong names away from the client's fixed buffers.
  if (full.size() > kCvDSMaxDNChars + 1) return kCvDSErrNameTooLong;
  NameBuffer canonical{};
  if (int32_t rc = CvDSCanonicalizeName(context, full.c_str(), canonical.data())) return rc;
  // The object's data is not used. The read is here for its status, which ends the call when there
  // is no such object.
  CvDSObjectInfo_T info{};
  if (int32_t rc = CvDSReadObjectInfo(context, full.c_str(), nullptr, &info)) return rc;
  typed = ToUtf8(canonical.data());
  return kCvDSOk;
}

// Going through the typed form gives different spellings one result: "OU=Sales.O=Acme" and
// ".Sales.Acme" both come out as "Sales.Acme". On failure `out` keeps its old value.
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

// `out` is emptied first and filled as the parts arrive, so after a failure it may hold an
// unsorted part of the container. Use it only when the result is 0.
int32_t ListContainer(const std::string& container, std::vector<DirectoryEntry>& out) {
  out.clear();
  ScopedContext context;
  if (context.Status() != kCvDSOk) return context.Status();
  std::string typed;
  if (int32_t rc = TypedContainer(context.Get(), container, typed)) return rc;
  const bool root = typed == "[Root]";

  ListingBuffer buffer;
  if (buffer.Status() != kCvDSOk) return buffer.Status();
  // Typeless names come back while the context's canonical-name flag is clear; the leading
  // period places the typed parent from the root whatever the name context is.
  const std::u16string parent = ToUtf16(root ? typed : "." + typed);
  // Declared after the context and the buffer, so it is destroyed before them and can still close
  // the iteration with a live context.
  ListingIteration iteration(context.Get());
  // One buffer may not hold a large container. The first call starts the listing, and further
  // calls refill the same buffer until the client resets the handle. The test comes last because
  // the handle also says "finished" before the first call.
  do {
    if (int32_t rc = CvDSList(context.Get(), parent.c_str(), nullptr, iteration.Handle(),
                              buffer.Get()))
      return rc;
    uint32_t count = 0;
    if (int32_t rc = CvDSGetObjectCount(context.Get(), buffer.Get(), &count)) return rc;
    for (uint32_t i = 0; i < count; ++i) {
      NameBuffer name{};
      CvDSObjectInfo_T info{};
      // No index is passed: each call takes the next object from the buffer, so there must be
      // exactly `count` calls, in order.
      if (int32_t rc = CvDSGetObjectName(context.Get(), buffer.Get(), name.data(), &info))
        return rc;
      DirectoryEntry entry;
      entry.name = ToUtf8(name.data());
      entry.className = ToUtf8(info.baseClass);
      entry.isContainer = IsContainerClass(entry.className);
      out.push_back(std::move(entry));
    }
  } while (!iteration.Finished());
  // Containers sort before other objects whatever their names: an Organizational Unit "Sales"
  // comes before a User "Admin".
  std::sort(out.begin(), out.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
    if (a.isContainer != b.isContainer) return a.isContainer;
    return LessNoCase(a.name, b.name);
  });
  return kCvDSOk;
}

}  // namespace cva
