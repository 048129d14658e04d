// Values between the world's plain records and typed attribute values, and the world's
// attribute maps read into and written from attribute sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "printsvc/CvDPAS.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPTypes.h"
#include "world/World.h"

struct CvDPAttrSet;
struct CvDPOidSet;

namespace vesk::printsvc {

class Session;

// Fills `out` (zeroed first) from a world value; the payload's pointers are new
// allocations, released with ClearValue. A profile value (55) becomes a new profile
// reference of `session`, so it needs one. Returns 0, or a library error word for a value
// the world holds in a form its type does not have (bad OID text, unknown type).
uint32_t FromWorldValue(const Value& in, CvDPAttributeValue* out, Session* session = nullptr);
// The world's record of a typed value; a profile value's reference must be live in
// `session`. Returns 0 or a library error word.
uint32_t ToWorldValue(const CvDPAttributeValue& in, Value* out, Session* session = nullptr);

// A profile reference of `session` (one being built, or a stored profile) as the world
// keeps a value of type 55: the profile it carries, its printer and the record's first
// word. The reverse makes a new reference of `session` holding a copy of the profile, read
// the way the maker's reference reads. Return 0 or a library error word. (They live with
// the notification family, which owns what a profile reference holds.)
uint32_t ProfileToWorldValue(Session* session, CvDPRef_T ref, Value* out);
uint32_t ProfileFromWorldValue(Session* session, const Value& in, CvDPRef_T* out);

// Adds the attributes of `map` that `wanted` asks for (all of them when null) with their
// values to `set`, in map order. Keys that are not dotted identifiers and values that do
// not convert are left out: the world file is data, not code.
uint32_t ReadAttributes(const AttributeMap& map, const CvDPOidSet* wanted, CvDPAttrSet& set);

// Applies `set` to `map` with `modifyOperator`: 0 each attribute as its operation word
// says, 1 set values, 2 add values, 3 remove values. An attribute's own word other than
// the default wins over the operator. All or nothing: on failure `map` is unchanged.
uint32_t WriteAttributes(const CvDPAttrSet& set, uint32_t modifyOperator, AttributeMap& map);

// The operation an attribute of a written set gets: its own word unless that is the
// default, then the modify operator (0 meaning set values).
inline uint32_t EffectiveOperation(uint32_t own, uint32_t modifyOperator) {
  if (own != kCvDPASOpDefault) return own;
  return modifyOperator == 0 ? kCvDPASOpSetValues : modifyOperator;
}

// How the world matches a value that is added or removed against those it holds: agent
// values as records; directory values that name an object (distinguished and typed names)
// by the name, as the directory does, so that "CN=Ann.O=Acme" and ".ann.acme" are one
// value; other directory values as records.
size_t MatchHash(const Value& value);
bool SameForMatch(const Value& held, const Value& value);
size_t MatchHash(const DirectoryValue& value);
bool SameForMatch(const DirectoryValue& held, const DirectoryValue& value);
// Whether removing `value` takes away every held match rather than one: a directory holds
// a name once, so every spelling of it that hand-made data holds is the same member.
inline bool RemovesEveryMatch(const Value&) { return false; }
bool RemovesEveryMatch(const DirectoryValue& value);

// The positions of held values by MatchHash, so that adding or removing many values costs
// one look-up each instead of a comparison with every held value.
template <class V>
class HeldValues {
 public:
  explicit HeldValues(const std::vector<V>& held) : held_(held) {
    positions_.reserve(held.size());
    for (size_t at = 0; at < held.size(); ++at) positions_.emplace(MatchHash(held[at]), at);
  }
  // The first position holding a match of `value` that `taken` (when given) does not mark.
  std::optional<size_t> Find(const V& value, const std::vector<bool>* taken = nullptr) const {
    std::optional<size_t> first;
    auto [from, to] = positions_.equal_range(MatchHash(value));
    for (auto it = from; it != to; ++it) {
      const size_t at = it->second;
      if (taken != nullptr && (*taken)[at]) continue;
      if ((!first || at < *first) && SameForMatch(held_[at], value)) first = at;
    }
    return first;
  }
  void Added(size_t at) { positions_.emplace(MatchHash(held_[at]), at); }

 private:
  const std::vector<V>& held_;
  std::unordered_multimap<size_t, size_t> positions_;
};

// Applies one attribute's operation to a map of attribute values (agent or directory).
// Adding skips values already there; removing values that are not there changes nothing.
template <class V>
uint32_t ApplyOperation(std::map<std::string, std::vector<V>>& map, const std::string& key,
                        uint32_t operation, std::vector<V> values) {
  switch (operation) {
    case kCvDPASOpSetValues:
      map[key] = std::move(values);
      return 0;
    case kCvDPASOpAddValues: {
      std::vector<V>& now = map[key];
      now.reserve(now.size() + values.size());
      HeldValues<V> held(now);
      for (V& v : values) {
        if (held.Find(v)) continue;
        now.push_back(std::move(v));
        held.Added(now.size() - 1);
      }
      return 0;
    }
    case kCvDPASOpRemoveValues: {
      auto it = map.find(key);
      if (it == map.end()) return 0;
      std::vector<V>& now = it->second;
      // Each removed value takes away one held match (or every one, see RemovesEveryMatch);
      // the rest keep their order.
      std::vector<bool> removed(now.size(), false);
      HeldValues<V> held(now);
      bool any = false;
      for (const V& v : values) {
        const bool every = RemovesEveryMatch(v);
        while (std::optional<size_t> at = held.Find(v, &removed)) {
          removed[*at] = true;
          any = true;
          if (!every) break;
        }
      }
      if (any) {
        size_t at = 0;
        std::erase_if(now, [&](const V&) { return removed[at++]; });
      }
      return 0;
    }
    case kCvDPASOpRemoveAttribute:
      map.erase(key);
      return 0;
    default:
      return kCvDPErrBadOperation;
  }
}

// Directory attributes are named by the display text of their table entry ("Location").
// Reading turns a directory value into a value of the entry's type; writing the reverse,
// keeping the syntax the attribute already has.
uint32_t FromDirectoryValue(const DirectoryValue& in, uint32_t valueType, const std::string& tree,
                            CvDPAttributeValue* out);
uint32_t ToDirectoryValue(const CvDPAttributeValue& in, uint32_t syntax, DirectoryValue* out);

}  // namespace vesk::printsvc
