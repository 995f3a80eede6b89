#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "common/format.h"

namespace {

TEST(IntText, PlainDecimalAppendedAsItStands) {
  struct Case {
    std::int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {-12, "-12"},
      {1000000000, "1000000000"},
      {2147483647, "2147483647"},
      {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    std::string out = "row:";
    gs::fmt::int_text(out, c.value);
    EXPECT_EQ(out, std::string("row:") + c.expected);
  }
}

TEST(IntText, SameDigitsAsAFreeFormRecord) {
  for (std::int64_t v : {1, 59049, -3, 99999999}) {
    std::string out = " ";
    gs::fmt::int_text(out, v);
    EXPECT_EQ(out, gs::fmt::Free().num(v).str());
  }
}

}  // namespace
