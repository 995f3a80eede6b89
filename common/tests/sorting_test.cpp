#include "common/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "common/tests/sorting_reference.h"

namespace gs {
namespace {

using testing::sort_literal;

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
TEST(Sort, HandTraceMixedTies) {
  std::vector<float> keys{2, 1, 2, 1, 2};
  std::vector<float> tag = tags(5);
  sort_literal(1, 5, keys.data(), tag.data());
  EXPECT_EQ(keys, (std::vector<float>{1, 1, 2, 2, 2}));
  EXPECT_EQ(tag, (std::vector<float>{2, 4, 5, 1, 3}));
  std::vector<std::int32_t> nodes{2, 1, 2, 1, 2};
  tag = tags(5);
  sort_with_companion(1, 5, nodes.data(), tag.data());
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{1, 1, 2, 2, 2}));
  EXPECT_EQ(tag, (std::vector<float>{2, 4, 5, 1, 3}));
}

// Hand trace, four equal keys with tags 1..4:
//   section 1..4: pivot position 2 (tag 2); position 1 copied to 2: tags 1 1 3 4.
//     The left scan passes everything: l = 4. Position 4 to 1, the pivot to 4:
//     tags 4 1 3 2. Push 1..3, go on with an empty section.
//   pop 1..3: pivot position 2 (tag 1); position 1 copied to 2: tags 4 4 3 | 2.
//     l = 3: position 3 to 1, the pivot to 3: tags 3 4 1 | 2. Push 1..2.
//   pop 1..2: two equal keys, no exchange.
// Result: tags 3 4 1 2.
TEST(Sort, HandTraceAllEqual) {
  std::vector<float> keys{7, 7, 7, 7};
  std::vector<float> tag = tags(4);
  sort_literal(1, 4, keys.data(), tag.data());
  EXPECT_EQ(tag, (std::vector<float>{3, 4, 1, 2}));
  std::vector<std::int32_t> nodes{7, 7, 7, 7};
  tag = tags(4);
  sort_with_companion(1, 4, nodes.data(), tag.data());
  EXPECT_EQ(nodes, (std::vector<std::int32_t>{7, 7, 7, 7}));
  EXPECT_EQ(tag, (std::vector<float>{3, 4, 1, 2}));
}

TEST(Sort, ShortSections) {
  struct Case {
    int first, last;
    std::vector<std::int32_t> keys, sorted_keys;
    std::vector<float> sorted_tags;
  };
  const Case cases[] = {
      {3, 2, {5, 4, 3, 2}, {5, 4, 3, 2}, {1, 2, 3, 4}},  // last < first
      {2, 2, {5, 4, 3, 2}, {5, 4, 3, 2}, {1, 2, 3, 4}},  // one element
      {2, 3, {5, 4, 3, 2}, {5, 3, 4, 2}, {1, 3, 2, 4}},  // two: one exchange
      {1, 2, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 2, 3, 4}},  // two equal: no exchange
      {2, 4, {9, 3, 1, 2}, {9, 1, 2, 3}, {1, 3, 4, 2}},  // a section inside the array
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> keys = c.keys;
    std::vector<float> tag = tags(keys.size());
    sort_with_companion(c.first, c.last, keys.data(), tag.data());
    EXPECT_EQ(keys, c.sorted_keys) << c.first << ".." << c.last;
    EXPECT_EQ(tag, c.sorted_tags) << c.first << ".." << c.last;
  }
}

TEST(Sort, SortedReverseAndRandomInput) {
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
    sort_keys(1, static_cast<int>(keys.size()), keys.data());
    EXPECT_EQ(keys, up);
    std::vector<double> wide(input.begin(), input.end());
    sort_keys(1, static_cast<int>(wide.size()), wide.data());
    EXPECT_EQ(wide, std::vector<double>(up.begin(), up.end()));
    std::vector<std::int32_t> nodes(input.size());
    std::vector<float> twice(input.size());
    for (std::size_t k = 0; k < input.size(); ++k) {
      nodes[k] = static_cast<std::int32_t>(2 * input[k]);
      twice[k] = 2 * input[k];
    }
    sort_with_companion(1, static_cast<int>(nodes.size()), nodes.data(), twice.data());
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      ASSERT_EQ(nodes[k], static_cast<std::int32_t>(k));
      ASSERT_EQ(twice[k], static_cast<float>(k));
    }
  }
}

TEST(Sort, RefusesNullArraysAndFirstBelowOne) {
  std::vector<std::int32_t> keys{3, 2, 1};
  std::vector<float> value{30, 20, 10};
  EXPECT_THROW(sort_with_companion(1, 3, keys.data(), nullptr), std::invalid_argument);
  EXPECT_THROW(sort_with_companion(0, 3, keys.data(), value.data()), std::invalid_argument);
  EXPECT_THROW(sort_keys(1, 3, static_cast<float*>(nullptr)), std::invalid_argument);
  EXPECT_EQ(keys, (std::vector<std::int32_t>{3, 2, 1}));
  sort_with_companion(3, 3, keys.data(), nullptr);  // one element: nothing to do
  sort_with_companion(1, 3, keys.data(), value.data());
  EXPECT_EQ(value, (std::vector<float>{10, 20, 30}));
}

// --- The suite's sort gives exactly the permutation of the literal steps. ---

// Integer keys with the record numbers as their companion: keys and companions alike.
void expect_same_as_literal(const std::vector<std::int32_t>& input, int first, int last, const char* what) {
  std::vector<std::int32_t> keys = input, literal_keys = input;
  std::vector<float> tag = tags(input.size()), literal_tag = tags(input.size());
  sort_with_companion(first, last, keys.data(), tag.data());
  sort_literal(first, last, literal_keys.data(), literal_tag.data());
  ASSERT_EQ(keys, literal_keys) << what << ", n = " << input.size();
  ASSERT_EQ(tag, literal_tag) << what << ", n = " << input.size();
}

// Real keys alone: the same bits in every position (a negative zero and a zero, which compare
// equal, show where the sort put each).
template <class K>
void expect_same_as_literal(const std::vector<K>& input, int first, int last, const char* what) {
  std::vector<K> keys = input, literal_keys = input;
  sort_keys(first, last, keys.data());
  sort_literal(first, last, literal_keys.data(), static_cast<float*>(nullptr));
  if (!input.empty()) {
    ASSERT_EQ(0, std::memcmp(keys.data(), literal_keys.data(), input.size() * sizeof(K)))
        << what << ", n = " << input.size();
  }
}

// Every array of length 0..8 over three values, and of length 9..12 over two.
TEST(SortAsLiteral, ExhaustiveSmallArrays) {
  long checked = 0;
  for (int len = 0; len <= 12; ++len) {
    const int base = len <= 8 ? 3 : 2;
    long combos = 1;
    for (int k = 0; k < len; ++k) combos *= base;
    for (long code = 0; code < combos; ++code) {
      std::vector<std::int32_t> nodes(static_cast<std::size_t>(len));
      std::vector<float> reals(static_cast<std::size_t>(len));
      long rest = code;
      for (int k = 0; k < len; ++k) {
        nodes[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(rest % base);
        // -0, 0 and 1: equal keys that differ in their bits.
        reals[static_cast<std::size_t>(k)] = rest % base == 0 ? -0.0f : static_cast<float>(rest % base - 1);
        rest /= base;
      }
      expect_same_as_literal(nodes, 1, len, "exhaustive");
      expect_same_as_literal(reals, 1, len, "exhaustive reals");
      if (::testing::Test::HasFatalFailure()) return;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 9841 + 512 + 1024 + 2048 + 4096);
}

// The orders of the comparison (organ pipe, sorted, reversed, random, tied), with distinct keys
// and with ties.
std::vector<float> keys_of(std::mt19937& rng, int n, int pattern) {
  std::vector<float> keys(static_cast<std::size_t>(n));
  std::uniform_real_distribution<float> real(0.0f, 1000.0f);
  std::uniform_int_distribution<int> coin(0, 1);
  std::uniform_int_distribution<int> few(0, 4);
  for (int k = 0; k < n; ++k) {
    float& v = keys[static_cast<std::size_t>(k)];
    switch (pattern) {
      case 0: v = 1.0f; break;                                   // all equal
      case 1: v = static_cast<float>(coin(rng)); break;          // two values
      case 2: v = static_cast<float>(few(rng)); break;           // five values
      case 3: v = coin(rng) ? 0.0f : real(rng); break;           // half at the minimum
      case 4: v = coin(rng) ? 1000.0f : real(rng); break;        // half at the maximum
      case 5: v = coin(rng) ? 500.0f : real(rng); break;         // half in the middle
      case 6: v = static_cast<float>(k / 7); break;              // sorted with ties
      case 7: v = static_cast<float>((n - k) / 7); break;        // reverse-sorted with ties
      case 8: v = static_cast<float>(std::min(k, n - k) / 3); break;  // organ pipe with ties
      case 9: v = few(rng) == 0 ? static_cast<float>(few(rng)) : real(rng); break;
      case 10: {  // signed zeros and a not-a-number among ties
        const int c = few(rng);
        v = c == 0 ? -0.0f : c == 1 ? 0.0f : c == 2 ? 1.0f : c == 3 ? std::numeric_limits<float>::quiet_NaN() : -1.0f;
        break;
      }
      case 11: v = static_cast<float>(k < n / 2 ? 2 * k + 1 : 2 * (n - k)); break;  // organ pipe, distinct
      case 12: v = static_cast<float>(k); break;                  // sorted, distinct
      case 13: v = static_cast<float>(n - k); break;              // reversed, distinct
      case 14: v = static_cast<float>(k) + 0.5f * static_cast<float>(coin(rng)); break;  // nearly sorted
      case 15: v = real(rng); break;                              // random
      default: v = static_cast<float>(k); break;                  // shuffled below: distinct, random order
    }
  }
  if (pattern == 16) std::shuffle(keys.begin(), keys.end(), rng);
  return keys;
}
constexpr int kPatterns = 17;

TEST(SortAsLiteral, RandomOrdersAndTies) {
  std::mt19937 rng(2024);
  std::uniform_int_distribution<int> size(2, 400);
  for (int round = 0; round < 200; ++round) {
    for (int pattern = 0; pattern < kPatterns; ++pattern) {
      const int n = size(rng);
      const std::vector<float> keys = keys_of(rng, n, pattern);
      expect_same_as_literal(keys, 1, n, "float");
      std::uniform_int_distribution<int> pos(1, n);
      const int a = pos(rng);
      const int b = pos(rng);
      expect_same_as_literal(keys, std::min(a, b), std::max(a, b), "float section");
      expect_same_as_literal(std::vector<double>(keys.begin(), keys.end()), 1, n, "double");
      if (pattern != 10) {
        std::vector<std::int32_t> ints(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) ints[k] = static_cast<std::int32_t>(keys[k]);
        expect_same_as_literal(ints, 1, n, "int");
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Long enough for every partition and for the deep sections that are finished by another sort:
// an organ pipe of distinct keys is one, the same pipe with ties is not (its ties keep the
// partitions going), and a not-a-number among distinct keys is not either.
TEST(SortAsLiteral, LongOrdersAndTies) {
  std::mt19937 rng(77);
  for (int pattern = 0; pattern < kPatterns; ++pattern) {
    for (int n : {1000, 5000}) {
      std::vector<float> keys = keys_of(rng, n, pattern);
      expect_same_as_literal(keys, 1, n, "float");
      expect_same_as_literal(std::vector<double>(keys.begin(), keys.end()), 1, n, "double");
      if (pattern != 10) {
        std::vector<std::int32_t> ints(keys.size());
        for (std::size_t k = 0; k < keys.size(); ++k) ints[k] = static_cast<std::int32_t>(2 * keys[k]);
        expect_same_as_literal(ints, 1, n, "int");
        expect_same_as_literal(ints, 3, n - 5, "int section");
      }
      if (pattern == 11) {  // the organ pipe with a not-a-number, a tie, a negative zero
        keys[static_cast<std::size_t>(n / 3)] = std::numeric_limits<float>::quiet_NaN();
        expect_same_as_literal(keys, 1, n, "organ pipe with a not-a-number");
        keys[static_cast<std::size_t>(n / 3)] = keys[static_cast<std::size_t>(n / 4)];
        expect_same_as_literal(keys, 1, n, "organ pipe with one tie");
        keys[static_cast<std::size_t>(n / 3)] = -0.0f;
        keys[static_cast<std::size_t>(n / 5)] = 0.0f;
        expect_same_as_literal(keys, 1, n, "organ pipe with a zero and a negative zero");
      }
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// Node numbers as the gridding of scattered data sorts them, with the ties that many data in
// one node, or outside the grid, make.
constexpr int kNodePatterns = 10;
std::vector<std::int32_t> node_numbers_of(std::mt19937& rng, int n, int pattern) {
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
      case 8: v = node(rng) * 3 + k % 3; break;             // mostly distinct
      default: v = k < n / 2 ? 2 * k + 1 : 2 * (n - k); break;  // organ pipe, distinct
    }
  }
  return nodes;
}

// Node numbers with their value as the one companion: long sections (partitioned block by
// block), short ones (the plain scan) and everything in between.
TEST(SortAsLiteral, NodeNumbersWithTheirValues) {
  std::mt19937 rng(4242);
  const int n = 6000;
  for (int pattern = 0; pattern < kNodePatterns; ++pattern) {
    const std::vector<std::int32_t> nodes = node_numbers_of(rng, n, pattern);
    expect_same_as_literal(nodes, 1, n, "nodes");
    std::uniform_int_distribution<int> pos(1, n);
    const int a = pos(rng);
    const int b = pos(rng);
    expect_same_as_literal(nodes, std::min(a, b), std::max(a, b), "node section");
    if (::testing::Test::HasFatalFailure()) return;
  }
  // A long array with the ties of the benchmark (1.25 data a node on average over 2 nodes).
  std::vector<std::int32_t> nodes(200000);
  std::uniform_int_distribution<std::int32_t> node(1, 400000);
  for (std::int32_t& v : nodes) v = node(rng);
  expect_same_as_literal(nodes, 1, static_cast<int>(nodes.size()), "200000 nodes");
}

// Node numbers as the integer keys give the permutation of the same 32-bit patterns held as
// single-precision reals (non-negative integers below 2^31 - 2^23 order like those reals).
TEST(SortAsLiteral, IntegerKeysOrderAsTheirRealPatterns) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> small(0, 40);
  std::uniform_int_distribution<std::int32_t> any(0, 2139095039);  // 2^31 - 2^23 - 1
  std::vector<std::int32_t> nodes(3000);
  for (std::size_t k = 0; k < nodes.size(); ++k) nodes[k] = k % 3 == 0 ? any(rng) : small(rng);
  const int n = static_cast<int>(nodes.size());
  std::vector<float> as_reals(nodes.size());
  std::memcpy(as_reals.data(), nodes.data(), nodes.size() * sizeof(float));
  std::vector<float> tag = tags(nodes.size()), tag_reals = tags(nodes.size());
  std::vector<std::int32_t> keys = nodes;
  sort_with_companion(1, n, keys.data(), tag.data());
  sort_literal(1, n, as_reals.data(), tag_reals.data());
  std::vector<std::int32_t> back(nodes.size());
  std::memcpy(back.data(), as_reals.data(), nodes.size() * sizeof(float));
  EXPECT_EQ(back, keys);
  EXPECT_EQ(tag, tag_reals);
}

// Sections of every length around the switches between the partitions.
TEST(SortAsLiteral, SectionLengthsAroundThePartitionSwitches) {
  std::mt19937 rng(99);
  for (int len = 2; len <= 300; ++len) {
    for (int pattern : {1, 2, 5, 9, 10, 11, 15}) {
      const std::vector<float> keys = keys_of(rng, len + 7, pattern);
      expect_same_as_literal(keys, 4, len + 3, "around the switches");
      std::vector<std::int32_t> ints(keys.size());
      for (std::size_t k = 0; k < keys.size(); ++k) ints[k] = std::isnan(keys[k]) ? 3 : static_cast<std::int32_t>(keys[k]);
      expect_same_as_literal(ints, 4, len + 3, "around the switches, int");
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

// --- A long sort shared by several threads gives the permutation of the sort on one thread. ---

// Sorts `input` on one thread and shared by 3 and 8 threads: the same keys and companions, bit
// for bit.
void expect_shared_as_plain(const std::vector<std::int32_t>& input, int first, int last, const char* what) {
  std::vector<std::int32_t> plain = input;
  std::vector<float> plain_tag = tags(input.size());
  sort_with_companion(first, last, plain.data(), plain_tag.data(), 1);
  for (const int threads : {3, 8}) {
    std::vector<std::int32_t> keys = input;
    std::vector<float> tag = tags(input.size());
    sort_with_companion(first, last, keys.data(), tag.data(), threads);
    ASSERT_EQ(keys, plain) << what << ", " << threads << " threads, n = " << input.size();
    ASSERT_EQ(tag, plain_tag) << what << ", " << threads << " threads, n = " << input.size();
  }
}

template <class K>
void expect_shared_as_plain(const std::vector<K>& input, int first, int last, const char* what) {
  std::vector<K> plain = input;
  sort_keys(first, last, plain.data(), 1);
  for (const int threads : {3, 8}) {
    std::vector<K> keys = input;
    sort_keys(first, last, keys.data(), threads);
    ASSERT_EQ(0, std::memcmp(keys.data(), plain.data(), input.size() * sizeof(K)))
        << what << ", " << threads << " threads, n = " << input.size();
  }
}

// Long enough for sections to be handed to other threads (2^14 elements and more), with the
// ties of grid nodes (data outside the grid at node 0, many data in one node), signed zeros and
// a not-a-number among reals, and orders that defeat a middle pivot.
TEST(SortShared, SameAsOnOneThread) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> size(70000, 160000);
  for (int pattern = 0; pattern <= kPatterns; ++pattern) {
    // Ties in an organ pipe, and few values with not-a-numbers among them, sort in quadratic
    // time however many threads share them; all keys equal, or two values, split off one key a
    // partition and hand nothing off (shorter arrays above hold them to the literal steps).
    if (pattern == 0 || pattern == 1 || pattern == 8 || pattern == 10) continue;
    const int n = size(rng);
    std::vector<float> keys;
    if (pattern < kPatterns) {
      keys = keys_of(rng, n, pattern);
    } else {
      // Zeros and negative zeros, two in five, among random reals, and a few not-a-numbers.
      std::uniform_real_distribution<float> real(-1000.0f, 1000.0f);
      std::uniform_int_distribution<int> few(0, 4);
      for (int k = 0; k < n; ++k) {
        const int c = few(rng);
        keys.push_back(c == 0 ? -0.0f : c == 1 ? 0.0f : real(rng));
      }
      std::uniform_int_distribution<int> pos(0, n - 1);
      for (int k = 0; k < 5; ++k) keys[static_cast<std::size_t>(pos(rng))] = std::numeric_limits<float>::quiet_NaN();
    }
    expect_shared_as_plain(keys, 1, n, "float");
    // The double form is the same sort: random keys, and signed zeros among them.
    if (pattern == 15 || pattern == kPatterns) {
      expect_shared_as_plain(std::vector<double>(keys.begin(), keys.end()), 1, n, "double");
    }
    if (::testing::Test::HasFatalFailure()) return;
  }
  for (int pattern = 0; pattern < kNodePatterns; ++pattern) {
    if (pattern == 1) continue;  // every datum in one node: nothing is handed off
    const int n = size(rng);
    const std::vector<std::int32_t> nodes = node_numbers_of(rng, n, pattern);
    expect_shared_as_plain(nodes, 1, n, "nodes");
    expect_shared_as_plain(nodes, 5, n - 3, "node section");
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The shared sort against the literal steps themselves, on the ties of the benchmark's data.
TEST(SortShared, SameAsLiteral) {
  std::mt19937 rng(8);
  std::vector<std::int32_t> nodes(300000);
  std::uniform_int_distribution<std::int32_t> node(0, 600000);
  for (std::int32_t& v : nodes) v = node(rng);
  std::vector<std::int32_t> keys = nodes, literal_keys = nodes;
  std::vector<float> tag = tags(nodes.size()), literal_tag = tags(nodes.size());
  sort_with_companion(1, static_cast<int>(nodes.size()), keys.data(), tag.data(), 8);
  sort_literal(1, static_cast<int>(nodes.size()), literal_keys.data(), literal_tag.data());
  EXPECT_EQ(keys, literal_keys);
  EXPECT_EQ(tag, literal_tag);
}

// An organ pipe of 1,250,000 distinct node numbers (the most records a gridding takes in one
// pass of the benchmark) sorts in n log n time: the steps taken literally would need minutes.
TEST(Sort, OrganPipeOfDistinctNodeNumbersIsFast) {
  const int n = 1250000;
  std::vector<std::int32_t> nodes(static_cast<std::size_t>(n));
  std::vector<float> value(nodes.size());
  for (int k = 0; k < n; ++k) {
    nodes[static_cast<std::size_t>(k)] = k < n / 2 ? 2 * k + 1 : 2 * (n - k);
    value[static_cast<std::size_t>(k)] = static_cast<float>(nodes[static_cast<std::size_t>(k)]);
  }
  const auto start = std::chrono::steady_clock::now();
  sort_with_companion(1, n, nodes.data(), value.data());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(nodes[static_cast<std::size_t>(k)], k + 1);
    ASSERT_EQ(value[static_cast<std::size_t>(k)], static_cast<float>(k + 1));
  }
  EXPECT_LT(seconds, 20.0);  // seconds even in a sanitizer build; the literal steps take minutes
}

}  // namespace
}  // namespace gs
