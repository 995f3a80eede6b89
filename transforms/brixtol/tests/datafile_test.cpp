#include "transforms/brixtol/datafile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/random.h"

namespace {

namespace fs = std::filesystem;

class DataFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/gs-brixtol-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& text) {
    const std::string name = (dir_ / "data.dat").string();
    std::ofstream(name) << text;
    return name;
  }
  fs::path dir_;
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

// A file that holds more accepted rows at the second pass than were counted: only the counted
// rows are stored, and no more draws are made.
TEST_F(DataFile, SecondPassStoresNoMoreRowsThanCounted) {
  gs::TextInput data = gs::TextInput::open(write(kData));
  gs::brixtol::Workspace ws(2, 3, 2);
  gs::AcornState rng;
  gs::acorn_seed(rng, 69069, 0);
  gs::brixtol::load_rows(data, selection(), ws, rng);
  EXPECT_EQ(ws.n, 2u);
  EXPECT_EQ(ws.total_weight, 2.0);
  EXPECT_EQ(ws.values_of(1)[1], 100.0f);
  gs::AcornState check;
  gs::acorn_seed(check, 69069, 2);
  EXPECT_EQ(gs::acorn_uniform(rng), gs::acorn_uniform(check));
}

// Fewer rows at the second pass than counted: the rows loaded are the rows used.
TEST_F(DataFile, SecondPassWithFewerRows) {
  gs::TextInput data = gs::TextInput::open(write(kData));
  gs::brixtol::Workspace ws(2, 3, 10);
  gs::AcornState rng;
  gs::acorn_seed(rng, 69069, 0);
  gs::brixtol::load_rows(data, selection(), ws, rng);
  EXPECT_EQ(ws.n, 3u);
  EXPECT_EQ(ws.total_weight, 3.0);
}

}  // namespace
