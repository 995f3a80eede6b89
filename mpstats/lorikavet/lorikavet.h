// lorikavet: n-point connectivity functions of drill-hole data on a grid.
//
// The samples are moved onto the grid and every node is coded against each threshold; for
// each threshold and each run length m = 1 .. L the program writes, once along X and once
// along Y, the proportion of the runs of m consecutive informed nodes of a grid line whose
// values are all at or below the threshold.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::lorikavet {

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::lorikavet
