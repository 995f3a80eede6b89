#include "minegrid/fennid/hole_search.h"

#include <algorithm>
#include <limits>

namespace gs::fennid {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Buckets along one axis for an extent, aiming at about two holes a bucket over the whole grid.
int clamp_count(double v, int most) {
  if (!(v >= 1.0)) return 1;
  if (v >= most) return most;
  return static_cast<int>(v + 0.5);
}

// Index of the bucket that holds a coordinate: (p - origin) / size, clamped to 0..count-1.
int bucket_of(double p, double origin, double size, int count) {
  const double v = (p - origin) / size;
  if (!(v >= 0.0)) return 0;
  if (v >= count) return count - 1;
  return std::min(static_cast<int>(v), count - 1);
}

}  // namespace

HoleSearch::HoleSearch(std::vector<float> x, std::vector<float> y, int n)
    : n_(n), holes_(x.size()), x_(std::move(x)), y_(std::move(y)) {
  if (static_cast<std::size_t>(n_) > holes_) return;  // every hole is needed: no buckets
  double minx = kInf, maxx = -kInf, miny = kInf, maxy = -kInf;
  for (std::size_t k = 0; k < holes_; ++k) {
    minx = std::min(minx, static_cast<double>(x_[k]));
    maxx = std::max(maxx, static_cast<double>(x_[k]));
    miny = std::min(miny, static_cast<double>(y_[k]));
    maxy = std::max(maxy, static_cast<double>(y_[k]));
  }
  const double w = maxx - minx, h = maxy - miny;
  const int target = static_cast<int>(std::max<std::size_t>(1, holes_ / 2));
  if (w > 0.0 && h > 0.0) {
    bx_ = clamp_count(std::sqrt(target * (w / h)), target);
    by_ = clamp_count(static_cast<double>(target) / bx_, target);
  } else if (w > 0.0) {
    bx_ = target;
  } else if (h > 0.0) {
    by_ = target;
  }
  x0_ = minx;
  y0_ = miny;
  cw_ = w > 0.0 ? w / bx_ : 1.0;
  ch_ = h > 0.0 ? h / by_ : 1.0;
  // The bucket edges and the bucket of a hole are computed in double precision: their rounding
  // stays far below this allowance.
  const double scale = std::max({std::fabs(minx), std::fabs(maxx), std::fabs(miny), std::fabs(maxy), w, h});
  margin_ = scale * 1.0e-12;

  const std::size_t buckets = static_cast<std::size_t>(bx_) * static_cast<std::size_t>(by_);
  std::vector<int> of(holes_);
  start_.assign(buckets + 1, 0);
  for (std::size_t k = 0; k < holes_; ++k) {
    const int b = bucket_of(x_[k], x0_, cw_, bx_) + bx_ * bucket_of(y_[k], y0_, ch_, by_);
    of[k] = b;
    ++start_[static_cast<std::size_t>(b) + 1];
  }
  for (std::size_t b = 0; b < buckets; ++b) start_[b + 1] += start_[b];
  hx_.resize(holes_);
  hy_.resize(holes_);
  bminx_.assign(buckets, kInf);
  bmaxx_.assign(buckets, -kInf);
  bminy_.assign(buckets, kInf);
  bmaxy_.assign(buckets, -kInf);
  std::vector<std::size_t> fill(start_.begin(), start_.end() - 1);
  for (std::size_t k = 0; k < holes_; ++k) {
    const std::size_t b = static_cast<std::size_t>(of[k]);
    const std::size_t at = fill[b]++;
    hx_[at] = x_[k];
    hy_[at] = y_[k];
    bminx_[b] = std::min(bminx_[b], static_cast<double>(x_[k]));
    bmaxx_[b] = std::max(bmaxx_[b], static_cast<double>(x_[k]));
    bminy_[b] = std::min(bminy_[b], static_cast<double>(y_[k]));
    bmaxy_[b] = std::max(bmaxy_[b], static_cast<double>(y_[k]));
  }
  heap_.reserve(static_cast<std::size_t>(n_));
}

// With fewer holes than n: the nearest distance, and the largest one when it stands at
// position n-1; every other position past the holes is 0.0.
NodeDistances HoleSearch::all_holes(float xx, float yy) const {
  float nearest = std::numeric_limits<float>::infinity();
  float farthest = -std::numeric_limits<float>::infinity();
  for (std::size_t k = 0; k < holes_; ++k) {
    const float d = hole_distance(xx, yy, x_[k], y_[k]);
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
  }
  NodeDistances out;
  out.nearest = nearest;
  out.before_nth = static_cast<std::size_t>(n_ - 1) == holes_ ? farthest : 0.0f;
  out.nth = 0.0f;
  return out;
}

// True when every hole at least `bound` coordinate units away from the node has a distance
// above `nth`. The computed distance of a hole differs from its exact distance by a few
// roundings in single precision (a relative error below 1e-6); the bound is taken smaller by
// a wider margin. Below 1e-15 units the squares of the coordinate differences may lose their
// precision, so such bounds rule nothing out.
bool HoleSearch::beyond(double bound, float nth) const {
  const double sure = bound - margin_;
  return sure > 1.0e-15 && sure * (1.0 - 1.0e-5) / 1000.0 > static_cast<double>(nth);
}

// Distance along x from the node to the buckets of column i (infinite past the grid).
double HoleSearch::column_gap(int i, double px) const {
  if (i < 0 || i >= bx_) return kInf;
  const double lo = x0_ + i * cw_, hi = x0_ + (i + 1) * cw_;
  return std::max({0.0, lo - px, px - hi});
}

double HoleSearch::row_gap(int j, double py) const {
  if (j < 0 || j >= by_) return kInf;
  const double lo = y0_ + j * ch_, hi = y0_ + (j + 1) * ch_;
  return std::max({0.0, lo - py, py - hi});
}

void HoleSearch::visit(int bucket, float xx, float yy, float& nearest) {
  const std::size_t b = static_cast<std::size_t>(bucket);
  const std::size_t n = static_cast<std::size_t>(n_);
  for (std::size_t k = start_[b]; k < start_[b + 1]; ++k) {
    const float d = hole_distance(xx, yy, hx_[k], hy_[k]);
    if (d < nearest) nearest = d;
    if (heap_.size() < n) {
      heap_.push_back(d);
      std::push_heap(heap_.begin(), heap_.end());
    } else if (d < heap_.front()) {
      std::pop_heap(heap_.begin(), heap_.end());
      heap_.back() = d;
      std::push_heap(heap_.begin(), heap_.end());
    }
  }
}

NodeDistances HoleSearch::find(float xx, float yy) {
  if (static_cast<std::size_t>(n_) > holes_) return all_holes(xx, yy);
  const double px = xx, py = yy;
  const std::size_t n = static_cast<std::size_t>(n_);
  const int cx = bucket_of(px, x0_, cw_, bx_), cy = bucket_of(py, y0_, ch_, by_);
  // Distances from the node to the bucket grid along each axis.
  const double gx = std::max({0.0, x0_ - px, px - (x0_ + bx_ * cw_)});
  const double gy = std::max({0.0, y0_ - py, py - (y0_ + by_ * ch_)});
  const int rings = std::max({cx, bx_ - 1 - cx, cy, by_ - 1 - cy});
  heap_.clear();
  float nearest = std::numeric_limits<float>::infinity();
  for (int r = 0; r <= rings; ++r) {
    if (heap_.size() == n && r > 0) {
      // Every bucket of ring r lies in column cx-r or cx+r, or in row cy-r or cy+r; the gaps
      // grow with r, so no later ring can come closer either.
      const double ax = std::min(column_gap(cx - r, px), column_gap(cx + r, px));
      const double ay = std::min(row_gap(cy - r, py), row_gap(cy + r, py));
      const double ring = std::min(std::sqrt(ax * ax + gy * gy), std::sqrt(gx * gx + ay * ay));
      if (beyond(ring, heap_.front())) break;
    }
    const int jlo = std::max(cy - r, 0), jhi = std::min(cy + r, by_ - 1);
    const int ilo = std::max(cx - r, 0), ihi = std::min(cx + r, bx_ - 1);
    for (int j = jlo; j <= jhi; ++j) {
      const bool edge_row = (j == cy - r || j == cy + r);
      // Inside the ring's square only its first and last columns belong to the ring.
      const int step = edge_row ? 1 : std::max(2 * r, 1);
      for (int i = edge_row ? ilo : cx - r; i <= ihi; i += step) {
        if (i < ilo) continue;
        const int b = i + bx_ * j;
        const std::size_t bb = static_cast<std::size_t>(b);
        if (start_[bb] == start_[bb + 1]) continue;
        if (heap_.size() == n) {
          const double ex = std::max({0.0, bminx_[bb] - px, px - bmaxx_[bb]});
          const double ey = std::max({0.0, bminy_[bb] - py, py - bmaxy_[bb]});
          if (beyond(std::sqrt(ex * ex + ey * ey), heap_.front())) continue;
        }
        visit(b, xx, yy, nearest);
      }
    }
  }
  NodeDistances out;
  out.nearest = nearest;
  out.nth = heap_.front();
  std::pop_heap(heap_.begin(), heap_.end());
  heap_.pop_back();
  out.before_nth = heap_.front();
  return out;
}

}  // namespace gs::fennid
