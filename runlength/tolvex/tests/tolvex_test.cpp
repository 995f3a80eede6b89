/*
 * Runs tolvex on two inputs one row past a million: equal rows give the missing-value marker, and
 * the last row, which differs, gives the real-minus-random difference.
 */
#include "runlength/tolvex/tolvex.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "common/testing/run_in_folder.h"

namespace {

// Runs tolvex in a fresh temporary folder.
class TolvexInTempFolder : public gs::testing::InTempFolder {};

// Files longer than a million rows are compared to their last row.
TEST_F(TolvexInTempFolder, RowsPastOneMillionAreCompared) {
  const long rows = 1000001;
  {
    std::ofstream random_case("random.dat"), real_case("real.dat");
    random_case << "t\n1\nf\n";
    real_case << "t\n1\nf\n";
    for (long k = 0; k < rows; ++k) {
      random_case << "1.0\n";
      // Only the last real row differs: 3.25 minus 1.0 prints as 2.250.
      real_case << (k + 1 == rows ? "3.25\n" : "1.0\n");
    }
  }
  const gs::testing::RunOutcome o =
      gs::testing::run_in_process(gs::tolvex::run, {"random.dat", "real.dat", "diff.out"});
  ASSERT_EQ(o.status, 0) << o.err;
  std::ifstream diff("diff.out");
  std::string line, last;
  long count = 0;
  while (std::getline(diff, line)) {
    ++count;
    last = line;
    // The first row after the three header lines: equal values print as the marker.
    if (count == 4) {
      EXPECT_EQ(line, "-999.000");
    }
  }
  EXPECT_EQ(count, 3 + rows);
  EXPECT_EQ(last, "   2.250");
}

}  // namespace
