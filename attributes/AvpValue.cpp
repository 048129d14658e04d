#include "attributes/AvpValue.h"

#include <cstring>

#include "core/CvDPTextValue.h"
#include "core/ErrorRecord.h"
#include "core/Memory.h"
#include "core/StringValue.h"
#include "core/TextConversion.h"
#include "printsvc/CvDPOid.h"

namespace {

constexpr const char* kModule = "propguts";

// Reading.
constexpr uint32_t kLineReadArgument = 1307;
constexpr uint32_t kLineNameOrOidBuffer = 1364;
constexpr uint32_t kLineNameOrOidText = 1392;
constexpr uint32_t kLineNameOrOidForm = 1404;
constexpr uint32_t kLineOctetCopy = 1437;
constexpr uint32_t kLineOidBuffer = 1478;
constexpr uint32_t kLineOidText = 1506;
constexpr uint32_t kLine68Buffer = 1549;
constexpr uint32_t kLine68Text = 1577;
constexpr uint32_t kLine68SubForm = 1589;
constexpr uint32_t kLine68Form = 1606;
constexpr uint32_t kLine75Copy = 1633;
constexpr uint32_t kLine75Form = 1659;
constexpr uint32_t kLineReadNoForm = 1746;
constexpr uint32_t kLineValueRecord = 1766;
// Writing.
constexpr uint32_t kLineWriteArgument = 1797;
constexpr uint32_t kLine89Record = 2174;
constexpr uint32_t kLineWriteNoForm = 2254;

// Display texts of identifiers: at most 255 characters and the terminator.
constexpr uint32_t kDisplayTextChars = 256;

// How the value types are held and written back. One row per group of types that share
// their payload, value kind and the line of the kind check on writing.
enum class Shape {
  Text,         // a CvDPText
  NameOrOid,    // a name-or-OID: form 2 a text, form 1 an identifier
  TextWord,     // a CvDPText and one more word
  Number,       // a 32-bit number
  Integer,      // a 32-bit signed number
  Oid,          // an identifier
  Octets,       // a byte count and the bytes
  Form68,       // a text, or a name-or-OID
  Form75,       // a text, or octets
  Word88,       // eight words, the number in the third
  TextRef,      // a pointer to a CvDPText
};

struct TypeRow {
  Shape shape;
  uint32_t kind;
  uint32_t kindLine;  // where writing refuses a value of another kind
};

bool RowOf(uint32_t type, TypeRow* row) {
  switch (type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      *row = {Shape::Text, kHeyValueText, 1833};
      return true;
    case 9: case 11: case 15: case 18: case 19: case 35: case 57: case 72:
      *row = {Shape::Number, kHeyValueNumber, 1858};
      return true;
    case 56: case 63:
      *row = {Shape::Octets, kHeyValueText, 1934};
      return true;
    case 4: case 5: case 38:
      *row = {Shape::NameOrOid, kHeyValueText, 1884};
      return true;
    case 7: case 79:
      *row = {Shape::TextWord, kHeyValueText, 1911};
      return true;
    case 10: case 13:
      *row = {Shape::Number, kHeyValueCount, 1954};
      return true;
    case 34:
      *row = {Shape::Integer, kHeyValueInteger, 1994};
      return true;
    case 36:
      *row = {Shape::Oid, kHeyValueText, 2025};
      return true;
    case 42: case 77: case 78: case 83:
      *row = {Shape::Number, kHeyValueUnsigned, 2046};
      return true;
    case 68:
      *row = {Shape::Form68, kHeyValueText, 2101};
      return true;
    case 75:
      *row = {Shape::Form75, kHeyValueText, 2127};
      return true;
    case 88:
      *row = {Shape::Word88, kHeyValueCount, 2148};
      return true;
    case 89:
      *row = {Shape::TextRef, kHeyValueText, 2182};
      return true;
    default:
      return false;
  }
}

int32_t Record(AccessorRef_T accessor, uint32_t word, uint32_t line) {
  return HeyRecordError(accessor, word, line, kModule);
}

// --- Reading ---

// The exact display text of `oid` in the default language into `*out`; an identifier with
// only a closest text leaves `*out` null and succeeds.
int32_t ReadOidText(AccessorRef_T accessor, const CvDPOid* oid, char** out, uint32_t bufferLine,
                    uint32_t textLine) {
  auto* buffer =
      static_cast<char16_t*>(HeyMallocChecked(kDisplayTextChars * sizeof(char16_t)));
  if (buffer == nullptr) return Record(accessor, kErrMemory, bufferLine);
  uint32_t closestOnly = 0;
  const CvDPStatus status =
      oid == nullptr ? -1
                     : CvDPOidInterpretRefWithClosest(accessor, oid, kCvDPDefaultLanguage, buffer,
                                                      kDisplayTextChars, &closestOnly);
  int32_t result = 0;
  if (status != 0) {
    result = Record(accessor, kErrNoExactText, textLine);
  } else if (closestOnly == 0) {
    buffer[kDisplayTextChars - 1] = u'\0';
    result = HeyUnicodeToLocal(accessor, buffer, out);
  }
  MyFree(buffer);
  return result;
}

// The bytes as a string of their length; no bytes read as two spaces so that the value
// still shows as something.
int32_t ReadOctets(AccessorRef_T accessor, const CvDPOctetString& octets, char** out,
                   uint32_t copyLine) {
  if (octets.length == 0 || octets.bytes == nullptr) {
    return HeySetString(out, "  ") == 0 ? 0 : Record(accessor, kErrMemory, copyLine);
  }
  auto* copy = static_cast<char*>(HeyMallocChecked(static_cast<size_t>(octets.length) + 1));
  if (copy == nullptr) return Record(accessor, kErrMemory, copyLine);
  std::memcpy(copy, octets.bytes, octets.length);
  copy[octets.length] = '\0';
  HeyReplaceString(out, copy);
  return 0;
}

int32_t ReadNameOrOid(AccessorRef_T accessor, const CvDPNameOrOid& value, char** out,
                      uint32_t bufferLine, uint32_t textLine, uint32_t formLine) {
  if (value.kind == kCvDPNameOrOidName) return GetCvDPText(accessor, &value.name, out);
  if (value.kind == kCvDPNameOrOidOid) {
    return ReadOidText(accessor, value.oid.oid, out, bufferLine, textLine);
  }
  return Record(accessor, kErrNoExactText, formLine);
}

// The text a value of a text-held type reads as (null when it has none).
int32_t ReadText(AccessorRef_T accessor, Shape shape, const CvDPAttributeValue& value,
                 char** out) {
  switch (shape) {
    case Shape::Text:
      return GetCvDPText(accessor, &value.text, out);
    case Shape::TextWord:
      return GetCvDPText(accessor, &value.textWord.text, out);
    case Shape::TextRef:
      if (value.textRef == nullptr) return Record(accessor, kErrArgument, kLineReadArgument);
      return GetCvDPText(accessor, value.textRef, out);
    case Shape::NameOrOid:
      return ReadNameOrOid(accessor, value.nameOrOid, out, kLineNameOrOidBuffer,
                           kLineNameOrOidText, kLineNameOrOidForm);
    case Shape::Oid:
      return ReadOidText(accessor, value.oid.oid, out, kLineOidBuffer, kLineOidText);
    case Shape::Octets:
      return ReadOctets(accessor, value.octets, out, kLineOctetCopy);
    case Shape::Form68:
      if (value.form68.form == 1) return GetCvDPText(accessor, &value.form68.text, out);
      if (value.form68.form != 0) return Record(accessor, kErrNoExactText, kLine68Form);
      return ReadNameOrOid(accessor, value.form68.nameOrOid, out, kLine68Buffer, kLine68Text,
                           kLine68SubForm);
    case Shape::Form75:
      if (value.form75.form == 1) return GetCvDPText(accessor, &value.form75.text, out);
      if (value.form75.form != 0) return Record(accessor, kErrNoExactText, kLine75Form);
      return ReadOctets(accessor, value.form75.octets, out, kLine75Copy);
    default:
      return Record(accessor, kErrNoExactText, kLineReadNoForm);
  }
}

uint32_t ReadNumber(Shape shape, const CvDPAttributeValue& value) {
  if (shape == Shape::Word88) return value.words88.words[2];
  if (shape == Shape::Integer) return static_cast<uint32_t>(value.integer);
  return value.number;
}

// --- Writing ---

// A Unicode text made from a value's local text, freed when it goes out of scope.
class ScopedText {
 public:
  explicit ScopedText(AccessorRef_T accessor) : accessor_(accessor) {}
  ~ScopedText() {
    if (text_.text != nullptr) DeleteCvDPText(accessor_, &text_);
  }
  ScopedText(const ScopedText&) = delete;
  ScopedText& operator=(const ScopedText&) = delete;
  // A value read from an empty text has no text; it goes back as the empty text (size 0)
  // so that what was read can always be written again.
  int32_t Set(const char* local) {
    return local == nullptr ? 0 : SetCvDPText(accessor_, &text_, local);
  }
  const CvDPText& Get() const { return text_; }

 private:
  AccessorRef_T accessor_;
  CvDPText text_{0, nullptr};
};

// An identifier parsed from a text, released when it goes out of scope.
class ScopedOid {
 public:
  explicit ScopedOid(AccessorRef_T accessor) : accessor_(accessor) {}
  ~ScopedOid() { CvDPOidReleaseRef(accessor_, &oid_); }
  ScopedOid(const ScopedOid&) = delete;
  ScopedOid& operator=(const ScopedOid&) = delete;
  CvDPStatus Parse(const CvDPText& text) {
    return CvDPOidCreateRefBasedOnString(accessor_, &text, kCvDPDefaultLanguage,
                                         kCvDPOidModeAny, &oid_);
  }
  // The identifier as a value: its record length (length byte + 2) and the record.
  CvDPOidValue Value() const {
    return CvDPOidValue{static_cast<uint32_t>(oid_->length) + 2u, oid_};
  }

 private:
  AccessorRef_T accessor_;
  CvDPOid* oid_ = nullptr;
};

CvDPStatus AddValue(AccessorRef_T accessor, CvDPASRef_T set, const Property& property,
                    const CvDPAttributeValue& value) {
  return CvDPASAddAttrValue(accessor, set, property.oid, &value);
}

int32_t WriteOne(AccessorRef_T accessor, CvDPASRef_T set, const Property& property,
                 const TypeRow& row, const PropertyValue& source) {
  CvDPAttributeValue value{};
  value.type = property.type;
  switch (row.shape) {
    case Shape::Number:
      value.number = source.number;
      return AddValue(accessor, set, property, value);
    case Shape::Integer:
      value.integer = static_cast<int32_t>(source.number);
      return AddValue(accessor, set, property, value);
    case Shape::Word88:
      value.words88.words[2] = source.number;
      return AddValue(accessor, set, property, value);
    case Shape::Octets:
      value.octets.length =
          source.text == nullptr ? 0 : static_cast<uint32_t>(std::strlen(source.text));
      value.octets.bytes = reinterpret_cast<uint8_t*>(source.text);
      return AddValue(accessor, set, property, value);
    default:
      break;
  }

  ScopedText text(accessor);
  if (text.Set(source.text) != 0) return -1;
  switch (row.shape) {
    case Shape::Text:
      value.text = text.Get();
      return AddValue(accessor, set, property, value);
    case Shape::TextWord:
      value.textWord.text = text.Get();
      value.textWord.extra = 0;
      return AddValue(accessor, set, property, value);
    case Shape::NameOrOid:
      value.nameOrOid.kind = kCvDPNameOrOidName;
      value.nameOrOid.name = text.Get();
      return AddValue(accessor, set, property, value);
    case Shape::Form75:
      value.form75.form = 1;
      value.form75.text = text.Get();
      return AddValue(accessor, set, property, value);
    case Shape::Oid: {
      ScopedOid oid(accessor);
      if (CvDPStatus status = oid.Parse(text.Get()); status != 0) return status;
      value.oid = oid.Value();
      return AddValue(accessor, set, property, value);
    }
    case Shape::Form68: {
      // A text that names an identifier is written as that identifier, once.
      ScopedOid oid(accessor);
      if (oid.Parse(text.Get()) == 0) {
        value.form68.form = 0;
        value.form68.nameOrOid.kind = kCvDPNameOrOidOid;
        value.form68.nameOrOid.oid.length = oid.Value().length;
        value.form68.nameOrOid.oid.oid = oid.Value().oid;
      } else {
        value.form68.form = 1;
        value.form68.text = text.Get();
      }
      return AddValue(accessor, set, property, value);
    }
    case Shape::TextRef: {
      auto* record = static_cast<CvDPText*>(HeyMallocChecked(sizeof(CvDPText)));
      if (record == nullptr) return Record(accessor, kErrMemory, kLine89Record);
      *record = text.Get();
      value.textRef = record;
      const CvDPStatus status = AddValue(accessor, set, property, value);
      MyFree(record);  // the characters stay the scoped text's
      return status;
    }
    default:
      return Record(accessor, kErrNoExactText, kLineWriteNoForm);
  }
}

}  // namespace

int32_t HeyGetAvpValue(AccessorRef_T accessor, const CvDPASAVPStruct* cursor, Property* property) {
  if (accessor == nullptr || cursor == nullptr || cursor->value == nullptr || property == nullptr) {
    return Record(accessor, kErrArgument, kLineReadArgument);
  }
  const CvDPAttributeValue& value = *cursor->value;
  TypeRow row{};
  if (!RowOf(value.type, &row)) return Record(accessor, kErrNoExactText, kLineReadNoForm);

  PropertyValue* converted = nullptr;
  if (row.kind == kHeyValueText) {
    char* text = nullptr;
    if (ReadText(accessor, row.shape, value, &text) != 0) {
      HeySetString(&text, nullptr);
      return -1;
    }
    converted = HeyNewTextValue(nullptr);
    if (converted == nullptr) {
      HeySetString(&text, nullptr);
      return Record(accessor, kErrMemory, kLineValueRecord);
    }
    converted->text = text;
  } else {
    converted = HeyNewNumberValue(row.kind, ReadNumber(row.shape, value), 0);
    if (converted == nullptr) return Record(accessor, kErrMemory, kLineValueRecord);
  }

  property->type = value.type;
  property->valueKind = row.kind;
  if (property->multiValued != 0) {
    property->PutFirst(converted);
  } else {
    property->ReplaceValues(converted);
  }
  return 0;
}

int32_t HeyPutAvpValues(AccessorRef_T accessor, CvDPASRef_T set, Property* property) {
  if (property == nullptr || property->oid == nullptr || property->values == nullptr ||
      set == nullptr) {
    return Record(accessor, kErrArgument, kLineWriteArgument);
  }
  TypeRow row{};
  const bool known = RowOf(property->type, &row);
  for (const PropertyValue* source = property->values; source != nullptr; source = source->next) {
    if (!known) return Record(accessor, kErrNoExactText, kLineWriteNoForm);
    if (source->valueKind != row.kind) return Record(accessor, kErrArgument, row.kindLine);
    if (int32_t status = WriteOne(accessor, set, *property, row, *source); status != 0) {
      return status;
    }
  }
  property->changed = 1;
  return 0;
}

bool HeyValueKindOfType(uint32_t type, uint32_t* kind) {
  TypeRow row{};
  if (kind == nullptr || !RowOf(type, &row)) return false;
  *kind = row.kind;
  return true;
}
