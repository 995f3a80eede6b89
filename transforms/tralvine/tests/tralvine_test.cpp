#include "transforms/tralvine/tralvine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "common/testing/run_in_folder.h"

namespace {

// The strict comparison of a single-precision value with a double-precision threshold.
struct Comparison {
  double threshold;
  float value;
  int code;
};

TEST(Indicator, StrictComparisonOfSingleValueWithDoubleThreshold) {
  const Comparison cases[] = {
      {2.0, 1.0f, 1},
      {2.0, 2.0f, 0},   // equal: not below
      {2.0, 3.0f, 0},
      {0.5, 0.5f, 0},   // 0.5 is exact in both precisions
      {0.7, 0.7f, 1},   // 0.7f is 0.699999988..., below the double 0.7
      {0.1, 0.1f, 0},   // 0.1f is 0.100000001..., above the double 0.1
      {-1.0, -1.5f, 1},
      {0.0, -0.0f, 0},  // a negative zero is not below zero
      {static_cast<double>(0.7f), 0.7f, 0},
  };
  for (const Comparison& c : cases) {
    EXPECT_EQ(gs::tralvine::indicator(c.threshold, c.value), c.code)
        << "threshold " << c.threshold << ", value " << c.value;
  }
}

// Rows past ten million are read like any other: a row that cannot be read after the ten
// millionth still ends the run, so the reader went on past it. The run is in a fresh folder and
// names its data file there, so that no name is cut at its 40 characters, wherever the
// temporary folders live.
using TralvineRows = gs::testing::InTempFolder;

TEST_F(TralvineRows, NoRowLimit) {
  {
    std::FILE* f = std::fopen("big.dat", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("big\n1\nv\n", f);
    constexpr int kBlockRows = 100000, kBlocks = 100;  // 10,000,000 rows
    const std::string block = [] {
      std::string b;
      for (int k = 0; k < kBlockRows; ++k) b += "1\n";
      return b;
    }();
    for (int k = 0; k < kBlocks; ++k) std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("x\n", f);
    std::fclose(f);
  }
  // A slash ends an unquoted free-form item, so the output's path is answered in quotes.
  const gs::testing::RunOutcome run =
      gs::testing::run_in_process(gs::tralvine::run, {}, "big.dat\n1\n'/dev/null'\n0\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("line 10000004"), std::string::npos) << run.err;
}

}  // namespace
