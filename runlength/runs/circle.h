// The circular string of runs 5.000: node nnodes is followed by node 1, and a run may hold both,
// its positions carrying on from node nnodes to node 1.
#pragma once

#include "runlength/runs/simulation.h"

namespace gs::runs {

class CircularString : public Geometry {
 public:
  // The start of a realization: node kb (1..nnodes) the only class-B node, the class-A run from
  // the node after it round to the node before it.
  static void initialize(RunState& st, int kb);
  NodeShape shape(const RunState& st, int i) const override;
  int step(int i, int steps, int nnodes) const override;
  void update(RunState& st, int n) const override;
};

}  // namespace gs::runs
