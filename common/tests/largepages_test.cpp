#include "common/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

namespace {

struct Cell {
  float weight = 0.0f;
  float distance = 0.0f;
  std::int8_t kept = -1;
};

// Below and above the large-page size: the elements start as their type makes them, and the
// array holds what a std::vector given the same writes holds. Large arrays start on a large
// page.
TEST(LargePageVector, HoldsWhatAVectorHolds) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{1000}, gs::kLargePage / sizeof(Cell) + 1,
                              std::size_t{3} * gs::kLargePage / sizeof(Cell)}) {
    gs::LargePageVector<Cell> cells(n);
    std::vector<Cell> plain(n);
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_EQ(cells[k].kept, -1);
      ASSERT_EQ(cells[k].weight, 0.0f);
    }
    for (std::size_t k = 0; k < n; k += 7) {
      cells[(k * 7919) % n].weight += static_cast<float>(k);
      plain[(k * 7919) % n].weight += static_cast<float>(k);
    }
    for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(cells[k].weight, plain[k].weight) << n << " cells, cell " << k;
    if (n * sizeof(Cell) >= gs::kLargePage) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(cells.data()) % gs::kLargePage, 0u) << n;
    }
  }
}

TEST(LargePageVector, ImpossibleSizeThrowsBadAlloc) {
  gs::LargePageAllocator<Cell> allocator;
  EXPECT_THROW((void)allocator.allocate(static_cast<std::size_t>(-1) / sizeof(Cell)), std::bad_alloc);
  EXPECT_THROW((void)allocator.allocate(static_cast<std::size_t>(-1) / sizeof(Cell) + 1), std::bad_alloc);
}

}  // namespace
