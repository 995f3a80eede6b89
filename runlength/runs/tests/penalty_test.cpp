#include "runlength/runs/penalty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "runlength/runs/scores.h"

namespace gs::runs {
namespace {

TEST(Penalty, DefaultParametersAtDocumentedDifferences) {
  const struct {
    float d;
    double expected;
  } cases[] = {{0.0f, 0.9999999888}, {5.0f, 0.70036}, {-5.0f, 0.70036}, {10.0f, 0.39949},
               {20.0f, 0.11786},     {50.0f, 0.05007}};
  constexpr double kFiveDecimals = 5e-6;  // half a unit of the fifth decimal of the table
  for (const auto& c : cases) EXPECT_NEAR(run_penalty(c.d, 1.4f, 10.0f), c.expected, kFiveDecimals) << c.d;
  // Just below 1: the single-precision 0.95 and 0.05 do not add up to 1.
  EXPECT_DOUBLE_EQ(run_penalty(0.0f, 1.4f, 10.0f), static_cast<double>(0.95f) + static_cast<double>(0.05f));
  EXPECT_LT(run_penalty(0.0f, 1.4f, 10.0f), 1.0);
}

// The table gives the very bits of the expression, inside and beyond its range.
TEST(Penalty, TableIsBitIdenticalToTheExpression) {
  const PenaltyTable table(1.4f, 10.0f, 300);
  for (std::int64_t d = -400; d <= 400; ++d) {
    ASSERT_EQ(table(d), run_penalty(static_cast<float>(d), 1.4f, 10.0f)) << d;
  }
  const PenaltyTable odd(0.7f, 3.0f, 50);
  for (std::int64_t d : {-70000000000LL, -16777217LL, 0LL, 49LL, 51LL, 2147483647LL, 5000000000LL}) {
    ASSERT_EQ(odd(d), run_penalty(static_cast<float>(d), 0.7f, 3.0f)) << d;
  }
}

TEST(Penalty, ScoresAreSequentialProductsOverTheScoredLengths) {
  RunState st;
  st.allocate(6, 6);
  for (int l = 1; l <= 6; ++l) st.cura[l] = 7 - l;  // one run of 6 nodes
  st.reqa[2] = 5;
  st.reqa[3] = 2;
  st.reqb[2] = 1;
  const PenaltyTable table(1.4f, 10.0f, largest_difference(st));
  // Node 1 leaves a run of 5 and a class-B run of one node: at length 2 class A has 4 runs
  // (target 5) and class B none (target 1); at length 3 class A has 3 (target 2).
  const ScoreKey node1 = score_key({1, 6, 0, 0, 0}, 3);
  double expected = 1.0;
  expected *= run_penalty(-1.0f, 1.4f, 10.0f);
  expected *= run_penalty(1.0f, 1.4f, 10.0f);
  expected *= run_penalty(1.0f, 1.4f, 10.0f);
  expected *= run_penalty(0.0f, 1.4f, 10.0f);
  EXPECT_EQ(key_scores(st, std::vector<ScoreKey>{node1}, 3, table), std::vector<double>{expected});
  // No scored length: every class-A node scores exactly 1.
  const std::vector<ScoreKey> split{score_key({2, 6, 1, 0, 0}, 0), score_key({3, 6, 2, 0, 0}, 0)};
  EXPECT_EQ(key_scores(st, split, 0, table), (std::vector<double>{1.0, 1.0}));
}

// Keys multiplied out side by side give each key the product it gets alone, whatever the lengths
// of the other keys of its block.
TEST(Penalty, BlocksDoNotMixProducts) {
  RunState st;
  const int n = 40;
  st.allocate(n, n);
  for (int l = 1; l <= n; ++l) {
    st.cura[l] = n + 1 - l;
    st.reqa[l] = (l * 7) % 11;
    st.reqb[l] = (l * 5) % 13;
  }
  const PenaltyTable table(1.4f, 10.0f, largest_difference(st));
  std::vector<ScoreKey> all;
  for (int i = 1; i <= 37; ++i) all.push_back(score_key({i, (i * 3) % n, std::min(i - 1, n - i), i % 5, i % 2}, 20));
  const std::vector<double> together = key_scores(st, all, 20, table);
  for (std::size_t k = 0; k < all.size(); ++k) {
    EXPECT_EQ(key_scores(st, std::vector<ScoreKey>{all[k]}, 20, table)[0], together[k]) << k;
  }
}

// Shapes whose tents agree at the scored lengths share a key, and their products are those of
// their own tents, whether the penalties of all differences are tabulated or only a few.
TEST(Penalty, SharedKeysKeepTheTentsOfTheScoredLengths) {
  const int top = 12;
  RunState st;
  st.allocate(60, 60);
  for (int l = 1; l <= 60; ++l) {
    st.cura[l] = (l * 13) % 17;
    st.curb[l] = (l * 5) % 7;
    st.reqa[l] = (l * 3) % 19;
    st.reqb[l] = (l * 11) % 23;
  }
  const PenaltyTable all(1.4f, 10.0f, largest_difference(st));
  const PenaltyTable few(1.4f, 10.0f, 3);
  for (const PenaltyTable* table : {&all, &few}) {
    std::vector<ScoreKey> keys;
    std::vector<double> expected;
    for (int len = 0; len <= 60; ++len) {
      for (int s = 0; 2 * s + 1 <= std::max(len, 1); ++s) {
        // A class-A tent, a class-B tent, and both (no switch has both; the products hold anyway).
        const NodeShape shapes[] = {{1, len, s, 0, 0}, {1, 0, 0, len, s}, {1, len, s, len / 2 + 1, std::min(s, len / 4)}};
        for (const NodeShape& shape : shapes) {
          const ScoreKey k = score_key(shape, top);
          double product = 1.0;
          for (int l = 2; l <= top; ++l) {
            ASSERT_EQ(tent(l, k.len_a, k.s_a), tent(l, shape.len_a, shape.s_a)) << len << " " << s << " " << l;
            ASSERT_EQ(tent(l, k.len_b, k.s_b), tent(l, shape.len_b, shape.s_b)) << len << " " << s << " " << l;
            product = product * (*table)(st.cura[l] - tent(l, shape.len_a, shape.s_a) - st.reqa[l]);
            product = product * (*table)(st.reqb[l] - (st.curb[l] + tent(l, shape.len_b, shape.s_b)));
          }
          keys.push_back(k);
          expected.push_back(product);
        }
      }
    }
    const std::vector<double> together = key_scores(st, keys, top, *table);
    for (std::size_t k = 0; k < keys.size(); ++k) ASSERT_EQ(together[k], expected[k]) << k;
  }
  // Long runs whose tents do not come down before top share one key.
  EXPECT_EQ(score_key({1, 500, 3, 0, 0}, top), score_key({2, 15, 3, 1, 0}, top));
  EXPECT_EQ(score_key({1, 500, 200, 0, 0}, top), score_key({2, 23, 11, 0, 0}, top));
}

}  // namespace
}  // namespace gs::runs
