// The front end shared by tavimoranthel and lorikavet: the first five parameter lines (data
// file, columns, grid definition), the move of scattered drill-hole samples onto the grid's
// nodes, and the indicator code of a node against a threshold.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/grid.h"
#include "common/largepages.h"
#include "common/run.h"

namespace gs::mpstats {

// The value of an empty node (no datum fell into it).
inline constexpr float kEmptyNode = -999.0f;

// Parameter lines 1 to 5.
struct GriddingParameters {
  std::string data_field;  // the data file's name, a 40-character field
  float columns[4] = {};   // columns of x, y, z and the value, as read (truncated where used)
  GridDef grid;

  std::string data_name() const;
};

// Reads and echoes parameter lines 1 to 5 and refuses a grid that the program cannot hold
// ("Array too large!" when nx or ny is above 500 or nz above `level_limit`), a column below 1,
// a node count below 1 and a spacing of 0 or below.
GriddingParameters read_gridding_parameters(Console& console, ParameterFile& par, int level_limit);

// The lines of a gridding program's default parameter file: the five of lines 1 to 5 (data file,
// columns, grid), then the program's own.
std::vector<DefaultParameterFile::Line> gridding_default_lines(std::vector<DefaultParameterFile::Line> own);

// What sets one gridding program's opening apart: its title and version (the start banner), the
// default name of its parameter file and the file written under that name when none is found,
// and the most levels its grid may have.
struct GriddingProgram {
  const char* title;
  float version;
  const char* parameter_file;
  const DefaultParameterFile* defaults;
  int level_limit;
};

// A gridding run after its opening: the parameter file, read up to line 5, its name, and the
// parameters of lines 1 to 5.
struct OpenedRun {
  ParameterFile par;
  std::string par_name;
  GriddingParameters gridding;
};

// The opening of a gridding program's run: the start banner, the parameter file found as every
// program finds it (open_parameter_file), and parameter lines 1 to 5 (read_gridding_parameters).
OpenedRun open_gridding_run(Console& console, const std::vector<std::string>& args, const GriddingProgram& program);

// How the gridding talks to the console: lorikavet reports the number of records read,
// tavimoranthel every record it places.
struct GriddingReport {
  bool records_read = false;    // " bhmax: " and the count, after the reading
  bool placed_records = false;  // one line per record placed on the grid
};

// The value grid: one value per node, x fastest, then y, then z (kEmptyNode where no datum
// fell), and the number of data records read.
struct ValueGrid {
  GridDef grid;
  std::vector<float> values;
  std::int64_t records = 0;

  float at(int ix, int iy, int iz) const {
    return values[static_cast<std::size_t>(grid.node_number(ix, iy, iz) - 1)];
  }
};

// Node number of a datum, or 0 when it lies outside the grid (the axes are tried in the order
// x, y, z and the first one outside decides).
std::int32_t node_of(const GridDef& grid, float x, float y, float z);

// Reads the data file, sorts its records by node number and places each value on its node; of
// several records in one node, the one that the sort leaves last wins.
ValueGrid grid_scattered_data(Console& console, const GriddingParameters& params,
                              const GriddingReport& report);

// The records of the data file, in the order of the file until they are sorted: each record's
// node number (0 for a record outside the grid) and value.
struct DataRecords {
  LargePageVector<std::int32_t> nodes;
  LargePageVector<float> values;
};

// The reading step of grid_scattered_data: " Reading data file...", every record of the data
// file, and " bhmax: " with their count when asked; the data file is closed after it.
DataRecords read_scattered_data(Console& console, const GriddingParameters& params,
                                const GriddingReport& report);

// The sort of grid_scattered_data: " Sorting data file...", the records sorted by node number
// with the values carried along, and " Filling up grid...". Returns the index (from 0) of the
// first record inside the grid (the records outside come first): placing the records from
// there on, in order, on their nodes fills the grid, the last record of a node winning. The
// sort is shared by up to `threads` threads (common/sorting.h), the same permutation.
std::size_t sort_records(Console& console, std::span<std::int32_t> nodes, std::span<float> values,
                         int threads = 1);

// Fills the value grid from records already read: sorts `nodes` (0 for a record outside the
// grid) with `values` carried along and places the values in sorted order.
void place_records(Console& console, std::span<std::int32_t> nodes, std::span<float> values, bool report_each,
                   ValueGrid& grid);

// Indicator code of a node's value against a threshold: 0 above it, 2 for an empty node not
// above it, 1 at or below it otherwise. The test for "above" comes first, so a threshold below
// -999 codes empty nodes 0.
inline std::uint8_t indicator_code(float value, float threshold) {
  if (value > threshold) return 0;
  if (value == kEmptyNode) return 2;
  return 1;
}

// The console lines of the indicator coding (" Calculating indicators..." and one line per
// level). The codes themselves follow from value and threshold (indicator_code), so no grid of
// codes is kept.
void announce_indicator_coding(Console& console, int nz);

// Reads the n thresholds of one parameter line (a free-form read of n reals).
std::vector<float> read_thresholds(ParameterFile& par, int n);

// Writes one record of reals with the edit descriptor Fw.d repeated, 20 values a line; no
// values make one empty line.
void write_real_rows(TextOutput& out, std::span<const float> values, int w, int d);

}  // namespace gs::mpstats
