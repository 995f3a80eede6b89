#include "mpstats/tavimoranthel/tavimoranthel.h"

#include <algorithm>
#include <string>

#include "common/filenames.h"
#include "common/run.h"
#include "mpstats/gridding.h"
#include "mpstats/tavimoranthel/patterns.h"

namespace gs::tavimoranthel {

namespace {

constexpr const char* kTitle = "TAVIMORANTHEL";
constexpr float kVersion = 1.0f;
constexpr int kLevelLimit = 10;
constexpr int kNameLength = 40;
// The debugging file is always written under this name, in the working directory.
constexpr const char* kDebugName = "tavimoranthel.dbg";

const DefaultParameterFile kDefaults{
    {},
    "Parameters for TAVIMORANTHEL",
    15,
    28,
    {
        {"BH-data.dat", 29, "- Scattered data file"},
        {"1  2  3  4", 29, "- Columns for x, y, z, value"},
        {"50 0.5 1.0", 29, "- nx,xmn,xsiz"},
        {"50 0.5 1.0", 29, "- ny,ymn,ysiz"},
        {"10 0.5 1.0", 29, "- nz,zmn,zsiz"},
        {"4", 29, "- number of thresholds"},
        {"0.1 0.3 0.6 1.2", 29, "- thresholds values"},
        {"tavimoranthel.out", 29, "- output file"},
    }};

// The debugging file: its header, then one line a node (levels, rows, x fastest) with the
// state of the node for each threshold (1 above, 2 at or below, 3 empty), I5 each, 20 a line.
void write_debugging_file(const mpstats::ValueGrid& grid, const std::vector<float>& thresholds) {
  TextOutput dbg = TextOutput::create(kDebugName);
  dbg.line(fmt::Free().text("Velquist Debugging File").str());
  dbg.line(fmt::Free().num(static_cast<int>(thresholds.size())).str());
  for (std::size_t k = 1; k <= thresholds.size(); ++k) dbg.line(fmt::Free().text("threshold").num(k).str());

  // A node's line depends only on how many thresholds lie below its value (or on the node
  // being empty), so the few possible lines are formatted once: line r for a value above
  // exactly the r smallest thresholds, and the line of an empty node.
  std::vector<float> sorted = thresholds;
  std::sort(sorted.begin(), sorted.end());
  auto node_line = [&](auto code_of) {
    std::string line;
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
      if (k > 0 && k % 20 == 0) line.push_back('\n');
      fmt::i(line, code_of(thresholds[k]) + 1, 5);
    }
    return line;
  };
  std::vector<std::string> informed_lines;
  for (std::size_t r = 0; r <= sorted.size(); ++r) {
    // An informed value above exactly the r smallest thresholds is above t when t is at or
    // below the r-th smallest.
    informed_lines.push_back(node_line([&](float t) { return r > 0 && t <= sorted[r - 1] ? 0 : 1; }));
  }
  const std::string empty_line = node_line([](float t) { return int{mpstats::indicator_code(mpstats::kEmptyNode, t)}; });

  for (float value : grid.values) {
    if (value == mpstats::kEmptyNode) {
      dbg.buf().append(empty_line);
    } else {
      const auto above = std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin();
      dbg.buf().append(informed_lines[static_cast<std::size_t>(above)]);
    }
    dbg.end_line();
  }
  dbg.close();
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, kTitle, kVersion, false);
    ParameterFileSpec spec;
    spec.name_length = kNameLength;
    spec.default_name = "TAVIMORANTHEL.par";
    spec.default_file = &kDefaults;
    ParameterFile par = open_parameter_file(console, args, spec);
    const std::string par_name = par.input().name();

    // Parameter lines 1 to 5: data file, columns, grid; then the thresholds and the output.
    const mpstats::GriddingParameters gridding = mpstats::read_gridding_parameters(console, par, kLevelLimit);
    int nthresholds = 0;
    par.read(nthresholds);
    console.put(fmt::Free().text(" number of thresholds = ").num(nthresholds));
    if (nthresholds > kMaxThresholds) stop_with("Error: too many cutoffs");
    mpstats::refuse_negative_threshold_count(nthresholds);
    const std::vector<float> thresholds = mpstats::read_thresholds(par, nthresholds);
    console.put(fmt::Free().text(" cutoff values  = ").nums(thresholds.data(), thresholds.size()));
    std::string out_field(kNameLength, ' ');
    par.read(text_field(out_field, kNameLength));
    console.put(echo_name(" output file = ", out_field, kNameLength));
    par.close();

    const std::string out_name = field_name(out_field);
    mpstats::refuse_outputs({out_name, kDebugName}, {gridding.data_name(), par_name});

    // The header goes out before the data are read, so that it survives a data failure.
    TextOutput result = TextOutput::create(out_name);
    result.line("Probabilities of MP events from an image");
    fmt::i(result.buf(), nthresholds, 3);
    result.end_line();
    for (float t : thresholds) {
      result.buf().append("threshold");
      fmt::f(result.buf(), t, 12, 5);
      result.end_line();
    }

    const mpstats::ValueGrid grid =
        mpstats::grid_scattered_data(console, gridding, mpstats::GriddingReport{false, true});
    mpstats::announce_indicator_coding(console, grid.grid.z.n);
    write_debugging_file(grid, thresholds);

    console.put(fmt::Free().text(" Calculating MP Probabilities..."));
    // prob[p][k]: pattern p (1..81), threshold k.
    std::vector<std::vector<float>> prob(kPatterns + 1, std::vector<float>(thresholds.size()));
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
      console.put(fmt::Free().text(" Currently on threshold").num(k + 1));
      const PatternCounts counts = count_patterns(grid, thresholds[k]);
      for (int p = 1; p <= kPatterns; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        prob[pp][k] = pattern_probability(counts.num[pp], counts.den[pp]);
      }
    }
    for (int p = 1; p <= kPatterns; ++p) mpstats::write_real_rows(result, prob[static_cast<std::size_t>(p)], 18, 9);
    result.close();

    write_version_banner(console, kTitle, kVersion, true);
    stop_normal();
  });
}

}  // namespace gs::tavimoranthel
