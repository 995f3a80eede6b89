// The short cuts of the free-form reader (plain decimals, records of plain numbers) against the
// C library's correctly rounded conversions and the general free-form read, and those of Fw.d
// (single- and double-precision values) against the C library's correctly rounded fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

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

namespace {

// A record read by the shared data-record reader and by the general free-form read of as many
// variables of the same kind, from the same text: the same status, values and line, read after
// read, whatever the form of the lines.
template <class T>
void expect_records_as_general_read(const std::string& text, std::size_t n) {
  std::istringstream fast_stream(text), general_stream(text);
  gs::TextInput fast = gs::TextInput::from_stream(fast_stream, "fast");
  gs::TextInput general = gs::TextInput::from_stream(general_stream, "general");
  std::vector<T> fast_values(n, T(-7)), general_values(n, T(-7));
  std::vector<gs::ReadItem> items;
  for (T& v : general_values) items.push_back(gs::read_item(v));
  for (int read = 1;; ++read) {
    const gs::ReadStatus fast_status = gs::read_values(fast, fast_values.data(), n);
    const gs::ReadStatus general_status = gs::read_items(general, items.data(), n);
    ASSERT_EQ(fast_status, general_status) << "read " << read << " of\n" << text;
    ASSERT_EQ(fast.line_number(), general.line_number()) << "read " << read << " of\n" << text;
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_EQ(std::memcmp(&fast_values[k], &general_values[k], sizeof(T)), 0)
          << "value " << k + 1 << " of read " << read << ": " << fast_values[k] << " against "
          << general_values[k] << " in\n" << text;
    }
    if (fast_status != gs::ReadStatus::ok) break;
  }
}

template <class T>
void expect_records_as_general_read(const std::string& text) {
  for (std::size_t n : {0, 1, 3, 5}) expect_records_as_general_read<T>(text, n);
}

// One item of a data line: mostly plain numbers (now and then with an exponent), now and then
// any other form of free-form input or a value that is not one.
std::string random_item() {
  static const char* const others[] = {
      ",", ", ", " ,", "/", "3*2.5", "2*", "2*7", "'4.5'", "\"6\"", "1.0+3", "2.5-1", "abc", "1e", ".",
      "+", "-", "1.5x", "0*3", "1e99999", "1e-99999", "3.5e38", "1e39", "2147483648", "-2147483649",
      "1.0,2.0", "7/", "1..2", "0x10", "inf", "nan", "4'", "1d", "1D+", "000000000000000000000012.5"};
  if (pick(0, 5) == 0) return others[pick(0, static_cast<int>(std::size(others)) - 1)];
  std::string t = random_decimal();
  if (pick(0, 4) == 0) {
    t.push_back("eEdD"[pick(0, 3)]);
    if (pick(0, 1)) t.push_back(pick(0, 1) ? '-' : '+');
    const int exp_digits = pick(0, 5);
    for (int k = 0; k < exp_digits; ++k) t.push_back(static_cast<char>('0' + pick(0, 9)));
  }
  return t;
}

std::string random_separator() {
  static const char* const separators[] = {" ", " ", " ", "  ", "\t", " \t "};
  return separators[pick(0, 5)];
}

std::string random_lines() {
  std::string text;
  const int lines = pick(1, 6);
  for (int l = 0; l < lines; ++l) {
    if (pick(0, 1)) text += random_separator();
    const int items = pick(0, 7);
    for (int k = 0; k < items; ++k) {
      if (k > 0) text += random_separator();
      text += random_item();
    }
    if (pick(0, 5) == 0) text += random_separator();
    if (pick(0, 5) == 0) text += "\r";
    if (l + 1 < lines || pick(0, 1)) text += "\n";
  }
  return text;
}

}  // namespace

// The lines that data files hold, and every other form a record may take: commas, slashes,
// repeat counts, records over several lines, exponents E and D, tabs, carriage returns,
// comments after the last value, values that cannot be read.
TEST(PlainRecords, ReadAsTheGeneralReadReadsThem) {
  const char* const texts[] = {
      "1 2 3 4 5\n6 7 8 9 10\n",
      "  12.5   -3.25\t0.125  1e3 2E-2 extra words\n",
      "1.5d2 -2.5D-1 3d0 4.0D+01 5.\n.5 -.5 +.5 0.0 -0.0\n",
      "1,2,3,4,5\n1 ,2 , 3,,5\n,1 2 3 4 5\n",
      "1 2 / 3 4\n5 6 7 8 9\n",
      "1 2\n3\n\n4 5\n6 7 8 9 10\n",
      "3*2.5 4 5\n2* 1 2 3\n",
      "'1' 2 3 4 5\n",
      "1.0+3 2.5-1 3 4 5\n",
      "1 2 3 4 5\r\n6 7 8 9 10\r\n",
      "1 2 3 4 5x\n",
      "1 2 x 4 5\n",
      "99999999999999999999 1 2 3 4\n",
      "123456789.123456789 0.1234567890123456789 16777217 9007199254740993 1e-50\n",
      "1e39 1 2 3 4\n",
      "2147483647 -2147483648 2147483648 0 0\n",
      "-0 +0 007 -007 10\n",
      "1 2 3 4 5",
      "\t1\t2\t3\t4\t5\t\n",
      "1 2 3 4 5,\n1 2 3 4 5/\n1 2 3 4 5'\n",
  };
  for (const char* text : texts) {
    expect_records_as_general_read<float>(text);
    expect_records_as_general_read<double>(text);
    expect_records_as_general_read<int>(text);
  }
  for (int k = 0; k < 20000; ++k) {
    const std::string text = random_lines();
    expect_records_as_general_read<float>(text);
    expect_records_as_general_read<double>(text);
    expect_records_as_general_read<int>(text);
  }
}
