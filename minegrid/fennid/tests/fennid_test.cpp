#include "minegrid/fennid/fennid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using gs::fennid::NodeDistances;

// The density (n - 1) / (r^2 * 3.141592) with r midway between the (n-1)-th and n-th distance,
// worked by hand in single precision.
TEST(NodeDensity, HandValues) {
  // r = (1 + 3) / 2 = 2; r^2 * 3.141592 = 12.566368 (float 12.56636810...); 4 / that.
  const float d1 = gs::fennid::node_density(5, NodeDistances{0.5f, 1.0f, 3.0f});
  EXPECT_EQ(d1, 4.0f / 12.566368f);
  // r = 0.5, area 0.785398: one hole inside.
  EXPECT_EQ(gs::fennid::node_density(2, NodeDistances{0.0f, 0.0f, 1.0f}), 1.0f / (0.25f * 3.141592f));
  // A radius of 0 gives an infinite density.
  EXPECT_TRUE(std::isinf(gs::fennid::node_density(3, NodeDistances{0.0f, 0.0f, 0.0f})));
}

// The map line keeps its 24 characters whatever the values: a density that does not fit, or is
// infinite, fills its field with asterisks.
TEST(MapLine, FixedWidthFields) {
  struct Case {
    float nearest, density;
    const char* line;
  };
  const Case cases[] = {
      {0.0f, 1.0f, "     0.00000     1.00000"},
      {1.234565f, 0.5f, "     1.23457     0.50000"},
      {0.25f, 1.0e7f, "     0.25000************"},
      {0.0f, INFINITY, "     0.00000************"},
      {123456.0f, 0.1f, "123456.00000     0.10000"},
  };
  for (const Case& c : cases) {
    std::string line;
    gs::fennid::append_map_line(line, c.nearest, c.density);
    EXPECT_EQ(line, c.line);
  }
}

}  // namespace
