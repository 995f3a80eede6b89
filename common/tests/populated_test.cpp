#include "common/populated.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <new>

namespace gs {
namespace {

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
