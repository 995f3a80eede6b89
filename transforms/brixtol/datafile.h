// The two passes of brixtol over its data file: the first counts the rows accepted by the
// trimming limits, the second loads them, with their despiked values of the first variable.
#pragma once

#include <cstddef>
#include <vector>

#include "common/random.h"
#include "common/textinput.h"
#include "transforms/brixtol/transform.h"

namespace gs::brixtol {

// The columns to transform and the trimming limits on the first of them.
struct Selection {
  std::vector<int> columns;  // 1-based, in the order of transformation
  float lower = 0.0f;
  float upper = 0.0f;

  // A row is kept when the value of its first variable lies in [lower, upper).
  bool accepts(float value) const { return value >= lower && value < upper; }
};

// First pass, from the start of the file: the header, then the number of accepted rows.
std::size_t count_rows(TextInput& data, const Selection& selection);

// Second pass, from the start of the file: the header, then the accepted rows in file order, at
// most ws.stride of them. For each row one draw of the generator breaks ties of the first
// variable: its despiked value goes into the first block of the transformation table. Sets
// ws.n to the rows loaded and ws.total_weight to their total weight (each row weighs 1).
void load_rows(TextInput& data, const Selection& selection, Workspace& ws, AcornState& rng);

}  // namespace gs::brixtol
