#include "runlength/runs/straight.h"

#include <gtest/gtest.h>

#include <vector>

#include "runlength/runs/tests/recount.h"

namespace gs::runs {
namespace {

using testing::expect_consistent;
using testing::kStraight;

RunState fresh(int n) {
  RunState st;
  st.allocate(n, n);
  StraightString::initialize(st);
  return st;
}

std::vector<int> head(const std::vector<int>& v, int n) { return std::vector<int>(v.begin() + 1, v.begin() + 1 + n); }

void switch_node(RunState& st, int node) {
  StraightString().update(st, node);
  st.z[node] = 1;
}

// The five-node string switched node by node through every kind of case.
TEST(StraightString, FiveNodesThroughEveryCase) {
  RunState st = fresh(5);
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{5, 4, 3, 2, 1}));

  switch_node(st, 3);  // inside its run
  EXPECT_EQ(head(st.ind, 5), (std::vector<int>{1, 1, -1, 2, 2}));
  EXPECT_EQ(head(st.pos, 5), (std::vector<int>{1, 2, 1, 1, 2}));
  EXPECT_EQ(st.runs.a(1), 2);
  EXPECT_EQ(st.runs.a(2), 2);
  EXPECT_EQ(st.runs.b(1), 1);
  EXPECT_EQ(st.nruna, 2);
  EXPECT_EQ(st.nrunb, -1);
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{4, 2, 0, 0, 0}));
  EXPECT_EQ(head(st.curb, 5), (std::vector<int>{1, 0, 0, 0, 0}));

  switch_node(st, 2);  // end of its run, joins the class-B run on its right
  EXPECT_EQ(st.ind[2], -1);
  EXPECT_EQ(st.pos[2], 1);
  EXPECT_EQ(st.pos[3], 2);
  EXPECT_EQ(st.runs.a(1), 1);
  EXPECT_EQ(st.runs.b(1), 2);
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{3, 1, 0, 0, 0}));
  EXPECT_EQ(head(st.curb, 5), (std::vector<int>{2, 1, 0, 0, 0}));

  switch_node(st, 1);  // a run of one node at the string's start
  EXPECT_EQ(head(st.pos, 3), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(st.runs.a(1), 0);
  EXPECT_EQ(st.runs.b(1), 3);
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{2, 1, 0, 0, 0}));
  EXPECT_EQ(head(st.curb, 5), (std::vector<int>{3, 2, 1, 0, 0}));

  switch_node(st, 5);  // the string's last node, at the end of a longer run
  EXPECT_EQ(st.ind[5], -2);
  EXPECT_EQ(st.pos[5], 1);
  EXPECT_EQ(st.runs.a(2), 1);
  EXPECT_EQ(st.runs.b(2), 1);
  EXPECT_EQ(st.nrunb, -2);
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{1, 0, 0, 0, 0}));
  EXPECT_EQ(head(st.curb, 5), (std::vector<int>{4, 2, 1, 0, 0}));

  switch_node(st, 4);  // between two class-B runs: the three merge
  EXPECT_EQ(head(st.ind, 5), (std::vector<int>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(head(st.pos, 5), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(st.runs.a(2), 0);
  EXPECT_EQ(st.runs.b(1), 5);
  EXPECT_EQ(st.runs.b(2), 1);  // the absorbed run's row keeps its last length
  EXPECT_EQ(head(st.cura, 5), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(head(st.curb, 5), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST(StraightString, FirstNodeOfARunOfThreeAtTheStart) {
  RunState st = fresh(5);
  switch_node(st, 4);  // runs: 1..3 class A, 4 class B, 5 class A
  const std::vector<int> before = st.cura;
  switch_node(st, 1);
  EXPECT_EQ(head(st.pos, 3), (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(st.ind[1], -2);
  EXPECT_EQ(st.nrunb, -2);
  for (int l = 1; l <= 3; ++l) EXPECT_EQ(st.cura[l], before[l] - 1) << l;
  expect_consistent(st, kStraight);
}

// Run numbers reach past nnodes rows: the table grows, and a dump shows the rows in use.
TEST(StraightString, RunTableGrowsPastItsFirstRows) {
  RunState st = fresh(5);
  // Each cycle splits the whole string at its middle node (a new number of each class), then
  // takes the middle node back by merging in the swapped orientation.
  for (int cycle = 1; cycle <= 6; ++cycle) {
    switch_node(st, 3);
    st.swap_orientation();
    switch_node(st, 3);
    st.swap_orientation();
    ASSERT_NO_FATAL_FAILURE(expect_consistent(st, kStraight));
    EXPECT_EQ(st.nruna, cycle + 1);
    EXPECT_EQ(st.nrunb, -cycle);
  }
  EXPECT_EQ(st.runs.rows_in_use(st.nruna, st.nrunb), 7);
  EXPECT_EQ(fresh(5).runs.rows_in_use(1, 0), 5);
}

}  // namespace
}  // namespace gs::runs
