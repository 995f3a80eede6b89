/*
 * Checks the decimal text of whole and real numbers. int_text appends digits to a string that
 * already holds text, and int_chars and real_chars write the same texts into a buffer of
 * kNumberChars characters and return the end pointer, so each test builds a string from the buffer
 * and its end and compares it with the string form. Reals are written as the tables show: a whole
 * number keeps ".0", small and large magnitudes take an exponent with a sign and at least two
 * digits, and non-finite values become Infinity, -Infinity or NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "common/format.h"

namespace {

TEST(IntText, PlainDecimalAppendedAsItStands) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-12, "-12"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    // The "row:" prefix must survive, which shows int_text appends after existing text rather than
    // replacing it.
    std::string out = "row:";
    gs::fmt::int_text(out, c.value);
    EXPECT_EQ(out, std::string("row:") + c.expected);
  }
}

TEST(IntText, SameDigitsAsAFreeFormRecord) {
  for (std::int64_t v : {1, 59049, -3, 99999999}) {
    // Starting from one blank, the result equals a free-form record's text, so such a record is a
    // single blank followed by the same digits.
    std::string out = " ";
    gs::fmt::int_text(out, v);
    EXPECT_EQ(out, gs::fmt::Free().num(v).str());
  }
}

// The character-buffer forms write exactly the texts of int_text and real_text.
TEST(NumberChars, SameTextsAsTheStringForms) {
  const auto ints = {std::int64_t{0}, std::int64_t{7}, std::int64_t{-12}, std::int64_t{1250000},
                     std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
  for (const std::int64_t v : ints) {
    char buf[gs::fmt::kNumberChars];
    std::string text;
    gs::fmt::int_text(text, v);
    // The buffer is not terminated; the returned end pointer alone marks where the text stops.
    EXPECT_EQ(std::string(buf, gs::fmt::int_chars(buf, v)), text) << v;
  }
  struct Case {
    float value;
    const char* expected;
  };
  const Case cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {1.0f, "1.0"},
      {0.25f, "0.25"},
      {0.3f, "0.3"},
      {-999.0f, "-999.0"},
      {1.5e-7f, "1.5e-07"},
      {1.0e10f, "1e+10"},
      {123456792.0f, "123456792.0"},
      {3.4028235e38f, "3.4028235e+38"},
      {-1.1754944e-38f, "-1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const Case& c : cases) {
    char buf[gs::fmt::kNumberChars];
    EXPECT_EQ(std::string(buf, gs::fmt::real_chars(buf, c.value)), c.expected);
    std::string text;
    gs::fmt::real_text(text, c.value);
    EXPECT_EQ(text, c.expected);
  }
  // Random bit patterns: the longest texts fit, and both forms agree.
  std::mt19937 rng(9);
  for (int k = 0; k < 100000; ++k) {
    // Random bit patterns also cover NaNs, infinities, denormals and both signs of zero.
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float v;
    std::memcpy(&v, &bits, sizeof v);
    char buf[gs::fmt::kNumberChars];
    char* end = gs::fmt::real_chars(buf, v);
    // The length check comes before the comparison, so an overrun is reported as a length failure
    // first.
    ASSERT_LE(end - buf, static_cast<std::ptrdiff_t>(gs::fmt::kNumberChars));
    std::string text;
    gs::fmt::real_text(text, v);
    ASSERT_EQ(std::string(buf, end), text) << bits;
    // NaN never compares equal to itself and infinities are not compared, so only finite values
    // are read back with strtof.
    if (std::isfinite(v)) {
      ASSERT_EQ(std::strtof(text.c_str(), nullptr), v) << text;
    }
  }
}

}  // namespace
