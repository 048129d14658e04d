/*
 * Copies, clears, compares and allocates attribute values whose layout depends on a type number.
 * ShapeOf reduces that number to a shape, and the other operations branch on the shape, so they
 * agree on which record lies behind an untyped pointer. Copies are deep: the destination owns its
 * texts, bytes and identifiers until the matching clear, which needs the same type number. The
 * session matters only for reference values, which are duplicated and released through it. A
 * record made on the heap is cleared first and then freed, as these are separate steps.
 */
#include "ValueOps.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "ObjectRef.h"
#include "TextUtil.h"
#include "printsvc/CvDPErrors.h"

namespace vesk::printsvc {
namespace {

// Turns a run-time shape into a compile-time type by passing f a type tag. Empty and Unknown
// arrive as void, which f must handle. Since the return type is deduced, f has to return the same
// type for every tag.
template <class F>
auto VisitShape(Shape shape, F&& f) {
  switch (shape) {
    case Shape::Text: return f(std::type_identity<CvDPText>{});
    case Shape::NameOrOid: return f(std::type_identity<CvDPNameOrOid>{});
    case Shape::TextWord: return f(std::type_identity<CvDPTextWord>{});
    case Shape::Number: return f(std::type_identity<uint32_t>{});
    case Shape::Integer: return f(std::type_identity<int32_t>{});
    case Shape::Oid: return f(std::type_identity<CvDPOidValue>{});
    case Shape::Octets: return f(std::type_identity<CvDPOctetString>{});
    case Shape::Form68: return f(std::type_identity<CvDPForm68>{});
    case Shape::Medium: return f(std::type_identity<CvDPMediumValue>{});
    case Shape::Form75: return f(std::type_identity<CvDPForm75>{});
    case Shape::Words88: return f(std::type_identity<CvDPWords88>{});
    case Shape::TextRef: return f(std::type_identity<CvDPText*>{});
    case Shape::QualifiedName: return f(std::type_identity<CvDPQualifiedName>{});
    case Shape::Ref: return f(std::type_identity<CvDPRef_T>{});
    case Shape::NetAddress: return f(std::type_identity<CvDPNetAddress>{});
    case Shape::StateReason: return f(std::type_identity<CvDPStateReason>{});
    case Shape::PrinterId: return f(std::type_identity<CvDPResourcePrinterId>{});
    case Shape::Empty:
    case Shape::Unknown: break;
  }
  return f(std::type_identity<void>{});
}

// Callers widen 32-bit operands to 64 bits before subtracting, so the difference cannot wrap.
int32_t Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Bytes: null with a non-zero length is refused by the callers.
uint8_t* CopyBytes(const uint8_t* src, uint32_t length) {
  // A null source gives null even with a non-zero length, and the length is stored by the caller,
  // so the caller has to refuse that pair first.
  if (length == 0 || src == nullptr) return nullptr;
  auto* out = new uint8_t[length];
  std::memcpy(out, src, length);
  return out;
}

CvDPOid* CopyOidRecord(const CvDPOid& src) {
  auto* out = new CvDPOid{};
  out->tag = src.tag;
  // Clamping to the size of arcs keeps the memcpy inside both records. The new record is
  // value-initialised, so arcs past the length stay zero.
  out->length = std::min<uint8_t>(src.length, sizeof src.arcs);
  std::memcpy(out->arcs, src.arcs, out->length);
  return out;
}

// The destination is written only after the source passes its checks, so an error return leaves
// dst as it was and nothing allocated.
uint32_t CopyNameOrOid(const CvDPNameOrOid& src, CvDPNameOrOid* dst) {
  if (src.kind == kCvDPNameOrOidOid) {
    if (src.oid.oid == nullptr || src.oid.oid->length > sizeof src.oid.oid->arcs) {
      return kCvDPErrBadArgument;
    }
    dst->kind = kCvDPNameOrOidOid;
    dst->oid.oid = CopyOidRecord(*src.oid.oid);
    // The outer length is worked out from the copy, not taken from the source: 5 arc bytes give 7.
    dst->oid.length = dst->oid.oid->length + 2u;
    return 0;
  }
  if (src.kind == kCvDPNameOrOidName) {
    dst->kind = kCvDPNameOrOidName;
    dst->name = CopyText(src.name);
    return 0;
  }
  return kCvDPErrUnknownType;
}

// The kind decides which pointer is owned, so it must still be intact when this runs. Zeroing the
// whole record afterwards leaves null pointers, and a second clear frees nothing.
void ClearNameOrOid(CvDPNameOrOid* p) {
  if (p->kind == kCvDPNameOrOidOid) {
    delete p->oid.oid;
  } else if (p->kind == kCvDPNameOrOidName) {
    ClearText(&p->name);
  }
  std::memset(static_cast<void*>(p), 0, sizeof *p);
}

uint32_t CopyOctets(const CvDPOctetString& src, CvDPOctetString* dst) {
  // An empty string may have a null pointer; it is copied as length 0 with null bytes.
  if (src.length != 0 && src.bytes == nullptr) return kCvDPErrBadArgument;
  dst->length = src.length;
  dst->bytes = CopyBytes(src.bytes, src.length);
  return 0;
}

void ClearOctets(CvDPOctetString* p) {
  delete[] p->bytes;
  p->bytes = nullptr;
  p->length = 0;
}

// Compares 16-bit units with case significant. A null text and an empty one have the same empty
// view and so compare equal.
int32_t CompareText(const CvDPText& a, const CvDPText& b) {
  return Sign(TextView(a).compare(TextView(b)));
}

// Compares the NameKey forms, so "CN=lab.OU=x" equals ".LAB.X".
int32_t CompareTextNoCase(const CvDPText& a, const CvDPText& b) {
  std::u16string ka = NameKey(TextView(a));
  std::u16string kb = NameKey(TextView(b));
  // Names that differ only in naming types or case are the same name.
  return Sign(ka.compare(kb));
}

// The common prefix decides first, then the shorter string sorts lower: {1, 2} against {1, 2, 0}
// gives -1. If either pointer is null, only the lengths count.
int32_t CompareBytes(const uint8_t* a, uint32_t la, const uint8_t* b, uint32_t lb) {
  uint32_t n = std::min(la, lb);
  int c = (n == 0 || a == nullptr || b == nullptr) ? 0 : std::memcmp(a, b, n);
  if (c != 0) return Sign(c);
  return Sign(int64_t{la} - int64_t{lb});
}

int32_t CompareOidRecords(const CvDPOid* a, const CvDPOid* b) {
  // A missing identifier sorts before a present one, and two missing ones are equal.
  if (a == nullptr || b == nullptr) return Sign((a != nullptr) - (b != nullptr));
  // Only the arc bytes take part; the tag is not compared.
  return CompareBytes(a->arcs, std::min<uint32_t>(a->length, sizeof a->arcs), b->arcs,
                      std::min<uint32_t>(b->length, sizeof b->arcs));
}

// On a bad kind it sets *error and returns 1, which by itself looks like "greater". *error is not
// written otherwise, so it must be zero before the call for the two to be told apart.
int32_t CompareNameOrOid(const CvDPNameOrOid& a, const CvDPNameOrOid& b, uint32_t* error) {
  bool validA = a.kind == kCvDPNameOrOidOid || a.kind == kCvDPNameOrOidName;
  bool validB = b.kind == kCvDPNameOrOidOid || b.kind == kCvDPNameOrOidName;
  if (!validA || !validB) {
    *error = kCvDPErrUnknownType;
    return 1;
  }
  // Values of different kinds are never equal, even if they mean the same object; the kind number
  // orders them.
  if (a.kind != b.kind) return Sign(int64_t{a.kind} - int64_t{b.kind});
  if (a.kind == kCvDPNameOrOidOid) return CompareOidRecords(a.oid.oid, b.oid.oid);
  return CompareTextNoCase(a.name, b.name);
}

// Forms 68 and 75: form 1 is a text, form 0 another payload, any other form is refused.
template <class T, class F>
uint32_t CopyTextOrOther(const T& s, T* d, F copyOther) {
  if (s.form == 1) {
    d->form = 1;
    d->text = CopyText(s.text);
    return 0;
  }
  if (s.form != 0) return kCvDPErrUnknownType;
  d->form = 0;
  // The form is already stored when copyOther runs. If that fails, dst says form 0, but neither of
  // the two payload copiers has allocated anything by then.
  return copyOther(s, d);
}

template <class T, class F>
int32_t CompareTextOrOther(const T& x, const T& y, uint32_t* error, F compareOther) {
  // Either side with an unknown form makes the whole comparison an error, before the forms are
  // compared with each other.
  if (x.form > 1 || y.form > 1) {
    *error = kCvDPErrUnknownType;
    return 1;
  }
  if (x.form != y.form) return Sign(int64_t{x.form} - int64_t{y.form});
  return x.form == 1 ? CompareText(x.text, y.text) : compareOther(x, y);
}

}  // namespace

// The one place where type numbers meet layouts. A new number with an existing layout needs only a
// case here; a new layout also needs a Shape and a branch in VisitShape, CopyPayload, ClearPayload
// and ComparePayload. Numbers not listed are Unknown, which the copy and the comparison refuse.
Shape ShapeOf(uint32_t type) {
  switch (type) {
    case 0: return Shape::Empty;
    case 1: case 2: case 3: case 6: case 40: case 50: case 58: return Shape::Text;
    case 4: case 5: case 38: case 90: return Shape::NameOrOid;
    case 7: case 79: return Shape::TextWord;
    case 9: case 10: case 11: case 13: case 15: case 18: case 19: case 35: case 42: case 57:
    case 72: case 77: case 78: case 83: case 95:
      return Shape::Number;
    case 34: return Shape::Integer;
    case 36: return Shape::Oid;
    case 56: case 63: return Shape::Octets;
    case 68: return Shape::Form68;
    case 74: return Shape::Medium;
    case 75: return Shape::Form75;
    case 88: return Shape::Words88;
    case 89: return Shape::TextRef;
    case 96: return Shape::QualifiedName;
    case 55: return Shape::Ref;
    case kCvDPTypeNetAddress: return Shape::NetAddress;
    case kCvDPTypeStateReason: return Shape::StateReason;
    case kCvDPTypeResourcePrinterId: return Shape::PrinterId;
    default: return Shape::Unknown;
  }
}

// The copy is cut at the terminator and always gets one of its own, and its size counts that
// terminator in bytes: "ab" in a 20-byte record becomes size 6.
CvDPText CopyText(const CvDPText& src) {
  std::u16string_view view = TextView(src);
  // A text that is absent stays null, while one that is present but empty gets a single
  // terminator, so the difference survives the copy.
  if (src.text == nullptr || src.size == 0) return {0, nullptr};
  auto* chars = new char16_t[view.size() + 1];
  std::copy(view.begin(), view.end(), chars);
  chars[view.size()] = 0;
  return {static_cast<uint32_t>((view.size() + 1) * sizeof(char16_t)), chars};
}

// The characters must come from new[], as CopyText makes them; a text pointing into a host's
// buffer must not be passed. Resetting the fields makes a second clear harmless.
void ClearText(CvDPText* text) {
  delete[] text->text;
  text->text = nullptr;
  text->size = 0;
}

// Writes over dst without freeing what it held, so dst must be fresh or already cleared. The
// return is 0 or an error word. After an error word dst owns nothing new, though plain fields such
// as a severity may already be written.
uint32_t CopyPayload(Session* session, uint32_t type, const void* src, void* dst) {
  if (src == nullptr || dst == nullptr) return kCvDPErrBadArgument;
  switch (ShapeOf(type)) {
    case Shape::Unknown:
    case Shape::Empty:
      return kCvDPErrUnknownType;
    case Shape::Text:
      *static_cast<CvDPText*>(dst) = CopyText(*static_cast<const CvDPText*>(src));
      return 0;
    case Shape::NameOrOid:
      return CopyNameOrOid(*static_cast<const CvDPNameOrOid*>(src),
                           static_cast<CvDPNameOrOid*>(dst));
    case Shape::TextWord: {
      auto& s = *static_cast<const CvDPTextWord*>(src);
      auto& d = *static_cast<CvDPTextWord*>(dst);
      d.text = CopyText(s.text);
      d.extra = s.extra;
      return 0;
    }
    case Shape::Number:
      *static_cast<uint32_t*>(dst) = *static_cast<const uint32_t*>(src);
      return 0;
    case Shape::Integer:
      *static_cast<int32_t*>(dst) = *static_cast<const int32_t*>(src);
      return 0;
    case Shape::Oid: {
      auto& s = *static_cast<const CvDPOidValue*>(src);
      auto& d = *static_cast<CvDPOidValue*>(dst);
      if (s.oid == nullptr || s.oid->length > sizeof s.oid->arcs) return kCvDPErrBadArgument;
      d.oid = CopyOidRecord(*s.oid);
      d.length = d.oid->length + 2u;
      return 0;
    }
    case Shape::Octets:
      return CopyOctets(*static_cast<const CvDPOctetString*>(src),
                        static_cast<CvDPOctetString*>(dst));
    case Shape::Form68:
      return CopyTextOrOther(*static_cast<const CvDPForm68*>(src), static_cast<CvDPForm68*>(dst),
                             [](const CvDPForm68& s, CvDPForm68* d) {
                               return CopyNameOrOid(s.nameOrOid, &d->nameOrOid);
                             });
    case Shape::Medium: {
      auto& s = *static_cast<const CvDPMediumValue*>(src);
      auto& d = *static_cast<CvDPMediumValue*>(dst);
      d.zero = s.zero;
      return CopyNameOrOid(s.nameOrOid, &d.nameOrOid);
    }
    case Shape::Form75:
      return CopyTextOrOther(*static_cast<const CvDPForm75*>(src), static_cast<CvDPForm75*>(dst),
                             [](const CvDPForm75& s, CvDPForm75* d) {
                               return CopyOctets(s.octets, &d->octets);
                             });
    case Shape::Words88:
      *static_cast<CvDPWords88*>(dst) = *static_cast<const CvDPWords88*>(src);
      return 0;
    case Shape::TextRef: {
      // The payload is itself a pointer to a text, hence the extra level. The copy makes two
      // allocations, the record and its characters, and ClearPayload frees both.
      const CvDPText* s = *static_cast<CvDPText* const*>(src);
      if (s == nullptr) return kCvDPErrBadArgument;
      *static_cast<CvDPText**>(dst) = new CvDPText(CopyText(*s));
      return 0;
    }
    case Shape::QualifiedName: {
      auto& s = *static_cast<const CvDPQualifiedName*>(src);
      auto& d = *static_cast<CvDPQualifiedName*>(dst);
      d.kind = s.kind;
      d.first = CopyText(s.first);
      // Only kind 2 carries a second part. For other kinds the source's second is not read, and
      // the copy gets a null one, so ClearPayload can clear both parts without looking at the
      // kind.
      d.second = s.kind == 2 ? CopyText(s.second) : CvDPText{0, nullptr};
      return 0;
    }
    case Shape::Ref: {
      CvDPRef_T s = *static_cast<const CvDPRef_T*>(src);
      // A reference cannot be copied without a session, since the duplicate is made through it.
      // The copy is a reference of its own, released separately from the source.
      if (session == nullptr) return kCvDPErrBadArgument;
      CvDPRef_T copy = DuplicateRef(*session, s);
      if (copy == nullptr) return kCvDPErrBadReference;
      *static_cast<CvDPRef_T*>(dst) = copy;
      return 0;
    }
    case Shape::NetAddress: {
      auto& s = *static_cast<const CvDPNetAddress*>(src);
      auto& d = *static_cast<CvDPNetAddress*>(dst);
      // CopyBytes would turn this pair into null bytes while the length stayed non-zero, so it is
      // refused here.
      if (s.length != 0 && s.bytes == nullptr) return kCvDPErrBadArgument;
      d.type = s.type;
      d.length = s.length;
      d.bytes = CopyBytes(s.bytes, s.length);
      return 0;
    }
    case Shape::StateReason: {
      auto& s = *static_cast<const CvDPStateReason*>(src);
      auto& d = *static_cast<CvDPStateReason*>(dst);
      d.severity = s.severity;
      return CopyNameOrOid(s.reason, &d.reason);
    }
    case Shape::PrinterId: {
      auto& s = *static_cast<const CvDPResourcePrinterId*>(src);
      auto& d = *static_cast<CvDPResourcePrinterId*>(dst);
      d.name = CopyText(s.name);
      d.first = CopyText(s.first);
      d.second = CopyText(s.second);
      d.platform = s.platform;
      return 0;
    }
  }
  return kCvDPErrUnknownType;
}

// Frees what the payload owns but not the record at p, which may sit inside a larger value. The
// session should be the one the payload was copied with, because references are released through
// it.
void ClearPayload(Session* session, uint32_t type, void* p) {
  if (p == nullptr) return;
  switch (ShapeOf(type)) {
    case Shape::Text: ClearText(static_cast<CvDPText*>(p)); break;
    case Shape::NameOrOid: ClearNameOrOid(static_cast<CvDPNameOrOid*>(p)); break;
    case Shape::TextWord: ClearText(&static_cast<CvDPTextWord*>(p)->text); break;
    case Shape::Oid: {
      auto* v = static_cast<CvDPOidValue*>(p);
      delete v->oid;
      v->oid = nullptr;
      v->length = 0;
      break;
    }
    case Shape::Octets: ClearOctets(static_cast<CvDPOctetString*>(p)); break;
    case Shape::Form68: {
      auto* v = static_cast<CvDPForm68*>(p);
      // The form tells which member owns memory. Other forms are left alone, as CopyTextOrOther
      // never produces them.
      if (v->form == 1) ClearText(&v->text);
      if (v->form == 0) ClearNameOrOid(&v->nameOrOid);
      break;
    }
    case Shape::Medium: ClearNameOrOid(&static_cast<CvDPMediumValue*>(p)->nameOrOid); break;
    case Shape::Form75: {
      auto* v = static_cast<CvDPForm75*>(p);
      if (v->form == 1) ClearText(&v->text);
      if (v->form == 0) ClearOctets(&v->octets);
      break;
    }
    case Shape::TextRef: {
      auto** v = static_cast<CvDPText**>(p);
      // The characters go before the record that points to them; after the delete they could no
      // longer be reached.
      if (*v != nullptr) ClearText(*v);
      delete *v;
      *v = nullptr;
      break;
    }
    case Shape::QualifiedName: {
      auto* v = static_cast<CvDPQualifiedName*>(p);
      ClearText(&v->first);
      // Clearing second for every kind relies on it being null when the kind has no second part.
      ClearText(&v->second);
      break;
    }
    case Shape::Ref: {
      auto* v = static_cast<CvDPRef_T*>(p);
      // Without a session the pointer is only forgotten and the reference is not released.
      if (session != nullptr && *v != nullptr) ReleaseRef(*session, *v);
      *v = nullptr;
      break;
    }
    case Shape::NetAddress: {
      auto* v = static_cast<CvDPNetAddress*>(p);
      delete[] v->bytes;
      v->bytes = nullptr;
      v->length = 0;
      break;
    }
    case Shape::StateReason: ClearNameOrOid(&static_cast<CvDPStateReason*>(p)->reason); break;
    case Shape::PrinterId: {
      auto* v = static_cast<CvDPResourcePrinterId*>(p);
      ClearText(&v->name);
      ClearText(&v->first);
      ClearText(&v->second);
      break;
    }
    // These own no memory, so their contents are left as they are; ClearValue is what zeroes them.
    case Shape::Number:
    case Shape::Integer:
    case Shape::Words88:
    case Shape::Empty:
    case Shape::Unknown:
      break;
  }
}

// Gives -1, 0 or 1. A failure also gives 1 but sets *error, which is not touched on success, so
// callers must zero it beforehand and test it before trusting the order. Both payloads are read as
// the same type.
int32_t ComparePayload(uint32_t type, const void* a, const void* b, uint32_t* error) {
  if (a == nullptr || b == nullptr) {
    *error = kCvDPErrBadArgument;
    return 1;
  }
  switch (ShapeOf(type)) {
    case Shape::Text: return CompareText(*static_cast<const CvDPText*>(a),
                                         *static_cast<const CvDPText*>(b));
    case Shape::NameOrOid:
      return CompareNameOrOid(*static_cast<const CvDPNameOrOid*>(a),
                              *static_cast<const CvDPNameOrOid*>(b), error);
    case Shape::TextWord: {
      auto& x = *static_cast<const CvDPTextWord*>(a);
      auto& y = *static_cast<const CvDPTextWord*>(b);
      int32_t c = CompareText(x.text, y.text);
      // The extra word counts only when the texts are equal.
      return c != 0 ? c : Sign(int64_t{x.extra} - int64_t{y.extra});
    }
    case Shape::Number:
      // Widening matters: 1 against 4294967295 gives a negative difference and -1, where 32-bit
      // unsigned arithmetic would wrap to 2 and say "greater".
      return Sign(int64_t{*static_cast<const uint32_t*>(a)} -
                  int64_t{*static_cast<const uint32_t*>(b)});
    case Shape::Integer:
      return Sign(int64_t{*static_cast<const int32_t*>(a)} -
                  int64_t{*static_cast<const int32_t*>(b)});
    case Shape::Oid:
      return CompareOidRecords(static_cast<const CvDPOidValue*>(a)->oid,
                               static_cast<const CvDPOidValue*>(b)->oid);
    case Shape::Octets: {
      auto& x = *static_cast<const CvDPOctetString*>(a);
      auto& y = *static_cast<const CvDPOctetString*>(b);
      return CompareBytes(x.bytes, x.length, y.bytes, y.length);
    }
    case Shape::Form68:
      return CompareTextOrOther(*static_cast<const CvDPForm68*>(a),
                                *static_cast<const CvDPForm68*>(b), error,
                                [error](const CvDPForm68& x, const CvDPForm68& y) {
                                  return CompareNameOrOid(x.nameOrOid, y.nameOrOid, error);
                                });
    case Shape::Medium:
      // The zero field is copied with a medium but has no part in its comparison.
      return CompareNameOrOid(static_cast<const CvDPMediumValue*>(a)->nameOrOid,
                              static_cast<const CvDPMediumValue*>(b)->nameOrOid, error);
    case Shape::Form75:
      return CompareTextOrOther(*static_cast<const CvDPForm75*>(a),
                                *static_cast<const CvDPForm75*>(b), error,
                                [](const CvDPForm75& x, const CvDPForm75& y) {
                                  return CompareBytes(x.octets.bytes, x.octets.length,
                                                      y.octets.bytes, y.octets.length);
                                });
    case Shape::Words88: {
      auto& x = *static_cast<const CvDPWords88*>(a);
      auto& y = *static_cast<const CvDPWords88*>(b);
      for (size_t i = 0; i < 8; ++i) {
        // The first differing word decides, so earlier words outweigh later ones.
        if (x.words[i] != y.words[i]) return x.words[i] < y.words[i] ? -1 : 1;
      }
      return 0;
    }
    case Shape::TextRef: {
      const CvDPText* x = *static_cast<CvDPText* const*>(a);
      const CvDPText* y = *static_cast<CvDPText* const*>(b);
      // A null text pointer sorts before any text, and two nulls are equal; CompareText is reached
      // only with both present.
      if (x == nullptr || y == nullptr) return Sign((x != nullptr) - (y != nullptr));
      return CompareText(*x, *y);
    }
    case Shape::QualifiedName: {
      auto& x = *static_cast<const CvDPQualifiedName*>(a);
      auto& y = *static_cast<const CvDPQualifiedName*>(b);
      int32_t c = CompareTextNoCase(x.first, y.first);
      if (c != 0) return c;
      // A missing tree part matches any: the name alone identifies within one tree.
      if (x.kind == 2 && y.kind == 2 && TextView(x.second).size() && TextView(y.second).size()) {
        // A name without a tree equals the same name in tree T1 and in tree T2, though those two
        // differ from each other. Equal results therefore cannot be chained from one value to the
        // next.
        return CompareTextNoCase(x.second, y.second);
      }
      return 0;
    }
    case Shape::Ref:
      return CompareRefs(*static_cast<const CvDPRef_T*>(a), *static_cast<const CvDPRef_T*>(b));
    case Shape::NetAddress: {
      auto& x = *static_cast<const CvDPNetAddress*>(a);
      auto& y = *static_cast<const CvDPNetAddress*>(b);
      // The address type outranks the bytes, so equal bytes under different types are different
      // addresses.
      if (x.type != y.type) return x.type < y.type ? -1 : 1;
      return CompareBytes(x.bytes, x.length, y.bytes, y.length);
    }
    case Shape::StateReason: {
      auto& x = *static_cast<const CvDPStateReason*>(a);
      auto& y = *static_cast<const CvDPStateReason*>(b);
      int32_t c = CompareNameOrOid(x.reason, y.reason, error);
      // A bad reason kind makes c 1, which is returned at once with *error set, so the severity
      // never hides the failure.
      return c != 0 ? c : Sign(int64_t{x.severity} - int64_t{y.severity});
    }
    case Shape::PrinterId: {
      auto& x = *static_cast<const CvDPResourcePrinterId*>(a);
      auto& y = *static_cast<const CvDPResourcePrinterId*>(b);
      // Compared in this order, with case significant and naming types kept, unlike qualified
      // names. The platform only breaks a tie.
      for (auto m : {&CvDPResourcePrinterId::name, &CvDPResourcePrinterId::first,
                     &CvDPResourcePrinterId::second}) {
        int32_t c = CompareText(x.*m, y.*m);
        if (c != 0) return c;
      }
      return x.platform == y.platform ? 0 : (x.platform < y.platform ? -1 : 1);
    }
    case Shape::Empty:
      // Empty values carry no payload to read, so any two are equal.
      return 0;
    case Shape::Unknown:
      break;
  }
  *error = kCvDPErrUnknownType;
  return 1;
}

// Clears dst without freeing it first, so dst must own nothing and must not be src itself. The
// type is stored only after the payload copy succeeds; after a failure dst is an empty value, and
// ClearValue finds nothing to free.
uint32_t CopyValue(Session* session, const CvDPAttributeValue& src, CvDPAttributeValue* dst) {
  std::memset(static_cast<void*>(dst), 0, sizeof *dst);
  // CopyPayload refuses type 0, so an empty value has to succeed here.
  if (src.type == 0) return 0;
  uint32_t word = CopyPayload(session, src.type, PayloadOf(&src), PayloadOf(dst));
  if (word == 0) dst->type = src.type;
  return word;
}

void ClearValue(Session* session, CvDPAttributeValue* v) {
  // Must run before the memset, which wipes the type and the pointers it works from.
  ClearPayload(session, v->type, PayloadOf(v));
  std::memset(static_cast<void*>(v), 0, sizeof *v);
}

// The record is value-initialised, so it can be cleared even if nothing was ever copied into it.
// Type 0 and unknown types give null. For a TextRef type the record is just a null pointer slot,
// not a text.
void* NewPayloadRecord(uint32_t type) {
  return VisitShape(ShapeOf(type), []<class T>(std::type_identity<T>) -> void* {
    if constexpr (std::is_void_v<T>) {
      return nullptr;
    } else {
      return new T{};
    }
  });
}

// Frees the record alone, so ClearPayload has to run first or the memory it owns is lost. The type
// must have the same shape as the one given to NewPayloadRecord, because it selects the type that
// delete sees. Where that function gave null, this does nothing.
void FreePayloadRecord(uint32_t type, void* p) {
  VisitShape(ShapeOf(type), [p]<class T>(std::type_identity<T>) {
    if constexpr (!std::is_void_v<T>) delete static_cast<T*>(p);
  });
}

}  // namespace vesk::printsvc
