/*
 * Tells whether a label's box fits at a spot, testing only the lines near it. Each line is stored
 * once and its index is filed in the buckets under its bounding box; a query walks the buckets
 * under its own box. Labels are few enough structures to sit in a plain list, checked before the
 * lines.
 */
#include "diagram/labels.h"

#include <algorithm>
#include <cmath>

namespace kw::diagram {

// Rounds up and keeps at least one bucket per axis: a frame 10 wide with cells of 4 gets 3
// columns.
FreeSpace::FreeSpace(const Box& frame, double cell) : frame_(frame), cell_(cell) {
  nx_ = std::max(1, static_cast<int>(std::ceil((frame.x1 - frame.x0) / cell)));
  ny_ = std::max(1, static_cast<int>(std::ceil((frame.y1 - frame.y0) / cell)));
  buckets_.resize(static_cast<std::size_t>(nx_) * ny_);
}

// Positions outside the frame fall into the edge buckets, so the index is valid for finite input.
int FreeSpace::bucket(double x, double y) const {
  const int i = std::clamp(static_cast<int>((x - frame_.x0) / cell_), 0, nx_ - 1);
  const int j = std::clamp(static_cast<int>((y - frame_.y0) / cell_), 0, ny_ - 1);
  return j * nx_ + i;
}

void FreeSpace::addLine(double xa, double ya, double xb, double yb, int owner) {
  if (!(std::isfinite(xa) && std::isfinite(ya) && std::isfinite(xb) && std::isfinite(yb))) return;
  const int id = static_cast<int>(segments_.size());
  segments_.push_back({xa, ya, xb, yb, owner});
  const int b0 = bucket(std::min(xa, xb), std::min(ya, yb)), b1 = bucket(std::max(xa, xb), std::max(ya, yb));
  for (int j = b0 / nx_; j <= b1 / nx_; ++j)
    for (int i = b0 % nx_; i <= b1 % nx_; ++i) buckets_[static_cast<std::size_t>(j) * nx_ + i].push_back(id);
}

// Liang-Barsky clipping of the segment to the box: whether any of it lies inside.
bool FreeSpace::crosses(const Segment& s, const Box& b) const {
  double t0 = 0, t1 = 1;
  const double dx = s.xb - s.xa, dy = s.yb - s.ya;
  // One entry per side: negative p enters, positive p leaves. From (0, 0) to (4, 0) against x
  // 1..3, y -1..1, t0 becomes 0.25 and t1 0.75, so it crosses.
  const double p[4] = {-dx, dx, -dy, dy}, q[4] = {s.xa - b.x0, b.x1 - s.xa, s.ya - b.y0, b.y1 - s.ya};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  return true;
}

bool FreeSpace::free(const Box& b, bool lines, int except) const {
  if (!b.inside(frame_)) return false;
  for (const Box& l : labels_)
    if (l.overlaps(b)) return false;
  if (!lines) return true;
  const int b0 = bucket(b.x0, b.y0), b1 = bucket(b.x1, b.y1);
  for (int j = b0 / nx_; j <= b1 / nx_; ++j)
    for (int i = b0 % nx_; i <= b1 % nx_; ++i)
      for (int id : buckets_[static_cast<std::size_t>(j) * nx_ + i]) {
        const Segment& s = segments_[static_cast<std::size_t>(id)];
        if (s.owner == except) continue;
        if (crosses(s, b)) return false;
      }
  return true;
}

}  // namespace kw::diagram
