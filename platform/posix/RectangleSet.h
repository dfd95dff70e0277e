#pragma once

#include <cstdint>
#include <vector>

#include "platform/Window.h"

namespace plat::posix {

// An area made of disjoint, non-empty rectangles kept sorted by (top, left): what regions,
// clip areas and window shapes are built from. Rectangles are half-open: right and bottom
// lie outside.
class RectangleSet {
 public:
  RectangleSet() = default;
  explicit RectangleSet(const Rect& rect) { Unite(rect); }

  void Unite(const Rect& rect);
  void Unite(const RectangleSet& other);
  void Subtract(const Rect& rect);
  // Keeps only what lies inside the rectangle.
  void IntersectWith(const Rect& rect);
  RectangleSet IntersectedWith(const RectangleSet& other) const;
  void Offset(std::int32_t dx, std::int32_t dy);

  bool Contains(std::int32_t x, std::int32_t y) const;
  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  // Index of the first rectangle that may reach row y or below.
  std::size_t FirstCandidate(std::int32_t y) const;
  void InsertSorted(const Rect& rect);

  std::vector<Rect> rects_;
  // The tallest rectangle ever held: bounds how far above a row a candidate may start.
  std::int32_t tallest_ = 0;
};

bool IsEmptyRect(const Rect& rect);
Rect IntersectRects(const Rect& a, const Rect& b);

}  // namespace plat::posix
