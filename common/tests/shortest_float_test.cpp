/*
 * Checks that `shortest_float_chars` writes the same text for a float as `std::to_chars` with no
 * precision, the shortest text that reads back to the same float. The cases are hand-picked
 * values, chosen bit patterns, a sparse sweep of all patterns, random patterns, and a disabled
 * pass over every pattern. The helpers turn each routine's output into a string, and `from_bits`
 * builds a float from a raw 32-bit pattern.
 */
#include "common/shortest_float.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace gs::fmt {
namespace {

// `to_chars` returns the end of what it wrote, and the string is built from `buf` up to that end.
std::string library_text(float v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string fast_text(float v) {
  char buf[kShortestFloatChars];
  return std::string(buf, shortest_float_chars(buf, v));
}

// `memcpy` reads the bits as a float without breaking aliasing rules, so subnormal, infinite and
// not-a-number patterns can be built.
float from_bits(std::uint32_t bits) {
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

TEST(ShortestFloat, KnownTexts) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.3f, "0.3"},             // 0.300000011920928955078125
      {0.30000001f, "0.3"},      // the same float
      {0.001f, "0.001"},
      {1e-4f, "1e-04"},          // shorter than 0.0001
      {1.5e-7f, "1.5e-07"},
      {12345.0f, "12345"},
      {100000.0f, "1e+05"},      // shorter than 100000
      {1234567.9f, "1234567.9"},
      {16777218.0f, "16777218"},
      {123456792.0f, "123456792"},       // exact: nearer than 123456790
      {8589934592.0f, "8589934592"},     // 2^33, exact
      {123456790528.0f, "123456790528"},
      {1e10f, "1e+10"},
      {2.5e13f, "2.5e+13"},
      {-999.0f, "-999"},
      {3.4028235e38f, "3.4028235e+38"},  // the largest float
      {1.17549435e-38f, "1.1754944e-38"},  // the smallest normal float
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fast_text(c.value), c.text) << c.text;
    // Checking the library too confirms that each expected text really is the shortest form.
    EXPECT_EQ(library_text(c.value), c.text) << c.text;
  }
}

// Powers of two (where the float below is nearer), the floats next to powers of ten, and a
// spread of bit patterns over the whole range.
TEST(ShortestFloat, SameTextsAsTheLibrary) {
  auto check = [](std::uint32_t bits) {
    const float v = from_bits(bits);
    ASSERT_EQ(fast_text(v), library_text(v)) << std::hex << bits;
  };
  // Exponent 0 gives subnormals and exponent 255 infinities and not-a-numbers; each pattern is
  // tried with both signs.
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (std::uint32_t fraction : {0u, 1u, 2u, 3u, 0x7fffffu, 0x400000u}) {
      check((exponent << 23) | fraction);
      check((1u << 31) | (exponent << 23) | fraction);
      // `ASSERT_EQ` in the lambda leaves only the lambda, so the loop checks for a fatal failure
      // to stop.
      if (testing::Test::HasFatalFailure()) return;
    }
  }
  for (int e = -45; e <= 38; ++e) {
    const float p = std::pow(10.0f, static_cast<float>(e));
    std::uint32_t bits;
    std::memcpy(&bits, &p, sizeof bits);
    // The `bits < 3` guard keeps the unsigned start from wrapping below zero.
    for (std::uint32_t b = bits < 3 ? 0 : bits - 3; b <= bits + 3; ++b) check(b);
    if (testing::Test::HasFatalFailure()) return;
  }
  // The 64-bit counter lets the loop end at 2^32, which is about a million patterns with a step of
  // 4093.
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); b += 4093) check(static_cast<std::uint32_t>(b));
  std::mt19937 rng(2025);
  for (int k = 0; k < 200000; ++k) check(static_cast<std::uint32_t>(rng()));
}

// Every one of the 2^32 bit patterns (a few minutes; run on request with
// --gtest_also_run_disabled_tests --gtest_filter='*EveryFloat*').
TEST(ShortestFloat, DISABLED_EveryFloat) {
  std::uint64_t differences = 0;
  for (std::uint64_t b = 0; b < (std::uint64_t{1} << 32); ++b) {
    const float v = from_bits(static_cast<std::uint32_t>(b));
    char fast[kShortestFloatChars];
    char library[64];
    const char* fast_end = shortest_float_chars(fast, v);
    const char* library_end = std::to_chars(library, library + sizeof library, v).ptr;
    if (fast_end - fast != library_end - library || std::memcmp(fast, library, static_cast<std::size_t>(fast_end - fast)) != 0) {
      ++differences;
      ADD_FAILURE() << std::hex << b << ": " << std::string(fast, static_cast<std::size_t>(fast_end - fast)) << " against "
                    << std::string(library, static_cast<std::size_t>(library_end - library));
      // The scan stops after 21 differences to keep the output short.
      if (differences > 20) return;
    }
  }
  EXPECT_EQ(differences, 0u);
}

}  // namespace
}  // namespace gs::fmt
