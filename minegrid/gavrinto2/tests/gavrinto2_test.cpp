#include "minegrid/gavrinto2/gavrinto2.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/testing/run_in_folder.h"
#include "common/testing/xorshift.h"
#include "minegrid/gavrinto2/offers.h"

namespace {

// The slot of a value class or rock type: its integer part when that lies in 1..20, else 0.
TEST(TableSlot, IntegerPartInsideTheTableOnly) {
  const struct {
    double value;
    int slot;
  } cases[] = {
      {1.0, 1},   {1.99, 1},  {2.9, 2},    {20.0, 20},   {20.999, 20},
      {0.99, 0},  {0.0, 0},   {-0.5, 0},   {-3.0, 0},    {21.0, 0},
      {2.5e9, 0}, {-5e12, 0}, {1e300, 0},  {-1e300, 0},  {2147483647.0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(gs::gavrinto2::table_slot(c.value), c.slot) << c.value;
}

// Percentages are computed in single precision, cell / total first, then times 100.
TEST(Percentage, SinglePrecisionAndZeroTotal) {
  using gs::gavrinto2::percentage;
  EXPECT_EQ(percentage(1.0f, 7.0f), 14.285715103149414f);  // double precision would give 14.2857142...
  EXPECT_EQ(percentage(5.0f, 200.0f), 2.5f);
  EXPECT_EQ(percentage(0.0f, 0.0f), 0.0f);   // no node with a positive weight
  EXPECT_EQ(percentage(3.0f, 0.0f), 0.0f);
}

TEST(PercentageLine, FiveClassesOfOneRockType) {
  gs::gavrinto2::WeightTable table{};
  table[1][2] = 1.0f;
  table[5][2] = 6.0f;
  table[6][2] = 100.0f;  // class 6 is summed but not printed
  table[1][1] = 7.0f;    // another rock type
  EXPECT_EQ(gs::gavrinto2::percentage_line(table, 2, 7.0f),
            "    14.28572     0.00000     0.00000     0.00000    85.71429");
}

// Runs gavrinto2 in a fresh temporary folder.
class InTempFolder : public gs::testing::InTempFolder {};

// Data past the millionth record are read and kept like any other: the last of 1,000,001 data
// lies at the centre of the only node and replaces the million data before it.
// The delayed offers leave every node as offers made at once do: the same datum kept, ties
// to the later datum, for runs shorter and longer than the delay, many offers per node.
TEST(DelayedOffers, LeaveTheNodesAsOffersMadeAtOnce) {
  using gs::gavrinto2::Node;
  for (const int count : {0, 1, 15, 16, 17, 40, 5000}) {
    gs::testing::Xorshift rng(0x5DEECE66DULL + static_cast<std::uint64_t>(count));
    std::vector<Node> at_once(7), delayed(7);
    gs::gavrinto2::DelayedOffers offers;
    for (int k = 0; k < count; ++k) {
      const auto node = static_cast<std::size_t>(rng.pick(0, 6));
      const float distance = 0.5f * static_cast<float>(rng.pick(0, 3));  // many ties
      const auto slot = static_cast<std::int8_t>(rng.pick(0, 20));
      gs::gavrinto2::offer({&at_once[node], distance, slot});
      offers.push({&delayed[node], distance, slot});
    }
    offers.flush();
    for (std::size_t n = 0; n < at_once.size(); ++n) {
      EXPECT_EQ(delayed[n].kept, at_once[n].kept) << count << " offers, node " << n;
      EXPECT_EQ(delayed[n].kept_distance, at_once[n].kept_distance) << count << " offers, node " << n;
    }
  }
}

TEST_F(InTempFolder, MoreThanAMillionData) {
  std::ofstream("g.par") << "START\ndata.dat\n1 2 3 4\ngrid.dat 1\ngrid.dat 2\n"
                            "1 0.5 1.0\n1 0.5 1.0\n1 0.5 1.0\n";
  std::ofstream("grid.dat") << "Grid\n2\nweight\nrock\n2.5 1\n";
  {
    std::FILE* f = std::fopen("data.dat", "w");
    ASSERT_NE(f, nullptr);
    std::fputs("Data\n4\nx\ny\nz\nclass\n", f);
    constexpr int kBlockRows = 100000, kBlocks = 10;  // a million data before the last
    std::string block;
    for (int k = 0; k < kBlockRows; ++k) block += "0.25 0.5 0.5 1\n";
    for (int k = 0; k < kBlocks; ++k) std::fwrite(block.data(), 1, block.size(), f);
    std::fputs("0.5 0.5 0.5 2\n", f);
    std::fclose(f);
  }
  const gs::testing::RunOutcome o = gs::testing::run_in_process(gs::gavrinto2::run, {"g.par"});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "     0.00000   100.00000     0.00000     0.00000     0.00000\n"
            "     0.00000     0.00000     0.00000     0.00000     0.00000\n"
            "     0.00000     0.00000     0.00000     0.00000     0.00000\n"
            "     0.00000     0.00000     0.00000     0.00000     0.00000\n"
            "     0.00000     0.00000     0.00000     0.00000     0.00000\n"
            " Classified, unclassified 1 0\n"
            "  Sum of percent 2.5\n"
            "Stop - Program terminated.\n");
}

}  // namespace
