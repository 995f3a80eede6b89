// Conditional probabilities of the indicator patterns of a node's four horizontal nearest
// neighbours (west, north, east, south) on each level of the grid.
//
// A neighbour's state against a threshold is its indicator code plus 1: 1 above the threshold,
// 2 at or below, 3 empty or off the grid. A neighbour template is one of the 16 subsets of
// {west, north, east, south}; a pattern is a template together with the states of its members,
// coded p = 1 + dW + 3 dN + 9 dE + 27 dS, where d is a member's state minus 1 (0 or 1) and 2
// for a neighbour outside the template. The 81 codes cover the 16 templates without overlap;
// p = 81 is the empty template.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/largepages.h"
#include "mpstats/gridding.h"

namespace gs::tavimoranthel {

inline constexpr int kPatterns = 81;

// The undefined probability of a pattern that never occurs around an informed node.
inline constexpr float kUndefined = -9999.0f;

// Counts of one threshold, indexed by pattern code 1..81 (index 0 unused): den counts the
// informed nodes (code 0 or 1) whose neighbours show the pattern, num those among them at or
// below the threshold (code 1). A template counts at a node only when all its members are
// informed and inside the grid.
struct PatternCounts {
  std::array<int, kPatterns + 1> num{};
  std::array<int, kPatterns + 1> den{};
};

// One pass over the grid: each node is counted once under the combination of its four
// neighbour states, and the combinations are then spread over the templates that they match.
PatternCounts count_patterns(const mpstats::ValueGrid& grid, float threshold);

// The indicator codes of every node against all the thresholds at once, one byte a node.
// Against the thresholds sorted ascending, a node's value is above a first run of them (as
// many as lie below it: its rank) and not above the rest, where its code is 1, or 2 for an
// empty node. A node's state is its rank and whether it is empty; its code against the s-th
// smallest threshold (s from 0) is 0 when s < rank, otherwise 1 or 2. The same test v > t
// that codes a single node decides the rank, so the codes are exactly those of
// mpstats::indicator_code.
class ThresholdStates {
 public:
  static constexpr std::size_t kMostThresholds = 63;
  static constexpr std::uint8_t kEmpty = 0x80;  // flag of an empty node

  // Every node of the grid empty (no datum). At most kMostThresholds thresholds (a run takes
  // at most 20).
  ThresholdStates(const GridDef& grid, const std::vector<float>& thresholds);
  // The nodes of a value grid.
  ThresholdStates(const mpstats::ValueGrid& grid, const std::vector<float>& thresholds);

  // The state of a value (kEmptyNode gives an empty node's).
  std::uint8_t state_of(float value) const {
    int rank = 0;
    for (const float t : sorted_) rank += value > t ? 1 : 0;
    return static_cast<std::uint8_t>(rank | (value == mpstats::kEmptyNode ? kEmpty : 0));
  }
  // Places a value on node `node` (node number from 1, x fastest).
  void place(std::int32_t node, float value) { states_[static_cast<std::size_t>(node - 1)] = state_of(value); }

  // State of the node (ix, iy, iz), each from 1.
  std::uint8_t at(int ix, int iy, int iz) const {
    return states_[static_cast<std::size_t>(grid_.node_number(ix, iy, iz) - 1)];
  }
  static int rank(std::uint8_t state) { return state & 0x7f; }
  static bool empty(std::uint8_t state) { return (state & kEmpty) != 0; }

  const GridDef& grid() const { return grid_; }
  // The states of all nodes, x fastest, then y, then z.
  const LargePageVector<std::uint8_t>& states() const { return states_; }
  // The thresholds in the order given, and ascending.
  const std::vector<float>& thresholds() const { return thresholds_; }
  const std::vector<float>& sorted() const { return sorted_; }
  // Position of each threshold (in the order given) among the sorted ones.
  const std::vector<int>& sorted_position() const { return position_; }

 private:
  GridDef grid_;
  std::vector<float> thresholds_;
  std::vector<float> sorted_;
  std::vector<int> position_;
  // On large pages (a grid of 500 x 500 x 10 nodes fills six hundred small ones): the benchmark
  // run (bench/mpstats) takes 1.04 times as long with a plain vector (min 1.01, median 1.04 of
  // 21 paired runs; bench/README.md).
  LargePageVector<std::uint8_t> states_;
};

// The counts of every threshold, in the order given: the same as count_patterns(grid, t) for
// each threshold t, from one pass over the nodes. A node's combination of its own code and
// its four neighbours' codes changes only where the thresholds pass one of the five values
// (at most five times), so each node adds its combination to the first sorted threshold
// and records the changes; running sums over the sorted thresholds then give the count of
// every combination at every threshold.
std::vector<PatternCounts> count_patterns(const ThresholdStates& states);

// num / den in single precision, kUndefined when den is 0.
inline float pattern_probability(int num, int den) {
  return den == 0 ? kUndefined : static_cast<float>(num) / static_cast<float>(den);
}

}  // namespace gs::tavimoranthel
