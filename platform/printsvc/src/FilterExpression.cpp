/*
 * Turns the flat list of filter items into a tree by recursive descent, then tests attribute maps
 * against that tree or flattens it for the job service. Sequence and Operand call each other and
 * share one cursor, which on success rests on the first item not yet used. Parse hands over the
 * tree only when that item is the end mark and also the last one. Evaluate and Flatten walk the
 * same tree, one for a verdict and the other for a plain list of matches.
 */
#include "FilterExpression.h"

#include <algorithm>

#include "TextUtil.h"
#include "ValueOps.h"
#include "printsvc/CvDPErrors.h"
#include "printsvc/CvDPFlt.h"

namespace vesk::printsvc {

namespace {

bool IsText(uint32_t type) {
  const Shape shape = ShapeOf(type);
  return shape == Shape::Text || shape == Shape::TextRef;
}

bool IsNumber(uint32_t type) {
  const Shape shape = ShapeOf(type);
  return shape == Shape::Number || shape == Shape::Integer;
}

// Reads the items from `*at` as operands joined by one kind of joiner, up to a close or the
// end; `depth` counts the groups around.
class Parser {
 public:
  explicit Parser(const std::vector<FilterItem>& items) : items_(items) {}

  // Node is a template parameter because FilterExpression::Node is private and cannot be named
  // here; it is deduced from the argument.
  template <typename Node>
  bool Sequence(Node* out, int depth) {
    if (depth > FilterExpression::kMaxDepth) return false;
    uint32_t joiner = 0;
    for (;;) {
      Node operand;
      if (!Operand(&operand, depth)) return false;
      out->children.push_back(std::move(operand));
      if (at_ >= items_.size()) return false;
      const uint32_t next = items_[at_].delimiter;
      // Whatever is not a joiner stops the sequence unread, even a second match with no joiner
      // before it; the caller then finds that it is neither the close nor the end it needs.
      if (next != kCvDPFltAnd && next != kCvDPFltOr) break;
      // "a and b or c" has no one reading: a group has to say which.
      if (joiner != 0 && joiner != next) return false;
      joiner = next;
      ++at_;
    }
    out->any = joiner == kCvDPFltOr;
    return true;
  }

  template <typename Node>
  bool Operand(Node* out, int depth) {
    if (at_ >= items_.size()) return false;
    const FilterItem& item = items_[at_];
    if (item.delimiter == 0) {
      out->isMatch = true;
      out->match = item.match;
      ++at_;
      return true;
    }
    // An empty group fails here: after the open, Sequence asks for an operand and meets the close.
    if (item.delimiter != kCvDPFltOpen) return false;
    ++at_;
    if (!Sequence(out, depth + 1)) return false;
    if (at_ >= items_.size() || items_[at_].delimiter != kCvDPFltClose) return false;
    ++at_;
    return true;
  }

  size_t at() const { return at_; }

 private:
  const std::vector<FilterItem>& items_;
  size_t at_ = 0;
};

// Whether `held` (an object's values of one attribute) satisfies `want` under `op`.
bool Holds(const std::vector<vesk::Value>& held, const JobMatch& want, uint32_t op) {
  auto has = [&](const vesk::Value& v) {
    return std::any_of(held.begin(), held.end(),
                       [&](const vesk::Value& h) { return FilterValuesEqual(v, h); });
  };
  switch (op) {
    // Extra held values do no harm: held {1, 2, 3} satisfies wanted {1, 3}. With nothing wanted,
    // this case and the at-least case hold, while any-of fails.
    case kCvDPFltMatchEqual:
      return std::all_of(want.values.begin(), want.values.end(), has);
    case kCvDPFltMatchAnyOf:
      return std::any_of(want.values.begin(), want.values.end(), has);
    case kCvDPFltMatchAtLeast:
      return std::all_of(want.values.begin(), want.values.end(), [&](const vesk::Value& v) {
        return IsNumber(v.type) && std::any_of(held.begin(), held.end(), [&](const vesk::Value& h) {
                 return IsNumber(h.type) && h.number >= v.number;
               });
      });
    default:
      return false;
  }
}

}  // namespace

bool FilterValuesEqual(const vesk::Value& a, const vesk::Value& b) {
  if (a.type == kCvDPTypeQualifiedName && b.type == kCvDPTypeQualifiedName) {
    // A name whose key is empty equals no other qualified name, not even one that is also empty.
    std::u16string ka = NameKey(Utf16FromUtf8(a.text));
    return !ka.empty() && ka == NameKey(Utf16FromUtf8(b.text));
  }
  if (IsText(a.type) && IsText(b.type)) return a.text == b.text;
  if (IsNumber(a.type) && IsNumber(b.type)) return a.number == b.number;
  return a == b;
}

uint32_t FilterExpression::Parse(const std::vector<FilterItem>& items, FilterExpression* out) {
  Parser parser(items);
  Node root;
  if (!parser.Sequence(&root, 0)) return kCvDPErrBadFilter;
  // For open, match, close, end the cursor stops at 3, and 3 + 1 is the 4 items there are.
  // Sequence succeeds only with an item left, so the index is in range.
  if (parser.at() + 1 != items.size() || items[parser.at()].delimiter != kCvDPFltEnd) {
    return kCvDPErrBadFilter;
  }
  out->root_ = std::move(root);
  return 0;
}

bool FilterExpression::Evaluate(const Node& node, const vesk::AttributeMap& attributes) {
  if (node.isMatch) {
    // A missing attribute is treated as one that holds no values.
    static const std::vector<vesk::Value> kNone;
    for (const JobMatch& m : node.match.attributes) {
      auto it = attributes.find(m.attribute);
      if (!Holds(it == attributes.end() ? kNone : it->second, m, node.match.matchOperator)) {
        return false;
      }
    }
    return true;
  }
  auto passes = [&](const Node& child) { return Evaluate(child, attributes); };
  // A root with no children, as in an expression never parsed, accepts every object.
  return node.any ? std::any_of(node.children.begin(), node.children.end(), passes)
                  : std::all_of(node.children.begin(), node.children.end(), passes);
}

bool FilterExpression::Accepts(const vesk::AttributeMap& attributes) const {
  return Evaluate(root_, attributes);
}

bool FilterExpression::Flatten(const Node& node, std::vector<JobMatch>* out) {
  if (node.isMatch) {
    for (const JobMatch& m : node.match.attributes) {
      // A JobMatch holds when any one of its values does, so an any-of match goes over unchanged,
      // while an equal match on {1, 3} becomes two matches of one value.
      if (node.match.matchOperator == kCvDPFltMatchAnyOf) {
        out->push_back(m);
      } else if (node.match.matchOperator == kCvDPFltMatchEqual) {
        // Every value held: one match of one value each.
        for (const vesk::Value& v : m.values) out->push_back({m.attribute, {v}});
      } else {
        return false;
      }
    }
    return true;
  }
  if (node.any && node.children.size() > 1) return false;
  for (const Node& child : node.children) {
    if (!Flatten(child, out)) return false;
  }
  return true;
}

bool FilterExpression::AsConjunction(std::vector<JobMatch>* out) const {
  // When the result is false the list may still hold matches gathered before the refusal, so it
  // must not be used.
  out->clear();
  return Flatten(root_, out);
}

}  // namespace vesk::printsvc
