// Switching probabilities: the penalty of a count difference, and what a node's switch would do to
// the cumulative run counts of both classes (the products of penalties are formed in scores.h).
#pragma once

#include <cstdint>
#include <vector>

#include "runlength/runs/state.h"

namespace gs::runs {

// The penalty factor of a count difference d: 0.95 exp(-(|d|/aa)^ww) + 0.05, in double precision
// from the single-precision d, aa and ww (and the single-precision values of 0.95 and 0.05).
double run_penalty(float d, float ww, float aa);

// run_penalty of every integer difference the simulation can meet, computed once with the same
// expression, so that the scoring loop reads bit-identical factors from memory.
class PenaltyTable {
 public:
  // Tabulates the differences of magnitude up to `largest` (at most a few million of them; a
  // larger difference is computed when it occurs).
  PenaltyTable(float ww, float aa, std::int64_t largest);
  double operator()(std::int64_t d) const {
    const std::uint64_t k = static_cast<std::uint64_t>(d + half_);
    return k < size_ ? table_[k] : run_penalty(static_cast<float>(d), ww_, aa_);
  }
  // Whether every difference lo..hi is tabulated, and then the entry of d in that range.
  bool covers(std::int64_t lo, std::int64_t hi) const { return -half_ <= lo && hi <= half_; }
  const double* entry(std::int64_t d) const { return table_.data() + (d + half_); }

 private:
  std::vector<double> table_;  // differences -half_..half_
  std::int64_t half_ = 0;
  std::uint64_t size_ = 0;
  float ww_, aa_;
};

// What the switch of one class-A node does to the counts at the scored lengths: class A loses
// tent(l, len_a, s_a) at length l and class B gains tent(l, len_b, s_b) (a length of 0: no change).
struct NodeShape {
  int node;
  int len_a, s_a;
  int len_b, s_b;
};

// The largest difference that the counts of `nnodes` nodes can show against these targets.
std::int64_t largest_difference(const RunState& st);

}  // namespace gs::runs
