#include "mpstats/tavimoranthel/tavimoranthel.h"

#include <cstdint>
#include <exception>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"
#include "common/threads.h"
#include "mpstats/gridding.h"
#include "mpstats/placedlines.h"
#include "mpstats/tavimoranthel/patterns.h"

namespace gs::tavimoranthel {

namespace {

constexpr const char* kTitle = "TAVIMORANTHEL";
constexpr float kVersion = 1.0f;
constexpr int kLevelLimit = 10;
// The debugging file is always written under this name, in the working directory.
constexpr const char* kDebugName = "tavimoranthel.dbg";

const DefaultParameterFile kDefaults{
    .title = "Parameters for TAVIMORANTHEL",
    .margin = 15,
    .asterisks = 28,
    .lines = mpstats::gridding_default_lines({
        {"4", 29, "- number of thresholds"},
        {"0.1 0.3 0.6 1.2", 29, "- thresholds values"},
        {"tavimoranthel.out", 29, "- output file"},
    })};
const mpstats::GriddingProgram kProgram{kTitle, kVersion, "TAVIMORANTHEL.par", &kDefaults, kLevelLimit};

// The debugging file: its header, then one line a node (levels, rows, x fastest) with the
// state of the node for each threshold (1 above, 2 at or below, 3 empty), I5 each, 20 a line.
void write_debugging_file(TextOutput dbg, const ThresholdStates& states, std::stop_token stop) {
  const std::vector<float>& thresholds = states.thresholds();
  const std::vector<float>& sorted = states.sorted();
  dbg.line(fmt::Free().text("Velquist Debugging File").str());
  dbg.line(fmt::Free().num(static_cast<int>(thresholds.size())).str());
  for (std::size_t k = 1; k <= thresholds.size(); ++k) dbg.line(fmt::Free().text("threshold").num(k).str());

  // A node's line depends only on its state (how many thresholds lie below its value, and
  // whether it is empty), so the few possible lines are formatted once. A value above exactly
  // the r smallest thresholds is above t when t is at or below the r-th smallest.
  std::vector<std::string> lines(256);
  for (std::size_t r = 0; r <= sorted.size(); ++r) {
    for (const bool empty : {false, true}) {
      std::string& line = lines[r | (empty ? ThresholdStates::kEmpty : 0u)];
      for (std::size_t k = 0; k < thresholds.size(); ++k) {
        if (k > 0 && k % 20 == 0) line.push_back('\n');
        const bool above = r > 0 && thresholds[k] <= sorted[r - 1];
        fmt::i(line, above ? 1 : (empty ? 3 : 2), 5);
      }
    }
  }

  // The nodes are held in the order of the file. A row at a time: every line but the row's
  // last is appended with its line end.
  std::vector<std::string> ended(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) ended[k] = lines[k] + '\n';
  const LargePageVector<std::uint8_t>& node_states = states.states();
  const auto nx = static_cast<std::size_t>(states.grid().x.n);
  for (std::size_t row = 0; row < node_states.size(); row += nx) {
    std::string& buf = dbg.buf();
    for (std::size_t k = row; k < row + nx - 1; ++k) buf.append(ended[node_states[k]]);
    buf.append(lines[node_states[row + nx - 1]]);
    dbg.end_line();
    if (stop.stop_requested()) return;
  }
  dbg.close();
}

// The debugging file written on a thread of its own, from the moment the node states are known,
// where the process may run on two processors or more (common/threads.h); elsewhere finish()
// writes it on the calling thread. finish() waits for the thread and raises its failure (a file
// that cannot be created or written) on the calling thread. A run that ends before finish() (a
// stop or a failure on the calling thread) stops the writing at the next row, keeping what was
// written.
class DebuggingFileWriter {
 public:
  DebuggingFileWriter(const RunFiles& files, const ThresholdStates& states) : files_(files), states_(states) {
    if (!writer_thread_allowed()) return;
    try {
      thread_ = std::jthread([this](std::stop_token stop) { write(stop); });
    } catch (const std::system_error&) {
      // No thread to be had: finish() writes the file.
    }
  }

  void finish() {
    if (thread_.joinable()) {
      thread_.join();
    } else {
      write(std::stop_token());
    }
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void write(std::stop_token stop) {
    try {
      write_debugging_file(files_.create(kDebugName), states_, stop);
    } catch (...) {
      failure_ = std::current_exception();
    }
  }

  const RunFiles& files_;
  const ThresholdStates& states_;
  std::exception_ptr failure_;  // set by the writing thread, read after it ends
  std::jthread thread_;
};

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    // Parameter lines 1 to 5: data file, columns, grid; then the thresholds and the output.
    auto [par, par_name, gridding] = mpstats::open_gridding_run(console, args, kProgram);
    int nthresholds = 0;
    par.read(nthresholds);
    console.put(fmt::Free().text(" number of thresholds = ").num(nthresholds));
    if (nthresholds > kMaxThresholds) stop_with("Error: too many cutoffs");
    require_at_least("number of thresholds =", nthresholds, 0);
    const std::vector<float> thresholds = mpstats::read_thresholds(par, nthresholds);
    console.put(fmt::Free().text(" cutoff values  = ").nums(thresholds.data(), thresholds.size()));
    const std::string out_field = par.read_name_item(kShortName);
    console.put(echo_name(" output file = ", out_field, kShortName));
    par.close();

    const std::string out_name = field_name(out_field);
    // Two outputs of one name are named in the order of the list.
    const RunFiles files = RunFiles::check({gridding.data_name(), par_name}, {out_name, kDebugName},
                                           RunFiles::OutputClash::earlier_first);

    // The header goes out before the data are read, so that it survives a data failure.
    TextOutput result = files.create(out_name);
    result.line("Probabilities of MP events from an image");
    fmt::i(result.buf(), nthresholds, 3);
    result.end_line();
    for (float t : thresholds) {
      result.buf().append("threshold");
      fmt::f(result.buf(), t, 12, 5);
      result.end_line();
    }

    // The gridding: the values go straight into the node states (no grid of values is kept).
    ThresholdStates states(gridding.grid, thresholds);
    mpstats::DataRecords records = mpstats::read_scattered_data(console, gridding, mpstats::GriddingReport{});
    // The computing threads that the user allows: the sort and the placed records' lines.
    const int threads = thread_budget();
    const std::size_t first = mpstats::sort_records(console, records.nodes, records.values, threads);
    for (std::size_t k = first; k < records.nodes.size(); ++k) states.place(records.nodes[k], records.values[k]);

    // The debugging file depends on the node states alone: it is written on a thread of its own
    // (where two processors are allowed) while this one shows the placed records and the levels and counts the patterns (before
    // " Calculating MP Probabilities..." is shown, so that the counting too overlaps the
    // writing). A failure of the file is raised where writing it in turn on this thread would
    // raise it, after the level lines, and before a failure of the counting. Measured gain:
    // by default the benchmark run (bench/mpstats) takes 1.11 times as long with the file
    // written on this thread (min 0.98, median 1.11 of 21 paired runs; bench/README.md).
    DebuggingFileWriter debugging(files, states);
    // The placed records' lines: a 40 MB console on the benchmark run.
    mpstats::report_placed_records(console, records.nodes, records.values, first, threads);
    mpstats::announce_indicator_coding(console, gridding.grid.z.n);
    std::vector<PatternCounts> counts;
    try {
      counts = count_patterns(states);
    } catch (...) {
      debugging.finish();
      throw;
    }
    debugging.finish();

    console.put(fmt::Free().text(" Calculating MP Probabilities..."));
    // prob[p][k]: pattern p (1..81), threshold k.
    std::vector<std::vector<float>> prob(kPatterns + 1, std::vector<float>(thresholds.size()));
    for (std::size_t k = 0; k < thresholds.size(); ++k) {
      console.put(fmt::Free().text(" Currently on threshold").num(k + 1));
      for (int p = 1; p <= kPatterns; ++p) {
        const auto pp = static_cast<std::size_t>(p);
        prob[pp][k] = pattern_probability(counts[k].num[pp], counts[k].den[pp]);
      }
    }
    for (int p = 1; p <= kPatterns; ++p) mpstats::write_real_rows(result, prob[static_cast<std::size_t>(p)], 18, 9);
    result.close();

    write_version_banner(console, kTitle, kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::tavimoranthel
