#include "mpstats/tavimoranthel/patterns.h"

#include <gtest/gtest.h>

#include <random>

namespace gs::tavimoranthel {
namespace {

mpstats::ValueGrid make_grid(int nx, int ny, int nz, std::vector<float> values) {
  mpstats::ValueGrid g;
  g.grid.x = {nx, 0.5f, 1.0f};
  g.grid.y = {ny, 0.5f, 1.0f};
  g.grid.z = {nz, 0.5f, 1.0f};
  g.values = std::move(values);
  return g;
}

TEST(TavimoranthelCountPatterns, HandCountedTwoByTwo) {
  // Level (x fastest):  row 1: 0.2 0.8   row 2: 0.4 empty;  threshold 0.5.
  // Codes: (1,1) 1, (2,1) 0, (1,2) 1, (2,2) 2.
  //  (1,1): north at or below, east above, west and south off the grid: templates {}, {N},
  //         {E}, {N,E} give codes 81, 78, 63, 60; the node is at or below.
  //  (2,1): west at or below, north empty: {} and {W} give 81 and 80; the node is above.
  //  (1,2): south at or below, east empty: {} and {S} give 81 and 54; at or below.
  const PatternCounts c = count_patterns(make_grid(2, 2, 1, {0.2f, 0.8f, 0.4f, mpstats::kEmptyNode}), 0.5f);
  for (int p = 1; p <= kPatterns; ++p) {
    int num = 0, den = 0;
    switch (p) {
      case 54: case 60: case 63: case 78: num = den = 1; break;
      case 80: den = 1; break;
      case 81: num = 2; den = 3; break;
      default: break;
    }
    EXPECT_EQ(c.num[static_cast<std::size_t>(p)], num) << "pattern " << p;
    EXPECT_EQ(c.den[static_cast<std::size_t>(p)], den) << "pattern " << p;
  }
  EXPECT_EQ(pattern_probability(2, 3), 2.0f / 3.0f);
  EXPECT_EQ(pattern_probability(0, 1), 0.0f);
  EXPECT_EQ(pattern_probability(0, 0), kUndefined);
}

// The counts node by node and template by template, as the documented procedure states them.
PatternCounts brute_force(const mpstats::ValueGrid& g, float t) {
  const int nx = g.grid.x.n, ny = g.grid.y.n, nz = g.grid.z.n;
  auto code = [&](int ix, int iy, int iz) { return mpstats::indicator_code(g.at(ix, iy, iz), t); };
  PatternCounts c;
  for (int iz = 1; iz <= nz; ++iz) {
    for (int iy = 1; iy <= ny; ++iy) {
      for (int ix = 1; ix <= nx; ++ix) {
        const int state[4] = {ix > 1 ? code(ix - 1, iy, iz) + 1 : 3, iy < ny ? code(ix, iy + 1, iz) + 1 : 3,
                              ix < nx ? code(ix + 1, iy, iz) + 1 : 3, iy > 1 ? code(ix, iy - 1, iz) + 1 : 3};
        const int own = code(ix, iy, iz);
        for (int members = 0; members < 16; ++members) {
          bool counts = true;
          int p = 1, weight = 1;
          for (int j = 0; j < 4; ++j, weight *= 3) {
            const bool member = (members >> j) & 1;
            if (member && state[j] == 3) counts = false;
            p += (member ? state[j] - 1 : 2) * weight;
          }
          if (!counts) continue;
          if (own != 2) ++c.den[static_cast<std::size_t>(p)];
          if (own == 1) ++c.num[static_cast<std::size_t>(p)];
        }
      }
    }
  }
  return c;
}

TEST(TavimoranthelCountPatterns, AgreesWithTemplateByTemplateCountsOnRandomGrids) {
  std::mt19937 rng(2024);
  struct Shape {
    int nx, ny, nz;
  };
  const Shape shapes[] = {{1, 1, 1}, {1, 5, 2}, {6, 1, 1}, {4, 3, 2}, {9, 7, 3}, {12, 10, 1}};
  for (const Shape& s : shapes) {
    for (double empty_share : {0.0, 0.3, 0.8}) {
      std::vector<float> values(static_cast<std::size_t>(s.nx * s.ny * s.nz));
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      for (float& v : values) v = u(rng) < empty_share ? mpstats::kEmptyNode : std::floor(u(rng) * 10.0f) / 10.0f;
      const mpstats::ValueGrid g = make_grid(s.nx, s.ny, s.nz, values);
      for (float t : {0.3f, 0.5f, -1000.0f, -999.0f, 2.0f}) {
        const PatternCounts fast = count_patterns(g, t), slow = brute_force(g, t);
        EXPECT_EQ(fast.num, slow.num) << s.nx << "x" << s.ny << "x" << s.nz << " t=" << t;
        EXPECT_EQ(fast.den, slow.den) << s.nx << "x" << s.ny << "x" << s.nz << " t=" << t;
      }
    }
  }
}

TEST(TavimoranthelCountPatterns, SingleRowCountsOnlyWestEastAndEmptyTemplates) {
  const mpstats::ValueGrid g = make_grid(4, 1, 1, {0.1f, 0.9f, 0.2f, 0.3f});
  const PatternCounts c = count_patterns(g, 0.5f);
  for (int p = 1; p <= kPatterns; ++p) {
    const int dn = ((p - 1) / 3) % 3, ds = ((p - 1) / 27) % 3;
    if (dn != 2 || ds != 2) {
      EXPECT_EQ(c.den[static_cast<std::size_t>(p)], 0) << "pattern " << p;
    }
  }
  EXPECT_EQ(c.den[81], 4);
  EXPECT_EQ(c.num[81], 3);
}

}  // namespace
}  // namespace gs::tavimoranthel
