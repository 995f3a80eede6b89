// The distances from a grid node to the drill holes that its density needs.
//
// A node's density uses three of its sorted hole distances: the nearest, the (n-1)-th and the
// n-th, where n is the number of holes that define the density. Positions past the number of
// stored holes count as 0.0 (the distance table starts at zero and only its first entries are
// overwritten for each node).
//
// HoleSearch finds the three with a bucket grid over the holes, visiting only the buckets that
// may hold one of the n nearest. It takes each distance through the same single-precision
// formula as the literal algorithm, which computes every distance and sorts them all, so the
// two give the same three values bit for bit (the tests hold it to that algorithm,
// minegrid/fennid/tests/literal_distances.h). On the benchmark (1,000 holes, a 1,000 x 1,000
// grid, n = 10) the literal algorithm takes 86 times as long (min 81, median 86 of 4 runs of
// bench_fennid; bench/README.md).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace gs::fennid {

// Distance from the node (xx, yy) to the hole (x, y) in coordinate units divided by 1000,
// every step in single precision.
inline float hole_distance(float xx, float yy, float x, float y) {
  const float dy = yy - y;
  const float dx = xx - x;
  const float sum = dy * dy + dx * dx;
  return std::sqrt(sum) / 1000.0f;
}

// The nearest, the (n-1)-th and the n-th of a node's ascending distances.
struct NodeDistances {
  float nearest = 0.0f;
  float before_nth = 0.0f;
  float nth = 0.0f;
};

class HoleSearch {
 public:
  // The hole positions (at least one) and n (at least 2).
  HoleSearch(std::vector<float> x, std::vector<float> y, int n);

  NodeDistances find(float xx, float yy);

 private:
  NodeDistances all_holes(float xx, float yy) const;
  // A lower bound on the distance (coordinate units) from the node to a bucket can rule the
  // bucket out when every hole in it is certainly farther than the current n-th distance.
  bool beyond(double bound, float nth) const;
  double column_gap(int i, double px) const;
  double row_gap(int j, double py) const;
  void visit(int bucket, float xx, float yy, float& nearest);

  int n_;
  std::size_t holes_;
  // Bucket grid: bx by by buckets of cw by ch over the holes' extent from (x0, y0).
  double x0_ = 0.0, y0_ = 0.0, cw_ = 1.0, ch_ = 1.0;
  int bx_ = 1, by_ = 1;
  double margin_ = 0.0;  // allowance for rounding in the bucket edges, in coordinate units
  std::vector<std::size_t> start_;  // holes of bucket b: start_[b] .. start_[b+1]-1
  std::vector<float> hx_, hy_;      // hole positions ordered by bucket
  std::vector<double> bminx_, bmaxx_, bminy_, bmaxy_;  // each bucket's extent of holes
  std::vector<float> heap_;          // the n smallest distances so far (largest on top)
  std::vector<float> x_, y_;         // the holes in file order (when every hole is needed)
};

}  // namespace gs::fennid
