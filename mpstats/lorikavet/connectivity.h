// n-point connectivity along one direction of the grid: for a threshold and a run length m,
// the proportion of the places where m consecutive nodes of a grid line are all informed whose
// m values are all at or below the threshold. Runs never cross an empty node nor pass from one
// line or level to the next.
#pragma once

#include <cstdint>
#include <vector>

#include "mpstats/gridding.h"

namespace gs::lorikavet {

enum class Direction { x, y };

// The value of a run length that no run of informed nodes reaches.
inline constexpr float kUndefined = -999.0f;

// Counts of one threshold by run length m (index m - 1): den(m), the places where m
// consecutive nodes of a line are all informed; num(m), those where all m are at or below
// the threshold.
struct RunCounts {
  std::vector<std::int64_t> den;
  std::vector<std::int64_t> num;
};

// The counts for m = 1 .. min(max_length, line length); longer runs cannot exist. Each line
// is scanned once into a histogram of maximal run lengths, from which den(m) and num(m) follow
// as sums over the runs of length r >= m of (r - m + 1).
RunCounts count_runs(const mpstats::ValueGrid& grid, float threshold, Direction direction, int max_length);

// num / den in single precision, kUndefined when den is 0 (and for every m beyond the counts).
float connectivity(const RunCounts& counts, int m);

}  // namespace gs::lorikavet
