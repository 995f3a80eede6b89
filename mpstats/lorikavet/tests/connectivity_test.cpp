/*
 * Checks count_runs against hand-counted single lines and against literal, a node-by-node
 * reference scan run on random grids. Also checks the undefined cases of connectivity.
 */
#include "mpstats/lorikavet/connectivity.h"

#include <gtest/gtest.h>

#include <random>

namespace gs::lorikavet {
namespace {

// A grid of one line along X (or Y) holding the given codes against the threshold 0.5.
mpstats::ValueGrid line_of_codes(const std::vector<int>& codes, Direction direction) {
  mpstats::ValueGrid g;
  const int n = static_cast<int>(codes.size());
  // The grid has n nodes along the chosen axis and 1 along the others, so its values form a single
  // line in either direction.
  g.grid.x = {direction == Direction::x ? n : 1, 0.5f, 1.0f};
  g.grid.y = {direction == Direction::x ? 1 : n, 0.5f, 1.0f};
  g.grid.z = {1, 0.5f, 1.0f};
  // Code 0 becomes 0.9, which is above the threshold 0.5. Code 1 becomes 0.1, which is at or below
  // it. Any other code becomes an empty node.
  for (int c : codes) g.values.push_back(c == 0 ? 0.9f : c == 1 ? 0.1f : mpstats::kEmptyNode);
  return g;
}

TEST(LorikavetCountRuns, DocumentedLines) {
  struct Case {
    std::vector<int> codes;
    std::vector<std::int64_t> den, num;  // m = 1 .. 4
  };
  // For example, in {1, 1, 2, 1, 1} the empty node splits two informed runs of 2, giving den 2 + 2
  // = 4 at m = 1, 1 + 1 = 2 at m = 2, and nothing longer.
  const Case cases[] = {
      // an empty node in the middle: two runs of two
      {{1, 1, 2, 1, 1}, {4, 2, 0, 0}, {4, 2, 0, 0}},
      // no two neighbouring nodes both at or below
      {{1, 0, 1}, {3, 2, 1, 0}, {2, 0, 0, 0}},
      {{2, 2, 2}, {0, 0, 0, 0}, {0, 0, 0, 0}},
      {{1, 1, 1, 1}, {4, 3, 2, 1}, {4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    for (Direction d : {Direction::x, Direction::y}) {
      const RunCounts r = count_runs(line_of_codes(c.codes, d), 0.5f, d, 4);
      // A line of 3 codes only has counts for m = 1 .. 3, so the expected vectors are cut to the
      // line length.
      const std::size_t m = std::min<std::size_t>(4, c.codes.size());
      EXPECT_EQ(r.den, std::vector<std::int64_t>(c.den.begin(), c.den.begin() + static_cast<long>(m)));
      EXPECT_EQ(r.num, std::vector<std::int64_t>(c.num.begin(), c.num.begin() + static_cast<long>(m)));
    }
  }
}

TEST(LorikavetConnectivity, UndefinedWithoutRunsAndBeyondTheLine) {
  const RunCounts r{{3, 2, 0}, {2, 0, 0}};
  // 2 / 3 in float, the same division connectivity performs, so exact equality holds.
  EXPECT_EQ(connectivity(r, 1), 2.0f / 3.0f);
  EXPECT_EQ(connectivity(r, 2), 0.0f);
  // A den of 0 gives kUndefined even though the index exists. Indices 4 and 250 lie past the
  // vectors.
  EXPECT_EQ(connectivity(r, 3), kUndefined);
  EXPECT_EQ(connectivity(r, 4), kUndefined);
  EXPECT_EQ(connectivity(r, 250), kUndefined);
}

// The documented scan: at every informed node, every count up to the current run grows by 1.
RunCounts literal(const mpstats::ValueGrid& g, float t, Direction d, int max_length) {
  const int nx = g.grid.x.n, ny = g.grid.y.n, nz = g.grid.z.n;
  const int len = d == Direction::x ? nx : ny, lines = d == Direction::x ? ny : nx;
  const int count = std::max(0, std::min(max_length, len));
  RunCounts r{std::vector<std::int64_t>(static_cast<std::size_t>(count)), std::vector<std::int64_t>(static_cast<std::size_t>(count))};
  for (int iz = 1; iz <= nz; ++iz) {
    for (int a = 1; a <= lines; ++a) {
      int informed = 0, below = 0;
      for (int b = 1; b <= len; ++b) {
        const int c = mpstats::indicator_code(d == Direction::x ? g.at(b, a, iz) : g.at(a, b, iz), t);
        // An empty node resets both runs.
        if (c == 2) {
          informed = below = 0;
          continue;
        }
        ++informed;
        // Each informed node closes a new window of every length up to the current run, so it adds
        // 1 to den for each such m.
        for (int m = 1; m <= std::min(informed, max_length); ++m) ++r.den[static_cast<std::size_t>(m - 1)];
        if (c == 1) {
          ++below;
          for (int m = 1; m <= std::min(below, max_length); ++m) ++r.num[static_cast<std::size_t>(m - 1)];
        } else {
          below = 0;
        }
      }
    }
  }
  return r;
}

// The fixed seed makes the random grids the same on every run.
TEST(LorikavetCountRuns, AgreesWithTheNodeByNodeScanOnRandomGrids) {
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  struct Shape {
    int nx, ny, nz;
  };
  for (Shape s : {Shape{1, 1, 1}, Shape{7, 1, 2}, Shape{1, 9, 1}, Shape{13, 11, 2}, Shape{30, 4, 1}}) {
    for (double empty_share : {0.0, 0.1, 0.5}) {
      mpstats::ValueGrid g;
      g.grid.x = {s.nx, 0.5f, 1.0f};
      g.grid.y = {s.ny, 0.5f, 1.0f};
      g.grid.z = {s.nz, 0.5f, 1.0f};
      for (int k = 0; k < s.nx * s.ny * s.nz; ++k) g.values.push_back(u(rng) < empty_share ? mpstats::kEmptyNode : u(rng));
      // -1000 lies below every drawn value, so num must come out all zero.
      for (float t : {0.2f, 0.7f, -1000.0f}) {
        // A max_length of 0 gives empty vectors, and 200 exceeds every line here, so the counts
        // stop at the line length.
        for (int max_length : {0, 1, 3, 12, 200}) {
          for (Direction d : {Direction::x, Direction::y}) {
            const RunCounts fast = count_runs(g, t, d, max_length), slow = literal(g, t, d, max_length);
            EXPECT_EQ(fast.den, slow.den);
            EXPECT_EQ(fast.num, slow.num);
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace gs::lorikavet
