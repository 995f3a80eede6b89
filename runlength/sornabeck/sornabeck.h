// sornabeck: expected run-length frequencies for strings of two kinds of nodes in random order.
//
// For every run length l = 1..1000 and every share of the first kind from 1 % to 99 %, the
// expected number of runs of exactly l nodes of the second kind in a string of 1000 nodes,
// written one value a line (F8.3) to "sornabeck.out", run length by run length.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace gs::sornabeck {

// Nodes of the string, and number of shares of the first kind (1 % to 99 %).
inline constexpr int kNodes = 1000;
inline constexpr int kShares = 99;

// Expected number of runs of exactly `length` nodes of the second kind in a string of kNodes
// nodes, `first` of the first kind and `second` of the second, in random order. Every step is
// rounded to single precision, so very long runs come out as exactly 0.
float expected_runs(int length, float first, float second);

// The whole run: no arguments, no console input; the frequency file and one progress line a
// run length.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace gs::sornabeck
