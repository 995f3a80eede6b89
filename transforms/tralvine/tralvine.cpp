#include "transforms/tralvine/tralvine.h"

#include <algorithm>

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"
#include "common/sizes.h"

namespace gs::tralvine {

namespace {

// A file name answered at a prompt: the answer's first free-form item, cut at 40 characters.
std::string ask_name(Console& console, std::string_view prompt) {
  console.put(fmt::Free().text(prompt));
  std::string field(kShortName, ' ');
  TextInput& answers = console.input();
  expect_read(answers, read_free(answers, text_field(field, kShortName)));
  return field_name(field);
}

// A count answered at a prompt.
int ask_int(Console& console, std::string_view prompt) {
  console.put(fmt::Free().text(prompt));
  int value = 0;
  TextInput& answers = console.input();
  expect_read(answers, read_free(answers, value));
  return value;
}

}  // namespace

int run(const std::vector<std::string>& /*args*/, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    // The dialogue.
    const std::string data_name = ask_name(console, " Input file to be coded: ");
    const int column = ask_int(console, " Column to be coded: ");
    require_within("column to be coded", column, 1, kMaxColumn);
    const std::string coded_name = ask_name(console, " Output file with coded data: ");
    const int nthresholds = ask_int(console, " Number of thresholds: ");
    require_within("number of thresholds", nthresholds, 0, kMaxThresholds);
    std::vector<double> thresholds(static_cast<std::size_t>(nthresholds), 0.0);
    for (int k = 1; k <= nthresholds; ++k) {
      std::string prompt = " Threshold(";
      fmt::i(prompt, k, 2);
      prompt += ") :";
      console.line(prompt);
      TextInput& answers = console.input();
      expect_read(answers, read_free(answers, thresholds[static_cast<std::size_t>(k - 1)]));
    }

    const RunFiles files = RunFiles::check({data_name}, {coded_name});

    // The data file's header: title, count, one name a line, each name the first item of its
    // line. The output file is opened right after the data file, so a header that cannot be
    // read leaves it behind empty.
    TextInput data = TextInput::open(data_name);
    int nvar = 0;
    std::vector<std::string> names;  // the first C names, the ones the output keeps
    try {
      HeaderReader header(data, HeaderFailure::run_time());
      header.skip_title();
      nvar = header.count();
      const int kept = std::min(nvar, column);
      for (int k = 1; k <= kept; ++k) names.push_back(header.name_item(kShortName));
      header.skip_names(nvar - kept);
    } catch (const RunTimeFailure&) {
      files.create(coded_name).close();
      throw;
    }
    require_column(column, nvar, data_name);

    // The output header: one name line for each value of a row, the copied columns first,
    // then one line for each threshold.
    TextOutput coded = files.create(coded_name);
    coded.line(fmt::Free().text("Indicator Coded Data").str());
    coded.line(fmt::Free().num(column + nthresholds).str());
    for (const std::string& name : names) coded.line(fmt::Free().text(name).str());
    for (int k = 1; k <= nthresholds; ++k) coded.line(fmt::Free().text("Z").num(k).str());

    // Rows, streamed: only the values up to the coded column are read from each.
    std::vector<float> row(static_cast<std::size_t>(column));
    for (;;) {
      const ReadStatus status = read_values(data, row.data(), row.size());
      if (status == ReadStatus::end) break;  // a row cut short by the end of the file is dropped
      expect_read(data, status);
      const float value = row.back();
      std::string& line = coded.buf();
      for (float v : row) fmt::f(line, v, 12, 5);
      for (double t : thresholds) fmt::i(line, indicator(t, value), 2);
      coded.end_line();
    }
    data.close();
    coded.close();
  });
}

}  // namespace gs::tralvine
