// Random trajectories of both shapes of string, with orientation swaps: after every switch the
// incremental state equals a full recount, and every class-A node's shape gives the counts that
// its switch leaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/testing/by_name.h"
#include "runlength/runs/circle.h"
#include "runlength/runs/straight.h"
#include "runlength/runs/tests/recount.h"

namespace gs::runs {
namespace {

using testing::counts_after;
using testing::expect_consistent;

const StraightString kStraight{};
const CircularString kCircle{};

struct Shape {
  const char* name;
  const Geometry* geometry;
  bool circle;
  std::uint32_t seed;
  int fewest_nodes;
  // The state at the start of a trajectory of n nodes (a draw may pick its first class-B node).
  void (*start)(RunState& st, int n, std::mt19937& gen);
  // A switch is drawn among at least this many class-A nodes; with fewer the orientation swaps.
  std::size_t fewest_candidates;
};

const Shape kShapes[] = {
    {.name = "Straight",
     .geometry = &kStraight,
     .circle = testing::kStraight,
     .seed = 12345,
     .fewest_nodes = 2,
     .start =
         [](RunState& st, int n, std::mt19937&) {
           st.allocate(n, n);
           StraightString::initialize(st);
         },
     .fewest_candidates = 1},
    // The circle never takes its last class-A node.
    {.name = "Circle",
     .geometry = &kCircle,
     .circle = testing::kCircle,
     .seed = 2024,
     .fewest_nodes = 3,
     .start =
         [](RunState& st, int n, std::mt19937& gen) {
           st.allocate(n, 8LL * n);
           CircularString::initialize(st, 1 + static_cast<int>(gen() % n));
         },
     .fewest_candidates = 2},
};

class Trajectories : public ::testing::TestWithParam<Shape> {};

TEST_P(Trajectories, AgreeWithFullRecounts) {
  const Shape& shape = GetParam();
  const Geometry& g = *shape.geometry;
  std::mt19937 gen(shape.seed);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = shape.fewest_nodes + static_cast<int>(gen() % 30);
    RunState st;
    shape.start(st, n, gen);
    const int steps = static_cast<int>(gen() % (3 * n));
    for (int step = 0; step < steps; ++step) {
      if (gen() % 5 == 0) st.swap_orientation();
      std::vector<NodeShape> shapes;
      for (int i = 1; i <= n; ++i) {
        if (st.ind[i] > 0) shapes.push_back(g.shape(st, i));
      }
      if (shapes.size() < shape.fewest_candidates) {
        st.swap_orientation();
        continue;
      }
      for (const NodeShape& s : shapes) {
        const auto [a, b] = counts_after(st, s.node, shape.circle);
        for (int l = 2; l <= n; ++l) {
          ASSERT_EQ(a[l], st.cura[l] - tent(l, s.len_a, s.s_a)) << "node " << s.node << " length " << l;
          ASSERT_EQ(b[l], st.curb[l] + tent(l, s.len_b, s.s_b)) << "node " << s.node << " length " << l;
        }
      }
      const int node = shapes[gen() % shapes.size()].node;
      g.update(st, node);
      st.z[node] = 1;
      ASSERT_NO_FATAL_FAILURE(expect_consistent(st, shape.circle)) << "trial " << trial << " step " << step;
    }
  }
}

// Shown as its name in the list of tests.
void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

INSTANTIATE_TEST_SUITE_P(BothShapes, Trajectories, ::testing::ValuesIn(kShapes), gs::testing::ByName());

}  // namespace
}  // namespace gs::runs
