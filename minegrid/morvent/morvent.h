// morvent: resource classification of a block model by drill-hole density and volume.
//
// The block model is fixed: 460 blocks along x, 600 along y, 50 levels. Every block takes its
// drill-hole density value from a two-dimensional density map (one record a block of a level,
// the same map for every level) and its volume value from a volume map (one record a block of
// the whole model, level after level). The density puts the block in a resource category
// (Inferred, Indicated, Measured), the volume in a class against two thresholds; the program
// writes the three-by-three table of counts with its totals and the count of blocks it left out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace gs::morvent {

inline constexpr int kBlocksX = 460;
inline constexpr int kBlocksY = 600;
inline constexpr int kLevels = 50;
inline constexpr int kBlocksPerLevel = kBlocksX * kBlocksY;

// Resource categories by density value, and volume classes in the order of the table's rows.
enum Category { kInferred = 0, kIndicated = 1, kMeasured = 2 };
enum VolumeClass { kAboveVol2 = 0, kBetween = 1, kBelowVol1 = 2 };

struct Counts {
  std::int64_t cell[3][3] = {};  // [volume class][category]
  std::int64_t not_classified = 0;
};

// Classifies one block. A negative density or volume leaves the block out. Otherwise the
// density gives the category (below 5.0 Inferred, below 10.0 Indicated, else Measured), and
// each of the three volume tests that holds counts the block once in its class: below vol1;
// from vol1 up to but not including vol2; vol2 or more. With vol1 > vol2 a volume between the
// two passes the first and the third test and is counted twice.
inline void classify(float dh, float vol, float vol1, float vol2, Counts& counts) {
  // Written without branches: the values of a map vary from block to block, and a mispredicted
  // branch costs more than the few additions of zero. With the tests written as branches, the
  // benchmark run (13,800,000 blocks) takes 1.35 times as long (min 1.13, median 1.35 of 9
  // paired runs; bench/README.md).
  const bool classified = !(dh < 0.0f) & !(vol < 0.0f);
  counts.not_classified += !classified;
  const int category = (dh >= 5.0f) + (dh >= 10.0f);  // Inferred, Indicated, Measured
  counts.cell[kBelowVol1][category] += classified & (vol < vol1);
  counts.cell[kBetween][category] += classified & (vol1 <= vol) & (vol < vol2);
  counts.cell[kAboveVol2][category] += classified & (vol >= vol2);
}

// Lines 2 to 11 of the output file: the table with its totals and "Not Classified".
std::vector<std::string> table_lines(const Counts& counts);

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::morvent
