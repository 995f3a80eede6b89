// What both versions of runs share around the shape of the string: the preparation of a run
// (files, targets, arrays), one switch with its node choice and its lines, the orientation swap,
// the lines of a realization's set-up and end, and the end of the run.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "common/random.h"
#include "common/run.h"
#include "common/textoutput.h"
#include "runlength/runs/debug_blocks.h"
#include "runlength/runs/parameters.h"
#include "runlength/runs/penalty.h"
#include "runlength/runs/state.h"

namespace gs::runs {

// The shape of the string: how a class-A node's switch changes the counts, which nodes neighbour
// which, and the update of the state when a switch happens.
class Geometry {
 public:
  virtual ~Geometry() = default;
  // What the switch of class-A node i would do to the counts.
  virtual NodeShape shape(const RunState& st, int i) const = 0;
  // The node `steps` places after node i (before it when `steps` is negative), or 0 when that
  // lies beyond an end of the string.
  virtual int step(int i, int steps, int nnodes) const = 0;
  // Switches class-A node n: runs, positions, run numbers and counts (not its indicator).
  virtual void update(RunState& st, int n) const = 0;
};

// The scores of a switch: PROB of the class-A nodes, the candidates of highest score, and what
// the "debug.out" block shows of them.
class Scoring {
 public:
  virtual ~Scoring() = default;
  // PROB of every class-A node for the switch to come; every other entry holds 0.
  virtual void score(RunState& st, const Geometry& g, const PenaltyTable& penalty) = 0;
  // The number of class-A nodes of the highest score; with `listed` they stand in st.cand in
  // node order.
  virtual std::size_t candidates(RunState& st, bool listed) = 0;
  // The candidate of rank k (from 0) in node order.
  virtual int candidate(RunState& st, std::size_t k) = 0;
  // The scores that the "debug.out" block after the switch shows: every node's PROB (the node
  // just switched keeps the score it was chosen with, the other class-B nodes show 0).
  virtual BlockScores shown(const RunState& st) const = 0;
  // Node n has switched (update and indicator done): `run` is the number of the class-A run it
  // left and `nruna` the highest class-A number before the switch.
  virtual void switched(const RunState& st, const Geometry& g, int n, int run, int nruna) = 0;
};

// The settings in which the two versions differ: the version number, the first rows of the run
// table and the layout of the probability dump.
struct VersionSettings {
  float version;
  std::int64_t (*run_rows)(int nnodes);  // first rows of the run table
  int prob_width;                       // PROB dump: 10 values a line, Fw.d
  int prob_decimals;
};

struct Simulation {
  Console& console;
  Parameters p;
  AcornState rng;
  VersionSettings version;
  TextOutput dbg;        // the debugging file
  TextOutput debug_out;  // "debug.out": indicators and probabilities after every switch
  TextOutput output;     // the realizations
  TextOutput expruns;    // "expruns.out": targets and reached counts
  int maxl;              // histogram rows: lengths 2..2*maxl are scored, 1..2*maxl reported
  long long report_count;  // nint(nnodes * thr): class-B nodes at which the counts are shown
  RunState st;           // allocated, with the targets in place
  PenaltyTable penalty;  // tabulated for the differences these targets allow
  std::unique_ptr<Scoring> scoring;
  // The writer of the "debug.out" blocks, perhaps on a thread of its own. It writes into
  // debug_out until it is destroyed, so it is declared after debug_out: members are destroyed
  // in the reverse order, so the writer has written every block handed over, and stopped,
  // before debug_out's writer flushes and closes the file.
  std::unique_ptr<DebugBlocks> debug_blocks;
  // Called after the scoring and after the update of every switch (tests check the state there).
  std::function<void(const RunState&)> after_scoring;
  std::function<void(const RunState&)> after_switch;

  Simulation(Console& c, Parameters params, AcornState generator, VersionSettings v, TextOutput debugging,
             TextOutput debug_file, TextOutput output_file, TextOutput expruns_file, RunState state,
             int rows, std::unique_ptr<Scoring> scores, std::unique_ptr<DebugBlocks> blocks);
};

// The preparation of a run after the parameters: refuses outputs that would replace an input or
// one another, creates the debugging file, reads the histogram, allocates the arrays, reads the
// targets, creates "debug.out", the output file and "expruns.out" and writes their headers.
Simulation prepare(Console& console, const Parameters& p, const AcornState& rng, const VersionSettings& v);

// " Working on realization number " and " Initializing arrays...", console then debugging file.
void announce_realization(Simulation& s, int number);
// Level 1 or more: the current and required counts of both classes; level 3: "maxl=".
void write_setup_blocks(Simulation& s, bool with_positions);
// " Alternating" and the phase, console then debugging file.
void announce_phase(Simulation& s, int phase);
// One switch: scoring, node choice, update, indicator, lines, "debug.out" block and reset.
// `swapped`: the orientation of the phase (class A holds the nodes that are 1 in the output).
void switch_one(Simulation& s, const Geometry& g, bool swapped);
// The counts reached on the debugging file and the console, "expruns.out" and the output file.
void end_realization(Simulation& s);
// Closes the files, writes the finishing banner and stops.
[[noreturn]] void finish(Simulation& s);

// A label line and the values with (20(i4)): twenty a line; no values give an empty line.
void write_block(TextOutput& out, std::string_view label, const int* values, std::int64_t count);

}  // namespace gs::runs
