#include "common/largepages.h"

#include <gtest/gtest.h>

#include <cstdint>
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

}  // namespace
}  // namespace gs
