#include "common/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

namespace gs {
namespace {

// Tags 1, 2, 3, ... as a companion, to follow where each record goes.
std::vector<float> tags(std::size_t n) {
  std::vector<float> t(n);
  for (std::size_t k = 0; k < n; ++k) t[k] = static_cast<float>(k + 1);
  return t;
}

// Hand trace, five keys 2 1 2 1 2 with tags 1..5 (positions 1-based):
//   section 1..5: pivot position (1+5)/2 = 3, t = 2 (tag 3); position 1 copied to 3.
//     The left scan passes 1, 2, 1, 2 (all <= 2) and runs off the end: l = 5.
//     Position 5 (2, tag 5) goes to 1, the pivot to 5.
//     keys 2 1 2 1 | 2   tags 5 2 1 4 | 3.   2*5 > 1+5: push 1..4, go on with 6..5 (empty).
//   pop 1..4: pivot position 2, t = 1 (tag 2); position 1 copied to 2:
//     keys 2 2 2 1, tags 5 5 1 4. k = 2: 2 > 1, so the right scan starts at l = 4:
//     1 < 1 no, l = 3; 2 < 1 no, l = 2 <= k, so l = k - 1 = 1.
//     Position 1 to 1, the pivot to 1: keys 1 2 2 1, tags 2 5 1 4.
//     2*1 > 1+4 no: push 2..4, go on with 1..0 (empty).
//   pop 2..4: pivot position 3, t = 2 (tag 1); position 2 copied to 3:
//     keys 1 2 2 1, tags 2 5 5 4. The left scan passes 2, 1 and ends: l = 4.
//     Position 4 to 2, the pivot to 4: keys 1 1 2 2, tags 2 4 5 1.
//     2*4 > 2+4: push 2..3, go on with 5..4 (empty).
//   pop 2..3: two elements, 2 < 1 no: unchanged. Stack empty: done.
// Result: keys 1 1 2 2 2, tags 2 4 5 1 3.
TEST(SortWithCompanions, HandTraceMixedTies) {
  for (const bool literal : {true, false}) {
    std::vector<float> keys{2, 1, 2, 1, 2};
    std::vector<float> tag = tags(5);
    FloatCompanions comp{tag.data()};
    if (literal) {
      sort_with_companions_literal(1, 5, keys.data(), 1, comp);
    } else {
      sort_with_companions(1, 5, keys.data(), 1, comp);
    }
    EXPECT_EQ(keys, (std::vector<float>{1, 1, 2, 2, 2})) << literal;
    EXPECT_EQ(tag, (std::vector<float>{2, 4, 5, 1, 3})) << literal;
  }
}

// Hand trace, four equal keys with tags 1..4:
//   section 1..4: pivot position 2 (tag 2); position 1 copied to 2: tags 1 1 3 4.
//     The left scan passes everything: l = 4. Position 4 to 1, the pivot to 4:
//     tags 4 1 3 2. Push 1..3, go on with an empty section.
//   pop 1..3: pivot position 2 (tag 1); position 1 copied to 2: tags 4 4 3 | 2.
//     l = 3: position 3 to 1, the pivot to 3: tags 3 4 1 | 2. Push 1..2.
//   pop 1..2: two equal keys, no exchange.
// Result: tags 3 4 1 2.
TEST(SortWithCompanions, HandTraceAllEqual) {
  for (const bool literal : {true, false}) {
    std::vector<float> keys{7, 7, 7, 7};
    std::vector<float> tag = tags(4);
    FloatCompanions comp{tag.data()};
    if (literal) {
      sort_with_companions_literal(1, 4, keys.data(), 1, comp);
    } else {
      sort_with_companions(1, 4, keys.data(), 1, comp);
    }
    EXPECT_EQ(keys, (std::vector<float>{7, 7, 7, 7})) << literal;
    EXPECT_EQ(tag, (std::vector<float>{3, 4, 1, 2})) << literal;
  }
}

TEST(SortWithCompanions, ShortSections) {
  struct Case {
    int first, last;
    std::vector<float> keys, sorted_keys, sorted_tags;
  };
  const Case cases[] = {
      {3, 2, {5, 4, 3, 2}, {5, 4, 3, 2}, {1, 2, 3, 4}},  // last < first
      {2, 2, {5, 4, 3, 2}, {5, 4, 3, 2}, {1, 2, 3, 4}},  // one element
      {2, 3, {5, 4, 3, 2}, {5, 3, 4, 2}, {1, 3, 2, 4}},  // two: one exchange
      {1, 2, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 2, 3, 4}},  // two equal: no exchange
      {2, 4, {9, 3, 1, 2}, {9, 1, 2, 3}, {1, 3, 4, 2}},  // a section inside the array
  };
  for (const Case& c : cases) {
    std::vector<float> keys = c.keys;
    std::vector<float> tag = tags(keys.size());
    sort_with_companions(c.first, c.last, keys.data(), 1, {tag.data()});
    EXPECT_EQ(keys, c.sorted_keys) << c.first << ".." << c.last;
    EXPECT_EQ(tag, c.sorted_tags) << c.first << ".." << c.last;
  }
}

TEST(SortWithCompanions, SortedReverseAndRandomInput) {
  std::mt19937 rng(11);
  std::vector<std::vector<float>> inputs;
  std::vector<float> up(2000);
  for (std::size_t k = 0; k < up.size(); ++k) up[k] = static_cast<float>(k) * 0.5f;
  inputs.push_back(up);
  inputs.emplace_back(up.rbegin(), up.rend());
  std::vector<float> shuffled = up;
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  inputs.push_back(shuffled);
  for (const std::vector<float>& input : inputs) {
    std::vector<float> keys = input;
    std::vector<float> twice(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) twice[k] = 2 * keys[k];
    sort_with_companions(1, static_cast<int>(keys.size()), keys.data(), 1, {twice.data()});
    EXPECT_EQ(keys, up);
    for (std::size_t k = 0; k < keys.size(); ++k) ASSERT_EQ(twice[k], 2 * keys[k]);
  }
}

// 0 moves no companion, 1..7 that many from the first, more than 7 none, a negative
// count all seven.
TEST(SortWithCompanions, CompanionCount) {
  struct Case {
    int ncomp;
    int moved;
  };
  const Case cases[] = {{0, 0}, {1, 1}, {4, 4}, {7, 7}, {8, 0}, {100, 0}, {-1, 7}, {-9, 7}};
  const std::vector<float> input{3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
  for (const Case& c : cases) {
    std::vector<float> keys = input;
    std::vector<std::vector<float>> comp(7);
    FloatCompanions pointers{};
    for (int n = 0; n < 7; ++n) {
      for (float key : input) comp[n].push_back(key * 10 + static_cast<float>(n));
      pointers[n] = comp[n].data();
    }
    sort_with_companions(1, static_cast<int>(keys.size()), keys.data(), c.ncomp, pointers);
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int n = 0; n < 7; ++n) {
      for (std::size_t k = 0; k < keys.size(); ++k) {
        const float expected = n < c.moved ? keys[k] * 10 + static_cast<float>(n)
                                           : input[k] * 10 + static_cast<float>(n);
        ASSERT_EQ(comp[n][k], expected) << "ncomp " << c.ncomp << " companion " << n + 1;
      }
    }
  }
}

TEST(SortWithCompanions, CompanionsNotMovedMayBeNull) {
  std::vector<float> keys{3, 2, 1};
  std::vector<float> value{30, 20, 10};
  sort_with_companions(1, 3, keys.data(), 1, {value.data()});
  EXPECT_EQ(value, (std::vector<float>{10, 20, 30}));
  sort_with_companions(1, 3, keys.data(), 9, {});
  EXPECT_THROW(sort_with_companions(1, 3, keys.data(), 2, {value.data()}),
               std::invalid_argument);
  EXPECT_THROW(sort_with_companions(0, 3, keys.data(), 0, {}), std::invalid_argument);
}

// Node numbers as integer keys with value, x, y, z as companions: ascending integer
// order, and the same permutation as the single-precision form on the same 32-bit
// patterns (non-negative integers below 2^31 - 2^23 order like those reals).
TEST(SortWithCompanions, IntegerNodeNumbers) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> small(0, 40);
  std::uniform_int_distribution<std::int32_t> any(0, 2139095039);  // 2^31 - 2^23 - 1
  std::vector<std::int32_t> nodes(3000);
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k] = k % 3 == 0 ? any(rng) : small(rng);
  const int n = static_cast<int>(nodes.size());

  std::vector<float> as_reals(nodes.size());
  std::memcpy(as_reals.data(), nodes.data(), nodes.size() * sizeof(float));
  std::vector<float> value = tags(nodes.size());
  std::vector<float> x = tags(nodes.size());
  std::vector<float> y = tags(nodes.size());
  std::vector<float> z = tags(nodes.size());
  std::vector<float> tag_reals = tags(nodes.size());

  std::vector<std::int32_t> keys = nodes;
  sort_with_companions(1, n, keys.data(), 4, {value.data(), x.data(), y.data(), z.data()});
  sort_with_companions_literal(1, n, as_reals.data(), 1, {tag_reals.data()});

  ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  std::vector<std::int32_t> back(nodes.size());
  std::memcpy(back.data(), as_reals.data(), nodes.size() * sizeof(float));
  EXPECT_EQ(back, keys);
  EXPECT_EQ(value, tag_reals);
  EXPECT_EQ(x, value);
  EXPECT_EQ(y, value);
  EXPECT_EQ(z, value);
  for (std::size_t k = 0; k < keys.size(); ++k) {
    ASSERT_EQ(keys[k], nodes[static_cast<std::size_t>(value[k]) - 1]);
  }
}

TEST(SortWithCompanions, DoubleFormMovesWeights) {
  std::vector<double> values{0.3, -1.5, 2.25, 0.3, 1e-300, -1e300};
  std::vector<double> weights{1, 2, 3, 4, 5, 6};
  sort_with_companions(1, 6, values.data(), 1, {weights.data()});
  EXPECT_EQ(values, (std::vector<double>{-1e300, -1.5, 1e-300, 0.3, 0.3, 2.25}));
  ASSERT_EQ(weights[0], 6);
  ASSERT_EQ(weights[1], 2);
  ASSERT_EQ(weights[2], 5);
  ASSERT_EQ(weights[5], 3);
}

// --- The fast routine gives exactly the permutation of the literal one. ---

// Sorts a copy of `input` with both routines, all seven companions holding the
// record numbers, and expects identical keys (bit for bit) and companions.
template <class K, class C>
void expect_same_permutation(const std::vector<K>& input, int first, int last, int ncomp,
                             const char* what) {
  std::vector<K> fast_keys = input;
  std::vector<K> literal_keys = input;
  std::vector<std::vector<C>> fast_tags(7);
  std::vector<std::vector<C>> literal_tags(7);
  std::array<C*, 7> fast_comp{};
  std::array<C*, 7> literal_comp{};
  for (int n = 0; n < 7; ++n) {
    for (std::size_t k = 0; k < input.size(); ++k) {
      fast_tags[n].push_back(static_cast<C>(k));
      literal_tags[n].push_back(static_cast<C>(k));
    }
    fast_comp[n] = fast_tags[n].data();
    literal_comp[n] = literal_tags[n].data();
  }
  sort_with_companions(first, last, fast_keys.data(), ncomp, fast_comp);
  sort_with_companions_literal(first, last, literal_keys.data(), ncomp, literal_comp);
  if (!input.empty()) {
    ASSERT_EQ(0, std::memcmp(fast_keys.data(), literal_keys.data(), input.size() * sizeof(K)))
        << what << ", n = " << input.size();
  }
  ASSERT_EQ(fast_tags, literal_tags) << what << ", n = " << input.size();
}

// Every array of length 0..8 over three values, and of length 9..12 over two.
TEST(SortWithCompanionsFast, ExhaustiveSmallArrays) {
  long checked = 0;
  for (int len = 0; len <= 12; ++len) {
    const int base = len <= 8 ? 3 : 2;
    long combos = 1;
    for (int k = 0; k < len; ++k) combos *= base;
    for (long code = 0; code < combos; ++code) {
      std::vector<float> keys(static_cast<std::size_t>(len));
      long rest = code;
      for (int k = 0; k < len; ++k) {
        keys[static_cast<std::size_t>(k)] = static_cast<float>(rest % base);
        rest /= base;
      }
      expect_same_permutation<float, float>(keys, 1, len, 1, "exhaustive");
      if (testing::Test::HasFatalFailure()) return;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 9841 + 512 + 1024 + 2048 + 4096);
}

std::vector<float> heavy_ties(std::mt19937& rng, int n, int pattern) {
  std::vector<float> keys(static_cast<std::size_t>(n));
  std::uniform_real_distribution<float> real(0.0f, 1000.0f);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> few(0, 4);
  for (int k = 0; k < n; ++k) {
    float& v = keys[static_cast<std::size_t>(k)];
    switch (pattern) {
      case 0: v = 1.0f; break;                                  // all equal
      case 1: v = static_cast<float>(coin(rng)); break;         // two values
      case 2: v = static_cast<float>(few(rng)); break;          // five values
      case 3: v = coin(rng) ? 0.0f : real(rng); break;          // half at the minimum
      case 4: v = coin(rng) ? 1000.0f : real(rng); break;       // half at the maximum
      case 5: v = coin(rng) ? 500.0f : real(rng); break;        // half in the middle
      case 6: v = static_cast<float>(k / 7); break;             // sorted with ties
      case 7: v = static_cast<float>((n - k) / 7); break;       // reverse-sorted with ties
      case 8: v = static_cast<float>(std::min(k, n - k) / 3); break;  // organ pipe
      case 9: v = few(rng) == 0 ? static_cast<float>(few(rng)) : real(rng); break;
      case 10: {  // signed zeros and a not-a-number among ties
        const int c = few(rng);
        v = c == 0 ? -0.0f : c == 1 ? 0.0f : c == 2 ? 1.0f
          : c == 3 ? std::numeric_limits<float>::quiet_NaN() : -1.0f;
        break;
      }
      default: v = real(rng); break;  // distinct
    }
  }
  return keys;
}

TEST(SortWithCompanionsFast, RandomHeavyTies) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> size(2, 400);
  for (int round = 0; round < 200; ++round) {
    for (int pattern = 0; pattern <= 11; ++pattern) {
      const int n = size(rng);
      const std::vector<float> keys = heavy_ties(rng, n, pattern);
      expect_same_permutation<float, float>(keys, 1, n, 1, "float");
      std::uniform_int_distribution<int> pos(1, n);
      const int a = pos(rng);
      const int b = pos(rng);
      expect_same_permutation<float, float>(keys, std::min(a, b), std::max(a, b), -1,
                                            "float section");
      const std::vector<double> wide(keys.begin(), keys.end());
      expect_same_permutation<double, double>(wide, 1, n, 1, "double");
      if (pattern != 10) {
        std::vector<std::int32_t> ints(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) ints[k] = static_cast<std::int32_t>(keys[k]);
        expect_same_permutation<std::int32_t, float>(ints, 1, n, 4, "int");
      }
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(SortWithCompanionsFast, LargerHeavyTies) {
  std::mt19937 rng(77);
  for (int pattern = 0; pattern <= 11; ++pattern) {
    const std::vector<float> keys = heavy_ties(rng, 4000, pattern);
    expect_same_permutation<float, float>(keys, 1, 4000, 1, "float 4000");
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Node numbers with their value as the one companion, as the gridding of scattered data sorts
// them: long sections (partitioned block by block), short ones (bit masks) and everything in
// between, with the ties that many data in one node, or outside the grid, make.
TEST(SortWithCompanionsFast, NodeNumbersWithOneCompanion) {
  std::mt19937 rng(4242);
  const int n = 6000;
  for (int pattern = 0; pattern <= 8; ++pattern) {
    std::vector<std::int32_t> nodes(static_cast<std::size_t>(n));
    std::uniform_int_distribution<std::int32_t> node(1, 2 * n);
    std::uniform_int_distribution<std::int32_t> few(1, 6);
    std::uniform_int_distribution<int> coin(0, 1);
    for (int k = 0; k < n; ++k) {
      std::int32_t& v = nodes[static_cast<std::size_t>(k)];
      switch (pattern) {
        case 0: v = coin(rng) ? 0 : node(rng); break;        // half outside the grid (node 0)
        case 1: v = 7; break;                                 // every datum in one node
        case 2: v = few(rng); break;                          // a few nodes
        case 3: v = node(rng); break;                         // about two data in three nodes
        case 4: v = k / 5; break;                             // sorted, five a node
        case 5: v = (n - k) / 5; break;                       // reverse-sorted, five a node
        case 6: v = coin(rng) ? n : node(rng); break;         // half in the largest node
        case 7: v = coin(rng) ? n / 2 : node(rng); break;     // half in a middle node
        default: v = node(rng) * 3 + k % 3; break;            // mostly distinct
      }
    }
    expect_same_permutation<std::int32_t, float>(nodes, 1, n, 1, "nodes");
    std::uniform_int_distribution<int> pos(1, n);
    const int a = pos(rng);
    const int b = pos(rng);
    expect_same_permutation<std::int32_t, float>(nodes, std::min(a, b), std::max(a, b), 1, "node section");
    if (testing::Test::HasFatalFailure()) return;
  }
  // A long array with the ties of the benchmark (1.25 data a node on average over 2 nodes).
  std::vector<std::int32_t> nodes(200000);
  std::uniform_int_distribution<std::int32_t> node(1, 400000);
  for (std::int32_t& v : nodes) v = node(rng);
  expect_same_permutation<std::int32_t, float>(nodes, 1, static_cast<int>(nodes.size()), 1, "200000 nodes");
}

// Sections of every length around the switches between the three partitions.
TEST(SortWithCompanionsFast, SectionLengthsAroundThePartitionSwitches) {
  std::mt19937 rng(99);
  for (int len = 2; len <= 300; ++len) {
    for (int pattern : {1, 2, 5, 9, 10, 11}) {
      const std::vector<float> keys = heavy_ties(rng, len + 7, pattern);
      expect_same_permutation<float, float>(keys, 4, len + 3, -1, "around the switches");
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace gs
