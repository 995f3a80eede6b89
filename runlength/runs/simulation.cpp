/*
 * Carries out the steps that both versions of runs share around a Geometry and a Scoring. prepare
 * checks the output names, creates the files, reads the histogram and targets, and allocates the
 * state, scorer and block writer before the Simulation takes them over. switch_one drives one
 * switch in a fixed order: score, count candidates, draw one, update the geometry, set the
 * indicator, write lines, hand the block over, then tell the scorer. end_realization and finish
 * write the reached counts and close everything, with the block writer drained before "debug.out"
 * is closed.
 */
#include "runlength/runs/simulation.h"

#include <algorithm>

#include "common/columnfile.h"
#include "common/format.h"
#include "common/runfiles.h"
#include "common/threads.h"
#include "runlength/runs/histogram.h"
#include "runlength/runs/scores.h"

namespace gs::runs {

namespace {

// Both names are also given to RunFiles::check, so neither can replace an input or another output.
const char* const kDebugName = "debug.out";
const char* const kExprunsName = "expruns.out";

// Same text on the console and then the debugging file.
void both(Simulation& s, const fmt::Free& record) {
  s.console.put(record);
  s.dbg.line(record.str());
}

// Lengths 1..2*maxl of the rows of "expruns.out": l and the two counts with (I5,I5,I5).
void write_rows(TextOutput& out, const std::vector<int>& above, const std::vector<int>& below, int top) {
  // Starts at length 1 although scoring starts at 2, so `above` and `below` must have entries
  // 1..top.
  for (int l = 1; l <= top; ++l) {
    std::string& b = out.buf();
    fmt::i(b, l, 5);
    fmt::i(b, above[l], 5);
    fmt::i(b, below[l], 5);
    out.end_line();
  }
}

// A label line and the values with (10(fw.d)).
void write_reals(TextOutput& out, std::string_view label, const double* values, int count, int w, int d) {
  out.line(fmt::Free().text(label).str());
  // No values still give a line after the label, so a reader always finds the label followed by at
  // least one line.
  if (count == 0) {
    out.end_line();
    return;
  }
  for (int k = 0; k < count; ++k) {
    fmt::f(out.buf(), values[k], w, d);
    // Breaks after every tenth value and after the last: 23 values give lines of 10, 10 and 3.
    if (k % 10 == 9 || k == count - 1) out.end_line();
  }
}

// Twenty values a line across several arrays written in one go.
class BlockWriter {
 public:
  BlockWriter(TextOutput& out, std::string_view label) : out_(out) {
    out_.line(fmt::Free().text(label).str());
  }
  void add(const int* values, std::int64_t count) {
    for (std::int64_t k = 0; k < count; ++k) {
      fmt::i(out_.buf(), values[k], 4);
      // on_line_ carries over between add calls, so the next array continues on the same line.
      if (++on_line_ == 20) {
        out_.end_line();
        on_line_ = 0;
        any_ = true;
      }
    }
  }
  void end() {
    // A partial line is closed; with nothing written at all an empty line follows the label, while
    // exactly 20 values end with their full line and no extra one.
    if (on_line_ > 0 || !any_) out_.end_line();
  }

 private:
  TextOutput& out_;
  int on_line_ = 0;
  bool any_ = false;
};

}  // namespace

void write_block(TextOutput& out, std::string_view label, const int* values, std::int64_t count) {
  BlockWriter w(out, label);
  w.add(values, count);
  w.end();
}

Simulation::Simulation(Console& c, Parameters params, AcornState generator, VersionSettings v,
                       TextOutput debugging, TextOutput debug_file, TextOutput output_file,
                       TextOutput expruns_file, RunState state, int rows, std::unique_ptr<Scoring> scores,
                       std::unique_ptr<DebugBlocks> blocks)
    : console(c),
      p(std::move(params)),
      rng(generator),
      version(v),
      dbg(std::move(debugging)),
      debug_out(std::move(debug_file)),
      output(std::move(output_file)),
      expruns(std::move(expruns_file)),
      maxl(rows),
      report_count(nearest_int(static_cast<double>(p.nnodes) * static_cast<double>(p.thr))),
      st(std::move(state)),
      penalty(p.ww, p.aa, largest_difference(st)),
      scoring(std::move(scores)),
      debug_blocks(std::move(blocks)) {}

Simulation prepare(Console& console, const Parameters& p, const AcornState& rng, const VersionSettings& v) {
  // Nothing is created when an output would replace an input or another output of the run.
  const RunFiles files =
      RunFiles::check({p.parameter_file, p.histogram}, {p.debugging, kDebugName, p.output, kExprunsName});
  // Created first so the messages of the allocation and reading steps can go to it.
  TextOutput dbg = files.create(p.debugging);
  Histogram h = count_histogram(p);

  const fmt::Free allocating = fmt::Free().text(" Allocating memory...");
  console.put(allocating);
  dbg.line(allocating.str());
  RunState st;
  st.allocate(p.nnodes, v.run_rows(p.nnodes));
  std::unique_ptr<Scoring> scores;
  std::unique_ptr<DebugBlocks> blocks;
  // Inside allocating, so a failed allocation of the scorer or writer stops with the same "Error
  // in allocation".
  RunState::allocating([&] {
    scores = std::make_unique<SharedScores>(p.nnodes, 2 * h.maxl);
    blocks = std::make_unique<DebugBlocks>(p.nnodes, writer_thread_allowed());
  });

  const fmt::Free reading = fmt::Free().text(" Reading required histogram...");
  console.put(reading);
  dbg.line(reading.str());
  read_targets(h, p, st.reqa, st.reqb);

  TextOutput debug_out = files.create(kDebugName);
  write_free_header(debug_out, "Debugging file", "2", {"indicator", " Penalty"});
  TextOutput output = files.create(p.output);
  write_free_header(output, "RUNS Output File", "1", {"value"});
  TextOutput expruns = files.create(kExprunsName);
  write_free_header(expruns, "Experimental Histograms of Runs", "3", {" Length", " Runs Above", " Runs Below"});
  // The targets open "expruns.out"; end_realization appends the reached counts in the same layout.
  write_rows(expruns, st.reqa, st.reqb, 2 * h.maxl);

  return Simulation(console, p, rng, v, std::move(dbg), std::move(debug_out), std::move(output),
                    std::move(expruns), std::move(st), h.maxl, std::move(scores), std::move(blocks));
}

void announce_realization(Simulation& s, int number) {
  both(s, fmt::Free().text(" Working on realization number ").num(number));
  both(s, fmt::Free().text(" Initializing arrays..."));
}

void write_setup_blocks(Simulation& s, bool with_positions) {
  const RunState& st = s.st;
  if (s.p.idbg >= 1) {
    write_block(s.dbg, " Current  histogram above", &st.cura[1], st.n);
    write_block(s.dbg, " Required histogram above", &st.reqa[1], st.n);
    write_block(s.dbg, " Current  histogram below", &st.curb[1], st.n);
    write_block(s.dbg, " Required histogram below", &st.reqb[1], st.n);
    if (with_positions) write_block(s.dbg, " Position", &st.pos[1], st.n);
  }
  if (s.p.idbg >= 3) s.dbg.line(fmt::Free().text("maxl=").num(s.maxl).str());
}

void announce_phase(Simulation& s, int phase) {
  both(s, fmt::Free().text(" Alternating").num(phase));
}

void switch_one(Simulation& s, const Geometry& g, bool swapped) {
  RunState& st = s.st;
  const int n = st.n;
  const int top = 2 * s.maxl;
  Scoring& scoring = *s.scoring;

  // Must come before candidates, which picks from the scores written here.
  scoring.score(st, g, s.penalty);
  if (s.after_scoring) s.after_scoring(st);
  if (s.p.idbg >= 2) {
    write_reals(s.dbg, " Probabilities", &st.prob[1], n, s.version.prob_width, s.version.prob_decimals);
  }

  // The class-A nodes of the highest score, in node order; the draw picks one of them.
  const bool listed = s.p.idbg >= 2;
  const std::size_t count = scoring.candidates(st, listed);
  if (count == 0) fail_run_time("no node left to switch");
  if (listed) {
    s.dbg.line(fmt::Free().text(" Nodes with max prob").str());
    s.dbg.line(fmt::Free().nums(st.cand.data(), st.cand.size()).str());
  }
  const double r = acorn_uniform(s.rng);
  // Scales the draw to a rank: count 3 and r 0.5 give k = 1, the second candidate in node order.
  const auto k = static_cast<std::size_t>(static_cast<double>(count) * r);
  const int node = scoring.candidate(st, k);
  if (s.p.idbg >= 1) {
    s.console.put(fmt::Free().text(" Node switched ").num(node));
    s.dbg.line(fmt::Free().text(" Rand, Node switched ").num(static_cast<float>(r)).num(node).str());
  }

  // Read before update, which renumbers the node and may raise nruna; switched needs the values
  // from before the switch.
  const int run = st.ind[node];
  const int nruna = st.nruna;
  g.update(st, node);
  st.z[node] = 1;
  if (s.after_switch) s.after_switch(st);

  // The counts of both classes whenever the class-B nodes (1 in the output) reach nint(nnodes*thr).
  const std::vector<int>& above = swapped ? st.curb : st.cura;
  const std::vector<int>& below = swapped ? st.cura : st.curb;
  if (below[1] == s.report_count) {
    write_block(s.console.out(), " Current  histogram above", &above[1], top);
    write_block(s.console.out(), " Current  histogram below", &below[1], top);
  }

  if (s.p.idbg >= 1) {
    write_block(s.dbg, " Current  histogram above", &st.cura[1], n);
    write_block(s.dbg, " Current  histogram below", &st.curb[1], n);
  }
  if (s.p.idbg >= 2) {
    write_block(s.dbg, " Run number", &st.ind[1], n);
    write_block(s.dbg, " Indicators", &st.z[1], n);
    write_block(s.dbg, " Position", &st.pos[1], n);
    // Covers run numbers given past the table's first rows, so the dump shows every row written.
    const int rows = st.runs.rows_in_use(st.nruna, st.nrunb);
    BlockWriter runs(s.dbg, " Runs array");
    runs.add(&st.runs.column(0)[1], rows);
    runs.add(&st.runs.column(1)[1], rows);
    runs.end();
    s.dbg.line(fmt::Free().text(" nruna").str());
    s.dbg.line(fmt::Free().num(st.nruna).str());
    s.dbg.line(fmt::Free().text(" nrunb").str());
    s.dbg.line(fmt::Free().num(st.nrunb).str());
  }

  // Handed over before switched, since shown gives the scores of this switch and switched changes
  // them for the next.
  s.debug_blocks->hand_over(s.debug_out, scoring.shown(st), st.z.data());
  scoring.switched(st, g, node, run, nruna);
}

void end_realization(Simulation& s) {
  const RunState& st = s.st;
  const int top = 2 * s.maxl;
  // The same four blocks go to the debugging file and then the console.
  for (TextOutput* out : {&s.dbg, &s.console.out()}) {
    write_block(*out, " Current histogram above", &st.cura[1], top);
    write_block(*out, " Current histogram below", &st.curb[1], top);
    write_block(*out, " Required histogram above", &st.reqa[1], top);
    write_block(*out, " Required histogram below", &st.reqb[1], top);
  }
  write_rows(s.expruns, st.cura, st.curb, top);
  // One indicator per node, written in the current orientation.
  for (int i = 1; i <= st.n; ++i) s.output.line(fmt::Free().num(st.z[i]).str());
}

void finish(Simulation& s) {
  // The writer may still be writing blocks into debug_out, so it is waited for before any file
  // closes.
  s.debug_blocks->wait();
  s.output.close();
  s.dbg.close();
  s.expruns.close();
  s.debug_out.close();
  write_version_banner(s.console, "RUNS", s.version.version, Banner::finish);
  // Ends the program, which is why finish is declared noreturn.
  stop_normal();
}

}  // namespace gs::runs
