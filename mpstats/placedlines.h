// The console report of the gridding's fill: one line for every record placed on the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/run.h"

namespace gs::mpstats {

// The console lines of the fill that follow " Filling up grid..." when every record is shown:
// one line "i first node value" for each sorted record from index `first` (sort_records) on,
// i counted from 1 and first being the number of the first record inside the grid. The lines
// of a long report are built by up to `threads` threads at once (a caller passes its thread
// budget, common/threads.h), the same lines in the same order.
void report_placed_records(Console& console, std::span<const std::int32_t> nodes, std::span<const float> values,
                           std::size_t first, int threads = 1);

}  // namespace gs::mpstats
