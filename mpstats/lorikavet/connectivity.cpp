/*
 * Counts, for one threshold and one direction, the places where m consecutive nodes of a line are
 * all informed (den) and where all m are at or below the threshold (num), then divides them.
 * count_runs walks each line once, tracking the current informed run and the current below run,
 * and files every maximal run into a length histogram when it ends. windows turns each histogram
 * into window counts. connectivity reads both vectors at index m - 1.
 */
#include "mpstats/lorikavet/connectivity.h"

#include <algorithm>

namespace gs::lorikavet {

namespace {

// Turns a histogram of maximal run lengths (index r) into counts of windows: for each m, the
// sum over the runs of length r >= m of (r - m + 1).
std::vector<std::int64_t> windows(const std::vector<std::int64_t>& runs_of_length, int count) {
  std::vector<std::int64_t> result(static_cast<std::size_t>(count), 0);
  const int longest = static_cast<int>(runs_of_length.size()) - 1;
  std::int64_t runs_at_least = 0, windows_at_least = 0;
  // Going down from the longest run, runs_at_least(m) counts runs of length >= m, and windows
  // grows by it at each step, which sums (r - m + 1). For example, one run of 4 gives 1, 2, 3, 4
  // windows for m = 4, 3, 2, 1.
  for (int m = longest; m >= 1; --m) {
    runs_at_least += runs_of_length[static_cast<std::size_t>(m)];
    windows_at_least += runs_at_least;
    // Index 0, the zero-length runs filed at every break, is never read. Lengths above count are
    // summed but not stored.
    if (m <= count) result[static_cast<std::size_t>(m - 1)] = windows_at_least;
  }
  return result;
}

}  // namespace

RunCounts count_runs(const mpstats::ValueGrid& grid, float threshold, Direction direction, int max_length) {
  const int nx = grid.grid.x.n, ny = grid.grid.y.n, nz = grid.grid.z.n;
  const int length = direction == Direction::x ? nx : ny;
  const int lines = direction == Direction::x ? ny : nx;
  // Along X a line is a row of consecutive values. Along Y it is a column whose nodes lie nx
  // apart.
  const std::size_t step = direction == Direction::x ? 1 : static_cast<std::size_t>(nx);
  const std::size_t level_size = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);

  // Histograms of the maximal runs of informed nodes and of nodes at or below the threshold.
  std::vector<std::int64_t> informed_runs(static_cast<std::size_t>(length) + 1, 0);
  // The size is length + 1 because a run can fill a whole line, which puts it at index length.
  std::vector<std::int64_t> below_runs(static_cast<std::size_t>(length) + 1, 0);
  for (int iz = 0; iz < nz; ++iz) {
    for (int line = 0; line < lines; ++line) {
      const std::size_t start = static_cast<std::size_t>(iz) * level_size +
                                (direction == Direction::x ? static_cast<std::size_t>(line) * static_cast<std::size_t>(nx)
                                                           : static_cast<std::size_t>(line));
      const float* node = grid.values.data() + start;
      std::size_t informed = 0, below = 0;
      for (int k = 0; k < length; ++k, node += step) {
        switch (mpstats::indicator_code(*node, threshold)) {
          case 0:
            ++informed;
            // An informed node above the threshold extends the informed run but ends the below
            // run.
            ++below_runs[below];
            below = 0;
            break;
          case 1:
            ++informed;
            ++below;
            break;
          // An empty node ends both runs, so no run ever crosses it.
          default:
            ++informed_runs[informed];
            ++below_runs[below];
            informed = below = 0;
            break;
        }
      }
      // Runs still open at the line's end are closed here, so a run never passes into the next
      // line or level.
      ++informed_runs[informed];
      ++below_runs[below];
    }
  }

  // A negative max_length gives a count of 0, so both vectors are empty.
  const int count = std::max(0, std::min(max_length, length));
  return RunCounts{windows(informed_runs, count), windows(below_runs, count)};
}

float connectivity(const RunCounts& counts, int m) {
  // Any m past the counts, including any beyond the line length, has no value.
  if (m < 1 || static_cast<std::size_t>(m) > counts.den.size()) return kUndefined;
  const std::int64_t den = counts.den[static_cast<std::size_t>(m - 1)];
  if (den == 0) return kUndefined;
  return static_cast<float>(counts.num[static_cast<std::size_t>(m - 1)]) / static_cast<float>(den);
}

}  // namespace gs::lorikavet
