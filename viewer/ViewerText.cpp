/*
 * Converts texts between the local charset and 16-bit characters, and turns identifiers and
 * attribute sets into something the viewer can draw. InterpretOid gets a 16-bit text from the
 * library and passes it through ToLocal; OidTextCache sits in front of it to save repeated calls.
 * Two allocators are in use: converted texts are released with MyFree, identifier records from
 * CopyOid with std::free, and they must not be mixed.
 */
#include "viewer/ViewerText.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/TextConversion.h"
#include "locale/Converter.h"
#include "module/ModuleState.h"
#include "owl/Module.h"
#include "printsvc/CvDPAttrTable.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPOid.h"
#include "viewer/WideText.h"

OwnedText ToLocal(AccessorRef_T accessor, const char16_t* text) {
  if (text == nullptr) return nullptr;
  char* out = nullptr;
  if (HeyUnicodeToLocal(accessor, text, &out) != 0) {
    MyFree(out);
    return nullptr;
  }
  return OwnedText(out);
}

int32_t ToLocalInto(AccessorRef_T accessor, const CvDPText& record, char* buffer, int32_t capacity) {
  if (accessor == nullptr || accessor->conversionHandles == nullptr || record.text == nullptr ||
      buffer == nullptr || capacity <= 0) {
    return -1;
  }
  vesk::locale::Converter* converter = accessor->conversionHandles->unicodeToLocal;
  if (converter == nullptr) return -1;
  // The size is in bytes, so 10 allows 5 characters. The scan stops there or at a zero, whichever
  // comes first, so the record needs no terminator.
  const size_t limit = record.size / sizeof(char16_t);
  size_t units = 0;
  while (units < limit && record.text[units] != 0) ++units;
  const vesk::locale::ConversionResult result =
      converter->FromUnicode(record.text, static_cast<int32_t>(units), buffer, capacity);
  return result.status == vesk::locale::ConversionStatus::Ok ? result.written : -1;
}

bool LocalKeepsAscii(AccessorRef_T accessor) {
  char16_t probe[128];
  for (int c = 1; c < 128; ++c) probe[c - 1] = static_cast<char16_t>(c);
  probe[127] = 0;
  CvDPText record{sizeof(probe), probe};
  char local[256];
  // The probe holds the characters 1 to 127, so any other count means that the conversion failed
  // or that some character did not become exactly one byte.
  if (ToLocalInto(accessor, record, local, sizeof(local)) != 127) return false;
  for (int c = 1; c < 128; ++c) {
    if (local[c - 1] != static_cast<char>(c)) return false;
  }
  return true;
}

OwnedWide ToWide(AccessorRef_T accessor, const char* text) {
  if (text == nullptr) return nullptr;
  char16_t* out = nullptr;
  if (HeyLocalToUnicode(accessor, &out, text, 0) != 0) {
    MyFree(out);
    return nullptr;
  }
  return OwnedWide(out);
}

CvDPText TextRecord(const char16_t* text) {
  CvDPText record{};
  if (text != nullptr) {
    record.size = static_cast<uint32_t>((WideLength(text) + 1) * sizeof(char16_t));
    record.text = const_cast<char16_t*>(text);
  }
  return record;
}

std::string InterpretOid(AccessorRef_T accessor, const CvDPOid* oid) {
  if (oid == nullptr) return {};
  std::vector<char16_t> buffer(128 / sizeof(char16_t), 0);
  uint32_t size = 128;
  CvDPStatus status = CvDPOidInterpretRef(accessor, oid, kCvDPDefaultLanguage, buffer.data(), &size);
  // On this error the library has put the size it needs into `size`. A need of 200 bytes gives 101
  // characters, one more than asked for, which leaves room for the zero stored below.
  if (status != 0 && accessor != nullptr && accessor->errorWord == kCvDPErrBufferTooSmall &&
      size > 128) {
    buffer.assign(size / sizeof(char16_t) + 1, 0);
    status = CvDPOidInterpretRef(accessor, oid, kCvDPDefaultLanguage, buffer.data(), &size);
  }
  if (status != 0) return {};
  buffer.back() = 0;
  OwnedText local = ToLocal(accessor, buffer.data());
  return local ? std::string(local.get()) : std::string();
}

// The reference points into entries_, so use or copy the text before the next call, which may
// clear or move the entries. An empty result is cached as well, so an identifier without a text is
// not asked for again until the cache starts afresh.
const std::string& OidTextCache::Text(AccessorRef_T accessor, const CvDPOid* oid) {
  if (oid == nullptr) return empty_;
  for (const Entry& e : entries_) {
    if (e.oid.length == oid->length && std::memcmp(e.oid.arcs, oid->arcs, oid->length) == 0) return e.text;
  }
  if (entries_.size() >= kCapacity) entries_.clear();
  Entry entry{};
  entry.oid.tag = oid->tag;
  entry.oid.length = oid->length;
  std::memcpy(entry.oid.arcs, oid->arcs, oid->length);
  entry.text = InterpretOid(accessor, oid);
  entries_.push_back(std::move(entry));
  return entries_.back().text;
}

CvDPOid* CopyOid(const CvDPOid* oid) {
  if (oid == nullptr) return nullptr;
  auto* copy = static_cast<CvDPOid*>(std::calloc(1, sizeof(CvDPOid)));
  if (copy == nullptr) return nullptr;
  copy->tag = oid->tag;
  // A length beyond the array is cut to its size, so the copy's length never exceeds what its own
  // arcs can hold.
  copy->length = oid->length > sizeof(copy->arcs) ? sizeof(copy->arcs) : oid->length;
  std::memcpy(copy->arcs, oid->arcs, copy->length);
  return copy;
}

// The copy is made before the old record is freed, so a failure leaves *target untouched and `oid`
// may even be *target itself. A null `oid` succeeds and leaves *target null.
bool ReplaceOid(CvDPOid** target, const CvDPOid* oid) {
  CvDPOid* copy = CopyOid(oid);
  if (copy == nullptr && oid != nullptr) return false;
  std::free(*target);
  *target = copy;
  return true;
}

const CvDPAttributeValue* FirstAttrValue(AccessorRef_T accessor, CvDPASRef_T set,
                                         uint32_t index, CvDPASAVPStruct* avp) {
  const CvDPOid* oid = CvDPAttrTableOid(accessor, index);
  if (oid == nullptr || CvDPASSetAVPByAttributeId(accessor, set, oid, avp) != 0) return nullptr;
  if (avp->value == nullptr || avp->value->type == kCvDPTypeEmpty) return nullptr;
  return avp->value;
}

std::string ViewerString(uint32_t id) {
  TModule* module = VeskResourceModule();
  return module == nullptr ? std::string() : module->LoadString(id);
}
