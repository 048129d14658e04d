// A complete filter read as an expression: matches of attribute sets, joined by "and"
// (kCvDPFltAnd) or "or" (kCvDPFltOr), grouped by kCvDPFltOpen/kCvDPFltClose and ended by
// kCvDPFltEnd. The listings test objects against it through their attributes as the world
// keeps them. Values stay typed records from end to end, so no value can change the shape.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "JobService.h"
#include "world/World.h"

namespace vesk::printsvc {

// One attribute-set match as appended (CvDPFltAppendAttrSetMatch): its operator and one
// JobMatch per attribute of the set.
struct FilterMatch {
  uint32_t matchOperator = 0;
  std::vector<JobMatch> attributes;
};

// One item of a filter in the order it was built: a delimiter, or (delimiter 0) a match.
struct FilterItem {
  uint32_t delimiter = 0;
  FilterMatch match;
};

class FilterExpression {
 public:
  // Reads `items` as a complete filter: 0, or kCvDPErrBadFilter when they are not one
  // (a group left open, "and" and "or" side by side without a group, nothing before
  // kCvDPFltEnd or anything after it, groups nested deeper than kMaxDepth).
  static uint32_t Parse(const std::vector<FilterItem>& items, FilterExpression* out);

  // Whether an object holding `attributes` passes.
  bool Accepts(const vesk::AttributeMap& attributes) const;

  // The filter as a list of matches every one of which must hold (the form the job
  // service takes): false when it has an "or" or an operator other than 0 and 7.
  bool AsConjunction(std::vector<JobMatch>* out) const;

  static constexpr int kMaxDepth = 32;

 private:
  struct Node {
    bool isMatch = false;
    bool any = false;  // a group joined by "or"
    FilterMatch match;
    std::vector<Node> children;
  };
  static bool Evaluate(const Node& node, const vesk::AttributeMap& attributes);
  static bool Flatten(const Node& node, std::vector<JobMatch>* out);

  Node root_;
};

// Whether two world values are the same for a filter: qualified names by their name part
// as directory names, texts by their text and numbers by their number whatever the type
// code within those shapes, everything else as stored.
bool FilterValuesEqual(const vesk::Value& a, const vesk::Value& b);

}  // namespace vesk::printsvc
