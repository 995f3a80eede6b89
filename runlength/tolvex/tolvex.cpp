#include "runlength/tolvex/tolvex.h"

#include "common/columnfile.h"
#include "common/filenames.h"
#include "common/run.h"
#include "common/runfiles.h"

namespace gs::tolvex {

namespace {

// The missing-value marker written where the two frequencies are equal.
constexpr float kMissing = -999.0f;

// Echo of a file name: the label, then the name in a field of 48 characters (a longer name is
// shown whole).
fmt::Free echo(std::string_view label, const std::string& name) {
  std::string field = name;
  if (field.size() < 48) field.resize(48, ' ');
  return fmt::Free().text(label).text(field);
}

}  // namespace

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    if (args.size() < 3) {
      stop_with(" ERROR: usage: tolvex random-case-file real-case-file output-file");
    }
    // Names are taken whole; trailing blanks are not part of a name.
    const std::string random_name = field_name(args[0]);
    console.put(echo(" File Random Case = ", random_name));
    const std::string real_name = field_name(args[1]);
    console.put(echo(" File Real Case = ", real_name));
    const std::string out_name = field_name(args[2]);
    console.put(echo("Output File = ", out_name));
    const RunFiles files = RunFiles::check({random_name, real_name}, {out_name});

    // The headers of both inputs are skipped line by line, alternately; a missing file reads
    // as empty, and a header that ends early is a failure with no branch of its own.
    TextInput random_case = TextInput::open(random_name);
    TextInput real_case = TextInput::open(real_name);
    for (int k = 0; k < 3; ++k) {
      expect_read(random_case, read_free(random_case));
      expect_read(real_case, read_free(real_case));
    }

    TextOutput diff = files.create(out_name);
    write_free_header(diff, "Difference in frequency length", " 1", {" Difference in Frequency"});

    // Rows until the random-case file ends; the real-case file must hold at least as many.
    // A row that holds only a slash leaves its variable as the previous row left it.
    float random_value = 0.0f;
    float real_value = 0.0f;
    for (;;) {
      const ReadStatus status = read_free(random_case, random_value);
      if (status == ReadStatus::end) break;
      expect_read(random_case, status);
      expect_read(real_case, read_free(real_case, real_value));
      float d = real_value - random_value;
      if (d == 0.0f) d = kMissing;
      fmt::f(diff.buf(), d, 8, 3);
      diff.end_line();
    }
    random_case.close();
    real_case.close();
    diff.close();
    console.put(fmt::Free().text(" Program terminated --------- "));
  });
}

}  // namespace gs::tolvex
