// The straight string of runs 4.000: node 1 and node nnodes are its two ends, nothing lies
// beyond them.
#pragma once

#include "runlength/runs/simulation.h"

namespace gs::runs {

class StraightString : public Geometry {
 public:
  // The start of a realization: one class-A run of all nodes.
  static void initialize(RunState& st);
  NodeShape shape(const RunState& st, int i) const override;
  int step(int i, int steps, int nnodes) const override;
  void update(RunState& st, int n) const override;
};

}  // namespace gs::runs
