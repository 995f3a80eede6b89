#include "mpstats/gridding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/testing/temp_folder.h"

namespace gs::mpstats {
namespace {

GridDef make_grid(int nx, float xmn, float xsiz, int ny, float ymn, float ysiz, int nz, float zmn, float zsiz) {
  GridDef g;
  g.x = {nx, xmn, xsiz};
  g.y = {ny, ymn, ysiz};
  g.z = {nz, zmn, zsiz};
  return g;
}

// Whether placing records shows a console line for every record placed.
constexpr bool kEachRecordShown = true;
constexpr bool kNoRecordShown = false;

// Places records on a grid and returns the grid and the console text.
struct Placed {
  ValueGrid grid;
  std::string console;
};

Placed place(const GridDef& def, std::vector<std::int32_t> nodes, std::vector<float> values, bool report_each) {
  std::istringstream in;
  std::ostringstream out;
  Placed p;
  p.grid.grid = def;
  {
    Console console(in, out);
    place_records(console, nodes, values, report_each, p.grid);
    console.out().flush();
  }
  p.console = out.str();
  return p;
}

TEST(GriddingIndicatorCode, AboveComesBeforeEmpty) {
  struct Case {
    float value, threshold;
    int code;
  };
  const Case cases[] = {
      {0.5f, 0.3f, 0},         {0.3f, 0.3f, 1},          {0.1f, 0.3f, 1},
      {-999.0f, 0.3f, 2},      {-999.0f, -999.0f, 2},    {-999.0f, -1000.0f, 0},
      {-1500.0f, -999.0f, 1},  {-1500.0f, -1000.0f, 1},  {-1500.0f, -2000.0f, 0},
      // decimal texts that read as the same single-precision value
      {0.30000001f, 0.3f, 1},  {-999.00001f, 0.5f, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(indicator_code(c.value, c.threshold), c.code) << c.value << " against " << c.threshold;
  }
}

TEST(GriddingNodeOf, AxesInOrderAndFarOutside) {
  const GridDef g = make_grid(5, 0.5f, 1.0f, 4, 0.5f, 1.0f, 2, 0.5f, 1.0f);
  EXPECT_EQ(node_of(g, 0.0f, 0.0f, 0.0f), 1);
  EXPECT_EQ(node_of(g, 4.9f, 3.9f, 1.9f), 40);
  EXPECT_EQ(node_of(g, 2.2f, 1.2f, 1.2f), 3 + 5 + 20);
  EXPECT_EQ(node_of(g, 5.0f, 0.0f, 0.0f), 0);      // just past the last cell
  EXPECT_EQ(node_of(g, -0.0001f, 0.0f, 0.0f), 0);  // just before the first
  EXPECT_EQ(node_of(g, 1.0e38f, 1.0f, 1.0f), 0);
  EXPECT_EQ(node_of(g, 1.0f, -3.0e38f, 1.0f), 0);
  EXPECT_EQ(node_of(g, 1.0f, 1.0f, 3.0e38f), 0);
  // A spacing far below the coordinates' differences sends everything far outside.
  const GridDef tiny = make_grid(5, 0.0f, 1.0e-40f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  EXPECT_EQ(node_of(tiny, 3.0e38f, 1.0f, 1.0f), 0);
}

TEST(GriddingNodeOf, CellIndexInDoubleFromSinglePrecision) {
  // (0.25f - 0.1f) / 0.1f + 1.5 is 2.99999996 in double precision: node 2, although the
  // decimal arithmetic and the single-precision arithmetic both give 3.
  const GridDef g = make_grid(5, 0.1f, 0.1f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  EXPECT_EQ(node_of(g, 0.25f, 0.5f, 0.5f), 2);
  EXPECT_EQ(node_of(g, 0.35f, 0.5f, 0.5f), 3);
  // 0.99999999 reads as 1.0 in single precision: the border of node 2.
  const GridDef h = make_grid(3, 0.5f, 1.0f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  EXPECT_EQ(node_of(h, 0.99999999f, 0.5f, 0.5f), 2);
}

TEST(GriddingPlaceRecords, ThreeInOneNodeTheMiddleOneWins) {
  // Hand trace of the quicksort on keys 1 1 1 (values a, b, c): the pivot b is saved, a is
  // copied into the middle, the scan runs off the end, c goes to the first position and the
  // pivot to the last: c a b. The file's last record does not win.
  const GridDef g = make_grid(2, 0.5f, 1.0f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  Placed p = place(g, {1, 1, 1}, {0.1f, 0.2f, 0.3f}, kEachRecordShown);
  EXPECT_EQ(p.grid.values[0], 0.2f);
  EXPECT_EQ(p.grid.values[1], kEmptyNode);
  EXPECT_EQ(p.console,
            "  Sorting data file...\n  Filling up grid...\n 1 1 1 0.3\n 2 1 1 0.1\n 3 1 1 0.2\n");
}

TEST(GriddingPlaceRecords, TwoInOneNodeKeepFileOrderAndOutsideRecordsComeFirst) {
  // Two equal keys are ordered by one comparison, which leaves them as they are.
  const GridDef g = make_grid(2, 0.5f, 1.0f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  Placed p = place(g, {2, 2}, {0.5f, 0.7f}, kNoRecordShown);
  EXPECT_EQ(p.grid.values[1], 0.7f);
  EXPECT_EQ(p.console, "  Sorting data file...\n  Filling up grid...\n");

  Placed q = place(g, {2, 0, 1, 0}, {0.5f, 9.0f, 0.25f, 8.0f}, kEachRecordShown);
  EXPECT_EQ(q.grid.values[0], 0.25f);
  EXPECT_EQ(q.grid.values[1], 0.5f);
  EXPECT_EQ(q.console, "  Sorting data file...\n  Filling up grid...\n 3 3 1 0.25\n 4 3 2 0.5\n");
}

TEST(GriddingPlaceRecords, NothingInsideLeavesEveryNodeEmpty) {
  const GridDef g = make_grid(3, 0.5f, 1.0f, 2, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  for (auto nodes : {std::vector<std::int32_t>{}, std::vector<std::int32_t>{0, 0}}) {
    std::vector<float> values(nodes.size(), 1.0f);
    Placed p = place(g, nodes, values, kEachRecordShown);
    ASSERT_EQ(p.grid.values.size(), 6u);
    for (float v : p.grid.values) EXPECT_EQ(v, kEmptyNode);
    EXPECT_EQ(p.console, "  Sorting data file...\n  Filling up grid...\n");
  }
}

// Runs grid_scattered_data on a file written into a fresh folder.
class GriddingDataFile : public ::testing::Test {
 protected:
  gs::testing::TempFolder folder_{"mpstats-gridding", gs::testing::TempFolder::Enter::no};
  const std::filesystem::path& dir_ = folder_.path();

  GriddingParameters params(const std::string& name, float cx, float cy, float cz, float cv, const GridDef& g) {
    GriddingParameters p;
    p.data_field = (dir_ / name).string();
    p.columns[0] = cx;
    p.columns[1] = cy;
    p.columns[2] = cz;
    p.columns[3] = cv;
    p.grid = g;
    return p;
  }
};

TEST_F(GriddingDataFile, RecordsBeyondOneAndAQuarterMillionAreRead) {
  // Every record puts its one value in all four columns: 1.0 lands in node 8 of a 2x2x2 grid,
  // and only the very last record (0.75) in node 1.
  {
    std::ofstream f(dir_ / "many.dat");
    f << "Many records\n1\nv\n";
    std::string block;
    for (int k = 0; k < 1000; ++k) block += "1\n";
    for (int k = 0; k < 1250; ++k) f << block;
    f << "0.75\n";
  }
  const GridDef g = make_grid(2, 0.5f, 1.0f, 2, 0.5f, 1.0f, 2, 0.5f, 1.0f);
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  ValueGrid grid = grid_scattered_data(console, params("many.dat", 1.0f, 1.0f, 1.0f, 1.0f, g),
                                       GriddingReport{.records_read = true});
  console.out().flush();
  EXPECT_EQ(grid.records, 1250001);
  EXPECT_EQ(grid.values[0], 0.75f);
  EXPECT_EQ(grid.values[7], 1.0f);
  EXPECT_NE(out.str().find("  bhmax:  1250001\n"), std::string::npos);
}

TEST_F(GriddingDataFile, MoreVariablesThanAFixedRecordBufferAndTruncatedColumns) {
  {
    std::ofstream f(dir_ / "wide.dat");
    f << "Twenty-five variables\n25\n";
    for (int k = 1; k <= 25; ++k) f << "v" << k << "\n";
    for (int r = 0; r < 2; ++r) {
      for (int k = 1; k <= 25; ++k) f << (k == 22 ? 0.5f + static_cast<float>(r) : k == 23 ? 0.5f : k == 25 ? 3.25f + static_cast<float>(r) : 0.0f) << ' ';
      f << '\n';
    }
  }
  // Columns 22.9, 23.1, 23.5 and 25.99 select 22, 23, 23 and 25.
  const GridDef g = make_grid(2, 0.5f, 1.0f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  ValueGrid grid = grid_scattered_data(console, params("wide.dat", 22.9f, 23.1f, 23.5f, 25.99f, g), GriddingReport{});
  EXPECT_EQ(grid.records, 2);
  EXPECT_EQ(grid.values[0], 3.25f);
  EXPECT_EQ(grid.values[1], 4.25f);
}

TEST_F(GriddingDataFile, ColumnBeyondTheFileIsRefused) {
  {
    std::ofstream f(dir_ / "four.dat");
    f << "Four\n4\nx\ny\nz\nv\n1 1 1 1\n";
  }
  const GridDef g = make_grid(2, 0.5f, 1.0f, 1, 0.5f, 1.0f, 1, 0.5f, 1.0f);
  std::istringstream in;
  std::ostringstream out;
  Console console(in, out);
  const std::string name = (dir_ / "four.dat").string();
  try {
    grid_scattered_data(console, params("four.dat", 1.0f, 2.0f, 3.0f, 5.5f, g), GriddingReport{});
    FAIL() << "the column was accepted";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.message, " ERROR: column 5 is outside 1..4 in file " + name);
    EXPECT_EQ(stop.status, 1);
  }
}

TEST(GriddingWriteRealRows, TwentyALineAndAnEmptyRecord) {
  std::ostringstream text;
  {
    TextOutput out(text);
    write_real_rows(out, std::vector<float>{}, 12, 5);
    std::vector<float> many(21, 0.5f);
    many[20] = -999.0f;
    write_real_rows(out, many, 12, 5);
    out.flush();
  }
  std::string expected = "\n";
  for (int k = 0; k < 20; ++k) expected += "     0.50000";
  expected += "\n  -999.00000\n";
  EXPECT_EQ(text.str(), expected);
}

}  // namespace
}  // namespace gs::mpstats
