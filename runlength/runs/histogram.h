// The histogram of runs: a column data file whose rows give, for a run length, the expected
// number of cumulative runs per node above and below the threshold. It is read twice: once to
// count its rows, then into the integer targets of both classes.
#pragma once

#include <vector>

#include "common/textinput.h"
#include "runlength/runs/parameters.h"

namespace gs::runs {

struct Histogram {
  TextInput in;
  int nvari = 0;  // variables of a row
  int maxl = 0;   // rows: the run lengths 1..2*maxl take part in the comparisons
};

// Opens the file, reads its header, refuses a column outside the row, counts the complete rows
// and refuses more than nnodes/2 rows; the file is left rewound.
Histogram count_histogram(const Parameters& p);

// Reads the rows into the targets (arrays of nnodes+1 entries, entry 0 unused, all 0 on entry):
// the length is the value of column icoll truncated towards zero, each target the nearest
// integer of the frequency times nnodes, formed in double precision. A later row of the same
// length replaces the earlier targets. A length outside 1..nnodes, or a target that does not fit
// an integer, is refused with a message naming the file and line. Closes the file.
void read_targets(Histogram& h, const Parameters& p, std::vector<int>& reqa, std::vector<int>& reqb);

}  // namespace gs::runs
