// Points, sizes and rectangles: the Windows records with the arithmetic windows need.
#pragma once

#include <algorithm>

#include "win/WinTypes.h"

// Adds no fields to POINT, and converts from one implicitly, so records from the window system mix
// freely with the arithmetic here; each operation returns a new point.
class TPoint : public POINT {
 public:
  constexpr TPoint() : POINT{0, 0} {}
  constexpr TPoint(int x_, int y_) : POINT{x_, y_} {}
  constexpr TPoint(const POINT& p) : POINT(p) {}
  constexpr TPoint Offset(int dx, int dy) const { return TPoint(x + dx, y + dy); }
  constexpr TPoint operator+(const TPoint& o) const { return TPoint(x + o.x, y + o.y); }
  constexpr TPoint operator-(const TPoint& o) const { return TPoint(x - o.x, y - o.y); }
  constexpr bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
};

class TSize : public SIZE {
 public:
  constexpr TSize() : SIZE{0, 0} {}
  constexpr TSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
  constexpr TSize(const SIZE& s) : SIZE(s) {}
  constexpr bool operator==(const TSize& o) const { return cx == o.cx && cy == o.cy; }
};

// left/top inclusive, right/bottom exclusive, as the window system counts.
class TRect : public RECT {
 public:
  constexpr TRect() : RECT{0, 0, 0, 0} {}
  constexpr TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr TRect(const RECT& r) : RECT(r) {}
  // Origin (10, 20) with extent (30, 5) gives right 40 and bottom 25, both just outside, so
  // Width() is 30 again.
  constexpr TRect(const TPoint& origin, const TSize& extent)
      : RECT{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy} {}

  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr TSize Size() const { return TSize(Width(), Height()); }
  constexpr TPoint TopLeft() const { return TPoint(left, top); }
  constexpr TPoint BottomRight() const { return TPoint(right, bottom); }
  // Inverted edges count as empty too; Width() or Height() is then negative, so test here before
  // using them as sizes.
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  constexpr bool Contains(const TPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  constexpr TRect OffsetBy(int dx, int dy) const {
    return TRect(left + dx, top + dy, right + dx, bottom + dy);
  }
  // Negative amounts shrink, with no clamping: a width of 3 inflated by -2 becomes -1, which
  // IsEmpty() reports.
  constexpr TRect InflatedBy(int dx, int dy) const {
    return TRect(left - dx, top - dy, right + dx, bottom + dy);
  }
  constexpr TRect Intersection(const TRect& o) const {
    TRect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom));
    // Disjoint or merely touching rectangles leave crossed or equal edges; they become all zeros,
    // so every empty result compares equal to TRect().
    return r.IsEmpty() ? TRect() : r;
  }
  constexpr TPoint Center() const { return TPoint(left + Width() / 2, top + Height() / 2); }
  // Compares edges, not areas: two empty rectangles at different places are unequal.
  constexpr bool operator==(const TRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};
