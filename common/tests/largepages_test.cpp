#include "common/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>
#include <vector>

namespace gs {
namespace {

// The hint never changes what a buffer holds, whatever range it is given.
TEST(LargePages, HintLeavesContentsAlone) {
  std::vector<std::uint32_t> filled(3u << 20);
  for (std::size_t k = 0; k < filled.size(); ++k) filled[k] = static_cast<std::uint32_t>(k * 2654435761u);
  advise_large_pages(filled.data(), filled.size() * sizeof(std::uint32_t));
  advise_large_pages(filled.data() + 1, 12345);            // shorter than a large page
  advise_large_pages(reinterpret_cast<char*>(filled.data()) + 3, (5u << 20) + 7);  // unaligned
  advise_large_pages(nullptr, 0);
  advise_large_pages(nullptr, 1u << 22);
  for (std::size_t k = 0; k < filled.size(); ++k) {
    ASSERT_EQ(filled[k], static_cast<std::uint32_t>(k * 2654435761u)) << k;
  }
}

TEST(LargePages, ReserveLargeKeepsElementsAndMakesRoom) {
  std::vector<float> values{1.5f, -2.0f, 3.25f};
  reserve_large(values, 1u << 20);
  EXPECT_GE(values.capacity(), std::size_t{1} << 20);
  EXPECT_EQ(values, (std::vector<float>{1.5f, -2.0f, 3.25f}));
  const float* room = values.data();
  values.resize(1u << 20, -999.0f);
  EXPECT_EQ(values.data(), room);  // filled within the room, not moved
  EXPECT_EQ(values[2], 3.25f);
  EXPECT_EQ(values[3], -999.0f);
  EXPECT_EQ(values.back(), -999.0f);

  std::vector<double> empty;
  reserve_large(empty, 0);
  EXPECT_TRUE(empty.empty());
}

struct Cell {
  float weight = 0.0f;
  std::int8_t slot = -1;
};

// Small and large arrays alike hold their values and are value-initialised; a large one
// grows and shrinks through the mapping like any vector.
TEST(PopulatedVector, SmallAndLargeArrays) {
  for (std::size_t n : {std::size_t{0}, std::size_t{10}, kPopulateThreshold / sizeof(Cell) + 7}) {
    PopulatedVector<Cell> cells(n);
    ASSERT_EQ(cells.size(), n);
    for (const Cell& c : cells) ASSERT_TRUE(c.weight == 0.0f && c.slot == -1);
    for (std::size_t k = 0; k < n; ++k) cells[k].weight = static_cast<float>(k);
    cells.resize(n + kPopulateThreshold);  // reallocates into a new mapping
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(cells[k].weight, static_cast<float>(k));
    cells.resize(n / 2);
    cells.shrink_to_fit();
  }
}

TEST(PopulatedVector, ImpossibleSizeThrowsBadAlloc) {
  PopulatedAllocator<double> alloc;
  EXPECT_THROW(static_cast<void>(alloc.allocate(std::numeric_limits<std::size_t>::max() / 4)),
               std::bad_alloc);
  // Representable, but beyond any address space: the mapping fails.
  EXPECT_THROW(static_cast<void>(alloc.allocate(std::size_t{1} << 58)), std::bad_alloc);
}

}  // namespace
}  // namespace gs
