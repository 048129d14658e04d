/*
 * Stores attributes in the order they were added and finds them through a side index of raw
 * pointers. The index owns nothing, so both containers have to change together. Payloads are
 * copied and cleared through the session, so a set must be destroyed while its session is still
 * alive.
 */
#include "AttributeSet.h"

#include <algorithm>

#include "OidCodec.h"
#include "ValueOps.h"

namespace vesk::printsvc {
namespace {
void ClearAttribute(Session* session, SetAttribute& a) {
  for (auto& node : a.values) ClearValue(session, &node->value);
  a.values.clear();
}
}  // namespace
}  // namespace vesk::printsvc

using vesk::printsvc::SetAttribute;

CvDPAttrSet::~CvDPAttrSet() {
  for (auto& a : attributes) vesk::printsvc::ClearAttribute(session, *a);
}

SetAttribute* CvDPAttrSet::Find(const CvDPOid& oid) const {
  auto it = index.find(vesk::printsvc::OidKey(oid));
  return it == index.end() ? nullptr : it->second;
}

// Adding an identifier twice keeps its position and values; only the operation word changes.
SetAttribute* CvDPAttrSet::Add(const CvDPOid& oid, uint32_t operation) {
  if (SetAttribute* existing = Find(oid)) {
    existing->operation = operation;
    return existing;
  }
  auto a = std::make_unique<SetAttribute>();
  a->oid.tag = oid.tag;
  a->oid.length = oid.length;
  std::copy(oid.arcs, oid.arcs + oid.length, a->oid.arcs);
  a->operation = operation;
  SetAttribute* p = a.get();
  attributes.push_back(std::move(a));
  index.emplace(vesk::printsvc::OidKey(oid), p);
  return p;
}

// The copy is made in a node outside the list, so a failure leaves the attribute as it was.
uint32_t CvDPAttrSet::AddValue(SetAttribute& attribute, const CvDPAttributeValue& value) {
  auto node = std::make_unique<vesk::printsvc::ValueNode>();
  uint32_t word = vesk::printsvc::CopyValue(session, value, &node->value);
  if (word != 0) return word;
  node->index = attribute.values.size();
  attribute.values.push_back(std::move(node));
  return 0;
}

bool CvDPAttrSet::Remove(const CvDPOid& oid) {
  auto it = index.find(vesk::printsvc::OidKey(oid));
  if (it == index.end()) return false;
  SetAttribute* target = it->second;
  // The index entry goes before the owning pointer, since `target` dangles after the last erase.
  index.erase(it);
  vesk::printsvc::ClearAttribute(session, *target);
  attributes.erase(std::find_if(attributes.begin(), attributes.end(),
                                [&](const auto& a) { return a.get() == target; }));
  return true;
}

// Stops at the first failed copy and keeps what is already there; the caller discards the set.
uint32_t CvDPAttrSet::CopyFrom(const CvDPAttrSet& other) {
  for (const auto& a : other.attributes) {
    SetAttribute* mine = Add(a->oid, a->operation);
    for (const auto& node : a->values) {
      if (uint32_t word = AddValue(*mine, node->value)) return word;
    }
  }
  return 0;
}
