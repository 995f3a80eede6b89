#include "mpstats/tavimoranthel/patterns.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>


namespace gs::tavimoranthel {

namespace {

// Digit weights of west, north, east and south in a pattern code.
constexpr int kWeight[4] = {1, 3, 9, 27};
// The digit of a neighbour that is empty or off the grid (and of a non-member).
constexpr int kOutside = 2;

// For each combination c = dW + 3 dN + 9 dE + 27 dS of the four neighbours' digits (their
// indicator codes, 2 for empty or off the grid), the pattern codes of the templates whose
// members are all informed in that combination.
struct Spread {
  int count = 0;
  std::array<int, 16> codes{};
};

std::array<Spread, kPatterns> make_spread() {
  std::array<Spread, kPatterns> spread{};
  for (int c = 0; c < kPatterns; ++c) {
    int digit[4];
    unsigned informed = 0;
    for (int j = 0; j < 4; ++j) {
      digit[j] = (c / kWeight[j]) % 3;
      if (digit[j] != kOutside) informed |= 1u << j;
    }
    for (unsigned members = 0; members < 16; ++members) {
      if ((members & ~informed) != 0) continue;
      int p = 1;
      for (int j = 0; j < 4; ++j) p += ((members >> j) & 1u ? digit[j] : kOutside) * kWeight[j];
      spread[static_cast<std::size_t>(c)].codes[static_cast<std::size_t>(spread[static_cast<std::size_t>(c)].count++)] = p;
    }
  }
  return spread;
}

const std::array<Spread, kPatterns>& spread_table() {
  static const std::array<Spread, kPatterns> table = make_spread();
  return table;
}

// The counts of the patterns from the nodes counted by combination and own code (index
// 3 * combination + own code; the empty nodes, own code 2, are left out).
PatternCounts spread_combinations(const std::array<std::int64_t, 3 * kPatterns>& combos) {
  PatternCounts counts;
  const auto& spread = spread_table();
  for (std::size_t c = 0; c < static_cast<std::size_t>(kPatterns); ++c) {
    const std::int64_t above = combos[3 * c], below = combos[3 * c + 1];
    if (above + below == 0) continue;
    for (int t = 0; t < spread[c].count; ++t) {
      const auto p = static_cast<std::size_t>(spread[c].codes[static_cast<std::size_t>(t)]);
      counts.den[p] += static_cast<int>(above + below);
      counts.num[p] += static_cast<int>(below);
    }
  }
  return counts;
}

}  // namespace

PatternCounts count_patterns(const mpstats::ValueGrid& grid, float threshold) {
  const std::size_t nx = static_cast<std::size_t>(grid.grid.x.n), ny = static_cast<std::size_t>(grid.grid.y.n),
                    nz = static_cast<std::size_t>(grid.grid.z.n);
  // The codes of one level with a border of "off the grid" (2) around it, so that every node
  // has four neighbours to look at.
  const std::size_t stride = nx + 2;
  std::vector<std::uint8_t> code(stride * (ny + 2), static_cast<std::uint8_t>(kOutside));
  // Nodes by neighbour combination and own code: index 3 * combination + own code (the
  // empty nodes, own code 2, are gathered too and left out below).
  std::array<std::int64_t, 3 * kPatterns> combos{};

  for (std::size_t iz = 0; iz < nz; ++iz) {
    const float* level = grid.values.data() + iz * nx * ny;
    for (std::size_t iy = 0; iy < ny; ++iy) {
      std::uint8_t* row = code.data() + (iy + 1) * stride + 1;
      const float* values = level + iy * nx;
      for (std::size_t ix = 0; ix < nx; ++ix) row[ix] = mpstats::indicator_code(values[ix], threshold);
    }
    for (std::size_t iy = 0; iy < ny; ++iy) {
      const std::uint8_t* row = code.data() + (iy + 1) * stride + 1;
      const std::uint8_t* west = row - 1;
      const std::uint8_t* east = row + 1;
      const std::uint8_t* north = row + stride;
      const std::uint8_t* south = row - stride;
      for (std::size_t ix = 0; ix < nx; ++ix) {
        const unsigned combination = west[ix] + 3u * north[ix] + 9u * east[ix] + 27u * south[ix];
        ++combos[3 * combination + row[ix]];
      }
    }
  }

  return spread_combinations(combos);
}

ThresholdStates::ThresholdStates(const GridDef& grid, const std::vector<float>& thresholds)
    : grid_(grid), thresholds_(thresholds), sorted_(thresholds) {
  if (thresholds.size() > kMostThresholds) throw std::invalid_argument("ThresholdStates: too many thresholds");
  std::sort(sorted_.begin(), sorted_.end());
  // Equal thresholds give equal codes, so any of their sorted positions will do.
  std::vector<int> order(thresholds.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return thresholds[static_cast<std::size_t>(a)] < thresholds[static_cast<std::size_t>(b)];
  });
  position_.assign(thresholds.size(), 0);
  for (std::size_t s = 0; s < order.size(); ++s) position_[static_cast<std::size_t>(order[s])] = static_cast<int>(s);

  const auto nodes = static_cast<std::size_t>(grid_.node_count().value());
  states_.assign(nodes, state_of(mpstats::kEmptyNode));
}

ThresholdStates::ThresholdStates(const mpstats::ValueGrid& grid, const std::vector<float>& thresholds)
    : ThresholdStates(grid.grid, thresholds) {
  for (std::size_t k = 0; k < states_.size(); ++k) states_[k] = state_of(grid.values[k]);
}

std::vector<PatternCounts> count_patterns(const ThresholdStates& states) {
  const std::size_t n = states.sorted().size();
  const GridDef& g = states.grid();
  const std::size_t nx = static_cast<std::size_t>(g.x.n), ny = static_cast<std::size_t>(g.y.n);
  // The states of one level with a border of off-grid nodes (empty, above no threshold: coded
  // 2 against every threshold) around it, so that every node has four neighbours to look at.
  const std::size_t stride = nx + 2;
  std::vector<std::uint8_t> level(stride * (ny + 2), ThresholdStates::kEmpty);
  // change[s][3 * combination + own code]: how many nodes take that combination at the s-th
  // smallest threshold minus how many had it at the one before (at s = 0: how many take it).
  std::vector<std::array<std::int32_t, 3 * kPatterns>> change(n + 1);
  for (auto& c : change) c.fill(0);
  // Ranks at which some node's code changes: 1 .. n - 1 (rank 0 codes it as "not above"
  // from the first threshold on, rank n never changes it).
  const std::uint64_t changing = n < 2 ? 0 : ((std::uint64_t{1} << n) - 1) & ~std::uint64_t{1};
  // Digit weight of the node itself, west, north, east and south in 3 * combination + own.
  constexpr unsigned kDigit[5] = {1, 3 * 1, 3 * 3, 3 * 9, 3 * 27};
  std::vector<std::uint32_t> counted(nx);
  for (std::size_t iz = 0; iz < static_cast<std::size_t>(g.z.n) && n > 0; ++iz) {
    for (std::size_t iy = 0; iy < ny; ++iy) {
      std::copy_n(states.states().data() + (iz * ny + iy) * nx, nx, level.data() + (iy + 1) * stride + 1);
    }
    for (std::size_t iy = 1; iy <= ny; ++iy) {
      const std::uint8_t* row = level.data() + iy * stride;
      const std::uint8_t* north = row + stride;
      const std::uint8_t* south = row - stride;
      // An empty node of rank 0 is coded 2 (not counted) against every threshold: only the
      // other nodes are visited.
      std::size_t count = 0;
      for (std::size_t ix = 1; ix <= nx; ++ix) {
        counted[count] = static_cast<std::uint32_t>(ix);
        count += row[ix] != ThresholdStates::kEmpty ? 1 : 0;
      }
      for (std::size_t c = 0; c < count; ++c) {
        const std::size_t ix = counted[c];
        const std::uint8_t state[5] = {row[ix], row[ix - 1], north[ix], row[ix + 1], south[ix]};
        unsigned rank[5], step[5];
        unsigned combination = 0;
        std::uint64_t ranks = 0;
        for (int j = 0; j < 5; ++j) {
          rank[j] = ThresholdStates::rank(state[j]);
          step[j] = kDigit[j] * (ThresholdStates::empty(state[j]) ? 2u : 1u);  // code 0 becomes 1 or 2
          combination += rank[j] == 0 ? step[j] : 0;
          ranks |= std::uint64_t{1} << rank[j];
        }
        ++change[0][combination];
        for (ranks &= changing; ranks != 0; ranks &= ranks - 1) {
          const auto s = static_cast<unsigned>(std::countr_zero(ranks));
          --change[s][combination];
          for (int j = 0; j < 5; ++j) combination += rank[j] == s ? step[j] : 0;
          ++change[s][combination];
        }
      }
    }
  }

  std::vector<PatternCounts> sorted_counts;
  std::array<std::int64_t, 3 * kPatterns> combos{};
  for (std::size_t s = 0; s < n; ++s) {
    for (std::size_t c = 0; c < combos.size(); ++c) combos[c] += change[s][c];
    sorted_counts.push_back(spread_combinations(combos));
  }
  std::vector<PatternCounts> counts(n);
  for (std::size_t k = 0; k < n; ++k) counts[k] = sorted_counts[static_cast<std::size_t>(states.sorted_position()[k])];
  return counts;
}

}  // namespace gs::tavimoranthel
