// The rule every program of the suite holds for its files: no output replaces an input (the
// parameter file included) or another output of the run, whichever way the name reaches the
// file ("./a", a symbolic link, a hard link), and an output named like a missing input creates
// nothing: the run fails as that missing input makes it fail.
//
// One table for all fourteen programs: each row runs one or more programs in a fresh folder on
// small inputs and checks the exit status, the last lines of the console (or the run-time
// error line), that every input is left byte for byte as it was and that no file appears
// besides the ones the row names. Programs without a parameter file (tolvex, qevra, tralvine)
// or without a second output take only the rows that apply to them; sornabeck (no input, one
// fixed output) and gavrinto2 (no output) have rows that show the rule refusing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/filenames.h"
#include "common/run.h"
#include "common/testing/run_in_folder.h"
#include "minegrid/fennid/fennid.h"
#include "minegrid/gavrinto2/gavrinto2.h"
#include "minegrid/morvent/morvent.h"
#include "mpstats/lorikavet/lorikavet.h"
#include "mpstats/tavimoranthel/tavimoranthel.h"
#include "patternscaling/quorvendale-tumbrex/tumbrex.h"
#include "patternscaling/quorvendale/quorvendale.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "runlength/sornabeck/sornabeck.h"
#include "runlength/tolvex/tolvex.h"
#include "transforms/brixtol/brixtol.h"
#include "transforms/qevra/qevra.h"
#include "transforms/tralvine/tralvine.h"

namespace {

namespace fs = std::filesystem;
using gs::testing::folder_files;
using gs::testing::run_in_process;
using gs::testing::RunOutcome;
using gs::testing::tail_of;

// The file names of one run. A program's setup gives its own; a row changes some of them.
struct Names {
  std::string par = "";   // the parameter file (the first argument)
  std::string in1 = "";   // the data inputs
  std::string in2 = "";
  std::string out1 = "";  // the outputs named by the parameter file or the dialogue
  std::string out2 = "";
  std::string out3 = "";
};

// What a run is given besides its files.
struct Invocation {
  std::vector<std::string> args;
  std::string answers;  // the console input
};

// A program and the small, sound inputs it runs on: writes every input under the given names.
struct Program {
  gs::RunFunction run;
  Names names;
  std::function<Invocation(const Names&)> write_inputs;
};

using gs::testing::write_file;

// A name read as a free-form item ends at a slash unless it is quoted.
std::string quoted(const std::string& name) { return "'" + name + "'"; }

const std::map<std::string, Program>& programs() {
  // A histogram of runs: one row, lengths 1 and 2 compared on 10 nodes.
  auto runs_inputs = [](const Names& n) {
    write_file(n.par, "START\n0.5\n" + n.in1 + "\n1 2 3\n10\n1.4 10.0\n1\n69069\n" + n.out1 + "\n" + n.out2 + "\n0\n");
    write_file(n.in1, "Histogram\n3\nlength\nabove\nbelow\n1 0.1 0.1\n");
    return Invocation{{n.par}, ""};
  };
  // A 2 x 2 training image of two classes and a one-node template.
  auto scaling_inputs = [](const std::string& variogram) {
    return [variogram](const Names& n) {
      write_file(n.par, "START\n" + n.in1 + "\n1\n1\n2 0.5 1.0\n2 0.5 1.0\n1 0.5 1.0\n1 1 1\n2\n1 2\n0.5 0.5\n" +
                        n.out1 + "\n1\n" + variogram);
      write_file(n.in1, "TI\n1\ncode\n1\n2\n1\n2\n");
      return Invocation{{n.par}, ""};
    };
  };
  const std::string holes = "holes\n4\nx\ny\nz\nvalue\n1 1 1 0.2\n";
  static const std::map<std::string, Program> all{
      {"runs", {gs::runs::run, {"runs.par", "hist.dat", "", "runs.out", "runs.dbg", ""}, runs_inputs}},
      {"runs5", {gs::runs5::run, {"runs.par", "hist.dat", "", "runs.out", "runs.dbg", ""}, runs_inputs}},
      {"sornabeck", {gs::sornabeck::run, {}, [](const Names&) { return Invocation{}; }}},
      {"tolvex",
       {gs::tolvex::run, {"", "random.frq", "real.frq", "diff.frq", "", ""}, [](const Names& n) {
          write_file(n.in1, "Random\n 1\n Frequency\n   0.500\n   0.250\n");
          write_file(n.in2, "Real\n 1\n Frequency\n   0.400\n   0.250\n");
          return Invocation{{n.in1, n.in2, n.out1}, ""};
        }}},
      {"quorvendale-tumbrex",
       {gs::quorvendale_tumbrex::run, {"run.par", "ti.dat", "", "scaled.out", "", ""}, scaling_inputs("")}},
      {"quorvendale",
       {gs::quorvendale::run, {"run.par", "ti.dat", "", "scaled.out", "", ""},
        scaling_inputs("1 0.1\n1 0.9 0.0 0.0 0.0\n10.0 10.0 10.0\n")}},
      {"tavimoranthel",
       {gs::tavimoranthel::run, {"tav.par", "holes.dat", "", "probs.out", "", ""}, [holes](const Names& n) {
          write_file(n.par, "START\n" + quoted(n.in1) + "\n1 2 3 4\n2 0.5 1.0\n2 0.5 1.0\n1 0.5 1.0\n1\n0.5\n" +
                            quoted(n.out1) + "\n");
          write_file(n.in1, holes);
          return Invocation{{n.par}, ""};
        }}},
      {"lorikavet",
       {gs::lorikavet::run, {"lori.par", "holes.dat", "", "drevakx.out", "drevaky.out", ""}, [holes](const Names& n) {
          write_file(n.par, "START\n" + quoted(n.in1) + "\n1 2 3 4\n2 0.5 1.0\n2 0.5 1.0\n1 0.5 1.0\n2\n1\n0.5\n" +
                            quoted(n.out1) + "\n" + quoted(n.out2) + "\n");
          write_file(n.in1, holes);
          return Invocation{{n.par}, ""};
        }}},
      {"brixtol",
       {gs::brixtol::run, {"brixtol.par", "data.dat", "", "brixtol.out", "brixtol.trn", ""}, [](const Names& n) {
          write_file(n.par, "START\n" + n.in1 + "\n1\n1\n-1.0e21 1.0e21\n2\n" + n.out1 + "\n" + n.out2 + "\n");
          write_file(n.in1, "data\n1\nvalue\n1\n2\n3\n");
          return Invocation{{n.par}, ""};
        }}},
      {"qevra",
       {gs::qevra::run, {"", "small.trn", "", "point.out", "qevra.dbg", "qevra.out"}, [](const Names& n) {
          write_file(n.in1, "     1.00000     -1.00000\n     2.00000      0.00000\n     3.00000      1.00000\n");
          return Invocation{{}, quoted(n.in1) + "\n0.5\n0.0001\n10\n" + quoted(n.out1) + "\n" + quoted(n.out2) + "\n" +
                                    quoted(n.out3) + "\n"};
        }}},
      {"tralvine",
       {gs::tralvine::run, {"", "samples.dat", "", "coded.out", "", ""}, [](const Names& n) {
          write_file(n.in1, "Samples\n2\nx\ny\n1 2\n3 4\n");
          return Invocation{{}, quoted(n.in1) + "\n2\n" + quoted(n.out1) + "\n1\n3.5\n"};
        }}},
      {"fennid",
       {gs::fennid::run, {"fennid.par", "four.dat", "", "map.out", "", ""}, [](const Names& n) {
          write_file(n.par, "START\n" + n.in1 + "\n1 2\n2\n2 0.5 1.0\n2 0.5 1.0\n" + n.out1 + "\n");
          write_file(n.in1, "holes\n2\nx\ny\n0 0\n1 1\n");
          return Invocation{{n.par}, ""};
        }}},
      {"morvent",
       {gs::morvent::run, {"morvent.par", "density.dat", "volume.dat", "morvent.out", "", ""}, [](const Names& n) {
          write_file(n.par,
                     "START\n" + quoted(n.in1) + " 2\n" + quoted(n.in2) + " 1\n2000 6000\n" + quoted(n.out1) + "\n");
          write_file(n.in1, "Density map\n2\ndistance\ndensity\n0.5 12.0\n");
          write_file(n.in2, "Volume map\n1\nvolume\n3000\n");
          return Invocation{{n.par}, ""};
        }}},
      {"gavrinto2",
       {gs::gavrinto2::run, {"g.par", "g.dat", "g.dat", "", "", ""}, [](const Names& n) {
          // One record serves as datum, weight and rock type of the grid's one node.
          write_file(n.par, "START\n" + quoted(n.in1) + "\n1 2 3 4\n" + quoted(n.in2) +
                            " 4\nlink.dat 4\n1 0.5 1.0\n1 0.5 1.0\n1 0.5 1.0\n");
          write_file(n.in1, "g\n4\nx\ny\nz\nv\n0.5 0.5 0.5 1\n");
          return Invocation{{n.par}, ""};
        }}},
  };
  return all;
}

// A second name for a file of the run (an input, or an output not yet written), made before the run.
struct Link {
  enum Kind { symbolic, hard };
  std::string name;
  std::string target;
  Kind kind;
};

// The stream a row's last lines are taken from: the console, or standard error for a run-time
// error.
enum class Stream { out, err };

struct Row {
  std::vector<std::string> programs;
  const char* kind;
  Names names;                     // the names that differ from the program's own
  std::vector<Link> links;
  std::vector<std::string> missing;  // inputs named but not there
  int status;
  Stream stream;                   // where the lines below are shown
  std::string tail;                // the last lines of that stream, without the last line end
  std::vector<std::string> left;   // files the run leaves besides its inputs
};

Names with(const Names& own, const Names& change) {
  Names n = own;
  const std::pair<std::string*, const std::string*> fields[] = {
      {&n.par, &change.par},   {&n.in1, &change.in1},   {&n.in2, &change.in2},
      {&n.out1, &change.out1}, {&n.out2, &change.out2}, {&n.out3, &change.out3}};
  for (const auto& [field, value] : fields) {
    if (!value->empty()) *field = *value;
  }
  return n;
}

// The missing-data message of brixtol: the name shown in its whole 512-character field.
std::string brixtol_missing(const std::string& name) {
  return " ERROR: " + gs::make_field(name, 512) + " does not exist\n        this file is needed! \n" +
         "Stop - Program terminated.";
}

const char* const kEndOfEmpty = "Run-time error: file absent.dat: unexpected end of file after line 0";

const std::vector<Row>& rows() {
  const std::vector<std::string> runs{"runs", "runs5"};
  const std::vector<std::string> scaling{"quorvendale-tumbrex", "quorvendale"};
  static const std::vector<Row> table{
      // runs (both versions): debugging file, output file, and the fixed debug.out, expruns.out.
      {runs, "output = parameter file", {.out2 = "runs.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file runs.par is the input file runs.par", {}},
      {runs, "output = data input", {.out1 = "hist.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file hist.dat is the input file hist.dat", {}},
      {runs, "fixed-name output = data input", {.in1 = "expruns.out"}, {}, {}, 1, Stream::out,
       " ERROR: output file expruns.out is the input file expruns.out", {}},
      {runs, "output = another output", {.out2 = "./debug.out"}, {}, {}, 1, Stream::out,
       " ERROR: output file debug.out is also output file ./debug.out", {}},
      {runs, "via ./", {.out1 = "./hist.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./hist.dat is the input file hist.dat", {}},
      {runs, "via a symbolic link", {.out2 = "link.dat"}, {{"link.dat", "hist.dat", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file hist.dat", {}},
      {runs, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "hist.dat", Link::hard}}, {}, 1, Stream::out,
       " ERROR: output file hard.dat is the input file hist.dat", {}},
      {runs, "output named like a missing input", {.in1 = "absent.dat", .out2 = "absent.dat"}, {}, {"absent.dat"}, 1,
       Stream::err, kEndOfEmpty, {}},

      // sornabeck: no input, one fixed output: nothing to refuse.
      {{"sornabeck"}, "no input: its one output is written", {}, {}, {}, 0, Stream::out, "  Working on num : 1000",
       {"sornabeck.out"}},

      // tolvex: two inputs and one output on the command line.
      {{"tolvex"}, "output = data input", {.out1 = "random.frq"}, {}, {}, 1, Stream::out,
       " ERROR: output file random.frq is the input file random.frq", {}},
      {{"tolvex"}, "via ./", {.out1 = "./real.frq"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./real.frq is the input file real.frq", {}},
      {{"tolvex"}, "via a symbolic link", {.out1 = "link.frq"}, {{"link.frq", "real.frq", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.frq is the input file real.frq", {}},
      {{"tolvex"}, "via a hard link", {.out1 = "hard.frq"}, {{"hard.frq", "random.frq", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.frq is the input file random.frq", {}},
      {{"tolvex"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::err, kEndOfEmpty, {}},

      // quorvendale-tumbrex and quorvendale: the training image and one output.
      {scaling, "output = parameter file", {.out1 = "run.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file run.par is the input file run.par", {}},
      {scaling, "output = data input", {.out1 = "ti.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ti.dat is the input file ti.dat", {}},
      {scaling, "via ./", {.out1 = "./ti.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./ti.dat is the input file ti.dat", {}},
      {scaling, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "run.par", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file run.par", {}},
      {scaling, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "ti.dat", Link::hard}}, {}, 1, Stream::out,
       " ERROR: output file hard.dat is the input file ti.dat", {}},
      {scaling, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::out, "ERROR in the data file", {}},

      // tavimoranthel: its result and the fixed "tavimoranthel.dbg".
      {{"tavimoranthel"}, "output = parameter file", {.out1 = "tav.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file tav.par is the input file tav.par", {}},
      {{"tavimoranthel"}, "output = data input", {.out1 = "holes.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file holes.dat is the input file holes.dat", {}},
      {{"tavimoranthel"}, "fixed-name output = data input", {.in1 = "tavimoranthel.dbg"}, {}, {}, 1, Stream::out,
       " ERROR: output file tavimoranthel.dbg is the input file tavimoranthel.dbg", {}},
      {{"tavimoranthel"}, "output = another output", {.out1 = "./tavimoranthel.dbg"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./tavimoranthel.dbg is also output file tavimoranthel.dbg", {}},
      {{"tavimoranthel"}, "fixed-name output a link to the output", {.out1 = "res.out"},
       {{"tavimoranthel.dbg", "res.out", Link::symbolic}}, {}, 1, Stream::out,
       " ERROR: output file res.out is also output file tavimoranthel.dbg", {}},
      {{"tavimoranthel"}, "both outputs inputs: the output's clash named", {.out1 = "holes.dat"},
       {{"tavimoranthel.dbg", "tav.par", Link::symbolic}}, {}, 1, Stream::out,
       " ERROR: output file holes.dat is the input file holes.dat", {}},
      {{"tavimoranthel"}, "via ./", {.out1 = "./holes.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./holes.dat is the input file holes.dat", {}},
      {{"tavimoranthel"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "holes.dat", Link::symbolic}},
       {}, 1, Stream::out, " ERROR: output file link.dat is the input file holes.dat", {}},
      {{"tavimoranthel"}, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "tav.par", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.dat is the input file tav.par", {}},
      {{"tavimoranthel"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::err, kEndOfEmpty, {}},

      // lorikavet: two outputs, both created before the data are read.
      {{"lorikavet"}, "output = parameter file", {.out2 = "lori.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file lori.par is the input file lori.par", {}},
      {{"lorikavet"}, "output = data input", {.out1 = "holes.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file holes.dat is the input file holes.dat", {}},
      {{"lorikavet"}, "output = another output", {.out2 = "./drevakx.out"}, {}, {}, 1, Stream::out,
       " ERROR: output file drevakx.out is also output file ./drevakx.out", {}},
      {{"lorikavet"}, "y output a link to the x output", {}, {{"drevaky.out", "drevakx.out", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file drevakx.out is also output file drevaky.out", {}},
      {{"lorikavet"}, "both outputs inputs: the x output's clash named", {.out1 = "holes.dat", .out2 = "lori.par"}, {},
       {}, 1, Stream::out, " ERROR: output file holes.dat is the input file holes.dat", {}},
      {{"lorikavet"}, "via ./", {.out2 = "./holes.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./holes.dat is the input file holes.dat", {}},
      {{"lorikavet"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "holes.dat", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file holes.dat", {}},
      {{"lorikavet"}, "via a hard link", {.out2 = "hard.dat"}, {{"hard.dat", "holes.dat", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.dat is the input file holes.dat", {}},
      {{"lorikavet"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::err, kEndOfEmpty, {"drevaky.out"}},

      // brixtol: the result file and the transformation table.
      {{"brixtol"}, "output = parameter file", {.out2 = "brixtol.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file brixtol.par is the input file brixtol.par", {}},
      {{"brixtol"}, "output = data input", {.out1 = "data.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file data.dat is the input file data.dat", {}},
      {{"brixtol"}, "output = another output", {.out1 = "same.out", .out2 = "./same.out"}, {}, {}, 1, Stream::out,
       " ERROR: file for output same.out is also the file for transformation table ./same.out", {}},
      {{"brixtol"}, "via ./", {.out2 = "./data.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./data.dat is the input file data.dat", {}},
      {{"brixtol"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "data.dat", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file data.dat", {}},
      {{"brixtol"}, "via a hard link", {.out2 = "hard.dat"}, {{"hard.dat", "brixtol.par", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.dat is the input file brixtol.par", {}},
      {{"brixtol"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::out, brixtol_missing("absent.dat"), {}},

      // qevra: the table and three outputs from the dialogue.
      {{"qevra"}, "output = data input", {.out2 = "small.trn"}, {}, {}, 1, Stream::out,
       " ERROR: output file small.trn is the input file small.trn", {}},
      {{"qevra"}, "output = another output", {.out3 = "point.out"}, {}, {}, 1, Stream::out,
       " ERROR: output file point.out is also output file point.out", {}},
      {{"qevra"}, "via ./", {.out1 = "./small.trn"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./small.trn is the input file small.trn", {}},
      {{"qevra"}, "via a symbolic link", {.out3 = "link.trn"}, {{"link.trn", "small.trn", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.trn is the input file small.trn", {}},
      {{"qevra"}, "via a hard link", {.out1 = "hard.trn"}, {{"hard.trn", "small.trn", Link::hard}}, {}, 1, Stream::out,
       " ERROR: output file hard.trn is the input file small.trn", {}},
      {{"qevra"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::out, " ERROR: the transformation table absent.dat does not exist", {}},

      // tralvine: one input and one output from the dialogue.
      {{"tralvine"}, "output = data input", {.out1 = "samples.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file samples.dat is the input file samples.dat", {}},
      {{"tralvine"}, "via ./", {.out1 = "./samples.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./samples.dat is the input file samples.dat", {}},
      {{"tralvine"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "samples.dat", Link::symbolic}}, {},
       1, Stream::out, " ERROR: output file link.dat is the input file samples.dat", {}},
      {{"tralvine"}, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "samples.dat", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.dat is the input file samples.dat", {}},
      {{"tralvine"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::err, kEndOfEmpty, {}},

      // fennid: the map, created before the data file is looked at.
      {{"fennid"}, "output = parameter file", {.out1 = "fennid.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file fennid.par is the input file fennid.par", {}},
      {{"fennid"}, "output = data input", {.out1 = "four.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file four.dat is the input file four.dat", {}},
      {{"fennid"}, "via ./", {.out1 = "./fennid.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./fennid.par is the input file fennid.par", {}},
      {{"fennid"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "four.dat", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file four.dat", {}},
      {{"fennid"}, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "four.dat", Link::hard}}, {}, 1, Stream::out,
       " ERROR: output file hard.dat is the input file four.dat", {}},
      {{"fennid"}, "output named like a missing input", {.in1 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::out, " ERROR data file does not exist\nStop - Program terminated.", {}},

      // morvent: two maps and one output, created before the maps are opened.
      {{"morvent"}, "output = parameter file", {.out1 = "morvent.par"}, {}, {}, 1, Stream::out,
       " ERROR: output file morvent.par is the input file morvent.par", {}},
      {{"morvent"}, "output = data input", {.out1 = "volume.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file volume.dat is the input file volume.dat", {}},
      {{"morvent"}, "via ./", {.out1 = "./density.dat"}, {}, {}, 1, Stream::out,
       " ERROR: output file ./density.dat is the input file density.dat", {}},
      {{"morvent"}, "via a symbolic link", {.out1 = "link.dat"}, {{"link.dat", "volume.dat", Link::symbolic}}, {}, 1,
       Stream::out, " ERROR: output file link.dat is the input file volume.dat", {}},
      {{"morvent"}, "via a hard link", {.out1 = "hard.dat"}, {{"hard.dat", "density.dat", Link::hard}}, {}, 1,
       Stream::out, " ERROR: output file hard.dat is the input file density.dat", {}},
      {{"morvent"}, "output named like a missing input", {.in2 = "absent.dat", .out1 = "absent.dat"}, {},
       {"absent.dat"}, 1, Stream::err, kEndOfEmpty, {}},

      // gavrinto2: three inputs and no output; inputs may be one file under several names.
      {{"gavrinto2"}, "no output: one input under three names", {.in2 = "./g.dat"}, {{"link.dat", "g.dat",
       Link::symbolic}}, {}, 0, Stream::out, "  Sum of percent 1.0\nStop - Program terminated.", {}},
  };
  return table;
}

TEST(FilesRule, EveryProgramEveryKindOfClash) {
  for (const Row& row : rows()) {
    for (const std::string& name : row.programs) {
      SCOPED_TRACE(name + ": " + row.kind);
      const Program& program = programs().at(name);
      gs::testing::TempFolder folder("gs-files-rule");
      const Names names = with(program.names, row.names);
      const Invocation call = program.write_inputs(names);
      for (const std::string& missing : row.missing) fs::remove(missing);
      for (const Link& link : row.links) {
        if (link.kind == Link::hard) {
          fs::create_hard_link(link.target, link.name);
        } else {
          fs::create_symlink(link.target, link.name);
        }
      }
      const std::map<std::string, std::string> before = folder_files();

      const RunOutcome run = run_in_process(program.run, call.args, call.answers);

      EXPECT_EQ(run.status, row.status);
      const std::string& stream = row.stream == Stream::err ? run.err : run.out;
      EXPECT_EQ(tail_of(stream, row.tail), row.tail) << "standard output:\n" << run.out << "standard error:\n"
                                                      << run.err;
      if (row.stream == Stream::out) {
        EXPECT_EQ(run.err, "");
      }
      // The inputs as they were, and no file but the ones the row names.
      std::map<std::string, std::string> after = folder_files();
      for (const std::string& left : row.left) EXPECT_EQ(after.erase(left), 1u) << left;
      EXPECT_EQ(after, before);
    }
  }
}

}  // namespace
