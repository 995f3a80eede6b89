#include "common/random.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace gs {
namespace {

__extension__ typedef __int128 Int128;

// Binomial coefficient C(m, r), exact for the sizes used here.
Int128 binomial(int m, int r) {
  Int128 c = 1;
  for (int k = 1; k <= r; ++k) c = c * (m - r + k) / k;
  return c;
}

TEST(AcornUniform, SeedOneFollowsTheUpdateRule) {
  AcornState state;
  state.s[0] = 1;
  EXPECT_EQ(acorn_uniform(state), 1.0 / 1073741824.0);
  for (int k = 1; k < 13; ++k) EXPECT_EQ(state.s[k], 1) << "element " << k + 1;
  EXPECT_EQ(acorn_uniform(state), 13.0 / 1073741824.0);
  for (int k = 1; k < 13; ++k) EXPECT_EQ(state.s[k], k + 1) << "element " << k + 1;
  EXPECT_EQ(acorn_uniform(state), 91.0 / 1073741824.0);
}

// With seed 1, element 13 after n draws is C(n + 11, 12) modulo 2^30: each draw adds
// every element into the next one in increasing order, which builds Pascal's
// triangle one diagonal a draw.
TEST(AcornUniform, SeedOneMatchesBinomialClosedForm) {
  AcornState state;
  state.s[0] = 1;
  for (int n = 1; n <= 1000; ++n) {
    const double draw = acorn_uniform(state);
    const auto expected = static_cast<std::int64_t>(binomial(n + 11, 12) % (Int128{1} << 30));
    ASSERT_EQ(draw, static_cast<double>(expected) / 1073741824.0) << "draw " << n;
  }
}

TEST(AcornUniform, RunsDefaultSeedAfterWarmUp) {
  // The known values are given to ten decimals: half a unit of the tenth.
  constexpr double kTenDecimals = 0.5e-10;
  AcornState state;
  ASSERT_TRUE(acorn_seed(state, 69069, 50000));
  EXPECT_NEAR(acorn_uniform(state), 0.6352054244, kTenDecimals);
  EXPECT_NEAR(acorn_uniform(state), 0.8827329231, kTenDecimals);
  EXPECT_NEAR(acorn_uniform(state), 0.2098516943, kTenDecimals);
}

TEST(AcornUniform, SeedZeroGivesZeroForever) {
  AcornState state;
  ASSERT_TRUE(acorn_seed(state, 0, 100));
  for (int n = 0; n < 1000; ++n) ASSERT_EQ(acorn_uniform(state), 0.0);
}

TEST(AcornUniform, SameSeedSameSequence) {
  AcornState a;
  AcornState b;
  ASSERT_TRUE(acorn_seed(a, 6784585, 50000));
  b.s[0] = 6784585;
  for (int n = 0; n < 50000; ++n) (void)acorn_uniform(b);
  for (int n = 0; n < 1000; ++n) ASSERT_EQ(acorn_uniform(a), acorn_uniform(b));
}

TEST(AcornUniform, LargestValidSeedStaysInUnitInterval) {
  AcornState state;
  ASSERT_TRUE(acorn_seed(state, (1 << 30) - 1, 0));
  for (int n = 0; n < 100000; ++n) {
    const double u = acorn_uniform(state);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST(AcornSeed, SetsSeedClearsTheRestAndDiscards) {
  AcornState state;
  for (auto& s : state.s) s = 12345;  // left over from an earlier use
  ASSERT_TRUE(acorn_seed(state, 1, 2));
  EXPECT_EQ(state.s[0], 1);
  EXPECT_EQ(acorn_uniform(state), 91.0 / 1073741824.0);  // third draw from seed 1
}

TEST(AcornSeed, RefusesSeedsOutsideTheModulus) {
  struct Case {
    long long seed;
    bool valid;
  };
  const Case cases[] = {{0, true},           {1, true},
                        {69069, true},       {(1LL << 30) - 1, true},
                        {1LL << 30, false},  {-1, false},
                        {2147483647, false}, {-2147483647LL - 1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(acorn_seed_valid(c.seed), c.valid) << c.seed;
    AcornState state;
    state.s[0] = 7;
    const bool accepted = acorn_seed(state, static_cast<std::int32_t>(c.seed), 10);
    EXPECT_EQ(accepted, c.valid) << c.seed;
    if (!c.valid) {
      EXPECT_EQ(state.s[0], 7) << "state changed for a refused seed " << c.seed;
    }
  }
}

// A state set by hand from a seed outside 0..2^30-1 never overflows, and its draws
// are reduced modulo 2^30 like all others, so they stay in [0, 1).
TEST(AcornUniform, InvalidSeedSetByHandStaysDefined) {
  for (const std::int32_t seed : {2147483647, -1, -2147483647 - 1, 1 << 30}) {
    AcornState state;
    state.s[0] = seed;
    for (int n = 0; n < 10000; ++n) {
      const double u = acorn_uniform(state);
      ASSERT_GE(u, 0.0) << seed;
      ASSERT_LT(u, 1.0) << seed;
    }
  }
}

}  // namespace
}  // namespace gs
