#include "minegrid/fennid/hole_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "minegrid/fennid/tests/literal_distances.h"

namespace {

using gs::fennid::HoleSearch;
using gs::fennid::NodeDistances;

struct Holes {
  std::vector<float> x, y;
  void add(float xv, float yv) {
    x.push_back(xv);
    y.push_back(yv);
  }
};

struct Grid {
  int nx, ny;
  float xmn, xsiz, ymn, ysiz;
};

// Runs the bucket search and the literal sort over every node of the grid and requires the
// three distances of each node to agree bit for bit. Returns the number of nodes compared.
int compare_all_nodes(const Holes& holes, int n, const Grid& g) {
  HoleSearch search(holes.x, holes.y, n);
  std::vector<float> table(std::max<std::size_t>(holes.x.size(), static_cast<std::size_t>(n)), 0.0f);
  int nodes = 0;
  for (int iy = 1; iy <= g.ny; ++iy) {
    const float yy = static_cast<float>(iy - 1) * g.ysiz + g.ymn;
    for (int ix = 1; ix <= g.nx; ++ix) {
      const float xx = static_cast<float>(ix - 1) * g.xsiz + g.xmn;
      const NodeDistances fast = search.find(xx, yy);
      const NodeDistances slow = gs::fennid::literal_node_distances(holes.x, holes.y, n, xx, yy, table);
      const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
      EXPECT_EQ(bits(fast.nearest), bits(slow.nearest)) << "node " << ix << "," << iy << " n " << n;
      EXPECT_EQ(bits(fast.before_nth), bits(slow.before_nth)) << "node " << ix << "," << iy << " n " << n;
      EXPECT_EQ(bits(fast.nth), bits(slow.nth)) << "node " << ix << "," << iy << " n " << n;
      if (::testing::Test::HasFailure()) return nodes;
      ++nodes;
    }
  }
  return nodes;
}

Holes uniform(int count, float lo, float hi, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(lo, hi);
  Holes h;
  for (int k = 0; k < count; ++k) {
    const float xv = u(gen);
    h.add(xv, u(gen));
  }
  return h;
}

// 1000 holes spread over a square, n = 10, on a grid that reaches past the holes on every side.
TEST(HoleSearch, SameDistancesAsSortingEveryNode) {
  const Holes holes = uniform(1000, 0.0f, 10000.0f, 11);
  EXPECT_EQ(compare_all_nodes(holes, 10, {70, 60, -1500.0f, 190.0f, -2000.0f, 240.0f}), 4200);
}

// Tight clusters, far from each other, with positions repeated in separate stretches of the
// file: many equal distances, and the n-th nearest often lies in another cluster.
TEST(HoleSearch, ClustersAndRepeatedPositions) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-3.0f, 3.0f);
  Holes holes;
  const float centres[3][2] = {{1000.0f, 1000.0f}, {1020.0f, 5000.0f}, {8000.0f, 1500.0f}};
  for (int k = 0; k < 240; ++k) {
    const float* c = centres[k % 3];
    if (k % 7 == 0 && k > 0) {
      holes.add(holes.x[static_cast<std::size_t>(k / 2)], holes.y[static_cast<std::size_t>(k / 2)]);
    } else {
      const float dx = u(gen);
      holes.add(c[0] + dx, c[1] + u(gen));
    }
  }
  int nodes = 0;
  for (int n : {2, 3, 17, 79, 80, 81, 239, 240})
    nodes += compare_all_nodes(holes, n, {25, 30, 900.0f, 300.0f, 800.0f, 160.0f});
  EXPECT_EQ(nodes, 8 * 750);
}

// Nodes that fall exactly on holes (distance 0) and holes on a regular pattern (ties).
TEST(HoleSearch, NodesOnHolesAndRegularPattern) {
  Holes holes;
  for (int j = 0; j < 12; ++j)
    for (int i = 0; i < 15; ++i) holes.add(100.0f * static_cast<float>(i), 100.0f * static_cast<float>(j));
  int nodes = 0;
  for (int n : {2, 4, 5, 9, 13, 180})
    nodes += compare_all_nodes(holes, n, {31, 25, -50.0f, 50.0f, -50.0f, 50.0f});
  EXPECT_EQ(nodes, 6 * 775);
}

// Holes on one line (no extent across it) and holes all at one position.
TEST(HoleSearch, DegenerateExtents) {
  Holes column, row, point;
  for (int k = 0; k < 50; ++k) {
    column.add(250.0f, 37.5f * static_cast<float>(k));
    row.add(12.25f * static_cast<float>(k * k % 53), -40.0f);
    point.add(3.5f, -7.25f);
  }
  int nodes = 0;
  for (int n : {2, 6, 50}) {
    nodes += compare_all_nodes(column, n, {20, 20, 0.0f, 30.0f, -100.0f, 120.0f});
    nodes += compare_all_nodes(row, n, {20, 20, -30.0f, 40.0f, -300.0f, 30.0f});
    nodes += compare_all_nodes(point, n, {20, 20, -6.5f, 1.0f, -17.25f, 1.0f});
  }
  EXPECT_EQ(nodes, 9 * 400);
}

// Fewer holes than n: the positions past the holes count as 0.0, so with n = holes + 1 the
// (n-1)-th distance is the farthest hole's, and with more both are 0.0.
TEST(HoleSearch, MoreThanTheHoles) {
  const Holes holes = uniform(40, 0.0f, 500.0f, 3);
  int nodes = 0;
  for (int n : {40, 41, 42, 1000}) nodes += compare_all_nodes(holes, n, {30, 30, -50.0f, 20.0f, -50.0f, 20.0f});
  EXPECT_EQ(nodes, 4 * 900);

  Holes one;
  one.add(0.0f, 0.0f);
  HoleSearch search(one.x, one.y, 2);
  const NodeDistances d = search.find(3000.0f, 4000.0f);
  EXPECT_EQ(d.nearest, 5.0f);
  EXPECT_EQ(d.before_nth, 5.0f);
  EXPECT_EQ(d.nth, 0.0f);
}

// Projected coordinates in the millions with a fine grid, tiny coordinates whose squares lose
// precision in single precision, and huge ones whose squares overflow.
TEST(HoleSearch, ExtremeCoordinateScales) {
  int nodes = 0;
  nodes += compare_all_nodes(uniform(300, 6.5e6f, 6.50002e6f, 8), 7, {40, 40, 6.5e6f, 0.5f, 6.5e6f, 0.5f});
  nodes += compare_all_nodes(uniform(200, 0.0f, 1.0e-18f, 9), 5, {30, 30, 0.0f, 3.0e-20f, 0.0f, 3.0e-20f});
  nodes += compare_all_nodes(uniform(200, -1.0e21f, 1.0e21f, 10), 5, {30, 30, -1.5e21f, 1.0e20f, -1.5e21f, 1.0e20f});
  EXPECT_EQ(nodes, 1600 + 900 + 900);
}

}  // namespace
