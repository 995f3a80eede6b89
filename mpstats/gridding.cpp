#include "mpstats/gridding.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/sizes.h"
#include "common/sorting.h"
#include "mpstats/placedlines.h"

namespace gs::mpstats {

namespace {

constexpr int kMaxNodesXY = 500;
constexpr const char* kAxisNames[4] = {"x", "y", "z", "value"};

// One grid line ("nx,xmn,xsiz"): node count, first-node centre, spacing, echoed.
GridAxis grid_line(Console& console, ParameterFile& par, const char* label) {
  const GridAxis axis = par.read_axis();
  console.put(fmt::Free().text(label).num(axis.n).num(axis.min).num(axis.siz));
  return axis;
}

// A node count below 1 or a spacing of 0 or below leaves no grid to place data on.
void refuse_axis(const GridAxis& axis, const char* n_name, const char* siz_name) {
  require_at_least(std::string(n_name) + " =", axis.n, 1);
  if (!(axis.siz > 0.0f)) {
    stop_with(fmt::Free().text("ERROR: ").text(siz_name).text(" =").num(axis.siz).text(" is not above 0").str());
  }
}

// The column a real column number selects (truncated toward zero); only called on values of 1
// or more, and a value beyond every column a file can have is held at the largest integer.
int column_index(float column) {
  if (column >= 2147483647.0f) return std::numeric_limits<int>::max();
  return static_cast<int>(column);
}

// Room for every record the file can hold (each value takes at least one character and one
// separator), up to a bound, on large pages: the records are stored without being copied as
// the store grows, and only the memory that they fill is ever touched, a few large pages instead
// of thousands of small ones, each of which costs a fault when first touched. Measured gain:
// tavimoranthel's benchmark run (1,250,000 records) takes 1.26 times as long by default with
// the records in plain vectors grown as they come (min 1.17, median 1.26 of 21 paired runs;
// 1.31 with OMP_NUM_THREADS=8), and 1.05 times as long on large pages without the room
// reserved (min 1.02, median 1.05; bench/README.md).
void reserve_records(const std::string& name, int nvar, DataRecords& records) {
  constexpr std::uintmax_t kMostReserved = std::uintmax_t{1} << 26;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error || nvar < 1) return;
  const auto room = static_cast<std::size_t>(std::min(size / (2 * static_cast<std::uintmax_t>(nvar)) + 1, kMostReserved));
  records.nodes.reserve(room);
  records.values.reserve(room);
}

}  // namespace

std::string GriddingParameters::data_name() const { return field_name(data_field); }

GriddingParameters read_gridding_parameters(Console& console, ParameterFile& par, int level_limit) {
  GriddingParameters p;
  p.data_field = par.read_name_item(kShortName);
  console.put(echo_name(" input file = ", p.data_field, kShortName));

  par.read(p.columns[0], p.columns[1], p.columns[2], p.columns[3]);
  console.put(fmt::Free().text(" columns for x, y, z, value = ").nums(p.columns, 4));
  for (int c = 0; c < 4; ++c) {
    // A column number below 1 (after truncation) selects no column of any file.
    if (!(p.columns[c] >= 1.0f)) {
      stop_with(fmt::Free().text("ERROR: column for ").text(kAxisNames[c]).text(" =").num(p.columns[c])
                    .text(" is below 1").str());
    }
  }

  p.grid.x = grid_line(console, par, " nx,xmn,xsiz = ");
  refuse_axis(p.grid.x, "nx", "xsiz");
  p.grid.y = grid_line(console, par, " ny,ymn,ysiz = ");
  refuse_axis(p.grid.y, "ny", "ysiz");
  p.grid.z = grid_line(console, par, " nz,zmn,zsiz = ");
  if (p.grid.x.n > kMaxNodesXY || p.grid.y.n > kMaxNodesXY || p.grid.z.n > level_limit) {
    stop_with("Array too large!");
  }
  refuse_axis(p.grid.z, "nz", "zsiz");
  return p;
}

std::vector<DefaultParameterFile::Line> gridding_default_lines(std::vector<DefaultParameterFile::Line> own) {
  std::vector<DefaultParameterFile::Line> lines{
      {"BH-data.dat", 29, "- Scattered data file"},
      {"1  2  3  4", 29, "- Columns for x, y, z, value"},
      {"50 0.5 1.0", 29, "- nx,xmn,xsiz"},
      {"50 0.5 1.0", 29, "- ny,ymn,ysiz"},
      {"10 0.5 1.0", 29, "- nz,zmn,zsiz"},
  };
  lines.insert(lines.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  return lines;
}

OpenedRun open_gridding_run(Console& console, const std::vector<std::string>& args, const GriddingProgram& program) {
  write_version_banner(console, program.title, program.version, Banner::start);
  ParameterFileSearch search;
  search.name_length = kShortName;
  search.default_name = program.parameter_file;
  search.default_file = program.defaults;
  ParameterFile par = open_parameter_file(console, args, search);
  std::string par_name = par.input().name();
  GriddingParameters gridding = read_gridding_parameters(console, par, program.level_limit);
  return OpenedRun{std::move(par), std::move(par_name), std::move(gridding)};
}

std::int32_t node_of(const GridDef& grid, float x, float y, float z) {
  GridCell cell;
  if (!grid.find_cell(x, y, z, cell)) return 0;
  return static_cast<std::int32_t>(grid.node_number(cell));
}

DataRecords read_scattered_data(Console& console, const GriddingParameters& params,
                                const GriddingReport& report) {
  console.put(fmt::Free().text(" Reading data file..."));
  const std::string name = params.data_name();
  TextInput data = TextInput::open(name);
  // A header that cannot be read is a run-time failure (a missing file reads as empty and
  // fails here).
  const int nvar = read_column_header(data, HeaderFailure::run_time());
  int col[4];
  for (int c = 0; c < 4; ++c) {
    col[c] = column_index(params.columns[c]);
    require_column(col[c], nvar, name);
  }

  // Every record, however many the file holds. Sort positions are 32-bit.
  DataRecords records;
  reserve_records(name, nvar, records);
  LargePageVector<std::int32_t>& nodes = records.nodes;
  LargePageVector<float>& values = records.values;
  Record<float> record(nvar);
  for (;;) {
    const ReadStatus status = record.read(data);
    if (status == ReadStatus::end) break;  // a record cut short by the end of the file is dropped
    if (status == ReadStatus::error) stop_with("ERROR in the data file");
    if (nodes.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 1)) {
      stop_with(fmt::Free().text("ERROR: more than 2147483646 records in file ").text(name).str());
    }
    nodes.push_back(node_of(params.grid, record[col[0]], record[col[1]], record[col[2]]));
    values.push_back(record[col[3]]);
  }

  if (report.records_read) console.put(fmt::Free().text(" bhmax: ").num(static_cast<std::int64_t>(nodes.size())));
  data.close();
  return records;
}

ValueGrid grid_scattered_data(Console& console, const GriddingParameters& params,
                              const GriddingReport& report) {
  DataRecords records = read_scattered_data(console, params, report);
  ValueGrid grid;
  grid.grid = params.grid;
  grid.records = static_cast<std::int64_t>(records.nodes.size());
  place_records(console, records.nodes, records.values, report.placed_records, grid);
  return grid;
}

std::size_t sort_records(Console& console, std::span<std::int32_t> nodes, std::span<float> values,
                         int threads) {
  const int nd = static_cast<int>(nodes.size());
  console.put(fmt::Free().text(" Sorting data file..."));
  // The value is the only companion that is used afterwards; the permutation depends on the
  // keys alone, so carrying the coordinates along would change nothing.
  sort_with_companion(1, nd, nodes.data(), values.data(), threads);

  console.put(fmt::Free().text(" Filling up grid..."));
  // Records outside the grid (node 0) come first after the sort.
  std::size_t first = 0;
  while (first < nodes.size() && nodes[first] <= 0) ++first;
  return first;
}

void place_records(Console& console, std::span<std::int32_t> nodes, std::span<float> values, bool report_each,
                   ValueGrid& grid) {
  // On one thread: lorikavet's benchmark run (500,000 records in node order) is no faster with
  // its sort shared by 8 threads (1.02, median of 15 paired runs; bench/README.md).
  const std::size_t first = sort_records(console, nodes, values);
  if (report_each) report_placed_records(console, nodes, values, first);
  const auto nodes_in_grid = static_cast<std::size_t>(grid.grid.node_count().value());
  grid.values.assign(nodes_in_grid, kEmptyNode);
  for (std::size_t k = first; k < nodes.size(); ++k) grid.values[static_cast<std::size_t>(nodes[k] - 1)] = values[k];
}

void announce_indicator_coding(Console& console, int nz) {
  console.put(fmt::Free().text(" Calculating indicators..."));
  for (int iz = 1; iz <= nz; ++iz) console.put(fmt::Free().text(" Currenly on Level").num(iz));
}

std::vector<float> read_thresholds(ParameterFile& par, int n) {
  std::vector<float> thresholds(static_cast<std::size_t>(n > 0 ? n : 0), 0.0f);
  par.read_list(thresholds);
  return thresholds;
}

void write_real_rows(TextOutput& out, std::span<const float> values, int w, int d) {
  constexpr std::size_t kPerLine = 20;
  std::size_t k = 0;
  do {
    const std::size_t end = std::min(values.size(), k + kPerLine);
    for (; k < end; ++k) fmt::f(out.buf(), values[k], w, d);
    out.end_line();
  } while (k < values.size());
}

}  // namespace gs::mpstats
