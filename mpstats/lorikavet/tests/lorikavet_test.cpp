#include "mpstats/lorikavet/lorikavet.h"

#include <gtest/gtest.h>

#include "common/testing/run_in_folder.h"

namespace gs::lorikavet {
namespace {

using gs::testing::run_in_process;

// Runs lorikavet in a fresh temporary folder.
class LorikavetRun : public gs::testing::InTempFolder {};

TEST_F(LorikavetRun, HandCountedFourByTwoGrid) {
  write("l.par",
        "START OF PARAMETERS:\nd.dat\n1 2 3 4\n4 0.5 1.0\n2 0.5 1.0\n1 0.5 1.0\n5\n1\n0.5\nx.out\ny.out\n");
  // Row 1: 0.1 0.2 (empty) 0.3  -> codes 1 1 2 1
  // Row 2: 0.4 0.9 0.5 0.1      -> codes 1 0 1 1 (0.5 equals the threshold)
  write("d.dat",
        "d\n4\nx\ny\nz\nv\n0.5 0.5 0.5 0.1\n1.5 0.5 0.5 0.2\n3.5 0.5 0.5 0.3\n"
        "0.5 1.5 0.5 0.4\n1.5 1.5 0.5 0.9\n2.5 1.5 0.5 0.5\n3.5 1.5 0.5 0.1\n");
  const auto o = run_in_process(run, {"l.par"});
  ASSERT_EQ(o.status, 0) << o.out << o.err;
  // Along X: informed runs 2, 1 (row 1) and 4 (row 2): den = 7, 4, 2, 1; runs at or below
  // 2, 1 (row 1) and 1, 2 (row 2): num = 6, 2, 0, 0; m = 5 has no run.
  EXPECT_EQ(read("x.out"),
            "n-point connectivity functions in X - max conn.:    5\n    1\nthreshold   0.5000000\n"
            "     0.85714\n     0.50000\n     0.00000\n     0.00000\n  -999.00000\n");
  // Along Y (columns of two nodes): informed runs 2, 2, 1, 2: den = 7, 3; runs at or below
  // 2, 1, 1, 2: num = 6, 2; m >= 3 has no run.
  EXPECT_EQ(read("y.out"),
            "n-point connectivity functions in Y - max conn.:    5\n    1\nthreshold   0.5000000\n"
            "     0.85714\n     0.66667\n  -999.00000\n  -999.00000\n  -999.00000\n");
}

}  // namespace
}  // namespace gs::lorikavet
