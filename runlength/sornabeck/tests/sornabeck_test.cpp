#include "runlength/sornabeck/sornabeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/format.h"

namespace {

using gs::sornabeck::expected_runs;

// Values worked out by hand from the counting argument: among a nodes of the first kind and
// b of the second, the expected number of runs of exactly l second-kind nodes is
// a(a+1) * [b! (N-l)! / ((b-l)! N!)] / (N-l).
struct Known {
  int length;
  float first, second;
  double expected;
};

TEST(ExpectedRuns, HandCalculatedValues) {
  const Known cases[] = {
      {1, 500.0f, 500.0f, 501.0 * 500.0 * 0.5 / 999.0},                    // 125.375...
      {2, 500.0f, 500.0f, 501.0 * 500.0 * (500.0 / 1000.0) * (499.0 / 999.0) / 998.0},  // 62.688
      {1, 10.0f, 990.0f, 11.0 * 10.0 * 0.99 / 999.0},                      // 0.109
      {1, 990.0f, 10.0f, 991.0 * 990.0 * 0.01 / 999.0},                    // 9.821
      {10, 990.0f, 10.0f, 991.0 * 990.0 * 3628800.0 /
                              (1000.0 * 999 * 998 * 997 * 996 * 995 * 994 * 993 * 992 * 991) / 990.0},
  };
  // The single-precision steps against the exact value: a relative error (and an absolute
  // floor for the tiny last value).
  constexpr double kRelative = 1e-5, kFloor = 1e-30;
  for (const Known& c : cases) {
    const float e = expected_runs(c.length, c.first, c.second);
    EXPECT_NEAR(e, c.expected, kRelative * c.expected + kFloor) << "l = " << c.length << ", b = " << c.second;
  }
}

// 530 nodes of the first kind and 470 of the second: exactly 531 * 530 * 0.47 / 999 =
// 132.4045045..., which prints as 132.405; the single-precision steps land below the
// rounding point (as the independent C model of the table shows).
TEST(ExpectedRuns, SinglePrecisionShowsInThePrintedDigits) {
  std::string text;
  gs::fmt::f(text, expected_runs(1, 530.0f, 470.0f), 8, 3);
  EXPECT_EQ(text, " 132.404");
  text.clear();
  gs::fmt::f(text, 531.0 * 530.0 * 0.47 / 999.0, 8, 3);
  EXPECT_EQ(text, " 132.405");
}

TEST(ExpectedRuns, RunsLongerThanTheSecondKindAreZero) {
  EXPECT_EQ(expected_runs(11, 990.0f, 10.0f), 0.0f);
  EXPECT_EQ(expected_runs(991, 10.0f, 990.0f), 0.0f);
  // The longest runs: no division by the zero nodes left outside a run of 1000.
  EXPECT_EQ(expected_runs(1000, 10.0f, 990.0f), 0.0f);
}

TEST(ExpectedRuns, SinglePrecisionUnderflowGivesZero) {
  // Half the string of each kind: the chance of 400 given nodes all of the second kind is
  // about 1e-160, far below the smallest single-precision number.
  EXPECT_EQ(expected_runs(400, 500.0f, 500.0f), 0.0f);
  EXPECT_GT(expected_runs(20, 500.0f, 500.0f), 0.0f);
}

}  // namespace
