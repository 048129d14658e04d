#include "DirectoryTree.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "AdminSession.h"
#include "AdminText.h"
#include "directory/CvDSBuffers.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"

namespace vesk::admin {

namespace {
constexpr uint32_t kListingBufferSize = 4096;

// The key that orders names from the root down: the name's parts from the top, lower-cased,
// so that "Acme" < "Eng.Acme" < "carol.Eng.Acme" < "Sales.Acme". Made once per entry, not
// once per comparison.
std::vector<std::string> TreeKey(const TreeEntry& entry) {
  std::vector<std::string> parts = NameParts(entry.typelessName);
  std::reverse(parts.begin(), parts.end());
  for (std::string& part : parts) {
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return parts;
}

// The typed full names of the objects directly below `parent` ("" for the root), read
// through the directory's listing; the iteration and buffer are let go on every path.
std::vector<std::string> Subordinates(CvDSContext_T context, const std::string& parent) {
  CvDSBuf_T raw = nullptr;
  Check(CvDSAllocBuf(kListingBufferSize, &raw), "CvDSAllocBuf");
  const std::unique_ptr<CvDSBuffer, int32_t (*)(CvDSBuf_T)> buffer(raw, CvDSFreeBuf);
  CvDSIteration_T iteration = kCvDSNoIteration;
  // A failed call leaves the listing unfinished: end it so the context holds nothing.
  struct IterationCloser {
    CvDSContext_T context;
    CvDSIteration_T& handle;
    ~IterationCloser() {
      if (handle != kCvDSNoIteration) CvDSCloseIteration(context, handle, kCvDSOpList);
    }
  } closer{context, iteration};

  const std::u16string parent16 = ToUtf16(parent.empty() ? "[Root]" : parent);
  std::vector<std::string> names;
  do {
    Check(CvDSList(context, parent16.c_str(), nullptr, &iteration, buffer.get()), "CvDSList");
    uint32_t count = 0;
    Check(CvDSGetObjectCount(context, buffer.get(), &count), "CvDSGetObjectCount");
    for (uint32_t i = 0; i < count; ++i) {
      char16_t relative[kCvDSMaxDNBuffer] = {};
      Check(CvDSGetObjectName(context, buffer.get(), relative, nullptr), "CvDSGetObjectName");
      std::string name = ToUtf8(relative, kCvDSMaxDNBuffer);
      names.push_back(parent.empty() ? name : name + "." + parent);
    }
  } while (iteration != kCvDSNoIteration);
  return names;
}
}  // namespace

std::vector<TreeEntry> ReadDirectoryTree(CvDSContext_T context) {
  std::vector<TreeEntry> entries;
  // Containers still to be listed, from the root down.
  std::vector<std::string> pending{""};
  while (!pending.empty()) {
    const std::string parent = std::move(pending.back());
    pending.pop_back();
    for (const std::string& name : Subordinates(context, parent)) {
      std::u16string name16 = ToUtf16(name);
      char16_t full[kCvDSMaxDNBuffer] = {};
      CvDSObjectInfo_T info{};
      Check(CvDSReadObjectInfo(context, name16.c_str(), full, &info), "CvDSReadObjectInfo");
      char16_t typeless[kCvDSMaxDNBuffer] = {};
      Check(CvDSRemoveAllTypes(context, full, typeless), "CvDSRemoveAllTypes");

      TreeEntry entry;
      entry.typedName = ToUtf8(full, kCvDSMaxDNBuffer);
      entry.typelessName = ToUtf8(typeless, kCvDSMaxDNBuffer);
      entry.className = ToUtf8(info.baseClass, kCvDSMaxAttrNameChars + 1);
      size_t parts = NameParts(entry.typelessName).size();
      entry.depth = parts == 0 ? 0 : parts - 1;
      if (info.subordinateCount > 0) pending.push_back(entry.typedName);
      entries.push_back(std::move(entry));
    }
  }
  std::vector<std::pair<std::vector<std::string>, size_t>> keys;
  keys.reserve(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(TreeKey(entries[i]), i);
  std::sort(keys.begin(), keys.end());
  std::vector<TreeEntry> sorted;
  sorted.reserve(entries.size());
  for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
  return sorted;
}

}  // namespace vesk::admin
