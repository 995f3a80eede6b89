#include "transforms/brixtol/datafile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/failure.h"
#include "common/random.h"

#include "common/testing/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class DataFile : public ::testing::Test {
 protected:
  gs::testing::TempFolder folder_{"gs-brixtol", gs::testing::TempFolder::Enter::no};
  const fs::path& dir_ = folder_.path();
  std::string write(const std::string& text) {
    const std::string name = (dir_ / "data.dat").string();
    std::ofstream(name) << text;
    return name;
  }
};

const char* const kData =
    "samples\n"
    "3\n"
    "x\n"
    "a\n"
    "b\n"
    "1 0.5 -5\n"    // first variable at the lower limit: kept
    "2 1.5 100\n"   // other variables outside the limits: kept
    "3 2.0 7\n"     // at the upper limit: dropped
    "4 1.0\n6\n"    // a row over two lines
    "5 -1.0 8\n"
    "6 0.4\n";      // cut short by the end of the file: not a row

gs::brixtol::Selection selection() {
  gs::brixtol::Selection s;
  s.columns = {2, 3};
  s.lower = 0.5f;
  s.upper = 2.0f;
  return s;
}

TEST_F(DataFile, CountsRowsWithinTheLimitsOfTheFirstVariable) {
  gs::TextInput data = gs::TextInput::open(write(kData));
  EXPECT_EQ(gs::brixtol::count_rows(data, selection()), 3u);
}

// The first pass over rows of every form: the count, and the refusal of a value that is not a
// real in any column.
TEST_F(DataFile, FirstPassCountsRowsOfEveryForm) {
  const std::string header = "samples\n3\nx\na\nb\n";
  struct Case {
    const char* rows;
    std::size_t count;  // 0 with `refused`
    bool refused;  // stops with " ERROR in data file"
  };
  const Case cases[] = {
      // plain rows, signs, a point at either end, long decimals, exponents of every letter
      {"1 0.5 -5\n-2 +1.5 .5\n3. 1.25 0000000000000000000000000000000000000001\n4 1e0 1.5d2\n5 1.0+0 7\n",
       5, false},
      // blank lines only at the end, comments after the values
      {"1 0.5 -5 a, comment / with 'quotes'\n2 1.5 6\n\n  \t\n", 2, false},
      // a blank line between rows: the row after it takes two lines
      {"1 0.5 -5\n\n2 1.5 6\n", 2, false},
      // rows in other forms: commas, a slash, a repeat count, a row over two lines
      {"1,0.5,-5\n2 1.5 6\n", 2, false},
      {"1 0.5 /\n2 1.5 6\n", 2, false},
      {"1 2*0.5\n2 1.5 6\n", 2, false},
      {"1 0.5\n-5\n2 1.5 6\n", 2, false},
      // not a real in a column that is not transformed, in several forms
      {"1 0.5 -5\n2 1.5 6\n1.2.3 1.0 4\n", 0, true},
      {"1 0.5 -5\n+ 1.5 6\n", 0, true},
      {"1 0.5 -5\n. 1.5 6\n", 0, true},
      {"1 0.5 -5\n1e 1.5 6\n", 0, true},
      {"1 0.5 -5\n1e99 1.5 6\n", 0, true},  // overflows a float
      {"1 0.5 -5\n0x10 1.5 6\n", 0, true},
  };
  for (const Case& c : cases) {
    gs::TextInput data = gs::TextInput::open(write(header + c.rows));
    try {
      const std::size_t count = gs::brixtol::count_rows(data, selection());
      EXPECT_FALSE(c.refused) << c.rows;
      EXPECT_EQ(count, c.count) << c.rows;
    } catch (const gs::ProgramStop& stop) {
      EXPECT_TRUE(c.refused) << c.rows;
      EXPECT_EQ(stop.message, " ERROR in data file") << c.rows;
    }
  }
}

// Rows of one line each, in every form a free-form read takes: blanks and tabs, a carriage
// return before the line end, values past the count and comments, commas and empty values, a
// slash that ends a row early (its later values stay those of the row before), repeat counts,
// exponents of every letter and none, signed zeros, rows outside the limits: the second pass
// loads what the free-form reads of the rows give.
TEST_F(DataFile, RowsOfEveryFormLoadAsTheFreeFormReadLoadsThem) {
  const std::string text =
      "samples\n"
      "4\nx\na\nb\nc\n"
      "1 0.5 -5 7\n"
      "2\t1.5\t  100 8 extra values 9 9\n"
      "3 2.0 7 9\r\n"              // dropped (upper limit), carriage return
      "4 1.0 6.25e1 1.5d2 comment\n"
      "5,0.75,,3\n"                 // an empty value keeps the value of the row before
      "6 1.25 /\n"                  // the slash keeps the last two values of the row before
      "7 1.125 9 10\n"
      "8 0.5 / 2 2\n"               // after a plain row: its values stay
      "9 2*1.5 4\n"                 // repeat count
      "10 -0.0 1.0+3 -0\n"          // dropped (below the lower limit), exponent without letter
      "11 +.5 -.25E-1 1e0\n"
      "12 1.999 3 4 , tail / and 'quotes'\n"
      "13/ 0.9 1 1\n"               // a slash in a column not transformed: the row before's values
      "2*0.625 7 8 9\n"             // a repeat count in a column not transformed
      "15,0.7 5 6 7\n";             // a comma in a column not transformed
  gs::brixtol::Selection s;
  s.columns = {2, 3, 4};
  s.lower = 0.5f;
  s.upper = 2.0f;
  gs::TextInput data = gs::TextInput::open(write(text));
  const std::size_t counted = gs::brixtol::count_rows(data, s);
  ASSERT_EQ(counted, 13u);

  gs::brixtol::Workspace ws(3, 3, counted);
  gs::AcornState rng, check;
  gs::acorn_seed(rng, 69069, 1000);
  gs::acorn_seed(check, 69069, 1000);
  data.rewind();
  gs::brixtol::load_rows(data, s, ws, rng);
  ASSERT_EQ(ws.n, counted);
  EXPECT_EQ(ws.total_weight, static_cast<double>(counted));
  // Values known by hand: the empty value and the slashes keep the values of the row before.
  const float first[] = {0.5f, 1.5f, 1.0f, 0.75f, 1.25f, 1.125f, 0.5f, 1.5f, 0.5f, 1.999f, 1.999f, 0.625f, 0.7f};
  const float second[] = {-5.0f, 100.0f, 62.5f, 62.5f, 62.5f, 9.0f, 9.0f, 1.5f, -0.025f, 3.0f, 3.0f, 7.0f, 5.0f};
  const float third[] = {7.0f, 8.0f, 150.0f, 3.0f, 3.0f, 10.0f, 10.0f, 4.0f, 1.0f, 4.0f, 4.0f, 8.0f, 6.0f};
  for (std::size_t r = 0; r < counted; ++r) {
    EXPECT_EQ(ws.values_of(0)[r], first[r]) << "row " << r + 1;
    EXPECT_EQ(ws.values_of(1)[r], second[r]) << "row " << r + 1;
    EXPECT_EQ(ws.values_of(2)[r], third[r]) << "row " << r + 1;
    EXPECT_EQ(ws.table_values[r], static_cast<double>(first[r]) + gs::acorn_uniform(check) * static_cast<double>(1.0e-6f))
        << "row " << r + 1;
  }
  // One draw per row loaded.
  EXPECT_EQ(gs::acorn_uniform(rng), gs::acorn_uniform(check));
}

TEST_F(DataFile, LoadsAcceptedRowsWithOneDrawEach) {
  gs::TextInput data = gs::TextInput::open(write(kData));
  gs::brixtol::Workspace ws(2, 3, 3);
  gs::AcornState rng, check;
  gs::acorn_seed(rng, 69069, 1000);
  gs::acorn_seed(check, 69069, 1000);
  gs::brixtol::load_rows(data, selection(), ws, rng);
  ASSERT_EQ(ws.n, 3u);
  EXPECT_EQ(ws.total_weight, 3.0);
  const float first[] = {0.5f, 1.5f, 1.0f};
  const float second[] = {-5.0f, 100.0f, 6.0f};
  for (std::size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(ws.values_of(0)[r], first[r]);
    EXPECT_EQ(ws.values_of(1)[r], second[r]);
    const double u = gs::acorn_uniform(check);
    EXPECT_EQ(ws.table_values[r], static_cast<double>(first[r]) + u * static_cast<double>(1.0e-6f));
  }
  // Exactly three draws were made.
  EXPECT_EQ(gs::acorn_uniform(rng), gs::acorn_uniform(check));
}

// A second pass that finds other rows than were counted: with more accepted rows (three) than
// counted (two), only the counted rows are stored and no more draws are made; with fewer, the
// rows loaded are the rows used. One draw is made for every row stored.
TEST_F(DataFile, SecondPassStoresTheRowsItFindsUpToTheCount) {
  struct Case {
    std::size_t counted;
    std::size_t stored;
  };
  const Case cases[] = {{2, 2}, {10, 3}};
  for (const Case& c : cases) {
    gs::TextInput data = gs::TextInput::open(write(kData));
    gs::brixtol::Workspace ws(2, 3, c.counted);
    gs::AcornState rng;
    gs::acorn_seed(rng, 69069, 0);
    gs::brixtol::load_rows(data, selection(), ws, rng);
    EXPECT_EQ(ws.n, c.stored) << c.counted;
    EXPECT_EQ(ws.total_weight, static_cast<double>(c.stored)) << c.counted;
    EXPECT_EQ(ws.values_of(1)[1], 100.0f) << c.counted;
    gs::AcornState check;
    gs::acorn_seed(check, 69069, static_cast<long>(c.stored));
    EXPECT_EQ(gs::acorn_uniform(rng), gs::acorn_uniform(check)) << c.counted;
  }
}

}  // namespace
