// qevra: the discrete Gaussian model for change of support.
//
// The run asks its inputs on the console (the transformation table, the block variance, the
// acceptable error, the number of Hermite polynomials and three output names), reads the table
// of ascending (data value, normal score) pairs, expands the anamorphosis in normalised Hermite
// polynomials, searches the change-of-support coefficient r whose block variance meets the one
// asked, and writes the point-support check file, the debugging file with the coefficients and
// the block-support values.
#include "transforms/qevra/qevra.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/format.h"
#include "common/freeform.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"
#include "transforms/qevra/hermite.h"

namespace gs::qevra {
namespace {

constexpr int kAnsweredName = 30;     // a file name is the answer's first item, cut to 30 characters
constexpr int kMaxPolynomials = 4999; // coefficients fi(0)..fi(np) fit 5000 places

// One question of the dialogue: the prompt, one free-form read of the answer, an empty line.
template <class T>
void ask(Console& console, std::string_view prompt, T&& answer) {
  console.put(fmt::Free().text(prompt));
  TextInput& in = console.input();
  expect_read(in, read_free(in, std::forward<T>(answer)));
  console.line("");
}

// Reads the (data value, normal score) pairs from the first line on, to the end of the file.
// A last pair that the file ends inside is not counted.
void read_table(TextInput& table, std::vector<float>& z, std::vector<float>& y) {
  for (;;) {
    float value = 0.0f, score = 0.0f;
    const ReadStatus status = read_free(table, value, score);
    if (status == ReadStatus::end) return;
    expect_read(table, status);
    z.push_back(value);
    y.push_back(score);
  }
}

void write_check_file(TextOutput& check, const std::vector<float>& zpt, const std::vector<float>& z) {
  write_free_header(check, "QEVRA Output File to check anamorphosis at point support", "2",
                    {"Approximated Value", "Original Value"});
  for (std::size_t j = 0; j < z.size(); ++j) check.line(fmt::Free().num(zpt[j]).num(z[j]).str());
}

void write_coefficients(TextOutput& debug, const std::vector<float>& fi, float variance) {
  debug.line(fmt::Free().text("Debugging file for QEVRA").str());
  debug.line("");
  debug.line(fmt::Free().text(" Hermite coefficients:").str());
  for (std::size_t p = 0; p < fi.size(); ++p)
    debug.line(fmt::Free().text("fi(").num(p).text(")= ").num(fi[p]).str());
  debug.line("");
  debug.line(fmt::Free().text("Point Variance (using Hermite polynomials)= ").num(variance).str());
  debug.line("");
}

void write_search_result(TextOutput& debug, const SearchResult& search) {
  debug.line(fmt::Free().text(" Change of Support Coefficient: r = ").num(search.r).str());
  debug.line("");
  debug.line(fmt::Free().text(" Number of Iterations: nit = ").num(search.steps).str());
  debug.line("");
}

void write_block_values(TextOutput& output, const std::vector<float>& zv, const std::vector<float>& y) {
  write_free_header(output, "QEVRA Output File", "2", {"Z values at block support", "Y values (gaussian)"});
  for (std::size_t j = 0; j < y.size(); ++j) output.line(fmt::Free().num(zv[j]).num(y[j]).str());
}

}  // namespace

int run(const std::vector<std::string>& /*args*/, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    console.put(fmt::Free().text("QEVRA - Version 1.0 - May 2000"));
    console.put(fmt::Free().text("Discrete Gaussian Model for Change of Support"));
    console.line("");

    std::string tablefl(kAnsweredName, ' '), checkfl(kAnsweredName, ' '), debugfl(kAnsweredName, ' '),
        outfl(kAnsweredName, ' ');
    float wanted = 0.0f, tolerance = 0.0f;
    int np = 0;
    ask(console, "File with transformation table (e.g. brundo.trn): ", text_field(tablefl, kAnsweredName));
    ask(console, "Variance at block support (calculated with gammabar):", wanted);
    ask(console, "Acceptable error for the block variance calculated using Hermite polynomials (e.g. e=0.0001): ",
        tolerance);
    ask(console, "Number of Hermite polynomials to use (e.g. np=100): ", np);
    require_within("the number of Hermite polynomials np =", np, 0, kMaxPolynomials);
    ask(console, "Output File to check the anamorphosis at point support (e.g. point.out): ",
        text_field(checkfl, kAnsweredName));
    ask(console, "Debug File with Hermite Coefficients, fi(p) (e.g. qevra.dbg): ", text_field(debugfl, kAnsweredName));
    ask(console, "QEVRA Output file with Z values at block support (e.g. qevra.out): ",
        text_field(outfl, kAnsweredName));

    // The table first, then the three outputs; nothing is created when a name is refused.
    const std::string table_name = field_name(tablefl);
    TextInput table = TextInput::open(table_name);
    if (table.missing()) stop_with(" ERROR: the transformation table " + table_name + " does not exist");
    const std::string check_name = field_name(checkfl), debug_name = field_name(debugfl),
                      out_name = field_name(outfl);
    const RunFiles files = RunFiles::check({table_name}, {check_name, debug_name, out_name});
    TextOutput check = files.create(check_name);
    TextOutput debug = files.create(debug_name);
    TextOutput output = files.create(out_name);

    std::vector<float> z, y;
    read_table(table, z, y);
    table.close();
    if (z.empty())
      stop_with(" ERROR: the transformation table " + table_name + " holds no complete pair of values");

    // Point support: the Hermite coefficients and the anamorphosis fitted back at the pairs.
    const std::vector<float> g = gaussian_density(y);
    const PointFit fit = fit_point_support(z, y, g, np);
    write_check_file(check, fit.zpt, z);
    check.close();
    write_coefficients(debug, fit.fi, point_variance(fit.fi));

    // Block support: the coefficient r, then the values of every pair.
    const SearchResult search = search_change_of_support(fit.fi, wanted, tolerance);
    write_search_result(debug, search);
    write_block_values(output, block_values(y, fit.fi, search.r), y);
    debug.close();
    output.close();

    if (!search.converged) {
      stop_with(fmt::Free()
                    .text("ERROR: the block variance")
                    .num(wanted)
                    .text(" was not reached within the acceptable error")
                    .num(tolerance)
                    .text("; the search for r stopped after")
                    .num(search.steps)
                    .text(" steps at r =")
                    .num(search.r)
                    .str());
    }
    console.put(fmt::Free().text("QEVRA - Program terminated"));
  });
}

}  // namespace gs::qevra
