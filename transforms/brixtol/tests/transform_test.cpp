#include "transforms/brixtol/transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#include "common/grid.h"
#include "common/normal.h"
#include "common/random.h"
#include "common/sorting.h"

namespace {

// The normal score of the third quartile, to the four decimals of a table.
constexpr double kQuartileScore = 0.6745, kFourDecimals = 1e-4;

using gs::brixtol::Workspace;

float quantile(double p) {
  float score = 0.0f;
  int ierr = 0;
  gs::normal_quantile(p, score, ierr);
  return score;
}

TEST(ClassBounds, EndsAndQuantiles) {
  const std::vector<float> one = gs::brixtol::class_bounds(1);
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0], -1.0e21f);
  EXPECT_EQ(one[1], 1.0e21f);

  const std::vector<float> two = gs::brixtol::class_bounds(2);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[1], 0.0f);

  const std::vector<float> ten = gs::brixtol::class_bounds(10);
  ASSERT_EQ(ten.size(), 11u);
  EXPECT_EQ(ten[5], 0.0f);
  constexpr float kSingleQuantile = 2e-6f;  // the quantile's approximation in single precision
  EXPECT_NEAR(ten[1], -1.2815516f, kSingleQuantile);
  EXPECT_NEAR(ten[9], 1.2815516f, kSingleQuantile);
  for (int k = 1; k < 10; ++k) EXPECT_EQ(ten[static_cast<std::size_t>(k)], quantile(k / 10.0));
}

// b(c-1) <= score < b(c), the double score against the single bound, exactly.
TEST(ScoreClass, LowerBoundInclusiveUpperExclusive) {
  const std::vector<float> b = gs::brixtol::class_bounds(3);
  const double b1 = b[1], b2 = b[2];
  struct Case {
    double score;
    int expected;
  };
  const Case cases[] = {
      {-1.0e10, 1},
      {std::nextafter(b1, -1.0), 1},
      {b1, 2},
      {0.0, 2},
      {std::nextafter(b2, -1.0), 2},
      {b2, 3},
      {1.0e10, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(gs::brixtol::score_class(c.score, b), c.expected) << c.score;
  const std::vector<float> one = gs::brixtol::class_bounds(1);
  EXPECT_EQ(gs::brixtol::score_class(-1.0e10, one), 1);
  EXPECT_EQ(gs::brixtol::score_class(1.0e10, one), 1);
}

// Cells are indexed in visiting order, the first variable's class most significant.
TEST(ClassLabel, DigitOrderOfEachVariable) {
  struct Case {
    int variable;
    std::vector<int> classes;  // c1, c2, ...
    int nclasses;
    std::int32_t label;
  };
  const Case cases[] = {
      {2, {4}, 10, 4},
      {3, {2, 3}, 10, 22},  // (c2 - 1) K + c1
      {3, {3, 2}, 10, 13},
      {4, {2, 3, 4}, 10, 124},
      {5, {1, 1, 1, 1}, 10, 1},
      {5, {10, 10, 10, 10}, 10, 10000},
      {5, {2, 1, 2, 1}, 2, 1 * 8 + 0 * 4 + 1 * 2 + 1},
      {3, {1, 2}, 2, 3},
      {3, {2, 1}, 2, 2},
  };
  for (const Case& c : cases) {
    std::uint32_t cell = 0;
    for (int cls : c.classes) cell = cell * static_cast<std::uint32_t>(c.nclasses) + static_cast<std::uint32_t>(cls - 1);
    EXPECT_EQ(gs::brixtol::class_label(c.variable, cell, c.nclasses), c.label) << "variable " << c.variable;
  }
}

TEST(BlockScores, MidCumulativeScores) {
  std::vector<float> scores(4);
  gs::brixtol::block_scores(scores.data(), 4, 4.0);
  EXPECT_EQ(scores[0], quantile(0.125));
  EXPECT_EQ(scores[1], quantile(0.375));
  EXPECT_EQ(scores[2], quantile(0.625));
  EXPECT_EQ(scores[3], quantile(0.875));

  std::vector<float> s2(2);
  gs::brixtol::block_scores(s2.data(), 2, 2.0);
  EXPECT_NEAR(s2[0], -kQuartileScore, kFourDecimals);
  EXPECT_NEAR(s2[1], kQuartileScore, kFourDecimals);

  std::vector<float> s1(1, -5.0f);
  gs::brixtol::block_scores(s1.data(), 1, 1.0);
  EXPECT_EQ(s1[0], 0.0f);
}

// Sort keys order the reals as their values; the sort carries the rows along.
TEST(RadixSort, OrdersRealsWithTheirRows) {
  const std::vector<double> values = {3.5, -1.0, 0.0, -0.0, 1e-300, -1e300, 2.0, 3.5, -2.5, 1e21};
  const std::size_t n = values.size();
  std::vector<std::uint64_t> keys(n), spare_keys(n);
  std::vector<std::uint32_t> rows(n), spare_rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = gs::brixtol::sort_key(values[i]);
    rows[i] = static_cast<std::uint32_t>(i);
    const double back = gs::brixtol::value_of_key(keys[i]);
    EXPECT_EQ(std::memcmp(&values[i], &back, sizeof back), 0);
  }
  const bool spare = gs::brixtol::radix_sort(keys.data(), rows.data(), spare_keys.data(), spare_rows.data(), n, 8);
  const std::vector<std::uint32_t>& sorted = spare ? spare_rows : rows;
  for (std::size_t i = 1; i < n; ++i) EXPECT_LE(values[sorted[i - 1]], values[sorted[i]]);
  EXPECT_EQ(values[sorted[0]], -1e300);
  EXPECT_EQ(values[sorted[n - 1]], 1e21);

  // Single-precision keys over four bytes.
  const std::vector<float> f = {0.5f, -0.25f, 7.0f, 0.5f, -8.0f};
  std::vector<std::uint64_t> fk(f.size()), fs(f.size());
  std::vector<std::uint32_t> fr(f.size()), fsr(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    fk[i] = gs::brixtol::sort_key(f[i]);
    fr[i] = static_cast<std::uint32_t>(i);
  }
  const bool fspare = gs::brixtol::radix_sort(fk.data(), fr.data(), fs.data(), fsr.data(), f.size(), 4);
  const std::vector<std::uint32_t>& fsorted = fspare ? fsr : fr;
  EXPECT_EQ(fsorted, (std::vector<std::uint32_t>{4, 1, 0, 3, 2}));
}

TEST(TableScore, InterpolationAndEnds) {
  const std::vector<double> w = {1.0, 2.0, 4.0};
  const std::vector<float> s = {-1.0f, 0.0f, 1.0f};
  struct Case {
    double x;
    double score;
  };
  const Case cases[] = {
      {1.0, -1.0}, {1.5, -0.5}, {2.0, 0.0}, {3.0, 0.5}, {4.0, 1.0},
      {0.5, -1.0},   // below the first entry: the first score, not the line's -1.5
      {-100.0, -1.0},
      {4.5, 1.0},    // above the last entry: the last score
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(gs::brixtol::table_score(w, s, 2, c.x), c.score) << c.x;

  // One entry: its own score, whatever the value.
  const std::vector<double> one_w = {3.0};
  const std::vector<float> one_s = {0.0f};
  EXPECT_EQ(gs::brixtol::table_score(one_w, one_s, 0, 3.0), 0.0);

  // Equal values inside the table: the interval below the tie, so the first score of the tie.
  const std::vector<double> tw = {1.0, 2.0, 2.0, 3.0};
  const std::vector<float> ts = {-1.5f, -0.5f, 0.5f, 1.5f};
  EXPECT_DOUBLE_EQ(gs::brixtol::table_score(tw, ts, 2, 2.0), -0.5);
  // A block of equal values: the search reads it from the top, the mean of the last two.
  const std::vector<double> cw = {2.0, 2.0, 2.0};
  const std::vector<float> cs = {-1.0f, 0.0f, 1.0f};
  EXPECT_DOUBLE_EQ(gs::brixtol::table_score(cw, cs, 0, 2.0), 0.5);
}

// Rows tied at the minimum: each sits below its despiked table entry, and all take the first
// score instead of the steep extrapolation of the first interval.
TEST(TableScore, TiesAtTheMinimumTakeTheFirstScore) {
  const std::vector<double> w = {0.01 + 2e-7, 0.01 + 9e-7, 0.5, 1.0};
  const std::vector<float> s = {quantile(0.125), quantile(0.375), quantile(0.625), quantile(0.875)};
  EXPECT_EQ(gs::brixtol::table_score(w, s, 1, 0.01), static_cast<double>(s[0]));
}

// The straight-line score from the bisection of the whole table, clamped to its intervals, with
// the two ends held.
double literal_score(const std::vector<double>& w, const std::vector<float>& s, double x) {
  const int m = static_cast<int>(w.size());
  if (m == 1 || x < w.front()) return s.front();
  if (x > w.back()) return s.back();
  int j = gs::bracket_index(w, 1, m, x);
  if (j < 1) j = 1;
  if (j > m - 1) j = m - 1;
  return gs::power_interpolate(w[static_cast<std::size_t>(j - 1)], w[static_cast<std::size_t>(j)],
                               s[static_cast<std::size_t>(j - 1)], s[static_cast<std::size_t>(j)], x, 1.0);
}

// The search that starts at a row's own entry finds the interval of the whole-table bisection,
// from any starting entry not below the value, in tables with runs of ties.
TEST(TableScore, SearchFromOwnEntryMatchesBisection) {
  gs::AcornState rng;
  gs::acorn_seed(rng, 4321, 10);
  for (int trial = 0; trial < 200; ++trial) {
    const std::size_t m = 1 + static_cast<std::size_t>(acorn_uniform(rng) * 40.0);
    std::vector<double> w(m);
    for (double& v : w) v = std::floor(acorn_uniform(rng) * (trial % 3 == 0 ? 3.0 : 20.0));
    std::sort(w.begin(), w.end());
    std::vector<float> s(m);
    for (std::size_t j = 0; j < m; ++j) s[j] = static_cast<float>(j) - 0.5f * static_cast<float>(m);
    for (std::size_t at = 0; at < m; ++at) {
      for (double x : {w[at], w[at] - 0.25, w[at] - 1.0, w[at] - 1e-7}) {
        EXPECT_EQ(gs::brixtol::table_score(w, s, at, x), literal_score(w, s, x)) << "trial " << trial;
      }
    }
  }
}

// The literal procedure: for each variable after the first, every cell in nested order, every
// row tested against the class bounds of all earlier variables.
struct Literal {
  std::vector<double> table_values;
  std::vector<float> table_scores;
  std::vector<std::vector<double>> scores;
  std::vector<std::vector<std::int32_t>> labels;
};

void literal_block(std::vector<double> w, const std::vector<std::size_t>& rows, const std::vector<double>& x,
                   std::vector<double>& out_scores, Literal& lit) {
  std::vector<float> s(w.size());
  gs::sort_keys(1, static_cast<int>(w.size()), w.data());
  gs::brixtol::block_scores(s.data(), w.size(), static_cast<double>(w.size()));
  for (std::size_t j = 0; j < w.size(); ++j) {
    lit.table_values.push_back(w[j]);
    lit.table_scores.push_back(s[j]);
  }
  for (std::size_t row : rows) out_scores[row] = literal_score(w, s, x[row]);
}

Literal literal_transform(const std::vector<std::vector<double>>& x, const std::vector<double>& despiked, int nclasses) {
  const std::size_t n = despiked.size();
  const int nvar = static_cast<int>(x.size());
  const std::vector<float> b = gs::brixtol::class_bounds(nclasses);
  Literal lit;
  lit.scores.assign(static_cast<std::size_t>(nvar), std::vector<double>(n));
  lit.labels.assign(static_cast<std::size_t>(nvar), std::vector<std::int32_t>(n));
  std::vector<std::size_t> all(n);
  for (std::size_t r = 0; r < n; ++r) all[r] = r;
  literal_block(despiked, all, x[0], lit.scores[0], lit);
  for (int k = 1; k < nvar; ++k) {
    std::vector<int> c(static_cast<std::size_t>(k), 1);
    for (;;) {
      std::vector<std::size_t> rows;
      std::vector<double> w;
      for (std::size_t r = 0; r < n; ++r) {
        bool in = true;
        for (int m = 0; m < k && in; ++m) {
          const double y = lit.scores[static_cast<std::size_t>(m)][r];
          in = b[static_cast<std::size_t>(c[static_cast<std::size_t>(m)] - 1)] <= y &&
               y < b[static_cast<std::size_t>(c[static_cast<std::size_t>(m)])];
        }
        if (in) {
          rows.push_back(r);
          w.push_back(x[static_cast<std::size_t>(k)][r]);
        }
      }
      if (!rows.empty()) {
        literal_block(w, rows, x[static_cast<std::size_t>(k)], lit.scores[static_cast<std::size_t>(k)], lit);
        const int K = nclasses;
        std::int32_t label = 0;
        if (k == 1) {
          label = c[0];
        } else if (k == 2) {
          label = (c[1] - 1) * K + c[0];
        } else if (k == 3) {
          label = (c[0] - 1) * K * K + (c[1] - 1) * K + c[2];
        } else {
          label = (c[0] - 1) * K * K * K + (c[1] - 1) * K * K + (c[2] - 1) * K + c[3];
        }
        for (std::size_t r : rows) lit.labels[static_cast<std::size_t>(k)][r] = label;
      }
      // Next cell: the last class runs fastest.
      int m = k - 1;
      while (m >= 0 && c[static_cast<std::size_t>(m)] == nclasses) c[static_cast<std::size_t>(m--)] = 1;
      if (m < 0) break;
      ++c[static_cast<std::size_t>(m)];
    }
  }
  return lit;
}

// Bucketing the rows by cell gives exactly the literal procedure's table, scores and labels,
// the equal values of each block arranged as the classic sort leaves them.
TEST(Transform, SameAsVisitingEveryCellWithEveryRow) {
  struct Case {
    int nvar;
    int nclasses;
    std::size_t n;
    bool signed_zeros;  // later variables hold both -0.0 and +0.0
  };
  const Case cases[] = {{1, 3, 40, false},  {2, 3, 60, false},  {3, 4, 200, false}, {4, 2, 150, false},
                        {5, 3, 300, false}, {5, 1, 20, false},  {3, 51, 80, false}, {3, 2, 60, true},
                        {5, 3, 400, true}};
  gs::AcornState rng;
  gs::acorn_seed(rng, 12345, 100);
  for (const Case& c : cases) {
    Workspace ws(c.nvar, c.nclasses, c.n);
    std::vector<std::vector<double>> x(static_cast<std::size_t>(c.nvar), std::vector<double>(c.n));
    std::vector<double> despiked(c.n);
    for (std::size_t r = 0; r < c.n; ++r) {
      double base = 0.0;
      for (int k = 0; k < c.nvar; ++k) {
        // Correlated variables rounded to a few values, so that ties and single-member cells occur.
        base = 0.6 * base + std::floor(acorn_uniform(rng) * 8.0) - 3.0;
        float v = static_cast<float>(base);
        if (c.signed_zeros && k > 0) {
          v = static_cast<float>(std::floor(acorn_uniform(rng) * 4.0) - 1.0);
          if (v == 0.0f && acorn_uniform(rng) < 0.5) v = -0.0f;
        }
        x[static_cast<std::size_t>(k)][r] = static_cast<double>(v);
        ws.values_of(k)[r] = v;
      }
      despiked[r] = x[0][r] + acorn_uniform(rng) * static_cast<double>(1.0e-6f);
      ws.table_values[r] = despiked[r];
      ws.total_weight += 1.0;
    }
    gs::brixtol::transform(ws, gs::brixtol::class_bounds(c.nclasses));
    const Literal lit = literal_transform(x, despiked, c.nclasses);

    const std::size_t entries = static_cast<std::size_t>(c.nvar) * c.n;
    ASSERT_EQ(lit.table_values.size(), entries);
    for (std::size_t e = 0; e < entries; ++e) {
      // Bit for bit: the sign of a zero shows in the table.
      ASSERT_EQ(std::memcmp(&ws.table_values[e], &lit.table_values[e], sizeof(double)), 0) << "entry " << e;
      ASSERT_EQ(ws.table_scores[e], lit.table_scores[e]) << "entry " << e;
    }
    for (int k = 0; k < c.nvar; ++k) {
      for (std::size_t r = 0; r < c.n; ++r) {
        ASSERT_EQ(ws.scores_of(k)[r], lit.scores[static_cast<std::size_t>(k)][r]) << "variable " << k + 1;
        if (k > 0) {
          ASSERT_EQ(ws.label(k, r), lit.labels[static_cast<std::size_t>(k)][r]) << "variable " << k + 1;
        }
      }
    }
  }
}

// A cell of one member: its table line and a score of 0 for the member.
TEST(Transform, SingleMemberCell) {
  Workspace ws(2, 2, 3);
  const float first[] = {1.0f, 2.0f, 3.0f};
  const float second[] = {10.0f, 20.0f, 30.0f};
  for (std::size_t r = 0; r < 3; ++r) {
    ws.values_of(0)[r] = first[r];
    ws.values_of(1)[r] = second[r];
    ws.table_values[r] = first[r];
  }
  ws.total_weight = 3.0;
  gs::brixtol::transform(ws, gs::brixtol::class_bounds(2));
  // First variable: scores of 1/6, 3/6, 5/6: row 1 in class 1, rows 2 and 3 in class 2 (0 is
  // the bound itself).
  EXPECT_EQ(ws.scores_of(0)[1], 0.0);
  EXPECT_EQ(ws.table_values[3], 10.0);
  EXPECT_EQ(ws.table_scores[3], 0.0f);
  EXPECT_EQ(ws.scores_of(1)[0], 0.0);
  EXPECT_EQ(ws.label(1, 0), 1);
  EXPECT_EQ(ws.label(1, 1), 2);
  EXPECT_EQ(ws.label(1, 2), 2);
  EXPECT_EQ(ws.table_values[4], 20.0);
  EXPECT_EQ(ws.table_values[5], 30.0);
  EXPECT_NEAR(ws.scores_of(1)[1], -kQuartileScore, kFourDecimals);
  EXPECT_NEAR(ws.scores_of(1)[2], kQuartileScore, kFourDecimals);
}

}  // namespace
