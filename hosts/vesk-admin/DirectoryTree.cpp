#include "DirectoryTree.h"

#include <algorithm>
#include <cctype>

#include "AdminSession.h"
#include "AdminText.h"
#include "WorldFallback.h"
#include "directory/CvDSNames.h"
#include "directory/CvDSObjects.h"

namespace vesk::admin {

namespace {
// Orders names from the root down: "Acme" < "Eng.Acme" < "carol.Eng.Acme" < "Sales.Acme".
bool TreeOrder(const TreeEntry& a, const TreeEntry& b) {
  std::vector<std::string> pa = NameParts(a.typelessName);
  std::vector<std::string> pb = NameParts(b.typelessName);
  std::reverse(pa.begin(), pa.end());
  std::reverse(pb.begin(), pb.end());
  return std::lexicographical_compare(
      pa.begin(), pa.end(), pb.begin(), pb.end(), [](const std::string& x, const std::string& y) {
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                            [](char c, char d) {
                                              return std::tolower(static_cast<unsigned char>(c)) <
                                                     std::tolower(static_cast<unsigned char>(d));
                                            });
      });
}
}  // namespace

std::vector<TreeEntry> ReadDirectoryTree(CvDSContext_T context) {
  std::vector<TreeEntry> entries;
  for (const std::string& name : DirectoryObjectNames()) {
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
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), TreeOrder);
  return entries;
}

}  // namespace vesk::admin
