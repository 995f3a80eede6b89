#include <gtest/gtest.h>

#include <cstdint>

#include "common/format.h"

namespace gs::fmt {
namespace {

TEST(IntText, PlainDecimalLikeAFreeFormRecord) {
  const std::int64_t values[] = {0, 7, -7, 1250000, 2147483647, -2147483648LL, INT64_MIN};
  for (std::int64_t v : values) {
    std::string out = "x";
    int_text(out, v);
    EXPECT_EQ(out, "x" + std::to_string(v));
    EXPECT_EQ(Free().num(v).str(), " " + std::to_string(v));
  }
}

}  // namespace
}  // namespace gs::fmt
