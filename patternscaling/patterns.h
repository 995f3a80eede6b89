// Pattern indexes and frequencies of a training image.
//
// A pattern is what a template of mx x my x mz nodes sees at one position inside the grid.
// Template node n = (jz - 1)*my*mx + (jy - 1)*mx + jx (x fastest) is the digit of weight
// ncat^(n - 1) of the pattern index 1 + sum of (class(n) - 1)*ncat^(n - 1): node 1 is the
// least significant digit. The distinct indexes, ascending, come with the number of positions
// that show each and with their one-point counts (template nodes of each class).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "common/run.h"
#include "patternscaling/scaling_front.h"

namespace gs::patternscaling {

struct Patterns {
  int ncat = 0;
  std::int64_t npat = 0;       // template positions in the training image
  int nuniq = 0;               // distinct patterns
  std::vector<int> uniq;       // distinct indexes, ascending
  std::vector<int> count;      // positions showing each distinct index
  std::vector<int> n1p;        // template nodes of each class: row k, class c at k*ncat + c - 1

  int n1p_at(std::size_t k, int c) const { return n1p[k * static_cast<std::size_t>(ncat) + static_cast<std::size_t>(c - 1)]; }
};

// Fills the pattern-index grid of every template position, then the sort keys.
void index_patterns(Console& console, FrontEnd& front, Program program);

// Sorts the keys and gathers the distinct indexes with their counts. `allocate_more(nuniq,
// group)` is called after the arrays of group 9 and of group 10 are allocated, for the
// program's own arrays of those groups; it may be empty.
Patterns count_distinct_patterns(Console& console, FrontEnd& front, Program program,
                                 const std::function<void(int nuniq, int group)>& allocate_more);

// Decodes every distinct index into its one-point counts.
void count_pattern_classes(Console& console, const ScalingParameters& p, Patterns& patterns,
                           Program program);

}  // namespace gs::patternscaling
