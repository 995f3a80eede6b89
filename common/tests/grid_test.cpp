#include "common/grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/testing/xorshift.h"

namespace gs {
namespace {

struct CellCase {
  int n;
  float min;
  float siz;
  float coord;
  int index;
  bool inside;
};

TEST(GridCellIndex, Table) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const CellCase cases[] = {
      // first-node centre 0.5, spacing 1: node ix covers [ix - 1, ix)
      {50, 0.5f, 1.0f, 0.0f, 1, true},
      {50, 0.5f, 1.0f, -0.0001f, 1, false},  // just below the lower edge
      {50, 0.5f, 1.0f, -0.9f, 1, false},     // truncation of (-1, 1) gives 0
      {50, 0.5f, 1.0f, 0.9999f, 1, true},
      {50, 0.5f, 1.0f, 1.0f, 2, true},       // a border goes to the upper node
      {50, 0.5f, 1.0f, 49.9999f, 50, true},
      {50, 0.5f, 1.0f, 50.0f, 50, false},
      {50, 0.5f, 1.0f, 1.0e30f, 50, false},
      {50, 0.5f, 1.0f, -1.0e30f, 1, false},
      {50, 0.5f, 1.0f, inf, 50, false},
      {50, 0.5f, 1.0f, -inf, 1, false},
      {50, 0.5f, 1.0f, nan, 1, false},
      // other grids
      {10, 100.0f, 20.0f, 90.0f, 1, true},   // lower edge of node 1
      {10, 100.0f, 20.0f, 289.99f, 10, true},
      {10, 100.0f, 20.0f, 290.0f, 10, false},
      {10, -5.0f, 2.5f, -1.25f, 3, true},
      // a spacing of zero: infinite or undefined positions stay outside
      {10, 0.0f, 0.0f, 1.0f, 10, false},
      {10, 0.0f, 0.0f, -1.0f, 1, false},
      {10, 0.0f, 0.0f, 0.0f, 1, false},
      // a position far beyond a 32-bit count
      {INT_MAX, 0.0f, 1.0f, 3.0e9f, INT_MAX, false},
      {INT_MAX, 0.0f, 1.0f, 1000.0f, 1001, true},
  };
  for (const CellCase& c : cases) {
    int index = -7;
    bool inside = !c.inside;
    grid_cell_index(c.n, c.min, c.siz, c.coord, index, inside);
    EXPECT_EQ(index, c.index) << "n=" << c.n << " min=" << c.min << " siz=" << c.siz
                              << " coord=" << c.coord;
    EXPECT_EQ(inside, c.inside) << "n=" << c.n << " min=" << c.min << " siz=" << c.siz
                                << " coord=" << c.coord;
  }
}

// The position is formed in double precision from the single-precision inputs:
// coordinate 60.16 on a grid with first centre -1.09 and spacing 2.5 lies at
// 25.99999995..., so node 25, where a single-precision evaluation would round the
// position up to 26.0 and give node 26.
TEST(GridCellIndex, PositionInDoublePrecision) {
  int index = 0;
  bool inside = false;
  grid_cell_index(50, -1.09f, 2.5f, 60.16f, index, inside);
  EXPECT_EQ(index, 25);
  EXPECT_TRUE(inside);
}

TEST(GridDef, NodeNumbersRunXFastest) {
  const GridDef grid{{500, 0.5f, 1.0f}, {500, 0.5f, 1.0f}, {10, 0.5f, 1.0f}};
  EXPECT_EQ(grid.node_count(), 2500000);
  EXPECT_EQ(grid.node_number(1, 1, 1), 1);
  EXPECT_EQ(grid.node_number(2, 1, 1), 2);
  EXPECT_EQ(grid.node_number(1, 2, 1), 501);
  EXPECT_EQ(grid.node_number(1, 1, 2), 250001);
  EXPECT_EQ(grid.node_number(500, 500, 10), 2500000);

  const GridDef large{{2000, 0.0f, 1.0f}, {2000, 0.0f, 1.0f}, {2000, 0.0f, 1.0f}};
  EXPECT_EQ(large.node_count(), 8000000000LL);
  EXPECT_EQ(large.node_number(2000, 2000, 2000), 8000000000LL);

  // 2^21 * 2^21 * 2^22 nodes leave 64 bits: no count, rather than the wrapped 0.
  const GridDef beyond{{2097152, 0.0f, 1.0f}, {2097152, 0.0f, 1.0f}, {4194304, 0.0f, 1.0f}};
  EXPECT_FALSE(beyond.node_count().bounded());
  const GridDef negative{{-1, 0.0f, 1.0f}, {1, 0.0f, 1.0f}, {1, 0.0f, 1.0f}};
  EXPECT_FALSE(negative.node_count().bounded());
}

// A point's cell is found axis by axis, x first; a point outside on any axis has no cell.
TEST(GridDef, FindCell) {
  // x: 4 nodes centred at 0, 2, 4, 6 (cells from -1 up to 7); y: 3 nodes at 10, 11, 12;
  // z: 2 nodes at -5, -3.
  const GridDef grid{{4, 0.0f, 2.0f}, {3, 10.0f, 1.0f}, {2, -5.0f, 2.0f}};
  struct Case {
    float x, y, z;
    bool inside;
    int ix, iy, iz;
  } cases[] = {
      {0.0f, 10.0f, -5.0f, true, 1, 1, 1},
      {6.9f, 12.4f, -2.1f, true, 4, 3, 2},
      {-1.0f, 9.5f, -6.0f, true, 1, 1, 1},  // the lower edge of a cell belongs to it
      {2.999f, 10.5f, -4.0f, true, 2, 2, 2},
      {7.0f, 10.0f, -5.0f, false, 4, 0, 0},   // past x: y and z are not looked at
      {0.0f, 12.5f, -5.0f, false, 1, 3, 0},   // past y
      {0.0f, 10.0f, -6.01f, false, 1, 1, 1},  // before z
  };
  for (const Case& c : cases) {
    GridCell cell;
    EXPECT_EQ(grid.find_cell(c.x, c.y, c.z, cell), c.inside) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(cell.ix, c.ix);
    EXPECT_EQ(cell.iy, c.iy);
    EXPECT_EQ(cell.iz, c.iz);
  }
  GridCell cell{4, 3, 2};
  EXPECT_EQ(grid.node_number(cell), 24);
}

struct BracketCase {
  std::vector<double> table;
  int first;
  int last;
  double x;
  int j;
};

TEST(BracketIndex, Table) {
  const std::vector<double> up{1.0, 2.0, 3.0};
  const std::vector<double> down{3.0, 2.0, 1.0};
  const BracketCase cases[] = {
      {up, 1, 3, 0.5, 0}, {up, 1, 3, 1.0, 0}, {up, 1, 3, 1.5, 1},
      {up, 1, 3, 2.0, 1}, {up, 1, 3, 3.0, 2}, {up, 1, 3, 5.0, 2},
      // descending: table(j) >= x > table(j + 1)
      {down, 1, 3, 3.5, 0}, {down, 1, 3, 3.0, 1}, {down, 1, 3, 2.5, 1},
      {down, 1, 3, 2.0, 2}, {down, 1, 3, 0.5, 2},
      // equal end values take the descending sense
      {{2.0, 2.0, 2.0}, 1, 3, 1.0, 2}, {{2.0, 2.0, 2.0}, 1, 3, 3.0, 0},
      // a section inside a larger table; positions are 1-based
      {{5.0, 1.0, 2.0, 3.0, 0.0}, 2, 4, 2.5, 3},
      {{5.0, 1.0, 2.0, 3.0, 0.0}, 2, 4, 0.0, 1},
      {{5.0, 1.0, 2.0, 3.0, 0.0}, 2, 4, 9.0, 3},
      // one position, or none: first - 1 without reading the table
      {{}, 4, 4, 1.0, 3}, {{}, 4, 2, 1.0, 3},
  };
  for (const BracketCase& c : cases) {
    EXPECT_EQ(bracket_index(c.table, c.first, c.last, c.x), c.j)
        << "first=" << c.first << " last=" << c.last << " x=" << c.x;
  }
}

TEST(BracketIndex, AscendingTableMatchesLinearSearch) {
  std::vector<double> table;
  for (int k = 0; k < 37; ++k) table.push_back(k * 0.5 - 3.0);
  const int n = static_cast<int>(table.size());
  for (double x = -5.0; x <= 17.0; x += 0.25) {
    int expected = 0;  // the last j with table(j) < x, 0 if none, at most n - 1
    for (int j = 1; j <= n - 1; ++j) {
      if (table[j - 1] < x) expected = j;
    }
    EXPECT_EQ(bracket_index(table, 1, n, x), expected) << "x=" << x;
  }
}

TEST(BracketIndex, SectionOutsideTheTableIsRefused) {
  const std::vector<double> table{1.0, 2.0, 3.0};
  EXPECT_THROW(bracket_index(table, 1, 4, 1.0), std::out_of_range);
  EXPECT_THROW(bracket_index(table, 0, 3, 1.0), std::out_of_range);
}

TEST(PowerInterpolate, Table) {
  struct Case {
    double x0, x1, y0, y1, x, power, expected;
  };
  const Case cases[] = {
      {0.0, 10.0, 0.0, 1.0, 2.5, 1.0, 0.25},
      {1.0, 3.0, 10.0, 20.0, 2.0, 1.0, 15.0},
      {0.0, 1.0, 0.0, 2.0, -1.0, 1.0, -2.0},   // extrapolates below
      {0.0, 1.0, 0.0, 2.0, 3.0, 1.0, 6.0},     // and above
      {0.0, 2.0, 0.0, 4.0, 1.0, 2.0, 1.0},     // power 2
      {5.0, 5.0, 1.0, 3.0, 100.0, 1.0, 2.0},   // empty interval: the mean
      {5.0, 4.0, 1.0, 3.0, 4.5, 1.0, 2.0},     // reversed interval: the mean
      {0.0, 9.9999996e-21, 1.0, 3.0, 0.0, 1.0, 2.0},  // below 1.0e-20 in single precision
      {0.0, 1.0e-20, 1.0, 3.0, 0.5e-20, 1.0, 2.0},    // at 1.0e-20: interpolated
      {0.0, 1.0e-20, 1.0, 3.0, 0.0, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(power_interpolate(c.x0, c.x1, c.y0, c.y1, c.x, c.power), c.expected)
        << c.x0 << " " << c.x1 << " " << c.x;
  }
}

// The straight line (power 1) is the real power's value bit for bit.
TEST(PowerInterpolate, StraightLineIsThePowerOfOne) {
  gs::testing::Xorshift gen(0x2545F4914F6CDD1DULL);
  auto uniform = [&gen] { return static_cast<double>(gen.next() >> 11) * 0x1.0p-53; };
  for (int k = 0; k < 100000; ++k) {
    const double x0 = uniform() * 10.0 - 5.0;
    const double x1 = x0 + uniform() * std::pow(10.0, uniform() * 8.0 - 6.0);
    const double y0 = uniform() * 6.0 - 3.0;
    const double y1 = y0 + uniform();
    const double x = x0 + (x1 - x0) * (uniform() * 3.0 - 1.0);
    const double t = (x - x0) / (x1 - x0);
    const double literal = y0 + (y1 - y0) * std::pow(t, 1.0);
    const double line = power_interpolate(x0, x1, y0, y1, x, 1.0);
    ASSERT_EQ(std::memcmp(&line, &literal, sizeof line), 0) << x0 << " " << x1 << " " << x;
  }
}

}  // namespace
}  // namespace gs
