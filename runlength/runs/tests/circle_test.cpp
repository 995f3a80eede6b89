/*
 * Checks the circular string's incremental update of a RunState against hand-worked strings of ten
 * nodes: merges, splits and runs that wrap from node n to node 1. It also checks where initialize
 * puts the first class-B node and how runs5::first_node maps a draw to a node. state_of builds a
 * consistent state straight from text, switch_node makes one switch through
 * CircularString::update, and change gives the per-length differences of the cumulative counts.
 * Each test compares indices, positions, run lengths and counts, then expect_consistent checks the
 * whole state.
 */
#include "runlength/runs/circle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runlength/runs/runs5.h"
#include "runlength/runs/tests/recount.h"

namespace gs::runs {
namespace {

using testing::cumulative;
using testing::expect_consistent;
using testing::kCircle;
using testing::kClassA;
using testing::kClassB;
using testing::run_lengths;

// A consistent state for the string of indicators written as text ("0011..."), node 1 first:
// runs numbered in the order their first node is met going round from node 1 (a run holding
// node nnodes and node 1 together starts before node 1).
RunState state_of(const std::string& text) {
  const int n = static_cast<int>(text.size());
  RunState st;
  st.allocate(n, 8LL * n);
  // The run lengths serve as counters below, so they must start at zero.
  st.runs.clear();
  for (int i = 1; i <= n; ++i) st.z[i] = text[i - 1] - '0';
  // The first node of the run that holds node 1.
  int first = 1;
  while (st.z[first == 1 ? n : first - 1] == st.z[1] && first != 2) first = first == 1 ? n : first - 1;
  int a = 0, b = 0;
  for (int step = 0; step < n; ++step) {
    const int i = (first - 1 + step) % n + 1;
    const int prev = i == 1 ? n : i - 1;
    // The first step always opens a run, even when the node before it has the same indicator, as
    // in a string of one class.
    const bool starts = step == 0 || st.z[prev] != st.z[i];
    if (st.z[i] == 0) {
      if (starts) ++a;
      st.ind[i] = a;
      // pos is the node's place in its run, read from the run's length counter as it grows;
      // class-B runs get negative indices in ind.
      st.pos[i] = ++st.runs.a(a);
    } else {
      if (starts) ++b;
      st.ind[i] = -b;
      st.pos[i] = ++st.runs.b(b);
    }
  }
  st.nruna = a;
  st.nrunb = -b;
  st.cura = cumulative(run_lengths(st.z, n, kClassA, kCircle), n);
  st.curb = cumulative(run_lengths(st.z, n, kClassB, kCircle), n);
  return st;
}

std::vector<int> change(const std::vector<int>& after, const std::vector<int>& before, int upto) {
  std::vector<int> d;
  for (int l = 1; l <= upto; ++l) d.push_back(after[l] - before[l]);
  return d;
}

// update is called while the node still reads as class A in z, and only then is its indicator set.
void switch_node(RunState& st, int node) {
  CircularString().update(st, node);
  st.z[node] = 1;
}

TEST(CircularString, MergeOfTwoAndThree) {
  RunState st = state_of("1101110000");  // node 3 between a class-B run of 2 and one of 3
  ASSERT_NO_FATAL_FAILURE(expect_consistent(st, kCircle));
  const int left = st.ind[2], right = st.ind[4];
  const std::vector<int> before = st.curb;
  switch_node(st, 3);
  // curb counts windows of each length, and a run of L nodes holds L - l + 1 of length l. Runs of
  // 2 and 3 merged into 6 go from 5, 3, 1 windows to 6, 5, 4, 3, 2, 1 for l = 1..6.
  EXPECT_EQ(change(st.curb, before, 8), (std::vector<int>{1, 2, 3, 3, 2, 1, 0, 0}));
  // The merged run keeps the left run's index, and the right run is left with length 0.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(st.ind[i], left) << i;
  EXPECT_EQ(st.runs.b(-left), 6);
  EXPECT_EQ(st.runs.b(-right), 0);
  expect_consistent(st, kCircle);
}

TEST(CircularString, SplitOfSevenAtThree) {
  RunState st = state_of("1000000011");  // class-A run of nodes 2..8
  const std::vector<int> before = st.cura;
  switch_node(st, 4);
  // Run 2..8 of 7 nodes becomes 2..3 and 5..8, so windows 7, 6, 5, 4, 3, 2, 1 become 6, 4, 2, 1,
  // 0, 0, 0.
  EXPECT_EQ(change(st.cura, before, 9), (std::vector<int>{-1, -2, -3, -3, -3, -2, -1, 0, 0}));
  EXPECT_EQ(st.curb[1] - 3, 1);
  expect_consistent(st, kCircle);
}

TEST(CircularString, SingleNodeOneBetweenRunsAcrossTheEnd) {
  RunState st = state_of("0110000111");  // node 1 between the run 8..10 and the run 2..3
  const int holding_last = st.ind[10];
  switch_node(st, 1);
  // Nodes 8..10 keep positions 1..3 in the joined run, so node 1 and the old run 2..3 follow at
  // 4..6.
  EXPECT_EQ(st.ind[1], holding_last);
  EXPECT_EQ(st.pos[1], 4);
  EXPECT_EQ(st.pos[2], 5);
  EXPECT_EQ(st.pos[3], 6);
  EXPECT_EQ(st.runs.b(-holding_last), 6);
  expect_consistent(st, kCircle);
}

TEST(CircularString, FirstNodeSetsUpTheRunAcrossTheEnd) {
  RunState st;
  st.allocate(10, 80);
  CircularString::initialize(st, 4);
  // The given node forms a class-B run of one; the class-A run starts just after it and wraps past
  // node 10.
  EXPECT_EQ(std::vector<int>(st.pos.begin() + 1, st.pos.end()), (std::vector<int>{7, 8, 9, 1, 1, 2, 3, 4, 5, 6}));
  expect_consistent(st, kCircle);
  CircularString::initialize(st, 10);
  EXPECT_EQ(std::vector<int>(st.pos.begin() + 1, st.pos.end()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}));
  expect_consistent(st, kCircle);
  CircularString::initialize(st, 1);
  EXPECT_EQ(std::vector<int>(st.pos.begin() + 1, st.pos.end()), (std::vector<int>{1, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  expect_consistent(st, kCircle);
}

TEST(CircularString, FirstSwitchAtEitherEndOfTheRun) {
  RunState st;
  st.allocate(10, 80);
  CircularString::initialize(st, 4);
  const std::vector<int> cura = st.cura, curb = st.curb;
  switch_node(st, 3);  // the run's last node; its right neighbour is node 4
  EXPECT_EQ(st.pos[3], 1);
  EXPECT_EQ(st.pos[4], 2);
  EXPECT_EQ(st.runs.a(1), 8);
  EXPECT_EQ(st.runs.b(1), 2);
  EXPECT_EQ(st.ind[3], -1);
  // The nine-node class-A run loses its last node, so there is one window fewer at every length
  // 1..9.
  EXPECT_EQ(change(st.cura, cura, 10), (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, -1, -1, 0}));
  EXPECT_EQ(change(st.curb, curb, 3), (std::vector<int>{1, 1, 0}));
  expect_consistent(st, kCircle);

  CircularString::initialize(st, 4);
  switch_node(st, 5);  // the run's first node; its left neighbour is node 4
  EXPECT_EQ(st.pos[5], 2);
  EXPECT_EQ(std::vector<int>(st.pos.begin() + 6, st.pos.end()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(st.pos[1], 6);
  EXPECT_EQ(st.pos[3], 8);
  EXPECT_EQ(st.runs.a(1), 8);
  EXPECT_EQ(st.runs.b(1), 2);
  EXPECT_EQ(st.ind[5], -1);
  expect_consistent(st, kCircle);
}

TEST(CircularString, SplitOfARunAcrossTheEnd) {
  RunState st;
  st.allocate(10, 80);
  CircularString::initialize(st, 4);  // class-A run 5..10, 1..3
  switch_node(st, 8);                 // position 4: the second part is 9, 10, 1, 2, 3
  EXPECT_EQ(st.nruna, 2);
  for (int i : {9, 10, 1, 2, 3}) EXPECT_EQ(st.ind[i], 2) << i;
  EXPECT_EQ(st.pos[9], 1);
  EXPECT_EQ(st.pos[3], 5);
  EXPECT_EQ(st.runs.a(1), 3);
  EXPECT_EQ(st.runs.a(2), 5);
  expect_consistent(st, kCircle);
}

TEST(CircularString, LastNodeJoinsTheRunStartingAtNodeOne) {
  RunState st = state_of("1100000000");  // class-B run 1..2, class-A run 3..10
  switch_node(st, 10);
  // Node 10 comes before node 1 on the circle, so it becomes the run's first node and moves nodes
  // 1 and 2 back by one.
  EXPECT_EQ(st.pos[10], 1);
  EXPECT_EQ(st.pos[1], 2);
  EXPECT_EQ(st.pos[2], 3);
  expect_consistent(st, kCircle);
}

TEST(CircularString, FirstNodeFromTheDraw) {
  // Per these cases, the draw times n is rounded to the nearest node, half up, and 0 stands for
  // node n.
  EXPECT_EQ(runs5::first_node(0.0, 10), 10);
  EXPECT_EQ(runs5::first_node(0.0499, 10), 10);  // rounds to 0: the node before node 1
  EXPECT_EQ(runs5::first_node(0.05, 10), 1);
  EXPECT_EQ(runs5::first_node(0.4, 10), 4);
  EXPECT_EQ(runs5::first_node(0.95, 10), 10);
  EXPECT_EQ(runs5::first_node(0.9999999, 10), 10);
}

}  // namespace
}  // namespace gs::runs
