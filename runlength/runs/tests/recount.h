// Full recount of a string, to check the incremental bookkeeping of a realization: the counts by
// the counting rule, the run numbers, positions and run lengths of every live run.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "runlength/runs/state.h"

namespace gs::runs::testing {

// The `circle` argument below: the string's last node is followed by its first, or not.
inline constexpr bool kCircle = true;
inline constexpr bool kStraight = false;
// The indicator values of the two classes.
inline constexpr int kClassA = 0;
inline constexpr int kClassB = 1;

// Lengths of the runs of class `cls` (indicator value) in z[1..n]; on a circle a run may hold
// node n and node 1 together.
inline std::vector<int> run_lengths(const std::vector<int>& z, int n, int cls, bool circle) {
  std::vector<int> lengths;
  int start = 1;
  if (circle) {
    // Start right after a node of the other class (a class holding every node is one run).
    start = 0;
    for (int i = 1; i <= n; ++i) {
      if (z[i] != cls) {
        start = i % n + 1;
        break;
      }
    }
    if (start == 0) return {n};
  }
  int m = 0;
  for (int step = 0; step < n; ++step) {
    const int i = (start - 1 + step) % n + 1;
    if (z[i] == cls) {
      ++m;
    } else if (m > 0) {
      lengths.push_back(m);
      m = 0;
    }
  }
  if (m > 0) lengths.push_back(m);
  return lengths;
}

// The counting rule: at length l, the sum over the runs of max(m - l + 1, 0).
inline std::vector<int> cumulative(const std::vector<int>& lengths, int n) {
  std::vector<int> cur(static_cast<std::size_t>(n) + 1, 0);
  for (int m : lengths)
    for (int l = 1; l <= m; ++l) cur[l] += m - l + 1;
  return cur;
}

// Every invariant of the state against the string itself.
inline void expect_consistent(const RunState& st, bool circle) {
  const int n = st.n;
  const std::vector<int> cura = cumulative(run_lengths(st.z, n, kClassA, circle), n);
  const std::vector<int> curb = cumulative(run_lengths(st.z, n, kClassB, circle), n);
  for (int l = 1; l <= n; ++l) {
    ASSERT_EQ(st.cura[l], cura[l]) << "class-A count at length " << l;
    ASSERT_EQ(st.curb[l], curb[l]) << "class-B count at length " << l;
  }
  std::map<int, std::vector<int>> members;  // run number -> nodes in order of position
  for (int i = 1; i <= n; ++i) {
    ASSERT_EQ(st.z[i] == 0, st.ind[i] > 0) << "node " << i;
    ASSERT_NE(st.ind[i], 0);
    members[st.ind[i]].push_back(i);
  }
  for (auto& [k, nodes] : members) {
    const int length = k > 0 ? st.runs.a(k) : st.runs.b(-k);
    ASSERT_EQ(length, static_cast<int>(nodes.size())) << "run " << k;
    ASSERT_TRUE(k > 0 ? k <= st.nruna : k >= st.nrunb) << "run " << k << " beyond the numbers given";
    std::vector<int> by_pos(nodes.size());
    for (int i : nodes) {
      ASSERT_GE(st.pos[i], 1);
      ASSERT_LE(st.pos[i], length);
      by_pos[st.pos[i] - 1] = i;
    }
    for (std::size_t t = 1; t < by_pos.size(); ++t) {
      const int expected = circle && by_pos[t - 1] == n ? 1 : by_pos[t - 1] + 1;
      ASSERT_EQ(by_pos[t], expected) << "run " << k << " is not consecutive";
    }
  }
}

// The counts that switching class-A node i would leave, by recounting the flipped string.
inline std::pair<std::vector<int>, std::vector<int>> counts_after(const RunState& st, int i, bool circle) {
  std::vector<int> z = st.z;
  z[i] = kClassB;
  return {cumulative(run_lengths(z, st.n, kClassA, circle), st.n),
          cumulative(run_lengths(z, st.n, kClassB, circle), st.n)};
}

}  // namespace gs::runs::testing
