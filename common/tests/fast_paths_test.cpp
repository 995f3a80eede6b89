// The short cuts of the free-form reader (plain decimals) and of Fw.d (single- and double-precision
// values) against the C library's correctly rounded conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/format.h"
#include "common/testing/xorshift.h"
#include "common/freeform.h"

namespace {

gs::testing::Xorshift rng(0x9E3779B97F4A7C15ULL);
std::uint64_t next() { return rng.next(); }
int pick(int lo, int hi) { return rng.pick(lo, hi); }

// A plain decimal of up to 20 digits, with or without a point and a sign.
std::string random_decimal() {
  std::string t;
  switch (pick(0, 3)) {
    case 0: t.push_back('-'); break;
    case 1: t.push_back('+'); break;
    default: break;
  }
  const int int_digits = pick(0, 10);
  const int frac_digits = pick(0, 12);
  for (int k = 0; k < int_digits; ++k) t.push_back(static_cast<char>('0' + pick(0, 9)));
  if (frac_digits > 0 || int_digits == 0 || pick(0, 1)) {
    t.push_back('.');
    for (int k = 0; k < frac_digits; ++k) t.push_back(static_cast<char>('0' + pick(0, 9)));
  }
  if (int_digits == 0 && frac_digits == 0) t += "5";
  return t;
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PlainDecimals, ReadAsTheCorrectlyRoundedValue) {
  const char* fixed[] = {"16777216", "16777217", "16777215.5", "0.0000000001", "0.00000000001",
                         "-0",       "-0.0",     "9007199254740993", "1234567890123456789",
                         "12345678901234567890", "0.1", "0.7", "3.4028235e38"};
  for (const char* text : fixed) {
    float f = 0.0f;
    double d = 0.0;
    ASSERT_TRUE(gs::parse_real(text, f)) << text;
    ASSERT_TRUE(gs::parse_real(text, d)) << text;
    EXPECT_TRUE(same_bits(f, std::strtof(text, nullptr))) << text;
    EXPECT_TRUE(same_bits(d, std::strtod(text, nullptr))) << text;
  }
  for (int k = 0; k < 200000; ++k) {
    const std::string text = random_decimal();
    float f = 0.0f;
    double d = 0.0;
    ASSERT_TRUE(gs::parse_real(text, f)) << text;
    ASSERT_TRUE(gs::parse_real(text, d)) << text;
    ASSERT_TRUE(same_bits(f, std::strtof(text.c_str(), nullptr))) << text;
    ASSERT_TRUE(same_bits(d, std::strtod(text.c_str(), nullptr))) << text;
  }
}

// Fw.d by the C library: the exact binary value rounded to d decimals (ties to even), the
// point kept for d = 0, the lone zero before the point dropped only when there is no room.
std::string model_f(double v, int w, int d) {
  char buf[600];
  std::snprintf(buf, sizeof buf, "%.*f", d, std::fabs(v));
  std::string s = buf;
  if (d == 0) s += ".";
  const bool negative = std::signbit(v);
  std::size_t len = s.size() + (negative ? 1 : 0);
  if (len > static_cast<std::size_t>(w) && d > 0 && s[0] == '0' && s[1] == '.' &&
      len - 1 <= static_cast<std::size_t>(w)) {
    s.erase(0, 1);
    --len;
  }
  if (len > static_cast<std::size_t>(w)) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - len, ' ') + (negative ? "-" : "") + s;
}

TEST(SinglePrecisionFixedPoint, MatchesTheCorrectlyRoundedField) {
  const float fixed[] = {0.0f, -0.0f, 0.5f, 2.5f, 0.125f, 1.0e-7f, -4.0e-6f, 123456.703125f,
                         0.0625f, 16777216.0f, 1.0e15f, 3.0e38f, 9.9999995e14f};
  for (float v : fixed) {
    for (int d = 0; d <= 13; ++d) {
      for (int w : {1, 2, 6, 8, 12, 20, 40}) {
        std::string got;
        gs::fmt::f(got, v, w, d);
        EXPECT_EQ(got, model_f(v, w, d)) << v << " F" << w << "." << d;
      }
    }
  }
  for (int k = 0; k < 200000; ++k) {
    float v = 0.0f;
    if (pick(0, 1)) {
      // any finite float
      std::uint32_t bits = static_cast<std::uint32_t>(next());
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) continue;
    } else {
      // binary fractions: ties at some decimal
      v = static_cast<float>(pick(-100000, 100000)) / static_cast<float>(1 << pick(0, 16));
    }
    const int d = pick(0, 12);
    const int w = pick(1, 30);
    std::string got;
    gs::fmt::f(got, v, w, d);
    ASSERT_EQ(got, model_f(v, w, d)) << v << " F" << w << "." << d;
  }
}

}  // namespace

namespace {

// Doubles of every kind: near ties at some decimal (a binary fraction nudged by an ulp or a few),
// values just around powers of ten, scores and despiked data, random bit patterns.
double random_double() {
  switch (pick(0, 4)) {
    case 0: {
      double v = static_cast<double>(pick(-2000000, 2000000)) / static_cast<double>(1 << pick(0, 20));
      for (int k = pick(-3, 3); k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
      return v;
    }
    case 1:
      return std::nextafter(std::pow(10.0, pick(-13, 14)) * (pick(0, 1) ? 0.5 : 1.0), pick(0, 1) ? 0.0 : 1e300);
    case 2:
      return static_cast<double>(static_cast<float>(pick(-100000, 100000)) * 0.001f) +
             static_cast<double>(pick(0, 1 << 30)) / 1073741824.0 * 1.0e-6;
    default: {
      std::uint64_t bits = next();
      double v = 0.0;
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) return 0.5;
      int exponent = 0;
      const double mantissa = std::frexp(v, &exponent);
      return std::ldexp(mantissa, pick(-60, 60));
    }
  }
}

}  // namespace

TEST(DoublePrecisionFixedPoint, MatchesTheCorrectlyRoundedField) {
  const double fixed[] = {0.0, -0.0, 0.5, 0.25, 0.2500000000000001, 0.7499999999999999, 2.5, 0.125,
                          1.0000005, 0.0000005, 0.0000015, 4503599627370495.5, 4503599627370496.0,
                          0.1, -0.1, 1e-300, 123456.123455, 0.30000000000000004, 9.9999999999995,
                          -0.0004999999999999999, -0.0005};
  for (double v : fixed) {
    for (int d = 0; d <= 13; ++d) {
      for (int w : {1, 2, 6, 8, 12, 20, 40}) {
        std::string got;
        gs::fmt::f(got, v, w, d);
        EXPECT_EQ(got, model_f(v, w, d)) << v << " F" << w << "." << d;
      }
    }
  }
  for (int k = 0; k < 300000; ++k) {
    const double v = random_double();
    const int d = pick(0, 12);
    const int w = pick(1, 30);
    std::string got;
    gs::fmt::f(got, v, w, d);
    ASSERT_EQ(got, model_f(v, w, d)) << std::hexfloat << v << " F" << w << "." << d;
  }
}
