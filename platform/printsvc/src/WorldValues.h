// Values between the world's plain records and typed attribute values, and the world's
// attribute maps read into and written from attribute sets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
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
      for (V& v : values) {
        if (std::find(now.begin(), now.end(), v) == now.end()) now.push_back(std::move(v));
      }
      return 0;
    }
    case kCvDPASOpRemoveValues: {
      auto it = map.find(key);
      if (it == map.end()) return 0;
      for (const V& v : values) {
        auto at = std::find(it->second.begin(), it->second.end(), v);
        if (at != it->second.end()) it->second.erase(at);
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
