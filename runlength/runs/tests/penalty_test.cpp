#include "runlength/runs/penalty.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gs::runs {
namespace {

TEST(Penalty, DefaultParametersAtDocumentedDifferences) {
  const struct {
    float d;
    double expected;
  } cases[] = {{0.0f, 0.9999999888}, {5.0f, 0.70036}, {-5.0f, 0.70036}, {10.0f, 0.39949},
               {20.0f, 0.11786},     {50.0f, 0.05007}};
  for (const auto& c : cases) EXPECT_NEAR(run_penalty(c.d, 1.4f, 10.0f), c.expected, 5e-6) << c.d;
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
  score(st, {{1, 6, 0, 0, 0}}, 3, table);
  double expected = 1.0;
  expected *= run_penalty(-1.0f, 1.4f, 10.0f);
  expected *= run_penalty(1.0f, 1.4f, 10.0f);
  expected *= run_penalty(1.0f, 1.4f, 10.0f);
  expected *= run_penalty(0.0f, 1.4f, 10.0f);
  EXPECT_EQ(st.prob[1], expected);
  // No scored length: every class-A node scores exactly 1.
  score(st, {{2, 6, 1, 0, 0}, {3, 6, 2, 0, 0}}, 0, table);
  EXPECT_EQ(st.prob[2], 1.0);
  EXPECT_EQ(st.prob[3], 1.0);
}

// Batches of several nodes give each node the product it gets alone.
TEST(Penalty, BatchesDoNotMixProducts) {
  RunState st;
  const int n = 40;
  st.allocate(n, n);
  for (int l = 1; l <= n; ++l) {
    st.cura[l] = n + 1 - l;
    st.reqa[l] = (l * 7) % 11;
    st.reqb[l] = (l * 5) % 13;
  }
  const PenaltyTable table(1.4f, 10.0f, largest_difference(st));
  std::vector<NodeShape> all;
  for (int i = 1; i <= 11; ++i) all.push_back({i, n, std::min(i - 1, n - i), i % 3, 0});
  score(st, all, 20, table);
  const std::vector<double> together(st.prob.begin(), st.prob.end());
  for (const NodeShape& s : all) {
    score(st, {s}, 20, table);
    EXPECT_EQ(st.prob[s.node], together[s.node]) << s.node;
  }
}

}  // namespace
}  // namespace gs::runs
