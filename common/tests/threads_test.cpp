/*
 * Checks thread_budget against a table of OMP_NUM_THREADS values and processor counts. It then
 * checks that this machine's budget is at least one and within both processors_allowed() and
 * kMostThreads.
 */
#include "common/threads.h"

#include <gtest/gtest.h>

namespace gs {
namespace {

TEST(ThreadBudget, OneUnlessTheUserAsksForMore) {
  struct Case {
    const char* omp;  // OMP_NUM_THREADS, or null when it is not set
    int processors;   // in the affinity mask
    int budget;
  };
  // Per the table, an unset, zero, negative, empty or non-numeric value gives 1, and "3,2" takes
  // its first number. A request above the processors is cut down, and 16 on 32 processors gives 8.
  // An overflowing number gives the processor count.
  const Case cases[] = {
      {nullptr, 8, 1},   {"1", 8, 1},      {"4", 8, 4},       {"8", 8, 8},
      {"16", 32, 8},     {"8", 1, 1},      {"8", 2, 2},       {"3,2", 8, 3},
      {" 5 ", 8, 5},     {"0", 8, 1},      {"-4", 8, 1},      {"", 8, 1},
      {"four", 8, 1},    {"4x", 8, 1},     {"99999999999999999999", 4, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thread_budget(c.omp, c.processors), c.budget)
        << "OMP_NUM_THREADS=" << (c.omp ? c.omp : "(unset)") << ", " << c.processors << " processors";
  }
}

TEST(ThreadBudget, NeverBeyondTheProcessorsAllowed) {
  EXPECT_GE(processors_allowed(), 1);
  EXPECT_GE(thread_budget(), 1);
  EXPECT_LE(thread_budget(), processors_allowed());
  EXPECT_LE(thread_budget(), kMostThreads);
}

}  // namespace
}  // namespace gs
