// The column-file reader on fuzzed files: the title line, the number of variables, the name
// lines and the records, read as the programs read them, from a file on disk.
//
// Checked besides the absence of faults:
//   - a file read from disk gives the same lines (and line numbers) as the same bytes read
//     from a stream, and the same lines again after a rewind;
//   - single- and double-precision records read the same statuses, line by line, and a value
//     read in single precision is the double-precision one rounded, where both are read;
//   - a column outside 1..n is refused (a stop, never a read of a slot the record lacks).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/columnfile.h"
#include "common/failure.h"
#include "common/freeform.h"
#include "common/textinput.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

const std::string& file_name() {
  static const std::string name = [] {
    std::string made = (std::filesystem::temp_directory_path() / "gs-fuzz-columnfile-XXXXXX").string();
    const int fd = ::mkstemp(made.data());
    if (fd < 0) std::abort();
    ::close(fd);
    std::atexit([] { std::remove(file_name().c_str()); });
    return made;
  }();
  return name;
}

std::vector<std::string> all_lines(gs::TextInput& in) {
  std::vector<std::string> lines;
  std::string_view line;
  while (in.next_line(line)) {
    lines.emplace_back(line);
    check(in.line_number() == static_cast<long>(lines.size()), "line numbers count the lines");
  }
  return lines;
}

// Reads the file as a program does; the statuses of the header and of every record.
template <class T>
std::vector<int> read_column_file(std::vector<std::vector<T>>& records) {
  std::vector<int> statuses;
  gs::TextInput in = gs::TextInput::open(file_name());
  std::string title;
  int nvar = 0;
  statuses.push_back(static_cast<int>(gs::read_text(in, title, 40, 40)));
  statuses.push_back(static_cast<int>(gs::read_free(in, nvar)));
  if (statuses.back() != 0 || nvar < 0 || nvar > 4096) return statuses;
  for (int k = 0; k < nvar; ++k) {
    std::string name;
    statuses.push_back(static_cast<int>(gs::read_text(in, name, 40, 40)));
  }
  gs::Record<T> record(nvar);
  for (;;) {
    const gs::ReadStatus s = record.read(in);
    statuses.push_back(static_cast<int>(s));
    if (s != gs::ReadStatus::ok) break;
    records.emplace_back(record.data(), record.data() + record.size());
    for (int column : {0, 1, nvar, nvar + 1}) {
      bool refused = false;
      try {
        gs::require_column(column, nvar, in.name());
      } catch (const gs::ProgramStop&) {
        refused = true;
      }
      check(refused == (column < 1 || column > nvar), "a column outside 1..n is refused");
    }
  }
  return statuses;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream f(file_name(), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  gs::TextInput file = gs::TextInput::open(file_name());
  std::istringstream stream_bytes(bytes);
  gs::TextInput stream = gs::TextInput::from_stream(stream_bytes, "stream");
  const std::vector<std::string> from_file = all_lines(file);
  check(from_file == all_lines(stream), "a file reads as the same bytes from a stream");
  file.rewind();
  check(from_file == all_lines(file), "a rewound file reads the same lines");

  std::vector<std::vector<float>> singles;
  std::vector<std::vector<double>> doubles;
  const std::vector<int> single_status = read_column_file(singles);
  const std::vector<int> double_status = read_column_file(doubles);
  // A value may overflow single precision and not double: statuses agree up to the first error.
  const std::size_t common = std::min(single_status.size(), double_status.size());
  for (std::size_t k = 0; k < common; ++k) {
    if (single_status[k] != double_status[k]) {
      check(single_status[k] == static_cast<int>(gs::ReadStatus::error), "only single precision may fail first");
      break;
    }
  }
  for (std::size_t r = 0; r < std::min(singles.size(), doubles.size()); ++r) {
    for (std::size_t k = 0; k < singles[r].size(); ++k) {
      const float rounded = static_cast<float>(doubles[r][k]);
      // Rounding the decimal text once, or through a double, differs only on rare ties.
      check(singles[r][k] == rounded || std::nextafter(singles[r][k], rounded) == rounded,
            "a single-precision value is the double-precision one rounded");
    }
  }
  return 0;
}
