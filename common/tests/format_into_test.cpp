// The writers of Iw and Fw.d (i_into, f_into, which build a field of up to 16 characters as one
// or two words) against their general forms, and the appending forms (i, f) against both: the
// same text for every value, width and number of decimals, written into exactly w characters and
// nothing around them. Fields of a layout that is constant at the call (as in the writers of
// long records) are checked as such.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "common/format.h"
#include "common/testing/xorshift.h"

namespace {

gs::testing::Xorshift rng(0x2545F4914F6CDD1DULL);
std::uint64_t next() { return rng.next(); }
int pick(int lo, int hi) { return rng.pick(lo, hi); }

// The field written in place between guard characters, which must stay as they were.
// The text between the guards, or "<outside the field>" when anything around it changed or the
// returned end is not field + w.
template <class Write>
std::string placed(int w, Write write) {
  constexpr std::size_t kGuard = 8;
  char room[kGuard + 64 + kGuard];
  std::memset(room, '#', sizeof room);
  char* const field = room + kGuard;
  const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : 0;
  char* const end = write(field);
  bool intact = end == field + width;
  for (const char* g = room; g < room + sizeof room; ++g) {
    if ((g < field || g >= field + width) && *g != '#') intact = false;
  }
  return intact ? std::string(field, width) : std::string("<outside the field>");
}

std::string placed_f(double value, int w, int d) {
  return placed(w, [&](char* field) { return gs::fmt::f_into(field, value, w, d); });
}

std::string placed_i(std::int64_t value, int w) {
  return placed(w, [&](char* field) { return gs::fmt::i_into(field, value, w); });
}

std::string general_f(double value, int w, int d) {
  return placed(w, [&](char* field) { return gs::fmt::detail::f_general(field, value, w, d); });
}

std::string general_i(std::int64_t value, int w) {
  return placed(w, [&](char* field) { return gs::fmt::detail::i_general(field, value, w); });
}

std::string appended_f(double value, int w, int d) {
  std::string s;
  gs::fmt::f(s, value, w, d);
  return s;
}

std::string appended_i(std::int64_t value, int w) {
  std::string s;
  gs::fmt::i(s, value, w);
  return s;
}

// Values of every kind the writers meet: single-precision data, double scores and despiked
// values, exact binary ties at some decimal and their neighbours, values around powers of ten
// (where the field gains a digit or overflows), zeros of both signs, huge and non-finite values.
double random_value() {
  switch (pick(0, 6)) {
    case 0:
      return static_cast<double>(static_cast<float>(pick(-2000000, 2000000)) * 0.001f);
    case 1: {
      double v = static_cast<double>(pick(-4000000, 4000000)) / static_cast<double>(1 << pick(0, 20));
      for (int k = pick(-2, 2); k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
      return v;
    }
    case 2: {
      const double v = std::pow(10.0, pick(-13, 16)) * (pick(0, 1) ? 0.5 : 1.0) * (pick(0, 1) ? -1.0 : 1.0);
      return pick(0, 2) == 0 ? v : std::nextafter(v, pick(0, 1) ? 0.0 : 2.0 * v);
    }
    case 3:
      return pick(0, 1) ? 0.0 : -0.0;
    case 4: {
      const double u = static_cast<double>(next() >> 11) / 9007199254740992.0;
      return (u - 0.5) * std::pow(10.0, pick(-6, 8));
    }
    case 5: {
      const double specials[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                 std::nan(""), 1.0e300, -1.0e21, std::numeric_limits<double>::denorm_min(),
                                 4503599627370496.0, 1.0e15, 9.9999995e14};
      return specials[pick(0, 8)];
    }
    default: {
      std::uint64_t bits = next();
      double v = 0.0;
      std::memcpy(&v, &bits, sizeof v);
      if (!std::isfinite(v)) return 1.5;
      int exponent = 0;
      const double mantissa = std::frexp(v, &exponent);
      return std::ldexp(mantissa, pick(-60, 60));
    }
  }
}

TEST(FixedPointInPlace, SameFieldAsTheGeneralForm) {
  const double fixed[] = {0.0, -0.0, 0.5, -0.5, 0.04, -0.04, 0.4, 99.96, 1234.5678, 12345.678, -999.0,
                          0.1, 1.0e10, 2.5, 3.5, 0.125, -0.001, 9999.9995, -999.9995, 0.0005, -0.0005};
  for (double v : fixed) {
    for (int d = -1; d <= 14; ++d) {
      for (int w = 0; w <= 64; ++w) {
        ASSERT_EQ(placed_f(v, w, d), general_f(v, w, d)) << v << " F" << w << "." << d;
        ASSERT_EQ(appended_f(v, w, d), general_f(v, w, d)) << v << " F" << w << "." << d;
      }
    }
  }
  for (int k = 0; k < 400000; ++k) {
    const double v = random_value();
    const int d = pick(0, 14);
    const int w = pick(1, 32);
    ASSERT_EQ(placed_f(v, w, d), general_f(v, w, d)) << std::hexfloat << v << " F" << w << "." << d;
    ASSERT_EQ(appended_f(v, w, d), general_f(v, w, d)) << std::hexfloat << v << " F" << w << "." << d;
  }
  // The layouts of the long writers: F8.3 and F12.5 of data and scores.
  for (int k = 0; k < 200000; ++k) {
    const double v = random_value();
    ASSERT_EQ(placed_f(v, 8, 3), general_f(v, 8, 3)) << std::hexfloat << v;
    ASSERT_EQ(placed_f(v, 12, 5), general_f(v, 12, 5)) << std::hexfloat << v;
  }
}

// Values on the edges of the Fw.d field: around the largest magnitude that fits (with and
// without a sign), around ties at the d-th decimal (exact binary ties and their neighbours),
// and tiny values that round to a signed zero.
double edge_value(int w, int d) {
  const double unit = std::pow(10.0, -d);
  switch (pick(0, 3)) {
    case 0: {
      const double top = std::pow(10.0, w - d - 1 - pick(0, 2)) - unit * 0.5 * pick(0, 2);
      double v = pick(0, 1) ? top : -top;
      for (int k = pick(-3, 3); k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
      return v;
    }
    case 1: {
      // k + 1/2 units, held as a double: an exact tie when the binary form allows, else near one
      double v = (static_cast<double>(pick(-99999, 99999)) + 0.5) * unit;
      for (int k = pick(-2, 2); k != 0; k += k > 0 ? -1 : 1) v = std::nextafter(v, k > 0 ? 1e300 : -1e300);
      return v;
    }
    case 2:
      return (pick(0, 1) ? 1.0 : -1.0) * unit * static_cast<double>(pick(0, 1000)) / 1000.0;
    default:
      return random_value();
  }
}

template <int W, int D>
void check_layout(int count) {
  for (int k = 0; k < count; ++k) {
    const double v = (k % 2 == 0) ? edge_value(W, D) : random_value();
    const std::string got = placed(W, [&](char* field) { return gs::fmt::f_into(field, v, W, D); });
    ASSERT_EQ(got, general_f(v, W, D)) << std::hexfloat << v << " F" << W << "." << D;
  }
}

// Layouts constant at the call: the writers' F8.3 and F12.5 most, the edges of the word forms'
// range (fields of one word and of two, no decimals, d = 7, eight characters before the point,
// the narrowest fields) too.
TEST(FixedPointLayouts, SameFieldAsTheGeneralForm) {
  check_layout<8, 3>(400000);
  check_layout<12, 5>(400000);
  check_layout<2, 0>(20000);
  check_layout<3, 1>(20000);
  check_layout<4, 2>(20000);
  check_layout<5, 3>(20000);
  check_layout<6, 0>(20000);
  check_layout<7, 5>(20000);
  check_layout<8, 0>(20000);
  check_layout<8, 6>(20000);
  check_layout<9, 3>(20000);
  check_layout<9, 7>(20000);
  check_layout<10, 4>(20000);
  check_layout<11, 2>(20000);
  check_layout<9, 0>(20000);
  check_layout<12, 7>(20000);
  check_layout<14, 5>(20000);
  check_layout<16, 7>(20000);
}

template <int W>
void check_integer_layout() {
  std::int64_t p = 1;
  for (int e = 0; e <= 9; ++e, p *= 10) {
    for (std::int64_t v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)}) {
      const std::string got = placed(W, [&](char* field) { return gs::fmt::i_into(field, v, W); });
      ASSERT_EQ(got, general_i(v, W)) << v << " I" << W;
    }
  }
  for (int k = 0; k < 50000; ++k) {
    const std::int64_t v = static_cast<std::int64_t>(next() % 200000000) - 1000;
    const std::int64_t small = v % static_cast<std::int64_t>(std::pow(10.0, pick(1, 9)));
    const std::string got = placed(W, [&](char* field) { return gs::fmt::i_into(field, small, W); });
    ASSERT_EQ(got, general_i(small, W)) << small << " I" << W;
  }
}

TEST(IntegerLayouts, SameFieldAsTheGeneralForm) {
  check_integer_layout<1>();
  check_integer_layout<3>();
  check_integer_layout<5>();
  check_integer_layout<8>();
}

TEST(IntegerInPlace, SameFieldAsTheGeneralForm) {
  std::int64_t fixed[] = {0, 1, -1, 9, 10, -9, -10, 99, 100, 12345, -12345, 2147483647, -2147483648LL,
                          std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
  for (std::int64_t v : fixed) {
    for (int w = 0; w <= 24; ++w) {
      ASSERT_EQ(placed_i(v, w), general_i(v, w)) << v << " I" << w;
      ASSERT_EQ(appended_i(v, w), general_i(v, w)) << v << " I" << w;
    }
  }
  // Around every power of ten, where the number of digits changes.
  std::int64_t p = 1;
  for (int e = 0; e <= 18; ++e) {
    for (std::int64_t v : {p - 1, p, p + 1, -(p - 1), -p, -(p + 1)}) {
      for (int w = 1; w <= 22; ++w) ASSERT_EQ(placed_i(v, w), general_i(v, w)) << v << " I" << w;
    }
    if (e < 18) p *= 10;
  }
  for (int k = 0; k < 200000; ++k) {
    std::int64_t v = static_cast<std::int64_t>(next());
    v >>= pick(0, 62);
    const int w = pick(1, 22);
    ASSERT_EQ(placed_i(v, w), general_i(v, w)) << v << " I" << w;
  }
}

}  // namespace
