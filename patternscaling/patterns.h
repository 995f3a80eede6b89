// Pattern indexes and frequencies of a training image.
//
// A pattern is what a template of mx x my x mz nodes sees at one position inside the grid.
// Template node n = (jz - 1)*my*mx + (jy - 1)*mx + jx (x fastest) is the digit of weight
// ncat^(n - 1) of the pattern index 1 + sum of (class(n) - 1)*ncat^(n - 1): node 1 is the
// least significant digit. The distinct indexes, ascending, come with the number of positions
// that show each and with their one-point counts (template nodes of each class).
//
// The steps, in the order of a run: index_patterns, sort_pattern_keys, the arrays of the
// distinct patterns (a program allocates its own arrays of groups 9 and 10 between them),
// gather_distinct_patterns, count_pattern_classes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "patternscaling/scaling_front.h"

namespace gs::patternscaling {

class TemplateArithmetic;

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
void index_patterns(FrontEnd& front, const TemplateArithmetic& arithmetic);

// Sorts the keys ascending; returns the number of distinct indexes among them.
int sort_pattern_keys(FrontEnd& front);

// The distinct indexes (group 8) and their position counts (group 9), empty as yet, added to
// the arrays of the run.
Patterns allocate_distinct_patterns(FrontEnd& front, int nuniq);

// The one-point counts (group 10), zero, added to the arrays of the run.
void allocate_class_counts(Patterns& patterns, MemoryPlan& arrays);

// The run-length pass over the sorted keys: the distinct indexes and their position counts.
// The index grid and the keys are released afterwards.
void gather_distinct_patterns(FrontEnd& front, Patterns& patterns);

// Decodes every distinct index into its one-point counts.
void count_pattern_classes(const ScalingParameters& p, Patterns& patterns, const TemplateArithmetic& arithmetic);

}  // namespace gs::patternscaling
