#include "mpstats/tavimoranthel/patterns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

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

// The counts of all thresholds at once, from the node states, equal the counts of each
// threshold on its own: thresholds in any order, repeated, equal to values in the grid, at and
// below the empty value, and signed zeros.
TEST(TavimoranthelCountPatterns, AllThresholdsAtOnceAgreeWithOneAtATime) {
  std::mt19937 rng(77);
  struct Shape {
    int nx, ny, nz;
  };
  const Shape shapes[] = {{1, 1, 1}, {1, 6, 2}, {7, 1, 1}, {5, 4, 3}, {13, 9, 2}, {30, 25, 1}};
  const std::vector<std::vector<float>> threshold_sets = {
      {},
      {0.5f},
      {0.3f, 0.5f, -1000.0f, -999.0f, 2.0f},
      {0.9f, 0.1f, 0.5f, 0.5f, 0.1f, 0.0f, -0.0f},
      {-2000.0f, -1500.0f, -999.5f},
      {-999.0f, -999.0f, 0.2f},
      {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f,
       0.55f, 0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f},
      {1.0f, 0.95f, 0.9f, 0.85f, 0.8f, 0.75f, 0.7f, 0.65f, 0.6f, 0.55f,
       0.5f, 0.45f, 0.4f, 0.35f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, -1000.0f},
  };
  for (const Shape& s : shapes) {
    for (double empty_share : {0.0, 0.4, 0.9, 1.0}) {
      std::vector<float> values(static_cast<std::size_t>(s.nx * s.ny * s.nz));
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      for (float& v : values) {
        const float pick = u(rng);
        if (pick < empty_share) {
          v = mpstats::kEmptyNode;
        } else if (pick < empty_share + 0.05) {
          v = -1200.0f;  // informed, below the empty value
        } else if (pick < empty_share + 0.1) {
          v = -0.0f;
        } else {
          v = std::floor(u(rng) * 10.0f) / 10.0f;
        }
      }
      const mpstats::ValueGrid g = make_grid(s.nx, s.ny, s.nz, values);
      for (const std::vector<float>& thresholds : threshold_sets) {
        const ThresholdStates states(g, thresholds);
        const std::vector<PatternCounts> all = count_patterns(states);
        ASSERT_EQ(all.size(), thresholds.size());
        for (std::size_t k = 0; k < thresholds.size(); ++k) {
          const PatternCounts one = count_patterns(g, thresholds[k]);
          EXPECT_EQ(all[k].num, one.num) << s.nx << "x" << s.ny << "x" << s.nz << " threshold " << k;
          EXPECT_EQ(all[k].den, one.den) << s.nx << "x" << s.ny << "x" << s.nz << " threshold " << k;
        }
      }
    }
  }
}

// A node's state gives its indicator code against every threshold.
TEST(TavimoranthelThresholdStates, StatesGiveTheIndicatorCodes) {
  const std::vector<float> values{0.3f, 0.31f, mpstats::kEmptyNode, -1500.0f, 5.0f, -999.00001f};
  const mpstats::ValueGrid g = make_grid(3, 2, 1, values);
  const std::vector<float> thresholds{0.3f, -1000.0f, 1.0f, 0.3f, -999.0f};
  const ThresholdStates states(g, thresholds);
  EXPECT_EQ(states.sorted(), (std::vector<float>{-1000.0f, -999.0f, 0.3f, 0.3f, 1.0f}));
  for (int iy = 1; iy <= 2; ++iy) {
    for (int ix = 1; ix <= 3; ++ix) {
      const std::uint8_t state = states.at(ix, iy, 1);
      const float v = g.at(ix, iy, 1);
      for (std::size_t k = 0; k < thresholds.size(); ++k) {
        const int s = states.sorted_position()[k];
        EXPECT_EQ(states.sorted()[static_cast<std::size_t>(s)], thresholds[k]);
        const int code = s < ThresholdStates::rank(state) ? 0 : (ThresholdStates::empty(state) ? 2 : 1);
        EXPECT_EQ(code, mpstats::indicator_code(v, thresholds[k])) << ix << "," << iy << " threshold " << k;
      }
    }
  }
  // Placing values one by one gives the same states; a later value replaces an earlier one.
  ThresholdStates placed(g.grid, thresholds);
  for (std::uint8_t state : placed.states()) EXPECT_EQ(state, placed.state_of(mpstats::kEmptyNode));
  placed.place(5, 7.0f);
  for (std::int32_t node = 1; node <= 6; ++node) placed.place(node, values[static_cast<std::size_t>(node - 1)]);
  EXPECT_EQ(placed.states(), states.states());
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
