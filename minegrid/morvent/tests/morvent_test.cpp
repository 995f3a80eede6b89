#include "minegrid/morvent/morvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/xorshift.h"

namespace {

using gs::morvent::Counts;

// Where one block lands: the cells of the table that grow (class, category), or none when the
// block is left out.
struct Block {
  float dh, vol;
  int vol1, vol2;
  std::vector<std::pair<int, int>> cells;
  bool left_out;
};

TEST(Classify, BoundariesOfDensityAndVolume) {
  using namespace gs::morvent;
  const Block blocks[] = {
      {0.0f, 1.0f, 2, 6, {{kBelowVol1, kInferred}}, false},
      {4.99999f, 1.0f, 2, 6, {{kBelowVol1, kInferred}}, false},
      {5.0f, 1.0f, 2, 6, {{kBelowVol1, kIndicated}}, false},
      {9.99999f, 1.0f, 2, 6, {{kBelowVol1, kIndicated}}, false},
      {10.0f, 1.0f, 2, 6, {{kBelowVol1, kMeasured}}, false},
      {1.0f, 2.0f, 2, 6, {{kBetween, kInferred}}, false},     // vol = vol1
      {1.0f, 5.99999f, 2, 6, {{kBetween, kInferred}}, false},
      {1.0f, 6.0f, 2, 6, {{kAboveVol2, kInferred}}, false},   // vol = vol2
      {1.0f, 0.0f, 2, 6, {{kBelowVol1, kInferred}}, false},
      {-0.00001f, 3.0f, 2, 6, {}, true},
      {-999.0f, 3.0f, 2, 6, {}, true},
      {3.0f, -1.0f, 2, 6, {}, true},
      {-0.0f, 3.0f, 2, 6, {{kBetween, kInferred}}, false},    // a negative zero is not below 0
      {20.0f, 4.0f, 4, 4, {{kAboveVol2, kMeasured}}, false},  // vol1 = vol2: no middle class
      {20.0f, 3.0f, 4, 4, {{kBelowVol1, kMeasured}}, false},
      // vol1 > vol2: a volume from vol2 up to vol1 passes the first and the third test.
      {7.0f, 5.0f, 6, 2, {{kBelowVol1, kIndicated}, {kAboveVol2, kIndicated}}, false},
      {7.0f, 2.0f, 6, 2, {{kBelowVol1, kIndicated}, {kAboveVol2, kIndicated}}, false},
      {7.0f, 6.0f, 6, 2, {{kAboveVol2, kIndicated}}, false},
      {7.0f, 1.0f, 6, 2, {{kBelowVol1, kIndicated}}, false},
      // The thresholds compared as single-precision reals: 16777217 becomes 16777216.
      {1.0f, 16777216.0f, 16777217, 20000000, {{kBetween, kInferred}}, false},
  };
  for (const Block& b : blocks) {
    Counts counts;
    classify(b.dh, b.vol, static_cast<float>(b.vol1), static_cast<float>(b.vol2), counts);
    Counts expected;
    for (auto [cls, cat] : b.cells) ++expected.cell[cls][cat];
    expected.not_classified = b.left_out ? 1 : 0;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(counts.cell[r][c], expected.cell[r][c]) << "dh " << b.dh << " vol " << b.vol << " cell " << r << c;
    EXPECT_EQ(counts.not_classified, expected.not_classified) << "dh " << b.dh << " vol " << b.vol;
  }
}

// The classification as plain branches say it, block by block.
void classify_by_branches(float dh, float vol, float vol1, float vol2, Counts& counts) {
  using namespace gs::morvent;
  if (dh < 0.0f || vol < 0.0f) {
    ++counts.not_classified;
    return;
  }
  const int category = dh >= 10.0f ? kMeasured : (dh >= 5.0f ? kIndicated : kInferred);
  if (vol < vol1) ++counts.cell[kBelowVol1][category];
  if (vol1 <= vol && vol < vol2) ++counts.cell[kBetween][category];
  if (vol >= vol2) ++counts.cell[kAboveVol2][category];
}

// The branch-free classification counts every block as the branches do: densities and volumes
// on and around every bound, negative ones, thresholds in either order and equal.
TEST(Classify, CountsAsTheBranchesCount) {
  gs::testing::Xorshift rng(0xC0FFEE123ULL);
  const float densities[] = {-1.0f, -0.0f, 0.0f, 4.99999f, 5.0f, 5.00001f, 9.99999f, 10.0f, 10.00001f, 50.0f};
  for (int trial = 0; trial < 200; ++trial) {
    const auto vol1 = static_cast<float>(rng.pick(-2, 8));
    const auto vol2 = static_cast<float>(rng.pick(-2, 8));
    Counts counts, expected;
    for (int k = 0; k < 500; ++k) {
      const float dh = rng.pick(0, 1) ? densities[rng.pick(0, 9)] : 0.01f * static_cast<float>(rng.pick(-100, 1500));
      const float vol = 0.5f * static_cast<float>(rng.pick(-4, 20));
      gs::morvent::classify(dh, vol, vol1, vol2, counts);
      classify_by_branches(dh, vol, vol1, vol2, expected);
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) ASSERT_EQ(counts.cell[r][c], expected.cell[r][c]) << vol1 << " " << vol2;
    ASSERT_EQ(counts.not_classified, expected.not_classified) << vol1 << " " << vol2;
  }
}

// The table: free-form header lines, rows of I8, 2X fields with their sums, the totals and the
// count of blocks left out in I12. A row ends with its last count: the 2X after it writes nothing.
TEST(TableLines, LayoutAndSums) {
  Counts counts;
  counts.cell[0][0] = 1;
  counts.cell[0][1] = 20;
  counts.cell[0][2] = 300;
  counts.cell[1][0] = 4000;
  counts.cell[1][2] = 12345678;
  counts.cell[2][1] = 7;
  counts.not_classified = 13800000;
  const std::vector<std::string> expected = {
      "   Volume             DH Density",
      "            Inferred  Indicated  Measured    TOTAL ",
      " --------------------------------------------------",
      " > Vol2         1        20       300       321",
      "Vol2-Vol1    4000         0  12345678  12349678",
      " < Vol1         0         7         0         7",
      " --------------------------------------------------",
      "  TOTAL      4001        27  12345978  12350006",
      " --------------------------------------------------",
      "Not Classified    13800000",
  };
  EXPECT_EQ(gs::morvent::table_lines(counts), expected);
}

}  // namespace
