#include "common/freeform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/testing/temp_folder.h"
#include "common/testing/xorshift.h"

namespace {

using gs::ReadStatus;

// Reads from a text held in memory, as the console input does.
struct Source {
  explicit Source(std::string text) : stream(std::move(text)), in(gs::TextInput::from_stream(stream, "test")) {}
  std::istringstream stream;
  gs::TextInput in;
};

struct TwoReals {
  const char* text;
  ReadStatus status;
  float x, y;  // -7 marks a value left unchanged
};

TEST(FreeFormRead, TwoReals) {
  const TwoReals cases[] = {
      {"1.5 2\n", ReadStatus::ok, 1.5f, 2.0f},
      {"  1.5\t2  comment\n", ReadStatus::ok, 1.5f, 2.0f},
      {"1.5,2\n", ReadStatus::ok, 1.5f, 2.0f},
      {"1.5 , 2\n", ReadStatus::ok, 1.5f, 2.0f},
      {"1.5\n\n  \n2\n", ReadStatus::ok, 1.5f, 2.0f},  // continues over lines
      {"1.5d2 2\n", ReadStatus::ok, 150.0f, 2.0f},
      {"1.5D2 2E-1\n", ReadStatus::ok, 150.0f, 0.2f},
      {"1.0+3 2\n", ReadStatus::ok, 1000.0f, 2.0f},     // signed exponent without letter
      {"5. .5\n", ReadStatus::ok, 5.0f, 0.5f},
      {"+.5e+2 -1\n", ReadStatus::ok, 50.0f, -1.0f},
      {"1e-50 1\n", ReadStatus::ok, 0.0f, 1.0f},        // underflow reads as zero
      {"2*2.5\n", ReadStatus::ok, 2.5f, 2.5f},
      {"3*2.5\n", ReadStatus::ok, 2.5f, 2.5f},
      {"2*\n", ReadStatus::ok, -7.0f, -7.0f},           // two empty values
      {",5\n", ReadStatus::ok, -7.0f, 5.0f},            // empty first value
      {"1,,2\n", ReadStatus::ok, 1.0f, -7.0f},
      {"1 , , 2\n", ReadStatus::ok, 1.0f, -7.0f},
      {"1,\n2\n", ReadStatus::ok, 1.0f, 2.0f},          // a line end after a comma is no value
      {"1\n,2\n", ReadStatus::ok, 1.0f, 2.0f},
      {"1/2\n", ReadStatus::ok, 1.0f, -7.0f},           // slash ends the read
      {"/\n", ReadStatus::ok, -7.0f, -7.0f},
      {"1.5\n", ReadStatus::end, 1.5f, -7.0f},          // end of file before the second value
      {"", ReadStatus::end, -7.0f, -7.0f},
      {". 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"+ 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"1.5e 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"e5 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"1.5abc 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"1.5 2.5abc\n", ReadStatus::error, 1.5f, -7.0f},
      {"'3' 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"inf 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"nan 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"0x1p3 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"1e39 1\n", ReadStatus::error, -7.0f, -7.0f},    // overflows single precision
      {"0*1 2\n", ReadStatus::error, -7.0f, -7.0f},
      {"1.5 2\r\n", ReadStatus::ok, 1.5f, 2.0f},        // DOS line end
  };
  for (const auto& c : cases) {
    Source s(c.text);
    float x = -7.0f, y = -7.0f;
    EXPECT_EQ(gs::read_free(s.in, x, y), c.status) << "[" << c.text << "]";
    EXPECT_EQ(x, c.x) << "[" << c.text << "]";
    EXPECT_EQ(y, c.y) << "[" << c.text << "]";
  }
}

TEST(FreeFormRead, Integers) {
  struct Case {
    const char* text;
    ReadStatus status;
    int value;
  } cases[] = {
      {"42\n", ReadStatus::ok, 42},
      {"+42 x\n", ReadStatus::ok, 42},
      {"-2147483648\n", ReadStatus::ok, -2147483647 - 1},
      {"2147483647\n", ReadStatus::ok, 2147483647},
      {"2147483648\n", ReadStatus::error, -7},
      {"-2147483649\n", ReadStatus::error, -7},
      {"1.0\n", ReadStatus::error, -7},  // a real where an integer is read
      {"5.\n", ReadStatus::error, -7},
      {"1e5\n", ReadStatus::error, -7},
      {"12abc\n", ReadStatus::error, -7},
      {"3*4\n", ReadStatus::ok, 4},
  };
  for (const auto& c : cases) {
    Source s(c.text);
    int v = -7;
    EXPECT_EQ(gs::read_free(s.in, v), c.status) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(FreeFormRead, RestOfTheLineIsSkippedAndNextReadStartsOnTheNextLine) {
  Source s("1 2 3 comment\n4\n");
  int a = 0, b = 0;
  ASSERT_EQ(gs::read_free(s.in, a), ReadStatus::ok);
  ASSERT_EQ(gs::read_free(s.in, b), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 4);
}

TEST(FreeFormRead, EmptyReadConsumesOneLine) {
  Source s("title line, 1 2\n\n7\n");
  int v = 0;
  EXPECT_EQ(gs::read_free(s.in), ReadStatus::ok);
  EXPECT_EQ(gs::read_free(s.in), ReadStatus::ok);  // an empty line is one line
  EXPECT_EQ(gs::read_free(s.in, v), ReadStatus::ok);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(gs::read_free(s.in), ReadStatus::end);
}

TEST(FreeFormRead, TextItems) {
  struct Case {
    const char* text;
    const char* expected;  // the 10-character field
  } cases[] = {
      {"runs.out  - comment\n", "runs.out  "},
      {"  data.dat,3\n", "data.dat  "},
      {"a/b\n", "a         "},
      {"'my file.dat' x\n", "my file.da"},  // cut to the field length
      {"'a/b,c d' x\n", "a/b,c d   "},     // slash, comma and blank inside quotes
      {"\"it's\"\n", "it's      "},
      {"'it''s'\n", "it's      "},
      {"verylongfilename.dat\n", "verylongfi"},
      {"name\tcomment\n", "name      "},
  };
  for (const auto& c : cases) {
    Source s(c.text);
    std::string field;
    ASSERT_EQ(gs::read_free(s.in, gs::text_field(field, 10)), ReadStatus::ok) << c.text;
    EXPECT_EQ(field, c.expected) << c.text;
  }
}

// A quote that is not closed ends at the end of its line; the read goes on with the next line.
TEST(FreeFormRead, UnclosedQuoteEndsAtItsLineEnd) {
  for (const char* text : {"'out dir/a.dat\n7 comment\n", "\"out dir/a.dat\r\n7\n"}) {
    Source s(text);
    std::string field;
    int n = 0;
    ASSERT_EQ(gs::read_free(s.in, gs::text_field(field, 16), n), ReadStatus::ok) << text;
    EXPECT_EQ(field, "out dir/a.dat   ") << text;
    EXPECT_EQ(n, 7) << text;
    EXPECT_EQ(gs::read_free(s.in), ReadStatus::end) << text;
  }
}

TEST(FreeFormRead, MixedKindsAndEmptyValuesKeepContents) {
  Source s("3, , 'x y' 2.5\n");
  int n = 0;
  float keep = 9.0f;
  std::string name = "unchanged";
  double d = 0.0;
  ASSERT_EQ(gs::read_free(s.in, n, keep, gs::text_field(name, 4), d), ReadStatus::ok);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(keep, 9.0f);
  EXPECT_EQ(name, "x y ");
  EXPECT_EQ(d, 2.5);
}

TEST(FreeFormRead, RealsAreCorrectlyRounded) {
  Source s("0.1 0.1 16777217 3.4028235e38\n");
  float f = 0, big = 0, top = 0;
  double d = 0;
  ASSERT_EQ(gs::read_free(s.in, f, d, big, top), ReadStatus::ok);
  EXPECT_EQ(f, 0.1f);
  EXPECT_EQ(d, 0.1);
  EXPECT_EQ(big, 16777216.0f);  // ties to even in single precision
  EXPECT_EQ(top, 3.4028235e38f);
}

TEST(TextRead, WidthAndFieldLength) {
  Source s("abcdefghij\nab\n");
  std::string f;
  ASSERT_EQ(gs::read_text(s.in, f, 4, 6), ReadStatus::ok);
  EXPECT_EQ(f, "abcd  ");
  ASSERT_EQ(gs::read_text(s.in, f, 6, 6), ReadStatus::ok);
  EXPECT_EQ(f, "ab    ");
  EXPECT_EQ(gs::read_text(s.in, f, 6, 6), ReadStatus::end);
}

TEST(ValuesRecord, FastPathAndContinuation) {
  Source s("1 2 3\n4 5\n6\n7 8 9 10\n");
  float v[3];
  ASSERT_EQ(gs::read_values(s.in, v, 3), ReadStatus::ok);
  EXPECT_EQ(v[2], 3.0f);
  ASSERT_EQ(gs::read_values(s.in, v, 3), ReadStatus::ok);  // a record over two lines
  EXPECT_EQ(v[0], 4.0f);
  EXPECT_EQ(v[2], 6.0f);
  ASSERT_EQ(gs::read_values(s.in, v, 3), ReadStatus::ok);  // values past the third are ignored
  EXPECT_EQ(v[2], 9.0f);
  EXPECT_EQ(gs::read_values(s.in, v, 3), ReadStatus::end);
}

// Files: long lines across the read buffer, a last line without a line end, rewind, a missing
// file that reads as empty and is not created.
TEST(TextInputFile, LongLinesRewindAndMissingFiles) {
  const gs::testing::TempFolder folder("gs-textinput", gs::testing::TempFolder::Enter::no);
  const std::string dir = folder.path().string();
  std::string name = dir + "/data.txt";
  std::string longline(3 << 20, 'x');
  {
    std::ofstream f(name, std::ios::binary);
    f << "first\r\n" << longline << "\nlast";
  }
  gs::TextInput in = gs::TextInput::open(name);
  std::string_view line;
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_TRUE(in.next_line(line));
    EXPECT_EQ(line, "first");
    ASSERT_TRUE(in.next_line(line));
    EXPECT_EQ(line.size(), longline.size());
    ASSERT_TRUE(in.next_line(line));
    EXPECT_EQ(line, "last");
    EXPECT_EQ(in.line_number(), 3);
    EXPECT_FALSE(in.next_line(line));
    in.rewind();
  }
  std::string missing = dir + "/missing.dat";
  gs::TextInput none = gs::TextInput::open(missing);
  EXPECT_TRUE(none.missing());
  EXPECT_FALSE(none.next_line(line));
  EXPECT_NE(access(missing.c_str(), F_OK), 0);
}

}  // namespace

namespace {

// The fast conversions agree with the C library's correctly rounded ones on many decimal texts,
// among them the halfway cases between two single-precision values.
TEST(FreeFormRead, ConversionsAgreeWithTheCLibrary) {
  gs::testing::Xorshift rng(12345);
  auto next = [&] { return rng.next(); };
  char buf[64];
  for (int k = 0; k < 200000; ++k) {
    int digits = 1 + static_cast<int>(next() % 19);
    std::uint64_t m = next() % 10000000000000000000ULL;
    std::string text = std::to_string(m).substr(0, static_cast<std::size_t>(digits));
    std::size_t point = static_cast<std::size_t>(next() % (text.size() + 1));
    text = text.substr(0, point) + "." + text.substr(point);
    if (next() % 3 == 0) {
      text.push_back('e');
      text.append(std::to_string(static_cast<int>(next() % 60) - 30));
    }
    if (next() % 2) text.insert(text.begin(), '-');
    if (text == "." || text == "-.") continue;
    float f = 0;
    double d = 0;
    float expected = std::strtof(text.c_str(), nullptr);
    if (std::isinf(expected)) {
      EXPECT_FALSE(gs::parse_real(text, f)) << text;  // overflow of single precision
      continue;
    }
    ASSERT_TRUE(gs::parse_real(text, f)) << text;
    ASSERT_TRUE(gs::parse_real(text, d)) << text;
    EXPECT_EQ(f, expected) << text;
    EXPECT_EQ(d, std::strtod(text.c_str(), nullptr)) << text;
  }
  // Exactly halfway between two floats, and a hair on either side.
  for (float base : {1.0f, 3.0f, 1234567.0f, 0.1f}) {
    double lo = base, hi = std::nextafter(base, 10.0f);
    double mid = (lo + hi) / 2;
    for (double v : {mid, std::nextafter(mid, 0.0), std::nextafter(mid, 1e9)}) {
      std::snprintf(buf, sizeof buf, "%.17g", v);
      float f = 0;
      ASSERT_TRUE(gs::parse_real(buf, f));
      EXPECT_EQ(f, std::strtof(buf, nullptr)) << buf;
    }
  }
}

}  // namespace
