// The scoring of every class-A node on its own, as the simulation scored before the products were
// shared: each node's shape found afresh before every switch, its product formed for it alone,
// the candidates found by a pass over all nodes, and each node's own PROB shown in "debug.out".
// It is the yardstick of the comparison tests and of the benchmark; the programs do not use it.
#pragma once

#include <vector>

#include "runlength/runs/simulation.h"

namespace gs::runs::testing {

// prob[i] of every node i in `shapes`: the product, for l = 2..top in increasing order, of the
// penalty of CURA'(l) - REQA(l) and then of REQB(l) - CURB'(l), the counts that the switch would
// leave. Nodes not listed keep their entries.
void score_each(const RunState& st, const std::vector<NodeShape>& shapes, int top, const PenaltyTable& penalty,
                std::vector<double>& prob);

// The shapes of all class-A nodes, in node order.
std::vector<NodeShape> all_shapes(const RunState& st, const Geometry& g);

class PerNodeScoring final : public Scoring {
 public:
  // Scores at the lengths 2..top.
  explicit PerNodeScoring(int top) : top_(top) {}
  void score(RunState& st, const Geometry& g, const PenaltyTable& penalty) override;
  std::size_t candidates(RunState& st, bool listed) override;
  int candidate(RunState& st, std::size_t k) override;
  // Node i holds key i, its own PROB.
  BlockScores shown(const RunState& st) const override { return {nodes_, st.prob.data(), key_of_.data()}; }
  void switched(const RunState&, const Geometry&, int, int, int) override {}

 private:
  int top_;
  std::vector<NodeShape> shapes_;
  std::vector<int> nodes_, key_of_;  // 1..n, and 0..n
};

}  // namespace gs::runs::testing
