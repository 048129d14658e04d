// What is behind CvDPASRef_T: attributes in the order they were added, each with its
// operation word and its values (deep copies owned by the set), and an index by
// identifier. Families that read and write objects build and walk sets through this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "printsvc/CvDPTypes.h"

namespace vesk::printsvc {
class Session;

// One value of a set. The value comes first, so a cursor's value pointer leads back to
// its node.
struct ValueNode {
  CvDPAttributeValue value{};
  size_t index = 0;  // position within its attribute
};

struct SetAttribute {
  CvDPOid oid{};
  uint32_t operation = 0;
  std::vector<std::unique_ptr<ValueNode>> values;
};
}  // namespace vesk::printsvc

struct CvDPAttrSet {
  explicit CvDPAttrSet(vesk::printsvc::Session* owner) : session(owner) {}
  ~CvDPAttrSet();
  CvDPAttrSet(const CvDPAttrSet&) = delete;
  CvDPAttrSet& operator=(const CvDPAttrSet&) = delete;

  vesk::printsvc::SetAttribute* Find(const CvDPOid& oid) const;
  // Adds the attribute (or gives the one there, with the new operation word).
  vesk::printsvc::SetAttribute* Add(const CvDPOid& oid, uint32_t operation);
  // Appends a deep copy; returns 0 or the library's error word.
  uint32_t AddValue(vesk::printsvc::SetAttribute& attribute, const CvDPAttributeValue& value);
  bool Remove(const CvDPOid& oid);
  // Copies every attribute of `other` into this empty set.
  uint32_t CopyFrom(const CvDPAttrSet& other);

  vesk::printsvc::Session* session;
  std::vector<std::unique_ptr<vesk::printsvc::SetAttribute>> attributes;
  std::unordered_map<std::string, vesk::printsvc::SetAttribute*> index;
  CvDPAttributeValue empty{};  // what a cursor shows for an attribute without values
};
