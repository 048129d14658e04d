/*
 * Turns the text of a name into components and back, and decides when two names are equal. A
 * caller's name passes through ReadCallerName, ParseName and PlaceName, which joins it to the name
 * context; InferTypes fills in missing types, and FormatName and WriteCallerName lead back to
 * text. Components run from the most specific at index 0 to the top at the back. Escapes stay in
 * the values along the way, so joining with periods keeps the borders between components; they are
 * removed only for comparing and for MatchKey.
 */
#include "DirectoryName.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <array>

#include "directory/CvDSTypes.h"

namespace vesk::directory {
namespace {

// The naming types the directory knows; anything else before an "=" is a malformed name.
constexpr std::array<std::u16string_view, 8> kNamingTypes = {u"C",  u"O", u"OU", u"CN",
                                                             u"L",  u"S", u"SA", u"T"};

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }

bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::u16string Unescaped(std::u16string_view value) {
  std::u16string plain;
  plain.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    // Skips the backslash and keeps what follows, so "A\.B" becomes "A.B"; a lone backslash at the
    // very end is kept as it is.
    if (value[i] == u'\\' && i + 1 < value.size()) ++i;
    plain.push_back(value[i]);
  }
  return plain;
}

bool ValuesMatch(std::u16string_view a, std::u16string_view b) {
  const std::u16string pa = Unescaped(a);
  const std::u16string pb = Unescaped(b);
  UErrorCode error = U_ZERO_ERROR;
  const int32_t order = u_strCaseCompare(pa.data(), int32_t(pa.size()), pb.data(),
                                         int32_t(pb.size()), U_FOLD_CASE_DEFAULT, &error);
  // A failed comparison counts as no match.
  return U_SUCCESS(error) && order == 0;
}

// One piece between periods: "TYPE=value" or "value"; the escapes stay in the value.
int32_t ParseComponent(std::u16string_view piece, NameComponent& out) {
  // Finds the first unescaped "=": "CN=a=b" has type CN and value "a=b", while "a\=b" has no type
  // at all.
  size_t equals = std::u16string_view::npos;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (piece[i] == u'\\') {
      ++i;
    } else if (piece[i] == u'=') {
      equals = i;
      break;
    }
  }
  out = {};
  if (equals == std::u16string_view::npos) {
    out.value = piece;
  } else {
    std::u16string type;
    for (char16_t c : piece.substr(0, equals)) type.push_back(UpperAscii(c));
    bool known = false;
    for (std::u16string_view t : kNamingTypes) known = known || t == type;
    if (!known) return kCvDSErrBadName;
    out.type = std::move(type);
    out.value = piece.substr(equals + 1);
  }
  // Refuses "CN=" as well as the empty piece that two periods in a row leave in "A..B".
  return out.value.empty() ? kCvDSErrBadName : kCvDSOk;
}

}  // namespace

int32_t ReadCallerName(const char16_t* text, std::u16string& out) {
  if (text == nullptr) return kCvDSErrBadParameter;
  size_t length = 0;
  while (text[length] != 0) {
    // Exactly kCvDSMaxDNChars characters still pass if the terminator follows; one more fails
    // before anything beyond it is read.
    if (++length > kCvDSMaxDNChars) return kCvDSErrNameTooLong;
  }
  out.assign(text, length);
  return kCvDSOk;
}

int32_t ParseName(std::u16string_view text, DirectoryName& out) {
  out = {};
  if (text.empty()) return kCvDSErrBadName;
  if (EqualsIgnoringAsciiCase(text, kRootName)) {
    out.root = true;
    return kCvDSOk;
  }
  // A name of periods only climbs the name context.
  if (text.find_first_not_of(u'.') == std::u16string_view::npos) {
    // These names carry no components: with a context of three levels, ".." leaves only the top
    // one after PlaceName.
    out.trailingPeriods = text.size();
    return kCvDSOk;
  }
  if (text.front() == u'.') {
    out.leadingPeriod = true;
    text.remove_prefix(1);
  }
  std::vector<std::u16string_view> pieces;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\\') {
      // A trailing backslash has no character to escape.
      if (i + 1 == text.size()) return kCvDSErrBadName;
      ++i;
    } else if (text[i] == u'.') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  pieces.push_back(text.substr(start));
  // Each empty piece at the end stands for one trailing period: "A.B.." splits into A, B and two
  // empty pieces, so trailingPeriods is 2. Empty pieces elsewhere stay and fail in ParseComponent.
  while (!pieces.empty() && pieces.back().empty()) {
    pieces.pop_back();
    ++out.trailingPeriods;
  }
  if (out.leadingPeriod && out.trailingPeriods > 0) return kCvDSErrBadName;
  for (std::u16string_view piece : pieces) {
    NameComponent component;
    if (int32_t status = ParseComponent(piece, component); status != kCvDSOk) return status;
    out.components.push_back(std::move(component));
  }
  return out.components.empty() ? kCvDSErrBadName : kCvDSOk;
}

bool EndsAtTop(const NameComponents& components) {
  return !components.empty() &&
         (components.back().type == u"O" || components.back().type == u"C");
}

int32_t PlaceName(const DirectoryName& name, const NameComponents& nameContext,
                  Placement placement, NameComponents& full) {
  full.clear();
  if (name.root) return kCvDSOk;
  // A relative name that ends in O= or C= counts as complete only without trailing periods; with
  // them it is still placed in the context.
  const bool complete = name.leadingPeriod || placement == Placement::kComplete ||
                        (name.trailingPeriods == 0 && EndsAtTop(name.components));
  if (complete) {
    if (name.trailingPeriods > 0) return kCvDSErrBadName;
    full = name.components;
    return kCvDSOk;
  }
  // Climbing exactly as many levels as the context has is allowed and leaves the name directly
  // below the root.
  if (name.trailingPeriods > nameContext.size()) return kCvDSErrBadName;
  full = name.components;
  // Drops the most specific levels of the context, which come first: "CN=P1." in
  // "OU=Sales.OU=East.O=Acme" becomes "CN=P1.OU=East.O=Acme".
  full.insert(full.end(), nameContext.begin() + ptrdiff_t(name.trailingPeriods),
              nameContext.end());
  return kCvDSOk;
}

void InferTypes(NameComponents& components) {
  // From the top down, so the type of the component above is known.
  for (size_t i = components.size(); i-- > 0;) {
    NameComponent& component = components[i];
    if (!component.type.empty()) continue;
    const bool top = i + 1 == components.size();
    // Built in place rather than assigned from a literal: GCC 12 at -O3 reports a false
    // -Wrestrict for short literal assignments.
    std::u16string_view type = u"OU";
    // Testing top first keeps components[i + 1] in range. "P1.Sales.Acme" gets O for Acme, OU for
    // Sales and CN for P1; a single untyped component is the top one and gets O, not CN.
    if (top || components[i + 1].type == u"C") {
      type = u"O";
    } else if (i == 0) {
      type = u"CN";
    }
    component.type = std::u16string(type);
  }
}

std::u16string FormatName(const NameComponents& components, Types types) {
  if (components.empty()) return std::u16string(kRootName);
  std::u16string text;
  for (const NameComponent& component : components) {
    if (!text.empty()) text.push_back(u'.');
    if (types == Types::kKeep && !component.type.empty()) {
      text += component.type;
      text.push_back(u'=');
    }
    text += component.value;
  }
  return text;
}

void KeepApartFromRoot(std::u16string& name) {
  // ParseName compares the raw text with the root's name, so "\[root]" is read as an ordinary
  // component, and Unescaped gives back the same value.
  if (EqualsIgnoringAsciiCase(name, kRootName)) name.insert(name.begin(), u'\\');
}

bool ComponentsMatch(const NameComponent& a, const NameComponent& b) {
  // Types compare exactly because ParseComponent stores them in upper case. Matching is not
  // transitive: an untyped X matches both CN=X and OU=X, which do not match each other.
  if (!a.type.empty() && !b.type.empty() && a.type != b.type) return false;
  return ValuesMatch(a.value, b.value);
}

bool NamesMatch(const NameComponents& a, const NameComponents& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!ComponentsMatch(a[i], b[i])) return false;
  }
  return true;
}

std::u16string MatchKey(const NameComponent& component) {
  std::u16string plain = Unescaped(component.value);
  // Plain ASCII folds to its lower case; the case library is asked only for the rest.
  bool ascii = true;
  for (char16_t& c : plain) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  if (ascii) return plain;
  // The loop may already have lowered some leading letters, so the value is taken afresh for the
  // library.
  plain = Unescaped(component.value);
  UErrorCode error = U_ZERO_ERROR;
  // This first call only measures, as folding can lengthen text ("ß" becomes "ss"); the overflow
  // error is the expected outcome.
  const int32_t length = u_strFoldCase(nullptr, 0, plain.data(), int32_t(plain.size()),
                                       U_FOLD_CASE_DEFAULT, &error);
  if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return plain;
  std::u16string folded(size_t(length), u'\0');
  // ICU calls do nothing when handed a failed error code, so the overflow must be cleared before
  // the real call.
  error = U_ZERO_ERROR;
  u_strFoldCase(folded.data(), length, plain.data(), int32_t(plain.size()), U_FOLD_CASE_DEFAULT,
                &error);
  // The buffer has no room for ICU's terminator, which yields a warning that U_SUCCESS accepts.
  return U_SUCCESS(error) ? folded : plain;
}

int32_t WriteCallerName(std::u16string_view name, char16_t* out) {
  if (out == nullptr) return kCvDSErrBadParameter;
  if (name.size() > kCvDSMaxDNChars) {
    out[0] = 0;
    return kCvDSErrNameTooLong;
  }
  name.copy(out, name.size());
  // Copying from a view adds no terminator; at the longest name this writes index kCvDSMaxDNChars.
  out[name.size()] = 0;
  return kCvDSOk;
}

}  // namespace vesk::directory
