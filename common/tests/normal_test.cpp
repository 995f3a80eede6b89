#include "common/normal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace gs {
namespace {

// The refusal limit: 1.0e-10 held in single precision.
constexpr double kLimit = 1.000000013351432e-10;

struct QuantileCase {
  double p;
  float score;      // expected score
  double tolerance;  // 0 for an exact match
  int ierr;
};

TEST(NormalQuantile, EdgeValues) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const QuantileCase cases[] = {
      {0.0, -1.0e10f, 0.0, 1},
      {-0.5, -1.0e10f, 0.0, 1},
      {nan, -1.0e10f, 0.0, 1},
      {std::nextafter(kLimit, 0.0), -1.0e10f, 0.0, 1},
      {1.0, 1.0e10f, 0.0, 1},
      {1.5, 1.0e10f, 0.0, 1},
      {std::nextafter(1.0 - kLimit, 2.0), 1.0e10f, 0.0, 1},
      // A uniform draw that rounds to 1.0 when it is stored in single precision.
      {static_cast<double>(static_cast<float>(1073741823.0 / 1073741824.0)), 1.0e10f, 0.0, 1},
      {0.5, 0.0f, 0.0, 0},
      {0.975, 1.959964f, 0.5e-6, 0},
      {0.025, -1.959964f, 0.5e-6, 0},
      {0.8413447460685429, 1.0f, 0.5e-6, 0},
      {kLimit, -6.361341f, 0.5e-5, 0},          // the limit itself is accepted
      {1.0 - kLimit, 6.361341f, 0.5e-5, 0},
  };
  for (const QuantileCase& c : cases) {
    float score = 123.0f;
    int ierr = -1;
    normal_quantile(c.p, score, ierr);
    EXPECT_EQ(ierr, c.ierr) << "p = " << c.p;
    if (c.tolerance == 0.0) {
      EXPECT_EQ(score, c.score) << "p = " << c.p;
    } else {
      EXPECT_NEAR(score, c.score, c.tolerance) << "p = " << c.p;
    }
  }
}

TEST(NormalQuantile, ExactlyHalfGivesPositiveZero) {
  float score = 1.0f;
  int ierr = 1;
  normal_quantile(0.5, score, ierr);
  EXPECT_EQ(score, 0.0f);
  EXPECT_FALSE(std::signbit(score));
}

// Exact standard normal quantile by bisection on the distribution function written
// with the complementary error function, in extended precision.
long double reference_quantile(double p) {
  if (p > 0.5) return -reference_quantile(1.0 - p);  // 1 - p is exact here
  long double lo = -10.0L;
  long double hi = 0.0L;
  for (int n = 0; n < 200; ++n) {
    const long double mid = (lo + hi) / 2.0L;
    const long double cdf = 0.5L * std::erfc(-mid / std::sqrt(2.0L));
    if (cdf < static_cast<long double>(p)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return (lo + hi) / 2.0L;
}

// The approximation is within 4e-8 of the exact quantile before the score is
// rounded to single precision, and the rounding adds at most half a unit in the
// last place of the score.
TEST(NormalQuantile, AccurateOverTheWholeRange) {
  int checked = 0;
  for (double e = -10.0; e <= -0.30103; e += 0.01) {
    for (const double p : {std::pow(10.0, e), 1.0 - std::pow(10.0, e)}) {
      if (p < kLimit || p > 1.0 - kLimit) continue;
      float score = 0.0f;
      int ierr = 1;
      normal_quantile(p, score, ierr);
      ASSERT_EQ(ierr, 0) << "p = " << p;
      const long double exact = reference_quantile(p);
      const double half_ulp =
          (std::nextafter(std::fabs(score), 1e30f) - std::fabs(score)) / 2.0;
      EXPECT_LE(std::fabs(static_cast<long double>(score) - exact), 4e-8 + half_ulp)
          << "p = " << p;
      ++checked;
    }
  }
  EXPECT_GT(checked, 1500);
}

TEST(NormalQuantile, SymmetricAboutOneHalf) {
  for (double p = 0.001; p < 0.5; p += 0.0137) {
    float low = 0.0f;
    float high = 0.0f;
    int ierr = 0;
    normal_quantile(p, low, ierr);
    normal_quantile(1.0 - p, high, ierr);
    EXPECT_EQ(low, -high) << "p = " << p;
  }
}

TEST(NormalCdf, EdgeValues) {
  struct Case {
    float z;
    double expected;   // as printed with seven decimals
    double tolerance;  // 0 for an exact match
  };
  const Case cases[] = {
      {0.0f, 0.4999999, 0.5e-7},  {1.96f, 0.9750022, 0.5e-7},
      {-1.96f, 0.0249978, 0.5e-7}, {7.0f, 1.0, 0.0},
      {-7.0f, 0.0, 0.0},           {6.0001f, 1.0, 0.0},
      {-6.0001f, 0.0, 0.0},        {1.0e30f, 1.0, 0.0},
      {-1.0e30f, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const float value = normal_cdf(c.z);
    if (c.tolerance == 0.0) {
      EXPECT_EQ(value, c.expected) << "z = " << c.z;
    } else {
      EXPECT_NEAR(value, c.expected, c.tolerance) << "z = " << c.z;
    }
  }
}

TEST(NormalCdf, CloseToTheExactDistribution) {
  // The approximation's own error (7.5e-8) and its single-precision rounding.
  constexpr double kFormulaAndRounding = 2e-7;
  for (float z = -6.0f; z <= 6.0f; z += 0.05f) {
    const double exact = 0.5 * std::erfc(-static_cast<double>(z) / std::sqrt(2.0));
    EXPECT_NEAR(normal_cdf(z), exact, kFormulaAndRounding) << "z = " << z;
  }
}

}  // namespace
}  // namespace gs
