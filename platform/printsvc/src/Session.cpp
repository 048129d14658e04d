/*
 * Wires a session and the accessor record its host holds to each other: construction points the
 * accessor's fields at buffers the session owns, fills the attribute table and opens the
 * converters. Later calls get from accessor to session through SessionOf. Those pointers stay
 * valid only while the session lives, and destruction releases what was handed out before it cuts
 * the link.
 */
#include "Session.h"

#include <string_view>

#include "AttributeSet.h"
#include "KnownIdentifiers.h"
#include "ObjectRef.h"
#include "OidSet.h"
#include "ProgramProfiles.h"
#include "directory/CvDSContext.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc {

Session* SessionOf(AccessorRef_T accessor) {
  if (accessor == nullptr || accessor->session == nullptr) return nullptr;
  Session* s = accessor->session;
  // The link must hold both ways: a byte copy of a live accessor carries the same session pointer
  // but has another address, so it gives null.
  return s->Accessor() == accessor ? s : nullptr;
}

Session::Session(CvDPAccessor* accessor, std::string host)
    : accessor_(accessor), host_(std::move(host)) {
  accessor_->errorWord = 0;
  accessor_->detailWord1 = 0;
  accessor_->detailWord2 = 0;
  accessor_->detailText = detailText_.data();
  accessor_->detailRecord = &detailRecord_;
  accessor_->line = 0;
  accessor_->moduleName = moduleName_.data();
  accessor_->attributeTable = table_.data();
  accessor_->conversionHandles = &handles_;
  accessor_->session = this;
  FillAttributeTable();
  OpenConverters();
}

// Sets go before refs_ because their values may still release references, and accessor_->session
// is reset last so SessionOf keeps working meanwhile.
Session::~Session() {
  DropProgramProfilesOf(this);
  sets_.Clear();
  oidSets_.Clear();
  oids_.Clear();
  refs_.Clear();
  if (directoryContext_ != kCvDSNoContext) CvDSFreeContext(directoryContext_);
  accessor_->session = nullptr;
}

void Session::FillAttributeTable() {
  for (size_t i = 0; i < table_.size(); ++i) table_[i].index = static_cast<uint16_t>(i);
  for (const WellKnownEntry& e : WellKnownEntries()) {
    CvDPAttrTableEntry& entry = table_[e.index];
    tableOids_[e.index] = e.id.oid;
    entry.valueType = e.id.valueType;
    entry.multiValued = e.id.multiValued ? 1 : 0;
    entry.oid = &tableOids_[e.index];
  }
  // Enumerations point at other entries, so they are set once every OID is in place.
  for (const WellKnownEntry& e : WellKnownEntries()) {
    // A negative enumerationIndex leaves the pointer null.
    if (e.enumerationIndex >= 0) table_[e.index].enumeration = &tableOids_[e.enumerationIndex];
  }
}

void Session::OpenConverters() {
  // The process-wide local charset; a charset the converter library does not know leaves
  // the handles null, which the conversion helpers report as a failed conversion.
  localToUnicode_ = vesk::locale::CreateConverter(vesk::locale::Direction::LocalToUnicode);
  unicodeToLocal_ = vesk::locale::CreateConverter(vesk::locale::Direction::UnicodeToLocal);
  handles_.localToUnicode = localToUnicode_.get();
  handles_.unicodeToLocal = unicodeToLocal_.get();
}

const char* Session::ServiceMessage() const {
  const bool same = accessor_->errorWord == serviceWord_ && accessor_->line == serviceLine_ &&
                    std::string_view(moduleName_.data()) == kCvDPModuleName;
  // The pointer is good only until the message is next set or cleared.
  return same ? serviceMessage_.c_str() : "";
}

int32_t Session::DirectoryContext(CvDSContext_T* out) {
  if (directoryContext_ == kCvDSNoContext) {
    int32_t status = CvDSCreateContext(&directoryContext_);
    if (status != 0) {
      // Resetting the handle makes the next call try again; *out stays untouched on failure.
      directoryContext_ = kCvDSNoContext;
      return status;
    }
  }
  *out = directoryContext_;
  return 0;
}

}  // namespace vesk::printsvc
