#include "transforms/qevra/hermite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using gs::qevra::HermiteWalk;

// The walk's recurrence runs in single precision: a few roundings, relative to the value (or to
// 1 near a zero).
constexpr double kSingleSteps = 2e-6;

TEST(HermiteWalk, FollowsTheClosedFormsOfTheFirstDegrees) {
  const std::vector<float> y = {-2.5f, -1.0f, -0.3f, 0.0f, 0.7f, 1.9f};
  HermiteWalk walk(y);
  for (int p = 0; p <= 4; ++p) {
    ASSERT_EQ(walk.degree(), p);
    for (std::size_t j = 0; j < y.size(); ++j) {
      const double v = y[j];
      // The sign of H_1 is -y: H_p = (-1)^p He_p / sqrt(p!).
      const double expected[] = {1.0, -v, (v * v - 1.0) / std::sqrt(2.0), -(v * v * v - 3.0 * v) / std::sqrt(6.0),
                                 (v * v * v * v - 6.0 * v * v + 3.0) / std::sqrt(24.0)};
      EXPECT_NEAR(walk.values()[j], expected[p], kSingleSteps * (1.0 + std::fabs(expected[p])))
          << "p=" << p << " y=" << v;
    }
    walk.advance();
  }
}

// The computation as a full table of H(p, j) would do it: every degree at every pair first,
// then each sum over that table. The rolled walk must give the same bits.
struct Literal {
  std::vector<float> fi, zpt, zv;
};

Literal literal_order(const std::vector<float>& z, const std::vector<float>& y, const std::vector<float>& g, int np,
                      float r) {
  const std::size_t n = z.size();
  const std::size_t rows = static_cast<std::size_t>(np < 1 ? 1 : np) + 1;
  std::vector<std::vector<float>> H(rows, std::vector<float>(n));
  for (std::size_t j = 0; j < n; ++j) {
    H[0][j] = 1.0f;
    H[1][j] = -y[j];
  }
  for (int p = 1; p <= np - 1; ++p) {
    for (std::size_t j = 0; j < n; ++j) {
      float a = -H[p][j];
      a = a * y[j];
      a = a / std::sqrt(static_cast<float>(p + 1));
      float c = std::sqrt(static_cast<float>(p)) / std::sqrt(static_cast<float>(p + 1));
      c = c * H[p - 1][j];
      H[p + 1][j] = a - c;
    }
  }
  Literal out;
  out.fi.assign(static_cast<std::size_t>(np) + 1, 0.0f);
  for (std::size_t j = 0; j < n; ++j) out.fi[0] += z[j] / static_cast<float>(n);
  for (int p = 1; p <= np; ++p) {
    for (std::size_t j = 1; j < n; ++j) {
      float t = z[j - 1] - z[j];
      t = t * H[p - 1][j];
      t = t * (1.0f / std::sqrt(static_cast<float>(p)));
      t = t * g[j];
      out.fi[p] += t;
    }
  }
  out.zpt.assign(n, 0.0f);
  out.zv.assign(n, 0.0f);
  for (std::size_t j = 0; j < n; ++j) {
    for (int p = 0; p <= np; ++p) {
      out.zpt[j] += H[p][j] * out.fi[p];
      out.zv[j] += gs::qevra::integer_power(r, p) * H[p][j] * out.fi[p];
    }
  }
  return out;
}

void expect_same_bits(const std::vector<float>& a, const std::vector<float>& b, const char* what) {
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t k = 0; k < a.size(); ++k)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(a[k]), std::bit_cast<std::uint32_t>(b[k])) << what << "[" << k << "]";
}

TEST(PointFit, RolledAlongTheDegreeGivesTheBitsOfTheFullTable) {
  std::mt19937 gen(12345);
  std::normal_distribution<float> normal(0.0f, 1.0f);
  for (int n : {1, 2, 7, 60}) {
    std::vector<float> y(static_cast<std::size_t>(n)), z(static_cast<std::size_t>(n));
    for (auto& v : y) v = normal(gen);
    std::sort(y.begin(), y.end());
    for (int j = 0; j < n; ++j) z[static_cast<std::size_t>(j)] = std::exp(0.8f * y[static_cast<std::size_t>(j)]) * 3.0f;
    const std::vector<float> g = gs::qevra::gaussian_density(y);
    for (int np : {0, 1, 2, 45}) {
      const float r = 0.8371f;
      const Literal expected = literal_order(z, y, g, np, r);
      const gs::qevra::PointFit fit = gs::qevra::fit_point_support(z, y, g, np);
      expect_same_bits(fit.fi, expected.fi, "fi");
      expect_same_bits(fit.zpt, expected.zpt, "zpt");
      expect_same_bits(gs::qevra::block_values(y, fit.fi, r), expected.zv, "zv");
    }
  }
}

TEST(PointFit, OnePairKeepsItsValueAsTheMean) {
  const std::vector<float> z = {4.25f}, y = {0.3f};
  const auto fit = gs::qevra::fit_point_support(z, y, gs::qevra::gaussian_density(y), 3);
  EXPECT_EQ(fit.fi, (std::vector<float>{4.25f, 0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(fit.zpt, (std::vector<float>{4.25f}));
  EXPECT_EQ(gs::qevra::point_variance(fit.fi), 0.0f);
}

TEST(GaussianDensity, PeaksAtZeroAndIsSymmetric) {
  const auto g = gs::qevra::gaussian_density({0.0f, 1.0f, -1.0f, 2.0f});
  // Single-precision exponentials against values given to nine decimals.
  constexpr float kPeak = 1e-7f, kFlanks = 1e-6f;
  EXPECT_NEAR(g[0], 0.398942280f, kPeak);
  EXPECT_EQ(g[1], g[2]);
  EXPECT_NEAR(g[1], 0.241970725f, kFlanks);
  EXPECT_NEAR(g[3], 0.053990967f, kFlanks);
}

TEST(IntegerPower, RepeatedSquaring) {
  struct Case {
    float x;
    int n;
    float expected;
  };
  const Case cases[] = {
      {0.37f, 0, 1.0f}, {0.0f, 0, 1.0f},   {0.37f, 1, 0.37f},          {0.5f, 10, 1.0f / 1024.0f},
      {3.0f, 5, 243.0f}, {-2.0f, 3, -8.0f}, {0.5f, 200, 0.0f},         {1.0f, 9998, 1.0f},
      // x^7 is (x * x^2) * x^4, not ((x * x) * x) ...: the bits of that product order.
      {1.1f, 7, (1.1f * (1.1f * 1.1f)) * ((1.1f * 1.1f) * (1.1f * 1.1f))},
  };
  for (const Case& c : cases) EXPECT_EQ(gs::qevra::integer_power(c.x, c.n), c.expected) << c.x << "^" << c.n;
}

TEST(PointVariance, IsTheSumOfSquaresLessTheSquaredMean) {
  EXPECT_EQ(gs::qevra::point_variance({3.0f, 1.0f, 2.0f}), 5.0f);
  EXPECT_EQ(gs::qevra::point_variance({3.0f}), 0.0f);
}

TEST(Search, EndsWhereTheBlockVarianceIsMet) {
  // V(r) = r^2 with these coefficients; the point variance is 1.
  const std::vector<float> square = {5.0f, 1.0f};
  struct Case {
    std::vector<float> fi;
    float wanted, tolerance;
    float r;
    int steps;
    bool converged;
  };
  const Case cases[] = {
      {square, 0.25f, 1e-6f, 0.5f, 1, true},                 // met at the first midpoint
      {square, 0.0f, 1e-4f, 0.0078125f, 7, true},            // lower halves: 0.5, 0.25, ... 2^-7
      {square, 1.0f, 1e-4f, 1.0f - 1.0f / 32768.0f, 15, true},  // upper halves: 0.5, 0.75, ... 1 - 2^-15
      {{2.0f}, 0.00005f, 1e-4f, 0.5f, 1, true},              // np = 0: V is 0 everywhere
  };
  for (const Case& c : cases) {
    const auto s = gs::qevra::search_change_of_support(c.fi, c.wanted, c.tolerance);
    EXPECT_EQ(s.r, c.r) << c.wanted;
    EXPECT_EQ(s.steps, c.steps) << c.wanted;
    EXPECT_EQ(s.converged, c.converged) << c.wanted;
  }
}

TEST(Search, GivesUpWhenTheBlockVarianceCannotBeMet) {
  const std::vector<float> square = {5.0f, 1.0f};
  struct Case {
    std::vector<float> fi;
    float wanted, tolerance;
  };
  const Case cases[] = {
      {square, 2.0f, 1e-4f},    // beyond the point variance
      {square, -1.0f, 1e-4f},   // below zero
      {square, 0.3f, 0.0f},     // an error of zero is never met
      {square, 0.3f, -1.0f},    // nor one below zero
      {{2.0f}, 0.5f, 1e-4f},    // np = 0 with a positive block variance
      {{2.0f, 0.0f, 0.0f}, 0.5f, 1e-4f},  // constant table
  };
  for (const Case& c : cases) {
    const auto s = gs::qevra::search_change_of_support(c.fi, c.wanted, c.tolerance);
    EXPECT_FALSE(s.converged) << c.wanted << " " << c.tolerance;
    EXPECT_GE(s.steps, 1);
    EXPECT_LE(s.steps, gs::qevra::kMaxSearchSteps);
    EXPECT_GE(s.r, 0.0f);
    EXPECT_LE(s.r, 1.0f);
  }
}

}  // namespace
