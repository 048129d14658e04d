/*
 * Converts attribute values between the world's plain records and the typed, pointer-carrying
 * form, and between those and directory values. Both directions switch on the shape of the value's
 * type, so a change to one switch needs its counterpart in the other. ReadAttributes fills a set
 * from a map through FromWorldValue; WriteAttributes goes back through ToWorldValue and applies
 * the result to a copy of the map. Directory values take the same path, with a plain record as the
 * middle step. The hash and match functions at the end decide which held value an added or removed
 * one meets.
 */
#include "WorldValues.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "AttributeSet.h"
#include "KnownIdentifiers.h"
#include "OidCodec.h"
#include "OidSet.h"
#include "TextUtil.h"
#include "ValueOps.h"
#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc {
namespace {

// The length is in bytes and counts the terminator: "abc" gives 4 units and length 8, and an empty
// string gives length 2 with a real allocation, not a null pointer.
CvDPText NewText(const std::string& utf8) {
  std::u16string s = Utf16FromUtf8(utf8);
  auto* chars = new char16_t[s.size() + 1];
  std::copy(s.begin(), s.end(), chars);
  chars[s.size()] = 0;
  return {static_cast<uint32_t>((s.size() + 1) * sizeof(char16_t)), chars};
}

// Empty input gives null, so a length of 0 is paired with a null pointer and there is nothing to
// release.
uint8_t* NewBytes(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return nullptr;
  auto* out = new uint8_t[bytes.size()];
  std::memcpy(out, bytes.data(), bytes.size());
  return out;
}

// A null pointer gives an empty vector whatever length comes with it, so a stale length is not
// read through.
std::vector<uint8_t> BytesOf(const uint8_t* p, uint32_t n) {
  return p == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(p, p + n);
}

CvDPOid* NewOid(const std::string& dotted) {
  std::optional<CvDPOid> oid = ParseDotted(std::string_view(dotted));
  return oid ? new CvDPOid(*oid) : nullptr;
}

// A name-or-OID from a world value's form (1 OID, 2 text), text and oid.
uint32_t NameOrOidFrom(uint32_t form, const Value& in, CvDPNameOrOid* out) {
  if (form == kCvDPNameOrOidOid) {
    CvDPOid* oid = NewOid(in.oid);
    if (oid == nullptr) return kCvDPErrNotAnOid;
    out->kind = kCvDPNameOrOidOid;
    out->oid = {oid->length + 2u, oid};
    return 0;
  }
  if (form == kCvDPNameOrOidName) {
    out->kind = kCvDPNameOrOidName;
    out->name = NewText(in.text);
    return 0;
  }
  return kCvDPErrUnknownType;
}

// An OID kind with a null pointer matches neither branch and ends as an unknown type. Only one of
// oid and text is filled; the form tells the reader which.
uint32_t NameOrOidTo(const CvDPNameOrOid& in, uint32_t* form, Value* out) {
  if (in.kind == kCvDPNameOrOidOid && in.oid.oid != nullptr) {
    *form = kCvDPNameOrOidOid;
    out->oid = ToDotted(*in.oid.oid);
    return out->oid.empty() ? kCvDPErrNotAnOid : 0;
  }
  if (in.kind == kCvDPNameOrOidName) {
    *form = kCvDPNameOrOidName;
    out->text = Utf8FromText(in.name);
    return 0;
  }
  return kCvDPErrUnknownType;
}

}  // namespace

uint32_t FromWorldValue(const Value& in, CvDPAttributeValue* out, Session* session) {
  // Zeroing first means that fields a case does not set read as null or 0, which the shorter
  // shapes below rely on.
  std::memset(static_cast<void*>(out), 0, sizeof *out);
  uint32_t word = 0;
  switch (ShapeOf(in.type)) {
    case Shape::Text: out->text = NewText(in.text); break;
    case Shape::NameOrOid: word = NameOrOidFrom(in.form, in, &out->nameOrOid); break;
    case Shape::TextWord:
      out->textWord = {NewText(in.text), static_cast<uint32_t>(in.number)};
      break;
    // The record's number is narrowed to 32 bits here: -1 is stored as 4294967295 and reads back
    // as that, while the Integer shape below keeps the sign and reads back as -1.
    case Shape::Number: out->number = static_cast<uint32_t>(in.number); break;
    case Shape::Integer: out->integer = static_cast<int32_t>(in.number); break;
    case Shape::Oid: {
      CvDPOid* oid = NewOid(in.oid);
      // Returns before the type is stored; `out` is still all zeros and owns nothing, so there is
      // nothing to clear.
      if (oid == nullptr) return kCvDPErrNotAnOid;
      out->oid = {oid->length + 2u, oid};
      break;
    }
    case Shape::Octets:
      out->octets = {static_cast<uint32_t>(in.bytes.size()), NewBytes(in.bytes)};
      break;
    case Shape::Form68:
      // This shape has two choices: `form` picks text (1) or name-or-OID (0), and for the latter
      // `subForm` picks between name and OID. The other name-or-OID shapes use `form` for that
      // inner choice.
      out->form68.form = in.form;
      if (in.form == 1) {
        out->form68.text = NewText(in.text);
      } else if (in.form == 0) {
        word = NameOrOidFrom(in.subForm, in, &out->form68.nameOrOid);
      } else {
        word = kCvDPErrUnknownType;
      }
      break;
    case Shape::Medium:
      out->medium.zero = static_cast<uint32_t>(in.number);
      word = NameOrOidFrom(in.form, in, &out->medium.nameOrOid);
      break;
    case Shape::Form75:
      out->form75.form = in.form;
      if (in.form == 1) {
        out->form75.text = NewText(in.text);
      } else if (in.form == 0) {
        out->form75.octets = {static_cast<uint32_t>(in.bytes.size()), NewBytes(in.bytes)};
      } else {
        word = kCvDPErrUnknownType;
      }
      break;
    case Shape::Words88:
      // At most 8 words are taken. A record with 3 words leaves the other 5 at zero, and one with
      // 10 loses its last 2.
      std::copy_n(in.words.begin(), std::min<size_t>(in.words.size(), 8), out->words88.words);
      break;
    case Shape::TextRef: out->textRef = new CvDPText(NewText(in.text)); break;
    case Shape::QualifiedName:
      // Kind 2 carries the tree part; a value without one is kind 1 unless it says 2.
      out->qualifiedName.kind = in.form != 0 ? in.form : (in.text2.empty() ? 1 : 2);
      out->qualifiedName.first = NewText(in.text);
      // An explicit kind 2 with an empty text2 still gets an allocated, empty second part. With an
      // explicit kind 1, text2 is dropped.
      if (out->qualifiedName.kind == 2) out->qualifiedName.second = NewText(in.text2);
      break;
    case Shape::NetAddress:
      out->netAddress = {in.form, static_cast<uint32_t>(in.bytes.size()), NewBytes(in.bytes)};
      break;
    case Shape::StateReason:
      out->stateReason.severity = static_cast<uint32_t>(in.number);
      word = NameOrOidFrom(in.form, in, &out->stateReason.reason);
      break;
    case Shape::PrinterId:
      out->printerId = {NewText(in.text), NewText(in.text2), NewText(in.text3),
                        static_cast<uint32_t>(in.number)};
      break;
    case Shape::Ref:
      word = ProfileFromWorldValue(session, in, &out->ref);
      break;
    case Shape::Empty:
    case Shape::Unknown:
      return kCvDPErrUnknownType;
  }
  // The type goes in before the error test because ClearValue is handed the whole value and should
  // find it labelled with the type its payload was built for.
  out->type = in.type;
  if (word != 0) {
    ClearValue(nullptr, out);
    return word;
  }
  return 0;
}

// `out` is reset before anything is read, so after an error it holds a partly filled record and
// not its earlier contents. The strings and bytes in it are copies, independent of the typed
// value's pointers.
uint32_t ToWorldValue(const CvDPAttributeValue& in, Value* out, Session* session) {
  *out = Value{};
  out->type = in.type;
  switch (ShapeOf(in.type)) {
    case Shape::Text: out->text = Utf8FromText(in.text); return 0;
    case Shape::NameOrOid: return NameOrOidTo(in.nameOrOid, &out->form, out);
    case Shape::TextWord:
      out->text = Utf8FromText(in.textWord.text);
      out->number = in.textWord.extra;
      return 0;
    case Shape::Number: out->number = in.number; return 0;
    // The signed field widens with its sign, so -5 stays -5 in the record.
    case Shape::Integer: out->number = in.integer; return 0;
    case Shape::Oid:
      if (in.oid.oid == nullptr) return kCvDPErrBadArgument;
      out->form = kCvDPNameOrOidOid;  // as the world writes identifier values
      out->oid = ToDotted(*in.oid.oid);
      return out->oid.empty() ? kCvDPErrNotAnOid : 0;
    case Shape::Octets: out->bytes = BytesOf(in.octets.bytes, in.octets.length); return 0;
    case Shape::Form68:
      out->form = in.form68.form;
      if (in.form68.form == 1) {
        out->text = Utf8FromText(in.form68.text);
        return 0;
      }
      if (in.form68.form != 0) return kCvDPErrUnknownType;
      // The inner choice goes to `subForm`, since `form` already holds the outer one;
      // FromWorldValue reads them back from the same places.
      return NameOrOidTo(in.form68.nameOrOid, &out->subForm, out);
    case Shape::Medium:
      out->number = in.medium.zero;
      return NameOrOidTo(in.medium.nameOrOid, &out->form, out);
    case Shape::Form75:
      out->form = in.form75.form;
      if (in.form75.form == 1) {
        out->text = Utf8FromText(in.form75.text);
        return 0;
      }
      if (in.form75.form != 0) return kCvDPErrUnknownType;
      out->bytes = BytesOf(in.form75.octets.bytes, in.form75.octets.length);
      return 0;
    case Shape::Words88:
      // All 8 words are written, so a record that began with 3 words comes back with 8, the last 5
      // being zero.
      out->words.assign(in.words88.words, in.words88.words + 8);
      return 0;
    case Shape::TextRef:
      if (in.textRef == nullptr) return kCvDPErrBadArgument;
      out->text = Utf8FromText(*in.textRef);
      return 0;
    case Shape::QualifiedName:
      out->form = in.qualifiedName.kind;
      out->text = Utf8FromText(in.qualifiedName.first);
      // The second part is read only for kind 2, the one kind for which FromWorldValue fills it.
      if (in.qualifiedName.kind == 2) out->text2 = Utf8FromText(in.qualifiedName.second);
      return 0;
    case Shape::NetAddress:
      out->form = in.netAddress.type;
      out->bytes = BytesOf(in.netAddress.bytes, in.netAddress.length);
      return 0;
    case Shape::StateReason:
      out->number = in.stateReason.severity;
      return NameOrOidTo(in.stateReason.reason, &out->form, out);
    case Shape::PrinterId:
      out->text = Utf8FromText(in.printerId.name);
      out->text2 = Utf8FromText(in.printerId.first);
      out->text3 = Utf8FromText(in.printerId.second);
      out->number = in.printerId.platform;
      return 0;
    case Shape::Ref: return ProfileToWorldValue(session, in.ref, out);
    case Shape::Empty:
    case Shape::Unknown:
      break;
  }
  return kCvDPErrUnknownType;
}

uint32_t ReadAttributes(const AttributeMap& map, const CvDPOidSet* wanted, CvDPAttrSet& set) {
  for (const auto& [key, values] : map) {
    std::optional<CvDPOid> oid = ParseDotted(std::string_view(key));
    if (!oid || (wanted != nullptr && !wanted->Contains(*oid))) continue;
    // The attribute is added before its values are converted, so one whose values all fail, or
    // that has none, is still in the set with an empty list.
    SetAttribute* attribute = set.Add(*oid, kCvDPASOpDefault);
    for (const Value& v : values) {
      auto node = std::make_unique<ValueNode>();
      if (FromWorldValue(v, &node->value, set.session) != 0) continue;
      // The index is the position among the values kept, not in the map: if the second of three
      // fails to convert, the other two get 0 and 1.
      node->index = attribute->values.size();
      attribute->values.push_back(std::move(node));
    }
  }
  return 0;
}

uint32_t WriteAttributes(const CvDPAttrSet& set, uint32_t modifyOperator, AttributeMap& map) {
  // The operator is checked before any attribute is looked at, so a bad one fails the call even
  // when the set is empty or each attribute carries an operation of its own.
  if (modifyOperator > 3) return kCvDPErrBadOperation;
  // The work is done on a copy, so each early return below leaves the caller's map as it was.
  // Operations apply in set order, and a later one sees the effect of those before it.
  AttributeMap result = map;
  for (const auto& attribute : set.attributes) {
    std::string key = ToDotted(attribute->oid);
    if (key.empty()) return kCvDPErrBadArgument;
    std::vector<Value> values;
    for (const auto& node : attribute->values) {
      Value v;
      // Values are converted whatever the operation is, so one that does not convert fails the
      // call even for an attribute that is only to be removed.
      if (uint32_t word = ToWorldValue(node->value, &v, set.session)) return word;
      values.push_back(std::move(v));
    }
    uint32_t operation = EffectiveOperation(attribute->operation, modifyOperator);
    if (uint32_t word = ApplyOperation(result, key, operation, std::move(values))) return word;
  }
  // Reached only when each attribute has been applied; this is the single point where the caller's
  // map changes.
  map = std::move(result);
  return 0;
}

// Builds a plain record and leaves allocation and checks to FromWorldValue, so the result is
// released the same way. No session is passed, which is why profile references fall under the
// default and are refused.
uint32_t FromDirectoryValue(const DirectoryValue& in, uint32_t valueType, const std::string& tree,
                            CvDPAttributeValue* out) {
  Value v;
  v.type = valueType;
  switch (ShapeOf(valueType)) {
    case Shape::Text:
    case Shape::TextRef:
      v.text = in.text;
      break;
    case Shape::QualifiedName:
      // Directory names are qualified by the directory's own tree.
      v.form = 2;
      v.text = in.text;
      v.text2 = tree;
      break;
    case Shape::Number:
    case Shape::Integer:
      v.number = in.number;
      break;
    case Shape::NetAddress:
      // A directory network address keeps its address type in the number; ToDirectoryValue puts it
      // back there.
      v.form = static_cast<uint32_t>(in.number);
      v.bytes = in.bytes;
      break;
    case Shape::Octets:
      v.bytes = in.bytes;
      break;
    case Shape::Oid:
      v.oid = in.text;
      break;
    default:
      return kCvDPErrUnknownType;
  }
  return FromWorldValue(v, out);
}

uint32_t ToDirectoryValue(const CvDPAttributeValue& in, uint32_t syntax, DirectoryValue* out) {
  Value v;
  // Conversion comes before `out` is reset, so a value that does not convert leaves `out` alone. A
  // shape with no directory counterpart is refused after the reset and leaves it empty.
  if (uint32_t word = ToWorldValue(in, &v)) return word;
  *out = DirectoryValue{};
  switch (ShapeOf(in.type)) {
    case Shape::Text:
    case Shape::TextRef:
      // A syntax of 0 means the attribute has none yet and the default for the shape is used: 0
      // gives 3 here, while 5 stays 5. Network addresses and octets below ignore the argument and
      // use a fixed syntax.
      out->syntax = syntax != 0 ? syntax : 3;
      out->text = v.text;
      return 0;
    case Shape::QualifiedName:
      out->syntax = syntax != 0 ? syntax : 1;
      // The tree part in text2 is dropped, as the directory stores the name alone;
      // FromDirectoryValue supplies the tree again on reading.
      out->text = v.text;
      return 0;
    case Shape::Number:
    case Shape::Integer:
      out->syntax = syntax != 0 ? syntax : 8;
      out->number = v.number;
      return 0;
    case Shape::NetAddress:
      out->syntax = 12;
      out->number = v.form;
      out->bytes = v.bytes;
      return 0;
    case Shape::Octets:
      out->syntax = 9;
      out->bytes = v.bytes;
      return 0;
    case Shape::Oid:
      out->syntax = syntax != 0 ? syntax : 3;
      out->text = v.oid;
      return 0;
    default:
      return kCvDPErrUnknownType;
  }
}

namespace {

// Directory syntaxes whose values name an object: 1 distinguished name, 25 typed name.
constexpr uint32_t kSyntaxDistinguishedName = 1;
constexpr uint32_t kSyntaxTypedName = 25;

bool NamesAnObject(const DirectoryValue& value) {
  return value.syntax == kSyntaxDistinguishedName || value.syntax == kSyntaxTypedName;
}

// Folds one more field into a running hash. The result depends on the order of the fields, so
// values that may match must be folded in the same order.
size_t Mix(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

// Bytes, words and the further texts are not hashed. Records that differ only there share a hash,
// which costs an extra comparison in SameForMatch but gives no false match.
size_t MatchHash(const Value& value) {
  size_t h = std::hash<std::string>{}(value.text);
  h = Mix(h, value.type);
  h = Mix(h, value.form);
  h = Mix(h, std::hash<int64_t>{}(value.number));
  return Mix(h, std::hash<std::string>{}(value.oid));
}

bool SameForMatch(const Value& held, const Value& value) { return held == value; }

size_t MatchHash(const DirectoryValue& value) {
  // The name is hashed by its key, so two spellings of one name land together. Hashing the raw
  // text would keep HeldValues from ever comparing them.
  if (NamesAnObject(value)) {
    return Mix(std::hash<std::string>{}(DirectoryNameKey(value.text)),
               std::hash<int64_t>{}(value.number));
  }
  return Mix(Mix(std::hash<std::string>{}(value.text), value.syntax),
             std::hash<int64_t>{}(value.number));
}

// With two spellings of one name held, removing either takes away both; a plain text value held
// twice loses one copy for each removal.
bool RemovesEveryMatch(const DirectoryValue& value) { return NamesAnObject(value); }

bool SameForMatch(const DirectoryValue& held, const DirectoryValue& value) {
  if (NamesAnObject(held) && NamesAnObject(value)) {
    // Syntax and both numbers must agree as well as the name, so a typed name does not match a
    // distinguished name with the same text. A field compared loosely here must not be hashed
    // exactly in MatchHash, or matches would be missed.
    return held.syntax == value.syntax && held.number == value.number &&
           held.number2 == value.number2 &&
           DirectoryNameKey(held.text) == DirectoryNameKey(value.text);
  }
  return held == value;
}

}  // namespace vesk::printsvc
