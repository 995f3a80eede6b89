#include "common/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

std::string F(double v, int w, int d) {
  std::string s;
  gs::fmt::f(s, v, w, d);
  return s;
}
std::string E(double v, int w, int d) {
  std::string s;
  gs::fmt::e(s, v, w, d);
  return s;
}
std::string I(long long v, int w) {
  std::string s;
  gs::fmt::i(s, v, w);
  return s;
}

struct FCase {
  double value;
  int w, d;
  const char* expected;
};

TEST(FixedPoint, EdgesOfTheDescriptor) {
  const FCase cases[] = {
      {4.0, 5, 3, "4.000"},
      {1.5, 8, 3, "   1.500"},
      {-1.5, 8, 3, "  -1.500"},
      {0.5, 4, 2, "0.50"},          // room for the leading zero
      {0.5, 3, 2, ".50"},           // no room: the zero goes
      {-0.5, 4, 2, "-.50"},
      {-0.001, 5, 2, "-0.00"},      // a negative value that rounds to zero keeps its sign
      {-0.0, 5, 2, "-0.00"},
      {0.0, 5, 2, " 0.00"},
      {2.5, 5, 0, "   2."},         // exact tie: to even
      {3.5, 5, 0, "   4."},
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {0.4, 5, 0, "   0."},
      {-0.4, 5, 0, "  -0."},
      {0.4, 1, 0, "*"},             // "0." needs two characters
      {0.4, 2, 0, "0."},
      {0.04, 2, 1, ".0"},
      {-0.04, 3, 1, "-.0"},
      {99.96, 5, 1, "100.0"},       // rounding carries into a new digit
      {99.96, 4, 1, "****"},
      {1.0e10, 8, 3, "********"},
      {12345.678, 8, 3, "********"},
      {1234.5678, 8, 3, "1234.568"},
      {-999.0, 8, 3, "-999.000"},
      {0.1f, 12, 8, "  0.10000000"},  // the single-precision value, exactly
      {0.1, 18, 9, "       0.100000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(F(c.value, c.w, c.d), c.expected) << c.value << " F" << c.w << "." << c.d;
}

TEST(FixedPoint, NonFiniteFillsTheField) {
  EXPECT_EQ(F(std::numeric_limits<double>::infinity(), 12, 5), "************");
  EXPECT_EQ(F(-std::numeric_limits<double>::infinity(), 8, 3), "********");
  EXPECT_EQ(F(std::nan(""), 8, 3), "********");
}

TEST(Integer, RightAlignedOrStars) {
  EXPECT_EQ(I(5, 4), "   5");
  EXPECT_EQ(I(-999, 4), "-999");
  EXPECT_EQ(I(-1000, 4), "****");
  EXPECT_EQ(I(10000, 4), "****");
  EXPECT_EQ(I(100, 2), "**");
  EXPECT_EQ(I(0, 1), "0");
  EXPECT_EQ(I(-2147483648LL, 11), "-2147483648");
}

TEST(Exponent, EdgesOfTheDescriptor) {
  const FCase cases[] = {
      {123.456, 12, 4, "  0.1235E+03"},
      {123.456, 10, 4, "0.1235E+03"},
      {123.456, 9, 4, ".1235E+03"},
      {-123.456, 10, 4, "-.1235E+03"},
      {-123.456, 9, 4, "*********"},
      {-0.0, 12, 4, " -0.0000E+00"},
      {0.0, 12, 4, "  0.0000E+00"},
      {0.99996, 12, 4, "  0.1000E+01"},
      {1.0e300, 12, 4, "  0.1000+301"},
      {1.0e-300, 12, 4, "  0.1000-299"},
      {0.00012345, 12, 3, "   0.123E-03"},
  };
  for (const auto& c : cases) EXPECT_EQ(E(c.value, c.w, c.d), c.expected) << c.value << " E" << c.w << "." << c.d;
}

// A field of no characters (w of 0 or below) writes nothing, whatever the value.
TEST(Widths, NoCharactersForWidthZeroOrBelow) {
  for (const int w : {0, -1, -2, -1000}) {
    std::string s;
    gs::fmt::i(s, 5, w);
    gs::fmt::i(s, -123456, w);
    gs::fmt::f(s, 0.5, w, 2);
    gs::fmt::f(s, -1e300, w, 3);
    gs::fmt::e(s, 0.5, w, 2);
    gs::fmt::e(s, -1.5e-300, w, 4);
    gs::fmt::a(s, "text", w);
    EXPECT_EQ(s, "") << w;
  }
}

TEST(Text, AlignmentAndCut) {
  std::string s;
  gs::fmt::a(s, "abc", 5);
  gs::fmt::a(s, "abcdef", 3);
  gs::fmt::x(s, 2);
  EXPECT_EQ(s, "  abcabc  ");
}

TEST(FreeForm, RecordsBeginWithOneBlank) {
  using gs::fmt::Free;
  EXPECT_EQ(Free().text("n =").num(4).str(), " n = 4");
  EXPECT_EQ(Free().text(" cdf threshold = ").num(0.5f).str(), "  cdf threshold =  0.5");
  EXPECT_EQ(Free().num(1).num(0.25).str(), " 1 0.25");
  EXPECT_EQ(Free().num(1.0f).num(1.5e-7f).num(1.0e10f).str(), " 1.0 1.5e-07 1e+10");
  EXPECT_EQ(Free().num(0.1f).num(0.1).str(), " 0.1 0.1");
  EXPECT_EQ(Free().num(-3).text("items").str(), " -3items");
  EXPECT_EQ(Free().str(), "");
  EXPECT_EQ(Free().text("").str(), " ");
}

TEST(FreeForm, RealsReadBackExactly) {
  // The shortest text of each value in its own precision reads back to the same value.
  float f = 1.0f;
  double d = 1.0;
  for (int k = 0; k < 2000; ++k) {
    f = std::nextafter(f * 1.37f, 1e30f);
    d = std::nextafter(d * 1.37, 1e300);
    if (f > 1e30f) f = 1.3e-30f;
    if (d > 1e300) d = 1.3e-300;
    std::string sf, sd;
    gs::fmt::real_text(sf, f);
    gs::fmt::real_text(sd, d);
    EXPECT_EQ(std::strtof(sf.c_str(), nullptr), f) << sf;
    EXPECT_EQ(std::strtod(sd.c_str(), nullptr), d) << sd;
    EXPECT_NE(sf.find_first_of(".e"), std::string::npos) << sf;
  }
}

}  // namespace
