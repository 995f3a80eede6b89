// brixtol: stepwise conditional normal-score transformation.
//
// The run reads its seven parameter lines, counts the data rows whose first variable lies
// within the trimming limits, loads them (breaking ties of the first variable with a tiny random
// shift), transforms the first variable to normal scores over all rows and each later variable
// within the class cells of the variables before it, and writes the transformation table and
// the result file. Nothing is written before every score exists.
#include "transforms/brixtol/brixtol.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "common/filenames.h"
#include "common/format.h"
#include "common/random.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"
#include "transforms/brixtol/datafile.h"
#include "transforms/brixtol/fixed_lines.h"
#include "transforms/brixtol/transform.h"

namespace gs::brixtol {
namespace {

constexpr float kVersion = 2.902f;
constexpr int kMaxVariables = 10;
constexpr int kMaxClasses = 51;
constexpr int kSeed = 69069;
constexpr long kDiscardedDraws = 1000;
const char* const kParameterError = " ERROR in parameter file";

const DefaultParameterFile kDefaults{
    .title = "Parameters for BRIXTOL",
    .margin = 18,
    .asterisks = 21,
    .lines = {
        {"../data/samples.dat", 25, "-file with data"},
        {"3", 25, "-  number of variables to transform"},
        {"13 14 15", 25, "-  columns for variable transformation"},
        {"-1.0e21   1.0e21", 25, "-  trimming limits"},
        {"10", 25, "- number of classes"},
        {"brixtol.out", 25, "-file for output"},
        {"brixtol.trn", 25, "-file for output transformation table"},
    }};

struct Parameters {
  std::string datafl;  // file names: 512-character fields
  std::string outfl;
  std::string trnfl;
  Selection selection;  // V columns and the trimming limits
  int nclasses = 0;
};

Parameters read_parameters(Console& console, ParameterFile& par) {
  Parameters p;
  p.datafl = par.read_name_line(NameCut::clean);
  console.put(echo_name(" data file = ", p.datafl, kShortName));

  int nvar = 0;
  par.read(nvar);
  console.put(fmt::Free().text(" number variables to transform = ").num(nvar));
  require_within("number of variables to transform", nvar, 1, kMaxVariables);

  std::vector<int>& columns = p.selection.columns;
  columns.assign(static_cast<std::size_t>(nvar), 0);
  par.read_list(columns);
  console.put(fmt::Free().text(" columns = ").nums(columns.data(), columns.size()));

  par.read(p.selection.lower, p.selection.upper);
  console.put(fmt::Free().text(" trimming limits = ").num(p.selection.lower).num(p.selection.upper));

  par.read(p.nclasses);
  console.put(fmt::Free().text(" number of classes = ").num(p.nclasses));
  require_within("number of classes", p.nclasses, 1, kMaxClasses);

  p.outfl = par.read_name_line(NameCut::clean);
  console.put(echo_name(" file for output = ", p.outfl, kShortName));
  p.trnfl = par.read_name_line(NameCut::clean);
  console.put(echo_name(" file for transformation table = ", p.trnfl, kShortName));
  return p;
}

[[noreturn]] void refuse_allocation(Console& console) {
  console.put(fmt::Free().text("Error: Allocation failed due to insufficient memory!").num(1));
  stop_plain(1);
}

// The arrays of the run; arrays that the machine's memory cannot hold are refused like an
// allocation that fails, before any of them is allocated.
Workspace allocate(Console& console, int nvar, int nclasses, std::size_t rows) {
  if (!Workspace::plan(nvar, nclasses, rows).fits()) refuse_allocation(console);
  try {
    return Workspace(nvar, nclasses, rows);
  } catch (const std::bad_alloc&) {
    refuse_allocation(console);
  }
}

// One (value, score) pair a line, in order of creation, with F12.5, 1X, F12.5.
void write_table(TextOutput table, const Workspace& ws) {
  const std::size_t entries = static_cast<std::size_t>(ws.nvar) * ws.n;
  write_fixed_lines(table, entries, 25, [&](char* p, std::size_t e) {
    p = fmt::f_into(p, ws.table_values[e], 12, 5);
    *p++ = ' ';
    fmt::f_into(p, static_cast<double>(ws.table_scores[e]), 12, 5);
  });
  table.close();
}

// The header of V variables, then, for V from 2 to 5, one row per accepted row: the V data
// values and the V scores with F8.3, the V - 1 class labels with I5.
void write_result(TextOutput result, int nvar_asked, const Workspace& ws) {
  result.line("Stepwise Conditional Transform");
  std::string line;
  fmt::i(line, 3 * nvar_asked - 1, 3);
  result.line(line);
  auto numbered = [&](const char* text, int j) {
    line = text;
    fmt::i(line, j, 3);
    result.line(line);
  };
  for (int j = 1; j <= nvar_asked; ++j) numbered("Data Variable", j);
  for (int j = 1; j <= nvar_asked; ++j) numbered("Transformed Variable", j);
  for (int j = 2; j <= nvar_asked; ++j) numbered("Probability Class", j);

  if (nvar_asked >= 2 && nvar_asked <= kMaxTransformed) {
    const std::size_t width = static_cast<std::size_t>(2 * 8 * ws.nvar + 5 * (ws.nvar - 1));
    write_fixed_lines(result, ws.n, width, [&](char* p, std::size_t row) {
      for (int k = 0; k < ws.nvar; ++k) p = fmt::f_into(p, static_cast<double>(ws.values_of(k)[row]), 8, 3);
      for (int k = 0; k < ws.nvar; ++k) p = fmt::f_into(p, ws.scores_of(k)[row], 8, 3);
      for (int k = 1; k < ws.nvar; ++k) p = fmt::i_into(p, ws.label(k, row), 5);
    });
  }
  result.close();
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, "BRIXTOL", kVersion, Banner::start);
    ParameterFileSearch search;
    search.name_length = kLongName;
    search.default_name = "brixtol.par";
    search.default_file = &kDefaults;
    search.error_text = kParameterError;
    ParameterFile par = open_parameter_file(console, args, search);
    const std::string par_name = par.input().name();
    const Parameters p = read_parameters(console, par);
    par.close();
    const std::vector<float> bounds = class_bounds(p.nclasses);

    // The data file must exist; the outputs are checked before any work is done.
    const std::string data_name = field_name(p.datafl);
    TextInput data = TextInput::open(data_name);
    if (data.missing()) {
      console.put(fmt::Free().text("ERROR: ").text(p.datafl).text(" does not exist"));
      console.put(fmt::Free().text("       this file is needed! "));
      stop_plain(1);
    }
    const std::string out_name = field_name(p.outfl), trn_name = field_name(p.trnfl);
    // The table is written first; the message about two outputs of one name keeps the words
    // of the parameter lines.
    const RunFiles files = RunFiles::check(
        {data_name, par_name}, {{trn_name, "the file for transformation table"}, {out_name, "file for output"}});

    // Count the accepted rows, size the arrays, then load the rows.
    const int nvar_asked = static_cast<int>(p.selection.columns.size());
    const int nvar = std::min(nvar_asked, kMaxTransformed);
    const std::size_t counted = count_rows(data, p.selection);
    Workspace ws = allocate(console, nvar, p.nclasses, counted);
    data.rewind();
    AcornState rng;
    acorn_seed(rng, kSeed, kDiscardedDraws);
    load_rows(data, p.selection, ws, rng);
    data.close();

    if (ws.n <= 1 || !(ws.total_weight > static_cast<double>(1.0e-6f))) {
      console.put(fmt::Free().text("ERROR: too few data"));
      stop_plain(1);
    }
    transform(ws, bounds);

    write_table(files.create(trn_name), ws);
    write_result(files.create(out_name), nvar_asked, ws);
    write_version_banner(console, "BRIXTOL", kVersion, Banner::finish);
    stop_normal();
  });
}

}  // namespace gs::brixtol
