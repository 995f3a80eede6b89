// The rule every program of the suite holds for the counts and sizes of its parameters: a count
// below its minimum (node counts, numbers of realizations, thresholds, classes, variables,
// polynomials, connectivity lengths, template sizes, ...) is refused right after its echo with
// a message that names the parameter and the value, while the minimum itself runs; a size
// formed from parameters that leaves the program's own limit, overflows, or whose arrays would
// not fit in the memory is refused with the program's own message before anything is
// allocated.
//
// One table for the programs: each row runs one program (or both versions of runs) in a fresh
// folder on small sound inputs with one parameter line (or console answer) changed, and checks
// the exit status, the last lines of the console and the files that the run leaves besides
// its inputs. The memory limit is set by the row (1 GiB unless it says otherwise), so that no
// row depends on the memory of the machine it runs on. sornabeck (no input), tolvex (three
// file names) and morvent (a fixed block model; its two volume thresholds are values, any
// pair of which has a meaning) have no count to refuse.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/run.h"
#include "common/sizes.h"
#include "common/testing/run_in_folder.h"
#include "minegrid/fennid/fennid.h"
#include "minegrid/gavrinto2/gavrinto2.h"
#include "mpstats/lorikavet/lorikavet.h"
#include "mpstats/tavimoranthel/tavimoranthel.h"
#include "patternscaling/quorvendale-tumbrex/tumbrex.h"
#include "patternscaling/quorvendale/quorvendale.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "transforms/brixtol/brixtol.h"
#include "transforms/qevra/qevra.h"
#include "transforms/tralvine/tralvine.h"

namespace {

using gs::testing::folder_files;
using gs::testing::run_in_process;
using gs::testing::RunOutcome;
using gs::testing::tail_of;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
// A memory limit (bytes) below what the arrays of the smallest data file take.
constexpr std::uint64_t kTinyMemory = 100;

// How a program takes its parameters: from a parameter file, or as answers to a console
// dialogue.
enum class Asks { parameter_file, dialogue };

// A program and the small, sound inputs it runs on.
struct Program {
  gs::RunFunction run;
  Asks asks;
  std::vector<std::string> lines;               // the parameter lines after "START", or the answers
  std::map<std::string, std::string> inputs;    // data files by name
};

const std::string kHoles = "holes\n4\nx\ny\nz\nvalue\n1 1 1 0.2\n";

const std::map<std::string, Program>& programs() {
  const Program runs{nullptr,
                     Asks::parameter_file,
                     {"0.5", "hist.dat", "1 2 3", "10", "1.4 10.0", "1", "69069", "runs.out", "runs.dbg", "0"},
                     {{"hist.dat", "Histogram\n3\nlength\nabove\nbelow\n1 0.1 0.1\n"}}};
  auto with_run = [](Program p, gs::RunFunction run) {
    p.run = run;
    return p;
  };
  // A 2 x 2 training image of two classes and a one-node template; quorvendale reads a
  // variogram after the shared lines.
  const Program scaling{nullptr,
                        Asks::parameter_file,
                        {"ti.dat", "1", "1", "2 0.5 1.0", "2 0.5 1.0", "1 0.5 1.0", "1 1 1", "2", "1 2", "0.5 0.5",
                         "scaled.out", "1"},
                        {{"ti.dat", "TI\n1\ncode\n1\n2\n1\n2\n"}}};
  Program multigaussian = with_run(scaling, gs::quorvendale::run);
  multigaussian.lines.insert(multigaussian.lines.end(), {"1 0.1", "1 0.9 0.0 0.0 0.0", "10.0 10.0 10.0"});
  static const std::map<std::string, Program> all{
      {"runs", with_run(runs, gs::runs::run)},
      {"runs5", with_run(runs, gs::runs5::run)},
      {"quorvendale-tumbrex", with_run(scaling, gs::quorvendale_tumbrex::run)},
      {"quorvendale", multigaussian},
      {"tavimoranthel",
       {gs::tavimoranthel::run,
        Asks::parameter_file,
        {"holes.dat", "1 2 3 4", "2 0.5 1.0", "2 0.5 1.0", "1 0.5 1.0", "1", "0.5", "probs.out"},
        {{"holes.dat", kHoles}}}},
      {"lorikavet",
       {gs::lorikavet::run,
        Asks::parameter_file,
        {"holes.dat", "1 2 3 4", "2 0.5 1.0", "2 0.5 1.0", "1 0.5 1.0", "2", "1", "0.5", "drevakx.out", "drevaky.out"},
        {{"holes.dat", kHoles}}}},
      {"brixtol",
       {gs::brixtol::run,
        Asks::parameter_file,
        {"data.dat", "1", "1", "-1.0e21 1.0e21", "2", "brixtol.out", "brixtol.trn"},
        {{"data.dat", "data\n1\nvalue\n1\n2\n3\n"}}}},
      {"qevra",
       {gs::qevra::run,
        Asks::dialogue,
        {"small.trn", "0.0", "0.0001", "10", "point.out", "qevra.dbg", "qevra.out"},
        {{"small.trn", "     1.00000     -1.00000\n     2.00000      0.00000\n     3.00000      1.00000\n"}}}},
      {"tralvine",
       {gs::tralvine::run,
        Asks::dialogue,
        {"samples.dat", "2", "coded.out", "1", "3.5"},
        {{"samples.dat", "Samples\n2\nx\ny\n1 2\n3 4\n"}}}},
      {"fennid",
       {gs::fennid::run,
        Asks::parameter_file,
        {"holes.dat", "1 2", "2", "2 0.5 1.0", "2 0.5 1.0", "map.out"},
        {{"holes.dat", "holes\n2\nx\ny\n0 0\n1 1\n"}}}},
      {"gavrinto2",
       {gs::gavrinto2::run,
        Asks::parameter_file,
        {"g.dat", "1 2 3 4", "g.dat 4", "g.dat 4", "1 0.5 1.0", "1 0.5 1.0", "1 0.5 1.0"},
        {{"g.dat", "g\n4\nx\ny\nz\nv\n0.5 0.5 0.5 1\n"}}}},
  };
  return all;
}

struct Row {
  std::vector<std::string> programs;
  const char* parameter;
  int line;                        // the changed parameter line or answer, from 1
  std::string value;               // its new text; several lines replace as many lines
  int status;
  std::string tail;                // the last console lines, without the last line end
  std::vector<std::string> left;   // files the run leaves besides its inputs
  std::uint64_t memory = kGiB;     // the memory limit of the run
};

const char* const kStop = "Stop - Program terminated.";

const std::vector<Row>& rows() {
  const std::vector<std::string> runs{"runs", "runs5"};
  const std::vector<std::string> runs_files{"runs.dbg", "debug.out", "runs.out", "expruns.out"};
  const std::vector<std::string> scaling{"quorvendale-tumbrex", "quorvendale"};
  static const std::vector<Row> table{
      // runs (both versions): the string needs two nodes; no realization at all still writes
      // every file; arrays that do not fit stop at the allocation, the debugging file written.
      {runs, "Number of Nodes", 4, "1", 1, " ERROR: Number of Nodes 1 is below 2", {}},
      {runs, "Number of Nodes", 4, "-2147483648", 1, " ERROR: Number of Nodes -2147483648 is below 2", {}},
      {runs, "Number of Realizations", 6, "-1", 1, " ERROR: Number of Realizations -1 is below 0", {}},
      {runs, "Number of Realizations", 6, "0", 0, kStop, runs_files},
      {runs, "Number of Nodes", 4, "2147483647", 1, "  Allocating memory...\nError in allocation", {"runs.dbg"}},
      {runs, "Number of Nodes", 4, "30000000", 1, "  Allocating memory...\nError in allocation", {"runs.dbg"}},

      // quorvendale-tumbrex and quorvendale: the column, the grid (at most 2147483647 nodes, a
      // product that can leave 64 bits), the template, the classes; the iterations count only
      // in quorvendale-tumbrex and the Monte Carlo vectors only in quorvendale, where 0 or less
      // draws none. Arrays beyond the memory stop at their allocation group.
      {scaling, "column for variable", 2, "0", 1, " ERROR: column for variable 0 is below 1", {}},
      {scaling, "nx", 4, "0 0.5 1.0", 1, " ERROR: grid 0 2 1 needs at least one node along each axis", {}},
      {scaling, "nx, ny, nz", 4, "2097152 0.5 1.0\n2097152 0.5 1.0\n4194304 0.5 1.0", 1,
       " ERROR: grid 2097152 2097152 4194304 has more than 2147483647 nodes", {}},
      {scaling, "nx, ny, nz", 4, "65536 0.5 1.0\n32768 0.5 1.0\n1 0.5 1.0", 1,
       " ERROR: grid 65536 32768 1 has more than 2147483647 nodes", {}},
      {{"quorvendale-tumbrex"}, "MPS dimension", 7, "0 1 1", 1,
       " ERROR: MPS dimension 0.0 1.0 1.0 does not fit in the grid 2 2 1", {}},
      {{"quorvendale"}, "MPS dimension", 7, "0 1 1", 1, " ERROR: MPS dimension 0 1 1 does not fit in the grid 2 2 1",
       {}},
      {scaling, "number of classes", 8, "0", 1, " ERROR: number of classes 0 is below 1", {}},
      {{"quorvendale-tumbrex"}, "iterations", 12, "-1", 1, " ERROR: iterations -1 is below 0", {}},
      {scaling, "iterations", 12, "0", 0, kStop, {"scaled.out"}},
      {{"quorvendale"}, "iterations", 12, "-1", 0, kStop, {"scaled.out"}},
      {scaling, "realizations for numerical integration", 3, "-1", 0, kStop, {"scaled.out"}},
      {scaling, "number of classes", 8, "2147483647", 1, " Allocation failed 1", {}},
      {scaling, "nx, ny", 4, "30000 0.5 1.0\n30000 0.5 1.0", 1, " Allocation failed 5", {}},
      {{"quorvendale"}, "grid, template and classes", 4,
       "200 0.5 1.0\n200 0.5 1.0\n1 0.5 1.0\n200 200 1\n1", 1, " Allocation failed 3", {}},

      // tavimoranthel: the grid's node counts, the number of thresholds (0 allowed, at most 20).
      {{"tavimoranthel"}, "nx", 3, "0 0.5 1.0", 1, " ERROR: nx = 0 is below 1", {}},
      {{"tavimoranthel"}, "ny", 4, "-3 0.5 1.0", 1, " ERROR: ny = -3 is below 1", {}},
      {{"tavimoranthel"}, "nz", 5, "0 0.5 1.0", 1, " ERROR: nz = 0 is below 1", {}},
      {{"tavimoranthel"}, "nz", 5, "11 0.5 1.0", 1, "Array too large!", {}},
      {{"tavimoranthel"}, "number of thresholds", 6, "-1", 1, " ERROR: number of thresholds = -1 is below 0", {}},
      {{"tavimoranthel"}, "number of thresholds", 6, "0", 0, kStop, {"probs.out", "tavimoranthel.dbg"}},
      {{"tavimoranthel"}, "number of thresholds", 6, "21", 1, "Error: too many cutoffs", {}},

      // lorikavet: the grid, the maximum connectivity (0: headers alone), the thresholds.
      {{"lorikavet"}, "nx", 3, "0 0.5 1.0", 1, " ERROR: nx = 0 is below 1", {}},
      {{"lorikavet"}, "nz", 5, "3 0.5 1.0", 1, "Array too large!", {}},
      {{"lorikavet"}, "max conn. calculated", 6, "-1", 1, " ERROR: max conn. calculated = -1 is below 0", {}},
      {{"lorikavet"}, "max conn. calculated", 6, "0", 0, kStop, {"drevakx.out", "drevaky.out"}},
      {{"lorikavet"}, "number of thresholds", 7, "-1", 1, " ERROR: number of thresholds = -1 is below 0", {}},
      {{"lorikavet"}, "number of thresholds", 7, "0", 0, kStop, {"drevakx.out", "drevaky.out"}},
      {{"lorikavet"}, "number of thresholds", 7, "100000000", 1, "Array too large!", {}},

      // brixtol: variables and classes; arrays beyond the memory, refused like a failed one.
      {{"brixtol"}, "number of variables to transform", 2, "0", 1,
       " ERROR: number of variables to transform 0 is outside 1..10", {}},
      {{"brixtol"}, "number of classes", 5, "0", 1, " ERROR: number of classes 0 is outside 1..51", {}},
      {{"brixtol"}, "number of classes", 5, "1", 0, kStop, {"brixtol.out", "brixtol.trn"}},
      {{"brixtol"}, "arrays of 3 rows", 1, "data.dat", 1,
       " Error: Allocation failed due to insufficient memory! 1\n" + std::string(kStop), {}, kTinyMemory},

      // qevra: the number of Hermite polynomials after the constant one (0 allowed).
      {{"qevra"}, "np", 4, "-1", 1, " ERROR: the number of Hermite polynomials np = -1 is outside 0..4999", {}},
      {{"qevra"}, "np", 4, "0", 0, " QEVRA - Program terminated", {"point.out", "qevra.dbg", "qevra.out"}},

      // tralvine: the coded column and the number of thresholds (0 allowed).
      {{"tralvine"}, "column to be coded", 2, "0", 1, " ERROR: column to be coded 0 is outside 1..100", {}},
      {{"tralvine"}, "number of thresholds", 4, "-1", 1, " ERROR: number of thresholds -1 is outside 0..100", {}},
      {{"tralvine"}, "number of thresholds", 4, "0", 0, "  Number of thresholds: ", {"coded.out"}},

      // fennid: the holes that define the density; node counts of 0 give the header alone.
      {{"fennid"}, "number of drillholes", 3, "1", 1, " ERROR: number of drillholes 1 is outside 2..1000", {}},
      {{"fennid"}, "nx", 4, "-1 0.5 1.0", 1, " ERROR: nx = -1 is below 0", {}},
      {{"fennid"}, "ny", 5, "-1 0.5 1.0", 1, " ERROR: ny = -1 is below 0", {}},
      {{"fennid"}, "nx", 4, "0 0.5 1.0", 0, kStop, {"map.out"}},
      {{"fennid"}, "ny", 5, "0 0.5 1.0", 0, kStop, {"map.out"}},

      // gavrinto2 (no echoes): each axis after its line; grids beyond the 32-bit count, 64 bits
      // or the memory are refused like a failed allocation.
      {{"gavrinto2"}, "nx", 5, "0 0.5 1.0", 1, " ERROR: nx = 0 is below 1", {}},
      {{"gavrinto2"}, "nz", 7, "-1 0.5 1.0", 1, " ERROR: nz = -1 is below 1", {}},
      {{"gavrinto2"}, "ny", 6, "2147483647 0.5 1.0", 1, "ERROR: Allocation failed", {}},
      {{"gavrinto2"}, "nx, ny, nz", 5, "65536 0.5 1.0\n65536 0.5 1.0\n1 0.5 1.0", 1, "ERROR: Allocation failed", {}},
      {{"gavrinto2"}, "nx, ny, nz", 5, "2097152 0.5 1.0\n2097152 0.5 1.0\n4194304 0.5 1.0", 1,
       "ERROR: Allocation failed", {}},
  };
  return table;
}

// The lines with the row's change: its text replaces as many lines as it holds, from `line`.
std::vector<std::string> changed_lines(std::vector<std::string> lines, int line, const std::string& value) {
  std::istringstream text(value);
  std::string one;
  auto at = static_cast<std::size_t>(line - 1);
  while (std::getline(text, one)) lines.at(at++) = one;
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(CountsRule, EveryCountAndSize) {
  for (const Row& row : rows()) {
    for (const std::string& name : row.programs) {
      SCOPED_TRACE(name + ": " + row.parameter + " " + row.value);
      const Program& program = programs().at(name);
      gs::testing::TempFolder folder("gs-counts-rule");
      for (const auto& [file, text] : program.inputs) gs::testing::write_file(file, text);
      const std::string lines = joined(changed_lines(program.lines, row.line, row.value));
      std::vector<std::string> args;
      std::string answers;
      if (program.asks == Asks::dialogue) {
        answers = lines;
      } else {
        gs::testing::write_file("run.par", "START\n" + lines);
        args.push_back("run.par");
      }
      const std::map<std::string, std::string> before = folder_files();

      const gs::ScopedMemoryLimit limit(row.memory);
      const RunOutcome run = run_in_process(program.run, args, answers);

      EXPECT_EQ(run.status, row.status);
      EXPECT_EQ(tail_of(run.out, row.tail), row.tail) << "standard output:\n" << run.out;
      EXPECT_EQ(run.err, "");
      std::map<std::string, std::string> after = folder_files();
      for (const std::string& left : row.left) EXPECT_EQ(after.erase(left), 1u) << left;
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
