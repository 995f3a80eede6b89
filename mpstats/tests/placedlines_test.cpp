#include "mpstats/placedlines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "common/failure.h"
#include "common/testing/xorshift.h"
#include "mpstats/gridding.h"

namespace gs::mpstats {
namespace {

// The line of each placed record, built in place, is the free-form record "i first node value"
// as fmt::Free builds it: records outside the grid first (not reported), values of every size.
// A long report, built in blocks on several threads, gives the same lines in the same order as
// the calling thread alone (200,000 records make a few dozen blocks, shared by every thread).
TEST(PlacedRecordLines, FreeFormRecordsInOrderForEveryNumberOfThreads) {
  gs::testing::Xorshift rng(0x1234567ULL);
  const float specials[] = {0.0f, -0.0f, 1.0f, -999.0f, 1.0e-7f, 3.4028235e38f, 123456792.0f, 0.1f};
  for (const int records : {3000, 200000}) {
    std::vector<std::int32_t> nodes;
    std::vector<float> values;
    for (int k = 0; k < records; ++k) {
      nodes.push_back(rng.pick(0, 4) == 0 ? 0 : rng.pick(1, 2000000000));
      values.push_back(rng.pick(0, 3) == 0 ? specials[rng.pick(0, 7)]
                                           : static_cast<float>(rng.pick(-1000000, 1000000)) / static_cast<float>(rng.pick(1, 4096)));
    }
    std::istringstream in;
    std::ostringstream sorting;
    std::size_t outside = 0;
    {
      Console console(in, sorting);
      outside = sort_records(console, nodes, values);
      console.out().flush();
    }
    EXPECT_EQ(sorting.str(), "  Sorting data file...\n  Filling up grid...\n");
    EXPECT_GT(outside, 0u);
    std::string expected;
    const int first = static_cast<int>(outside) + 1;
    for (int i = first; i <= records; ++i) {
      const auto k = static_cast<std::size_t>(i - 1);
      expected += fmt::Free().num(i).num(first).num(nodes[k]).num(values[k]).str() + "\n";
    }
    for (const int threads : {1, 3, 8}) {
      std::ostringstream out;
      {
        Console console(in, out);
        report_placed_records(console, nodes, values, outside, threads);
        console.out().flush();
      }
      EXPECT_EQ(out.str(), expected) << records << " records, threads " << threads;
    }
  }
}

// A console that cannot be written ends a long report with the run-time failure, whichever
// thread builds the lines: the threads that build them stop and are joined.
TEST(PlacedRecordLines, ConsoleThatCannotBeWrittenEndsTheReport) {
  std::vector<std::int32_t> nodes(200000);
  std::vector<float> values(nodes.size(), 0.5f);
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k] = static_cast<std::int32_t>(k + 1);
  for (const int threads : {1, 8}) {
    std::istringstream in;
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    Console console(in, out);
    EXPECT_THROW(report_placed_records(console, nodes, values, 0, threads), RunTimeFailure) << threads;
  }
}

}  // namespace
}  // namespace gs::mpstats
