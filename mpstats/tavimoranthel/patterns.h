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

// num / den in single precision, kUndefined when den is 0.
inline float pattern_probability(int num, int den) {
  return den == 0 ? kUndefined : static_cast<float>(num) / static_cast<float>(den);
}

}  // namespace gs::tavimoranthel
