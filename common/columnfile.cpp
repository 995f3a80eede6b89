/*
 * Reads and writes the headers of column data files and turns failed reads into failures. Each
 * HeaderReader part reads one piece and passes its status to check. On ok, check returns. If the
 * HeaderFailure text for that part is not empty, it stops with that text. Otherwise it calls
 * fail_read, which names the file and line. read_column_header walks the parts in file order:
 * title, count, then as many name lines as the count gives.
 */
#include "common/columnfile.h"

#include <sstream>

#include "common/failure.h"
#include "common/sizes.h"

namespace gs {

void require_column(int column, int nvar, const std::string& file) {
  require_within("column", column, 1, nvar, " in file " + file);
}

// An end status reads as "unexpected end of file after line N". Any other non-ok status reads as
// "line N: value cannot be read".
void fail_read(const TextInput& in, ReadStatus status) {
  std::string what = "file " + in.name();
  if (status == ReadStatus::end) {
    what += ": unexpected end of file after line " + std::to_string(in.line_number());
  } else {
    what += ", line " + std::to_string(in.line_number()) + ": value cannot be read";
  }
  fail_run_time(what);
}

void HeaderReader::check(ReadStatus status, const std::string& text) {
  if (status == ReadStatus::ok) return;
  if (!text.empty()) stop_with(text);
  fail_read(in_, status);
}

std::string HeaderReader::title(int width) {
  std::string text;
  check(read_text(in_, text, width, width), failure_.title);
  return text;
}

int HeaderReader::count() {
  int n = 0;
  check(read_free(in_, n), failure_.count);
  return n;
}

void HeaderReader::skip_names(int n) {
  for (int k = 0; k < n; ++k) check(read_free(in_), failure_.names);
}

std::string HeaderReader::name_item(int width) {
  std::string_view line;
  check(in_.next_line(line) ? ReadStatus::ok : ReadStatus::end, failure_.names);
  // The line is parsed through a TextInput of its own, so a free-form read stops at this line's
  // end. On an empty line the name stays the `width` blanks it was made with.
  std::istringstream text{std::string(line)};
  TextInput one = TextInput::from_stream(text, in_.name());
  std::string name(static_cast<std::size_t>(width), ' ');
  if (read_free(one, text_field(name, width)) == ReadStatus::error) {
    if (!failure_.names.empty()) stop_with(failure_.names);
    fail_run_time("file " + in_.name() + ", line " + std::to_string(in_.line_number()) + ": name cannot be read");
  }
  return name;
}

int read_column_header(TextInput& in, const HeaderFailure& failure) {
  HeaderReader header(in, failure);
  // skip_title is title(0). Only the line is consumed; no text is kept.
  header.skip_title();
  const int n = header.count();
  header.skip_names(n);
  return n;
}

void write_free_header(TextOutput& out, std::string_view title, std::string_view count,
                       const std::vector<std::string>& names) {
  out.line(fmt::Free().text(title).str());
  out.line(fmt::Free().text(count).str());
  for (const auto& name : names) out.line(fmt::Free().text(name).str());
}

}  // namespace gs
