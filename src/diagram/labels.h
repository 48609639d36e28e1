#pragma once
// Free space on a figure, in millimetres: the drawn lines and the labels
// placed so far, and whether a new label's box can go somewhere without
// touching either.
#include <vector>

namespace kw::diagram {

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // lower left, upper right
  static Box around(double x, double y, double w, double h) { return {x - w / 2, y - h / 2, x + w / 2, y + h / 2}; }
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  bool inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

class FreeSpace {
 public:
  // `frame` is the plot area; `cell` the size of the buckets lines are kept in.
  explicit FreeSpace(const Box& frame, double cell = 4.0);

  // A line segment of the figure; `owner` names what drew it (a curve), so
  // that a label may be tested against every line but its owner's.
  void addLine(double xa, double ya, double xb, double yb, int owner = -1);
  void addLabel(const Box& b) { labels_.push_back(b); }

  static constexpr int kNoOwner = -1000000;

  // Inside the frame and over no label; with `lines`, over no line either
  // but those of `except`.
  bool free(const Box& b, bool lines, int except = kNoOwner) const;

 private:
  struct Segment {
    double xa, ya, xb, yb;
    int owner;
  };
  bool crosses(const Segment& s, const Box& b) const;
  int bucket(double x, double y) const;

  Box frame_;
  double cell_;
  int nx_ = 1, ny_ = 1;
  std::vector<Segment> segments_;
  std::vector<std::vector<int>> buckets_;
  std::vector<Box> labels_;
};

}  // namespace kw::diagram
