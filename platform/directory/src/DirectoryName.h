// Directory names as the directory client reads and writes them: components separated by
// unescaped periods, most specific first, each optionally typed ("CN=Printer1"); a
// backslash makes the next character literal ("CN=A\.B" is one component).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::directory {

// One component as written: its naming type in upper case (empty when the writer gave
// none) and its value with the writer's escapes kept.
struct NameComponent {
  std::u16string type;
  std::u16string value;

  bool operator==(const NameComponent&) const = default;
};

using NameComponents = std::vector<NameComponent>;

// A name as written, before it is placed in the tree.
struct DirectoryName {
  bool root = false;           // the name "[Root]"
  bool leadingPeriod = false;  // ".A.B": from the root
  size_t trailingPeriods = 0;  // "A.B.": climb that many levels of the name context
  NameComponents components;
};

// How names without a leading period are placed.
enum class Placement {
  kRelative,  // below the name context, unless the top component is typed O= or C=
  kComplete,  // always from the root
};

enum class Types { kKeep, kStrip };

inline constexpr std::u16string_view kRootName = u"[Root]";

// Copies a caller's zero-terminated name, reading at most kCvDSMaxDNChars + 1 characters.
// kCvDSErrBadParameter for null, kCvDSErrNameTooLong when no terminator comes in time.
int32_t ReadCallerName(const char16_t* text, std::u16string& out);

// Splits `text` into components. kCvDSOk or kCvDSErrBadName (empty text or component,
// unknown naming type, empty value, dangling backslash, periods at both ends).
int32_t ParseName(std::u16string_view text, DirectoryName& out);

// The full component list of `name` placed in the tree: relative names get the name
// context appended, less one level for each trailing period. kCvDSErrBadName when the
// periods climb above the root or a complete name has trailing periods.
int32_t PlaceName(const DirectoryName& name, const NameComponents& nameContext,
                  Placement placement, NameComponents& full);

// Whether a relative name still reaches the root by itself (its top component is typed
// O= or C=, which only ever sit at the top of the tree).
bool EndsAtTop(const NameComponents& components);

// Gives every untyped component the type its position implies: the top one and one right
// below a country O=, the most specific one CN=, the others OU=.
void InferTypes(NameComponents& components);

// Joins components with periods; "[Root]" for none.
std::u16string FormatName(const NameComponents& components, Types types);

// A name handed out that spells the root's name without being the root ("CN=[root]" without
// its type) would read back as the root: its first character is escaped to keep it apart.
void KeepApartFromRoot(std::u16string& name);

// Component equality as the directory compares names: values without regard to case or
// escapes, types only where both sides give one.
bool ComponentsMatch(const NameComponent& a, const NameComponent& b);
bool NamesMatch(const NameComponents& a, const NameComponents& b);

// A key that every value ComponentsMatch finds equal shares: the value without escapes,
// case-folded. Lets a caller sort many components into buckets before comparing.
std::u16string MatchKey(const NameComponent& component);

// Copies `name` and its terminator into a caller's buffer of kCvDSMaxDNBuffer characters.
// kCvDSErrNameTooLong (and an empty output) when it does not fit.
int32_t WriteCallerName(std::u16string_view name, char16_t* out);

}  // namespace vesk::directory
