// Typed attribute values built from the input, as the client library would deliver them
// (texts with their right sizes, byte counts matching their bytes, identifier records of at
// most 127 arc bytes), placed in an attribute set and read with HeyGetAvpValue into a
// property that may already hold values; what was read is written back and read again.
//
// Input, through FuzzedDataProvider: the type code, the property's state, an optional
// failed allocation, then the payload fields the type has.
#include <fuzzer/FuzzedDataProvider.h>
#include <unicode/ustring.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzWorld.h"
#include "attributes/AvpValue.h"
#include "attributes/Property.h"
#include "core/ErrorRecord.h"
#include "core/StringValue.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPOid.h"
#include "runtime/FaultInjector.h"

namespace {

using vesk::fuzz::FuzzWorld;

// How each type code reads: its value kind, or none for a type without a display form.
constexpr int32_t kNoForm = -1;
int32_t ExpectedKind(uint32_t type) {
  switch (type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
    case 4: case 5: case 38: case 7: case 79: case 36: case 56: case 63:
    case 68: case 75: case 89:
      return kHeyValueText;
    case 9: case 11: case 15: case 18: case 19: case 35: case 57: case 72:
      return kHeyValueNumber;
    case 10: case 13: case 88:
      return kHeyValueCount;
    case 34:
      return kHeyValueInteger;
    case 42: case 77: case 78: case 83:
      return kHeyValueUnsigned;
    default:
      return kNoForm;
  }
}

// Codes the fuzzer picks from: every one with a display form, the client library's others
// (read with no value or a payload the reader never looks at), and a few it does not know.
constexpr uint32_t kTypes[] = {1,  2,  3,  6,  40, 50, 58, 4,  5,  38, 7,  79, 9,  11, 15,
                               18, 19, 35, 57, 72, 10, 13, 34, 36, 42, 77, 78, 83, 56, 63,
                               68, 75, 88, 89, 0,  12, 14, 74, 90, 95, 96, 99, 8,  98, 200};
constexpr uint32_t kLastLibraryType = 99;  // codes above the library's own are not in sets

// Payload storage for one input; addresses stay put while values point into it.
class Payloads {
 public:
  explicit Payloads(FuzzedDataProvider& in) : in_(in) {}

  // A text of up to 64 characters: bytes below 0x80 are characters (zero taken as "0"),
  // others start a 16-bit unit, so lone surrogates come up too. Sometimes no text at all.
  CvDPText Text() {
    if (in_.ConsumeIntegralInRange<uint8_t>(0, 15) == 0) return CvDPText{0, nullptr};
    std::u16string& text = texts_.emplace_back();
    const size_t length = in_.ConsumeIntegralInRange<size_t>(0, 64);
    while (text.size() < length && in_.remaining_bytes() > 0) {
      const auto byte = in_.ConsumeIntegral<uint8_t>();
      if (byte < 0x80) {
        text.push_back(byte == 0 ? u'0' : static_cast<char16_t>(byte));
      } else {
        const auto unit = static_cast<char16_t>((byte << 8) | in_.ConsumeIntegral<uint8_t>());
        text.push_back(unit == 0 ? u'0' : unit);
      }
    }
    return CvDPText{static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)), text.data()};
  }

  // An identifier: one of the service's own attributes, something under the service arc,
  // or any record of encoded arcs.
  CvDPOid* Oid() {
    CvDPOid& oid = oids_.emplace_back();
    switch (in_.ConsumeIntegralInRange<uint8_t>(0, 2)) {
      case 0:
        oid = CvDPOwnOid(in_.ConsumeIntegralInRange<uint8_t>(1, 5),
                         in_.ConsumeIntegralInRange<uint8_t>(1, 5), in_.ConsumeIntegral<uint8_t>());
        break;
      case 1: {
        uint8_t arcs[8] = {};
        const auto count = in_.ConsumeIntegralInRange<uint8_t>(0, 8);
        for (uint8_t i = 0; i < count; ++i) arcs[i] = in_.ConsumeIntegral<uint8_t>();
        oid = CvDPServiceOidFromArcs(arcs, count);
        break;
      }
      default: {
        oid = CvDPOid{};
        oid.tag = kCvDPOidTag;
        oid.length = in_.ConsumeIntegralInRange<uint8_t>(1, sizeof oid.arcs);
        const std::vector<uint8_t> arcs = in_.ConsumeBytes<uint8_t>(oid.length);
        std::copy(arcs.begin(), arcs.end(), oid.arcs);
        break;
      }
    }
    return &oid;
  }

  CvDPOctetString Octets() {
    std::vector<uint8_t>& bytes =
        octets_.emplace_back(in_.ConsumeBytes<uint8_t>(in_.ConsumeIntegralInRange<size_t>(0, 300)));
    return CvDPOctetString{static_cast<uint32_t>(bytes.size()),
                           bytes.empty() ? nullptr : bytes.data()};
  }

  CvDPNameOrOid NameOrOid(uint32_t kind) {
    CvDPNameOrOid value{};
    value.kind = kind;
    if (kind == kCvDPNameOrOidName) {
      value.name = Text();
    } else if (kind == kCvDPNameOrOidOid) {
      value.oid.oid = Oid();
      value.oid.length = static_cast<uint32_t>(value.oid.oid->length) + 2u;
    }
    return value;
  }

  CvDPText* TextRecord() { return &records_.emplace_back(Text()); }

  // A form word: mostly one the type has, sometimes any.
  uint32_t Form(uint32_t first, uint32_t last) {
    return in_.ConsumeIntegralInRange<uint8_t>(0, 7) == 0
               ? in_.ConsumeIntegral<uint32_t>()
               : in_.ConsumeIntegralInRange<uint32_t>(first, last);
  }

 private:
  FuzzedDataProvider& in_;
  std::deque<std::u16string> texts_;
  std::deque<CvDPOid> oids_;
  std::deque<std::vector<uint8_t>> octets_;
  std::deque<CvDPText> records_;
};

// The payload of `type`, as the library would hand it over.
CvDPAttributeValue BuildValue(uint32_t type, FuzzedDataProvider& in, Payloads& p) {
  CvDPAttributeValue value{};
  value.type = type;
  switch (type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      value.text = p.Text();
      break;
    case 4: case 5: case 38: case 90:
      value.nameOrOid = p.NameOrOid(p.Form(1, 2));
      break;
    case 7: case 79:
      value.textWord.text = p.Text();
      value.textWord.extra = in.ConsumeIntegral<uint32_t>();
      break;
    case 34:
      value.integer = in.ConsumeIntegral<int32_t>();
      break;
    case 36:
      value.oid.oid = p.Oid();
      value.oid.length = static_cast<uint32_t>(value.oid.oid->length) + 2u;
      break;
    case 56: case 63:
      value.octets = p.Octets();
      break;
    case 68:
      value.form68.form = p.Form(0, 1);
      if (value.form68.form == 1) {
        value.form68.text = p.Text();
      } else if (value.form68.form == 0) {
        value.form68.nameOrOid = p.NameOrOid(p.Form(1, 2));
      }
      break;
    case 75:
      value.form75.form = p.Form(0, 1);
      if (value.form75.form == 1) {
        value.form75.text = p.Text();
      } else if (value.form75.form == 0) {
        value.form75.octets = p.Octets();
      }
      break;
    case 88:
      for (uint32_t& word : value.words88.words) word = in.ConsumeIntegral<uint32_t>();
      break;
    case 89:
      value.textRef = p.TextRecord();
      break;
    case 95:
      value.enumValue = in.ConsumeIntegral<uint32_t>();
      break;
    case 0: case 12: case 14: case 74: case 96: case 99:
      break;  // no payload worth filling: these are never read past their type code
    default:
      value.number = in.ConsumeIntegral<uint32_t>();
      break;
  }
  return value;
}

// Which payloads the library's set can hold as they were built above (a zeroed payload of
// types 12, 14, 74, 96, 99 has null texts or bytes that the set would copy as empty).
bool GoesInSet(uint32_t type) { return type != 0 && type <= kLastLibraryType; }

// The property's values before a read, to check that a failed read left them alone.
std::vector<const PropertyValue*> Values(const Property& property) {
  std::vector<const PropertyValue*> values;
  for (const PropertyValue* v = property.values; v != nullptr; v = v->next) values.push_back(v);
  return values;
}

// The local (UTF-8) form of a valid text; false when it holds a lone surrogate.
bool Utf8Of(const CvDPText& text, std::string& out) {
  if (text.size == 0) return false;
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strToUTF8(nullptr, 0, &needed, text.text, -1, &err);
  if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return false;
  out.assign(static_cast<size_t>(needed), '\0');
  err = U_ZERO_ERROR;
  u_strToUTF8(out.data(), needed, nullptr, text.text, -1, &err);
  return U_SUCCESS(err) || err == U_STRING_NOT_TERMINATED_WARNING;
}

// What a read of `value` must give, where the input says it exactly: the text of a valid
// text payload and the bytes of an octet payload (up to their first zero; none read as two
// spaces).
bool ExpectedText(const CvDPAttributeValue& value, std::string& text) {
  auto octets = [&text](const CvDPOctetString& o) {
    if (o.length == 0) {
      text = "  ";
    } else {
      text.assign(reinterpret_cast<const char*>(o.bytes), o.length);
      text.resize(std::strlen(text.c_str()));
    }
    return true;
  };
  switch (value.type) {
    case 1: case 2: case 3: case 6: case 40: case 50: case 58:
      return Utf8Of(value.text, text);
    case 7: case 79:
      return Utf8Of(value.textWord.text, text);
    case 89:
      return Utf8Of(*value.textRef, text);
    case 4: case 5: case 38:
      return value.nameOrOid.kind == kCvDPNameOrOidName && Utf8Of(value.nameOrOid.name, text);
    case 56: case 63:
      return octets(value.octets);
    case 75:
      if (value.form75.form == 1) return Utf8Of(value.form75.text, text);
      return value.form75.form == 0 && octets(value.form75.octets);
    case 68:
      return value.form68.form == 1 && Utf8Of(value.form68.text, text);
    default:
      return false;
  }
}

uint32_t ExpectedNumber(const CvDPAttributeValue& value) {
  if (value.type == 88) return value.words88.words[2];
  if (value.type == 34) return static_cast<uint32_t>(value.integer);
  return value.number;
}

bool SameValue(const PropertyValue& a, const PropertyValue& b, bool ignoreCase) {
  if (a.valueKind != b.valueKind) return false;
  if (a.valueKind != kHeyValueText) return a.number == b.number;
  if (a.text == nullptr || b.text == nullptr) return a.text == b.text;
  return ignoreCase ? strcasecmp(a.text, b.text) == 0 : std::strcmp(a.text, b.text) == 0;
}

// Whether the local text names an identifier, so that a type 68 value goes back as one.
bool NamesOid(AccessorRef_T accessor, const char* local) {
  if (local == nullptr) return false;
  std::u16string unicode;
  UErrorCode err = U_ZERO_ERROR;
  int32_t needed = 0;
  u_strFromUTF8(nullptr, 0, &needed, local, -1, &err);
  unicode.assign(static_cast<size_t>(needed) + 1, u'\0');
  err = U_ZERO_ERROR;
  u_strFromUTF8(unicode.data(), needed + 1, nullptr, local, -1, &err);
  if (U_FAILURE(err)) return true;  // cannot tell; treat it as changing form
  const CvDPText text{static_cast<uint32_t>((needed + 1) * 2), unicode.data()};
  CvDPOid* oid = nullptr;
  const bool parsed = CvDPOidCreateRefBasedOnString(accessor, &text, kCvDPDefaultLanguage,
                                                    kCvDPOidModeAny, &oid) == 0;
  CvDPOidReleaseRef(accessor, &oid);
  return parsed;
}

// A set holding `value` (or just the attribute, when `value` is null) and a cursor on it.
class SetWithValue {
 public:
  SetWithValue(AccessorRef_T accessor, const CvDPOid* attribute, const CvDPAttributeValue* value)
      : accessor_(accessor) {
    FUZZ_CHECK(CvDPASCreateRef(accessor, -1, &set_) == 0);
    FUZZ_CHECK(CvDPASAddAttribute(accessor, set_, attribute, kCvDPASOpDefault) == 0);
    if (value != nullptr) added_ = CvDPASAddAttrValue(accessor, set_, attribute, value) == 0;
    FUZZ_CHECK(CvDPASSetAVPByAttributeId(accessor, set_, attribute, &cursor_) == 0);
  }
  // False when the set refused the value (a form word the library does not have).
  bool added() const { return added_; }
  ~SetWithValue() { CvDPASReleaseRef(accessor_, &set_); }
  SetWithValue(const SetWithValue&) = delete;
  SetWithValue& operator=(const SetWithValue&) = delete;

  CvDPASRef_T set() const { return set_; }
  const CvDPASAVPStruct* cursor() const { return &cursor_; }

 private:
  AccessorRef_T accessor_;
  CvDPASRef_T set_ = nullptr;
  CvDPASAVPStruct cursor_{};
  bool added_ = true;
};

constexpr CvDPOid kAttribute = CvDPOwnOid(3, 2, 20);

// Writes the property's one value into a new set and reads it back: the same value must
// come back (identifier texts without regard to case, since the parse that writes them
// back ignores it), unless `lossless` is false or a type 68 text goes back as an identifier.
void CheckRoundTrip(AccessorRef_T accessor, Property& read, bool lossless) {
  FUZZ_CHECK(read.SetOid(&kAttribute) == 0);
  CvDPASRef_T set = nullptr;
  FUZZ_CHECK(CvDPASCreateRef(accessor, -1, &set) == 0);
  FUZZ_CHECK(CvDPASAddAttribute(accessor, set, &kAttribute, kCvDPASOpSetValues) == 0);
  const int32_t written = HeyPutAvpValues(accessor, set, &read);
  if (written == 0) {
    FUZZ_CHECK(read.changed == 1);
    CvDPASAVPStruct cursor{};
    FUZZ_CHECK(CvDPASSetAVPByAttributeId(accessor, set, &kAttribute, &cursor) == 0);
    Property again;
    const int32_t reread = HeyGetAvpValue(accessor, &cursor, &again);
    const bool changesForm =
        !lossless || (read.type == 68 && NamesOid(accessor, read.values->text));
    if (std::getenv("VESK_FUZZ_TRACE") != nullptr) {
      std::fprintf(stderr, "type %u kind %u: read [%s] %u, again %d [%s] %u\n", read.type,
                   read.values->valueKind, read.values->text ? read.values->text : "(null)",
                   read.values->number, reread,
                   again.values && again.values->text ? again.values->text : "(null)",
                   again.values ? again.values->number : 0);
    }
    if (!changesForm) {
      FUZZ_CHECK(reread == 0);
      FUZZ_CHECK(again.type == read.type && again.GetValueCount() == 1);
      FUZZ_CHECK(SameValue(*again.values, *read.values, read.type == 36));
    }
  } else {
    // Only an identifier text may fail to go back: one with no exact display text, or a
    // display text that names no identifier.
    FUZZ_CHECK(read.type == 36);
  }
  CvDPASReleaseRef(accessor, &set);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzWorld::Get();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const uint32_t type = in.PickValueInArray(kTypes);
  const bool multiValued = in.ConsumeBool();
  const auto seeded = in.ConsumeIntegralInRange<uint8_t>(0, 2);
  const bool failAllocation = in.ConsumeIntegralInRange<uint8_t>(0, 7) == 0;
  const auto allocationsBefore = in.ConsumeIntegralInRange<uint8_t>(0, 3);
  Payloads payloads(in);
  const CvDPAttributeValue value = BuildValue(type, in, payloads);

  FuzzWorld& w = FuzzWorld::Get();
  const AccessorRef_T accessor = w.accessor();
  Property property;
  property.multiValued = multiValued ? 1 : 0;
  property.type = 1;
  for (uint8_t i = 0; i < seeded; ++i) {
    property.PutFirst(i == 0 ? HeyNewTextValue("seeded") : HeyNewNumberValue(3, i, 0));
  }
  const std::vector<const PropertyValue*> before = Values(property);

  // The value as a cursor delivers it: from a set for the library's own codes, else a
  // cursor of the caller's own on the bare value.
  std::unique_ptr<SetWithValue> holder;
  CvDPASAVPStruct bare{const_cast<CvDPOid*>(&kAttribute), const_cast<CvDPAttributeValue*>(&value),
                       nullptr};
  const CvDPASAVPStruct* cursor = &bare;
  if (type == 0) {
    holder = std::make_unique<SetWithValue>(accessor, &kAttribute, nullptr);
    cursor = holder->cursor();
  } else if (GoesInSet(type) && ExpectedKind(type) != kNoForm) {
    holder = std::make_unique<SetWithValue>(accessor, &kAttribute, &value);
    if (holder->added()) cursor = holder->cursor();
  }

  w.Reset();
  if (failAllocation) vesk::TheFaults().FailLater("GlobalAlloc", allocationsBefore, 0, 0);
  const int32_t result = HeyGetAvpValue(accessor, cursor, &property);
  vesk::TheFaults().Clear();

  const int32_t kind = ExpectedKind(type);
  if (result != 0) {
    FUZZ_CHECK(result == -1);
    const uint32_t word = accessor->errorWord;
    FUZZ_CHECK(word == kErrArgument || word == kErrMemory || word == kErrNoExactText ||
               word == kErrConversion);
    FUZZ_CHECK(std::strcmp(accessor->moduleName, "propguts") == 0 || word == kErrConversion ||
               word == kErrMemory);
    if (kind == kNoForm) FUZZ_CHECK(w.Recorded(kErrNoExactText, 1746, "propguts"));
    FUZZ_CHECK(Values(property) == before);  // a failed read leaves the property alone
    FUZZ_CHECK(property.type == 1);
    return 0;
  }
  FUZZ_CHECK(kind != kNoForm);
  FUZZ_CHECK(property.type == type && property.valueKind == static_cast<uint32_t>(kind));
  std::vector<const PropertyValue*> after = Values(property);
  if (multiValued) {
    // The new value goes first, the old ones stay behind it in their order.
    FUZZ_CHECK(after.size() == before.size() + 1);
    FUZZ_CHECK(std::equal(before.begin(), before.end(), after.begin() + 1));
  } else {
    FUZZ_CHECK(after.size() == 1);
  }
  const PropertyValue& read = *property.values;
  FUZZ_CHECK(read.valueKind == static_cast<uint32_t>(kind));
  std::string expected;
  if (kind != kHeyValueText) {
    FUZZ_CHECK(read.number == ExpectedNumber(value));
  } else if (ExpectedText(value, expected)) {
    FUZZ_CHECK(read.text != nullptr && expected == read.text);
  }

  if (failAllocation) return 0;
  // The same value alone in a property of its own, written back and read again.
  Property single;
  FUZZ_CHECK(HeyGetAvpValue(accessor, cursor, &single) == 0);
  // Bytes are held as a string, so a zero among them ends what can go back; and bytes read
  // as local text go back as Unicode, so only valid local text comes back as it was.
  bool lossless = true;
  const CvDPOctetString* octets = type == 56 || type == 63 ? &value.octets
                                  : type == 75 && value.form75.form == 0 ? &value.form75.octets
                                                                         : nullptr;
  if (octets != nullptr && octets->length > 0) {
    lossless = std::memchr(octets->bytes, 0, octets->length) == nullptr;
    if (type == 75) {
      UErrorCode err = U_ZERO_ERROR;
      u_strFromUTF8(nullptr, 0, nullptr, single.values->text, -1, &err);
      lossless = lossless && (err == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(err));
    }
  }
  CheckRoundTrip(accessor, single, lossless);
  return 0;
}
