#include "mpstats/lorikavet/lorikavet.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"
#include "mpstats/gridding.h"
#include "mpstats/lorikavet/connectivity.h"

namespace gs::lorikavet {

namespace {

constexpr const char* kTitle = "LORIKAVET";
constexpr float kVersion = 1.0f;
constexpr int kLevelLimit = 2;

const DefaultParameterFile kDefaults{
    .title = "Parameters for LORIKAVET",
    .margin = 15,
    .asterisks = 24,
    .lines = mpstats::gridding_default_lines({
        {"20", 31, "- max connectivity calculated"},
        {"5", 31, "- number of thresholds"},
        {"0.1 0.2 0.5 1.0 2.0", 31, "- thresholds"},
        {"drevakx.out", 31, "- output file - x direction"},
        {"drevaky.out", 31, "- output file - y direction"},
    })};
const mpstats::GriddingProgram kProgram{kTitle, kVersion, "lorikavet.par", &kDefaults, kLevelLimit};

// The arrays of a run: the thresholds and a row of the result, the counts of every threshold
// for the run lengths that a grid line can hold (the longer ones have none), and the value grid.
MemoryPlan arrays(const GridDef& grid, int max_length, int nthresholds) {
  const int counted = std::min(max_length, std::max(grid.x.n, grid.y.n));
  MemoryPlan plan;
  plan.add<float>(CheckedSize(nthresholds) * 2)
      .add<std::int64_t>(CheckedSize(nthresholds) * counted * 2)
      .add<float>(grid.node_count());
  return plan;
}

// Header line of a result file: the title with L (I5).
void write_title(TextOutput& file, const char* axis, int max_length) {
  file.buf().append("n-point connectivity functions in ").append(axis).append(" - max conn.:");
  fmt::i(file.buf(), max_length, 5);
  file.end_line();
}

void write_count(TextOutput& file, int nthresholds) {
  fmt::i(file.buf(), nthresholds, 5);
  file.end_line();
}

void write_threshold(TextOutput& file, float threshold) {
  file.buf().append("threshold");
  fmt::f(file.buf(), threshold, 12, 7);
  file.end_line();
}

// The connectivity of one direction: counting, division, L rows (one value a threshold).
void write_direction(TextOutput& file, const mpstats::ValueGrid& grid, const std::vector<float>& thresholds,
                     Direction direction, int max_length) {
  std::vector<RunCounts> counts;
  counts.reserve(thresholds.size());
  for (float t : thresholds) counts.push_back(count_runs(grid, t, direction, max_length));
  std::vector<float> row(thresholds.size());
  for (int m = 1; m <= max_length; ++m) {
    for (std::size_t k = 0; k < thresholds.size(); ++k) row[k] = connectivity(counts[k], m);
    mpstats::write_real_rows(file, row, 12, 5);
  }
  file.close();
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    // Parameter lines 1 to 5: data file, columns, grid; then L, the thresholds, the outputs.
    auto [par, par_name, gridding] = mpstats::open_gridding_run(console, args, kProgram);
    int max_length = 0;
    par.read(max_length);
    console.put(fmt::Free().text(" max conn. calculated = ").num(max_length));
    require_at_least("max conn. calculated =", max_length, 0);
    int nthresholds = 0;
    par.read(nthresholds);
    console.put(fmt::Free().text(" number of thresholds = ").num(nthresholds));
    require_at_least("number of thresholds =", nthresholds, 0);
    if (!arrays(gridding.grid, max_length, nthresholds).fits()) stop_with("Array too large!");
    const std::vector<float> thresholds = mpstats::read_thresholds(par, nthresholds);
    console.put(fmt::Free().text(" thresholds = ").nums(thresholds.data(), thresholds.size()));
    const std::string x_field = par.read_name_item(kShortName);
    console.put(echo_name(" output file - x direction= ", x_field, kShortName));
    const std::string y_field = par.read_name_item(kShortName);
    console.put(echo_name(" output file - y direction= ", y_field, kShortName));
    par.close();

    const std::string x_name = field_name(x_field), y_name = field_name(y_field);
    // Two outputs of one name are named in the order of the list.
    const RunFiles files = RunFiles::check({gridding.data_name(), par_name}, {x_name, y_name},
                                           RunFiles::OutputClash::earlier_first);

    // Both headers go out before the data are read, so that they survive a data failure.
    console.put(fmt::Free().text(" Preparing output files"));
    TextOutput x_file = files.create(x_name);
    TextOutput y_file = files.create(y_name);
    write_title(x_file, "X", max_length);
    write_title(y_file, "Y", max_length);
    write_count(x_file, nthresholds);
    write_count(y_file, nthresholds);
    for (float t : thresholds) {
      write_threshold(x_file, t);
      write_threshold(y_file, t);
    }

    const mpstats::ValueGrid grid =
        mpstats::grid_scattered_data(console, gridding, mpstats::GriddingReport{.records_read = true});
    mpstats::announce_indicator_coding(console, grid.grid.z.n);

    console.put(fmt::Free().text(" Calculating n-point connectivity function in X"));
    write_direction(x_file, grid, thresholds, Direction::x, max_length);
    console.put(fmt::Free().text(" Calculating n-point connectivity function in Y"));
    write_direction(y_file, grid, thresholds, Direction::y, max_length);

    write_version_banner(console, kTitle, kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::lorikavet
