/*
 * Area arithmetic on half-open rectangles: uniting, subtracting and intersecting, with results cut
 * so that stored rectangles stay disjoint. Changes come down to AppendDifference, which cuts a
 * piece around a hole, and InsertSorted, which files pieces by (top, left). That order lets
 * lookups begin by binary search at FirstCandidate and stop at the first top past the rows asked
 * for.
 */
#include "platform/posix/RectangleSet.h"

#include <algorithm>

namespace plat::posix {
namespace {

// Strict comparisons, so rectangles that merely touch do not overlap: one ending at 10 and one
// starting at 10 share no pixel.
bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// What is left of `piece` outside `hole`: up to four rectangles (above, below, left, right).
void AppendDifference(const Rect& piece, const Rect& hole, std::vector<Rect>& out) {
  if (!Overlap(piece, hole)) {
    out.push_back(piece);
    return;
  }
  // The bands above and below take the full width. A piece {0,0,10,10} with a hole {3,3,6,6} gives
  // {0,0,10,3}, {0,6,10,10}, {0,3,3,6} and {6,3,10,6}.
  if (piece.top < hole.top) out.push_back({piece.left, piece.top, piece.right, hole.top});
  if (hole.bottom < piece.bottom) {
    out.push_back({piece.left, hole.bottom, piece.right, piece.bottom});
  }
  // The side strips cover just the rows shared with the hole; taller ones would overlap the bands.
  const std::int32_t top = std::max(piece.top, hole.top);
  const std::int32_t bottom = std::min(piece.bottom, hole.bottom);
  if (piece.left < hole.left) out.push_back({piece.left, top, hole.left, bottom});
  if (hole.right < piece.right) out.push_back({hole.right, top, piece.right, bottom});
}

bool ByTopThenLeft(const Rect& a, const Rect& b) {
  return a.top != b.top ? a.top < b.top : a.left < b.left;
}

}  // namespace

bool IsEmptyRect(const Rect& rect) { return rect.right <= rect.left || rect.bottom <= rect.top; }

Rect IntersectRects(const Rect& a, const Rect& b) {
  Rect result{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  if (IsEmptyRect(result)) return Rect{};
  return result;
}

std::size_t RectangleSet::FirstCandidate(std::int32_t y) const {
  // A rectangle reaching row y started at most tallest_ - 1 rows above it.
  const std::int64_t earliestTop = std::int64_t{y} - tallest_ + 1;
  // With y 100 and tallest_ 30 the search starts at top 71, whose rectangle can still cover row
  // 100.
  const auto first = std::lower_bound(rects_.begin(), rects_.end(), earliestTop,
                                      [](const Rect& r, std::int64_t top) { return r.top < top; });
  return static_cast<std::size_t>(first - rects_.begin());
}

void RectangleSet::InsertSorted(const Rect& rect) {
  // No method lowers tallest_. After a Subtract it may be too large, which starts searches earlier
  // but misses nothing.
  tallest_ = std::max(tallest_, rect.bottom - rect.top);
  const auto at = std::upper_bound(rects_.begin(), rects_.end(), rect, ByTopThenLeft);
  rects_.insert(at, rect);
}

void RectangleSet::Unite(const Rect& rect) {
  if (IsEmptyRect(rect)) return;
  // Only the new rectangle is cut. Each stored one it meets is taken out of all remaining pieces,
  // so what is left is new area.
  std::vector<Rect> pieces{rect};
  std::vector<Rect> next;
  for (std::size_t i = FirstCandidate(rect.top); i < rects_.size() && !pieces.empty(); ++i) {
    const Rect& existing = rects_[i];
    if (existing.top >= rect.bottom) break;
    if (!Overlap(existing, rect)) continue;
    next.clear();
    for (const Rect& piece : pieces) AppendDifference(piece, existing, next);
    pieces.swap(next);
  }
  // Inserted after the loop, because an insert would shift the rectangles being walked.
  for (const Rect& piece : pieces) InsertSorted(piece);
}

void RectangleSet::Unite(const RectangleSet& other) {
  for (const Rect& rect : other.rects_) Unite(rect);
}

void RectangleSet::Subtract(const Rect& rect) {
  if (IsEmptyRect(rect)) return;
  std::vector<Rect> kept;
  std::vector<Rect> split;
  kept.reserve(rects_.size());
  for (const Rect& existing : rects_) {
    if (Overlap(existing, rect)) {
      AppendDifference(existing, rect, split);
    } else {
      kept.push_back(existing);
    }
  }
  // The untouched rectangles are still in order and go in first; split pieces may have new tops
  // and need InsertSorted to find their place.
  rects_.swap(kept);
  for (const Rect& piece : split) InsertSorted(piece);
}

void RectangleSet::IntersectWith(const Rect& rect) {
  std::vector<Rect> kept;
  for (const Rect& existing : rects_) {
    const Rect inside = IntersectRects(existing, rect);
    // An empty rect empties the set here, while Unite and Subtract ignore one.
    if (!IsEmptyRect(inside)) kept.push_back(inside);
  }
  // Clipping keeps the order by (top, left) only where tops did not change; sort again.
  std::sort(kept.begin(), kept.end(), ByTopThenLeft);
  rects_.swap(kept);
}

RectangleSet RectangleSet::IntersectedWith(const RectangleSet& other) const {
  RectangleSet result;
  for (const Rect& mine : rects_) {
    for (std::size_t i = other.FirstCandidate(mine.top); i < other.rects_.size(); ++i) {
      const Rect& theirs = other.rects_[i];
      if (theirs.top >= mine.bottom) break;
      const Rect inside = IntersectRects(mine, theirs);
      // Both sets are disjoint, so the pieces are too.
      if (!IsEmptyRect(inside)) result.InsertSorted(inside);
    }
  }
  return result;
}

// Moving all rectangles alike keeps their order, heights and disjointness, so neither a sort nor a
// new tallest_ is needed.
void RectangleSet::Offset(std::int32_t dx, std::int32_t dy) {
  for (Rect& rect : rects_) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
  }
}

bool RectangleSet::Contains(std::int32_t x, std::int32_t y) const {
  for (std::size_t i = FirstCandidate(y); i < rects_.size(); ++i) {
    const Rect& rect = rects_[i];
    if (rect.top > y) break;
    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return true;
  }
  return false;
}

}  // namespace plat::posix
