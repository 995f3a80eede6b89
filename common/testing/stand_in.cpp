// A small program that follows the suite's run conventions, used to test them end to end:
// banner, parameter file (512-character name, default file), echoes, a column data file read
// with its count, a result file with its header, the finish banner and the stop.
#include <iostream>
#include <string>
#include <vector>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"

namespace {

const gs::DefaultParameterFile kDefaults{
    .title = "Parameters for STAND-IN",
    .margin = 18,
    .asterisks = 23,
    .lines = {
        {"samples.dat", 30, "- file with data"},
        {"2", 30, "- column"},
        {"stand_in.out", 30, "- output file"},
    }};

// The run reads the parameter lines in the order the default file lists them (data file, column,
// output file), then checks the file names before it opens or creates anything.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return gs::run_program(in, out, err, [&](gs::Console& console) {
    gs::write_version_banner(console, "STAND-IN", 1.0f, gs::Banner::start);
    gs::ParameterFileSearch search;
    search.name_length = gs::kLongName;
    search.default_name = "stand_in.par";
    search.default_file = &kDefaults;
    gs::ParameterFile par = gs::open_parameter_file(console, args, search);
    // The name is kept before the parameter file is closed, so it can be listed among the run's
    // inputs when the files are checked.
    const std::string par_name = par.input().name();

    const std::string datafl = par.read_name_line(gs::NameCut::clean);
    console.put(gs::echo_name("data file = ", datafl));
    int column = 0;
    par.read(column);
    console.put(gs::fmt::Free().text("column = ").num(column));
    const std::string outfl = par.read_name_line(gs::NameCut::clean);
    console.put(gs::echo_name("output file = ", outfl));
    par.close();

    const std::string data_name = gs::field_name(datafl), out_name = gs::field_name(outfl);
    // Inputs come first and outputs second, and the check is done before the data file is opened
    // or the result file is created.
    const gs::RunFiles files = gs::RunFiles::check({data_name, par_name}, {out_name});
    gs::TextInput data = gs::TextInput::open(data_name);
    const int nvar = gs::read_column_header(data, gs::HeaderFailure::run_time());
    // The column is checked against the variable count from the header before any record is read.
    gs::require_column(column, nvar, data_name);

    gs::TextOutput result = files.create(out_name);
    gs::write_free_header(result, "Stand-in output", "1", {"value"});
    gs::Record<float> record(nvar);
    long count = 0;
    for (;;) {
      // The end status stops the loop. Any other status goes through expect_read, and only then is
      // a value written.
      gs::ReadStatus status = record.read(data);
      if (status == gs::ReadStatus::end) break;
      gs::expect_read(data, status);
      gs::fmt::f(result.buf(), record[column], 10, 3);
      result.end_line();
      ++count;
    }
    result.close();
    // The count covers only the records written, because the end status breaks out before the
    // increment.
    console.put(gs::fmt::Free().text("records =").num(count));
    gs::write_version_banner(console, "STAND-IN", 1.0f, gs::Banner::finish);
    gs::stop_normal();
  });
}

}  // namespace

int main(int argc, char** argv) { return gs::main_entry(argc, argv, run); }
