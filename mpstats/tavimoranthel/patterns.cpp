#include "mpstats/tavimoranthel/patterns.h"

#include <cstdint>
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

}  // namespace gs::tavimoranthel
