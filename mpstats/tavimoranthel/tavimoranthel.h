// tavimoranthel: multiple-point statistics of drill-hole data on a grid.
//
// The samples are moved onto the grid, every node is coded against each threshold, and for
// each of the 81 patterns of a node's four horizontal nearest neighbours the program writes the
// proportion of the informed nodes showing that pattern whose value is at or below the
// threshold (one row a pattern, one column a threshold), and a debugging file with the state of
// every node.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::tavimoranthel {

// The most thresholds a run accepts.
inline constexpr int kMaxThresholds = 20;

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::tavimoranthel
