#include "common/sizes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/failure.h"

namespace gs {
namespace {

constexpr std::uint64_t kMax64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::uint64_t kInt32Max = 2147483647;

// Products of grid dimensions: exact up to 2^64 - 1, unbounded from 2^64 on, however the
// wrapped value would look (2^21 * 2^21 * 2^22 wraps to 0 in 64 bits).
TEST(CheckedSize, ProductsOfGridDimensions) {
  struct Case {
    std::int64_t nx, ny, nz;
    bool bounded;
    std::uint64_t value;
  };
  const Case cases[] = {
      {500, 500, 10, true, 2500000},
      {2000, 2000, 2000, true, 8000000000ULL},
      {1, 1, 0, true, 0},
      {2147483647, 2147483647, 2, true, 9223372028264841218ULL},
      {4294967296LL, 4294967295LL, 1, true, 18446744069414584320ULL},  // 2^64 - 2^32
      {4294967296LL, 4294967296LL, 1, false, 0},                       // 2^64
      {2097152, 2097152, 4194304, false, 0},                           // 2^64: wraps to 0
      {2147483647, 2147483647, 2147483647, false, 0},
      {-1, 1, 1, false, 0},
      {0, -1, 1, false, 0},  // a negative factor has no size, even beside a zero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.nx) + " " + std::to_string(c.ny) + " " + std::to_string(c.nz));
    const CheckedSize n = CheckedSize(c.nx) * c.ny * c.nz;
    EXPECT_EQ(n.bounded(), c.bounded);
    if (c.bounded) {
      EXPECT_EQ(n.value(), c.value);
    }
  }
}

// Once unbounded, a size stays unbounded: a later factor 0 does not bring it back.
TEST(CheckedSize, UnboundedStays) {
  const CheckedSize wrapped = CheckedSize(2097152) * 2097152 * 4194304;
  EXPECT_FALSE((wrapped * 0).bounded());
  EXPECT_FALSE((wrapped + 1).bounded());
  EXPECT_FALSE(wrapped.at_most(kMax64));
  EXPECT_FALSE(CheckedSize::unbounded().at_most(kMax64));
}

TEST(CheckedSize, Sums) {
  EXPECT_EQ((CheckedSize(kMax64 - 1) + 1).value(), kMax64);
  EXPECT_FALSE((CheckedSize(kMax64) + 1).bounded());
  EXPECT_EQ(CheckedSize(2) + 3, CheckedSize(5));
  CheckedSize total;
  total += 7;
  total *= 6;
  EXPECT_EQ(total.value(), 42u);
}

// Limits compare the exact value: 2147483647 nodes are within the 32-bit count, 2147483648 not.
TEST(CheckedSize, AtMost) {
  EXPECT_TRUE(CheckedSize(kInt32Max).at_most(kInt32Max));
  EXPECT_FALSE((CheckedSize(kInt32Max) + 1).at_most(kInt32Max));
  EXPECT_TRUE(CheckedSize(0).at_most(0));
  EXPECT_TRUE(CheckedSize(kMax64).at_most(kMax64));
}

// Pattern counts ncat^nmp against the 32-bit index: 10 classes allow 9 template nodes, 2
// classes 30.
TEST(CheckedSize, Powers) {
  EXPECT_EQ(checked_power(10, 9).value(), 1000000000u);
  EXPECT_TRUE(checked_power(10, 9).at_most(kInt32Max));
  EXPECT_FALSE(checked_power(10, 10).at_most(kInt32Max));
  EXPECT_TRUE(checked_power(2, 30).at_most(kInt32Max));
  EXPECT_FALSE(checked_power(2, 31).at_most(kInt32Max));
  EXPECT_EQ(checked_power(2, 63).value(), std::uint64_t{1} << 63);
  EXPECT_FALSE(checked_power(2, 64).bounded());
  EXPECT_FALSE(checked_power(51, 2147483647).bounded());
  EXPECT_EQ(checked_power(1, 2147483647).value(), 1u);
  EXPECT_EQ(checked_power(7, 0).value(), 1u);
  EXPECT_EQ(checked_power(0, 0).value(), 1u);
  EXPECT_EQ(checked_power(0, 5).value(), 0u);
  EXPECT_FALSE(checked_power(3, -1).bounded());
  EXPECT_FALSE(checked_power(-3, 2).bounded());
}

TEST(CheckedSize, BytesOfElements) {
  EXPECT_EQ(bytes_of<int>(5).value(), 20u);
  EXPECT_EQ(bytes_of<double>(std::uint64_t{1} << 60).value(), std::uint64_t{1} << 63);
  EXPECT_FALSE(bytes_of<double>(std::uint64_t{1} << 61).bounded());
}

// The limit of the machine: its physical pages times the page size.
TEST(MemoryLimit, PhysicalMemoryOfTheMachine) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  ASSERT_GT(pages, 0);
  ASSERT_GT(page_size, 0);
  EXPECT_EQ(memory_limit(), static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size));
}

TEST(MemoryLimit, SetForATestAndRestored) {
  const std::uint64_t machine = memory_limit();
  {
    const ScopedMemoryLimit outer(1000);
    EXPECT_EQ(memory_limit(), 1000u);
    {
      const ScopedMemoryLimit inner(0);
      EXPECT_EQ(memory_limit(), 0u);
    }
    EXPECT_EQ(memory_limit(), 1000u);
  }
  EXPECT_EQ(memory_limit(), machine);
}

// The arrays of a plan fit when their bytes together are at most the limit.
TEST(MemoryPlan, TotalAgainstTheLimit) {
  const ScopedMemoryLimit limit(1000);
  MemoryPlan plan;
  EXPECT_TRUE(plan.fits());
  plan.add<int>(100).add<double>(75);  // 400 + 600 bytes
  EXPECT_EQ(plan.bytes().value(), 1000u);
  EXPECT_TRUE(plan.fits());
  plan.add<char>(1);
  EXPECT_FALSE(plan.fits());

  MemoryPlan overflowing;
  overflowing.add<int>(CheckedSize(2097152) * 2097152 * 4194304);
  EXPECT_FALSE(overflowing.fits());
  const ScopedMemoryLimit no_limit(kMax64);
  EXPECT_FALSE(overflowing.fits());
  MemoryPlan negative;
  negative.add<int>(-1);
  EXPECT_FALSE(negative.fits());
}

// The message that a refusal stops the run with (exit status 1), or "" when it lets the value
// through.
template <class Check>
std::string refusal_of(Check check) {
  try {
    check();
    return "";
  } catch (const ProgramStop& stop) {
    EXPECT_TRUE(stop.has_message);
    EXPECT_EQ(stop.status, 1);
    return stop.message;
  }
}

// The message of a count below its minimum names the parameter and the value.
TEST(RequireAtLeast, RefusesBelowTheMinimumOnly) {
  struct Case {
    const char* name;
    std::int64_t value;
    std::int64_t minimum;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"Number of Nodes", 1, 2, " ERROR: Number of Nodes 1 is below 2"},
      {"Number of Nodes", 2, 2, ""},
      {"nx =", 0, 1, " ERROR: nx = 0 is below 1"},
      {"max conn. calculated =", -1, 0, " ERROR: max conn. calculated = -1 is below 0"},
      {"iterations", 0, 0, ""},
      {"iterations", -2147483648LL, 0, " ERROR: iterations -2147483648 is below 0"},
      {"iterations", 2147483647, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    EXPECT_EQ(refusal_of([&] { require_at_least(c.name, c.value, c.minimum); }), c.message);
  }
}

// The message of a count outside its range names the parameter, the value and the range, and
// the file where the count is judged against one; both bounds belong to the range.
TEST(RequireWithin, RefusesOutsideTheRangeOnly) {
  struct Case {
    const char* name;
    std::int64_t value, lowest, highest;
    const char* where;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {"column", 7, 1, 5, " in file samples.dat", " ERROR: column 7 is outside 1..5 in file samples.dat"},
      {"column", 0, 1, 5, " in file samples.dat", " ERROR: column 0 is outside 1..5 in file samples.dat"},
      {"column", 5, 1, 5, " in file samples.dat", ""},
      {"column", 1, 1, 0, " in file empty.dat", " ERROR: column 1 is outside 1..0 in file empty.dat"},
      {"number of drillholes", 1, 2, 1000, "", " ERROR: number of drillholes 1 is outside 2..1000"},
      {"number of drillholes", 2, 2, 1000, "", ""},
      {"number of drillholes", 1001, 2, 1000, "", " ERROR: number of drillholes 1001 is outside 2..1000"},
      {"the number of Hermite polynomials np =", -1, 0, 4999, "",
       " ERROR: the number of Hermite polynomials np = -1 is outside 0..4999"},
      {"Random Number Seed", -2147483648LL, 0, 1073741823, "",
       " ERROR: Random Number Seed -2147483648 is outside 0..1073741823"},
      {"Random Number Seed", 1073741824, 0, 1073741823, "",
       " ERROR: Random Number Seed 1073741824 is outside 0..1073741823"},
      {"Random Number Seed", 1073741823, 0, 1073741823, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.value));
    EXPECT_EQ(refusal_of([&] { require_within(c.name, c.value, c.lowest, c.highest, c.where); }), c.message);
  }
}

// A real is written as its echo writes it, the bounds as a range is written by hand; the bounds
// themselves are inside, the nearest real past a bound and a value that is no number are not.
TEST(RequireRealWithin, RefusesOutsideTheRangeOnly) {
  struct Case {
    float value, lowest, highest;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {0.9f, 0.0f, 0.8f, " ERROR: cdf threshold 0.9 is outside 0..0.8"},
      {-0.1f, 0.0f, 0.8f, " ERROR: cdf threshold -0.1 is outside 0..0.8"},
      {0.8f, 0.0f, 0.8f, ""},
      {0.0f, 0.0f, 0.8f, ""},
      {-0.0f, 0.0f, 0.8f, ""},
      {0.8000001f, 0.0f, 0.8f, " ERROR: cdf threshold 0.8000001 is outside 0..0.8"},
      {1.5f, 0.0f, 1.0f, " ERROR: cdf threshold 1.5 is outside 0..1"},
      {1.0f, 0.0f, 1.0f, ""},
      {3.0f, -1.0f, 2.5f, " ERROR: cdf threshold 3.0 is outside -1..2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.value));
    EXPECT_EQ(refusal_of([&] { require_real_within("cdf threshold", c.value, c.lowest, c.highest); }), c.message);
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_NE(refusal_of([&] { require_real_within("cdf threshold", nan, 0.0f, 1.0f); }), "");
}

}  // namespace
}  // namespace gs
