// The library's private side of an accessor: the buffers the accessor points to, the
// attribute table, the conversion handles, the directory context, and every set,
// identifier and reference handed out through it (so each handle can be checked before
// use and whatever a host forgot is freed with the accessor).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "directory/CvDSTypes.h"
#include "locale/Converter.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPTypes.h"

struct CvDPAttrSet;
struct CvDPOidSet;

namespace vesk::printsvc {

// The session behind a live accessor, or null for a null or foreign accessor.
Session* SessionOf(AccessorRef_T accessor);

// Handles of one kind handed out by a session; the registry owns them.
template <class T>
class Registry {
 public:
  T* Add(std::unique_ptr<T> object) {
    T* p = object.get();
    objects_.emplace(p, std::move(object));
    return p;
  }
  bool Contains(const void* p) const { return objects_.count(const_cast<void*>(p)) != 0; }
  T* Find(const void* p) const {
    auto it = objects_.find(const_cast<void*>(p));
    return it == objects_.end() ? nullptr : it->second.get();
  }
  // Takes the object out of the registry and hands it to the caller (null when unknown).
  std::unique_ptr<T> Take(const void* p) {
    auto it = objects_.find(const_cast<void*>(p));
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<T> out = std::move(it->second);
    objects_.erase(it);
    return out;
  }
  size_t Size() const { return objects_.size(); }
  void Clear() { objects_.clear(); }

 private:
  std::unordered_map<void*, std::unique_ptr<T>> objects_;
};

class Session {
 public:
  Session(CvDPAccessor* accessor, std::string host);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& Host() const { return host_; }
  CvDPAccessor* Accessor() const { return accessor_; }

  // The directory context of the name service, made on first use; 0 when it cannot be.
  int32_t DirectoryContext(CvDSContext_T* out);

  Registry<CvDPAttrSet>& Sets() { return sets_; }
  Registry<CvDPOidSet>& OidSets() { return oidSets_; }
  Registry<CvDPOid>& Oids() { return oids_; }
  Registry<CvDPRef>& Refs() { return refs_; }

  // The print server's words for the failure the error record holds, kept with the word
  // and line they belong to (a later failure's record does not show them).
  void SetServiceMessage(std::string text, uint32_t word, uint32_t line) {
    serviceMessage_ = std::move(text);
    serviceWord_ = word;
    serviceLine_ = line;
  }
  void ClearServiceMessage() { serviceMessage_.clear(); }
  // The words when the accessor's record is still the failure they came with, else "".
  const char* ServiceMessage() const;

 private:
  void FillAttributeTable();
  void OpenConverters();

  CvDPAccessor* accessor_;
  std::string host_;
  std::array<char, kCvDPModuleNameSize> moduleName_{};
  std::array<char, kCvDPDetailTextSize> detailText_{};
  CvDPErrorDetail detailRecord_{};
  std::array<CvDPAttrTableEntry, kCvDPAttrTableSize> table_{};
  std::array<CvDPOid, kCvDPAttrTableSize> tableOids_{};
  CvDPConversionHandles handles_{};
  std::unique_ptr<vesk::locale::Converter> localToUnicode_;
  std::unique_ptr<vesk::locale::Converter> unicodeToLocal_;
  CvDSContext_T directoryContext_ = kCvDSNoContext;
  std::string serviceMessage_;
  uint32_t serviceWord_ = 0;
  uint32_t serviceLine_ = 0;

  // Declared last: released first, while the session is whole (values of type 55 in sets
  // release references through it).
  Registry<CvDPRef> refs_;
  Registry<CvDPOid> oids_;
  Registry<CvDPOidSet> oidSets_;
  Registry<CvDPAttrSet> sets_;
};

}  // namespace vesk::printsvc
