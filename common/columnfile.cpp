#include "common/columnfile.h"

#include "common/failure.h"

namespace gs {

void require_column(int column, int nvar, const std::string& file) {
  if (column < 1 || column > nvar) {
    stop_with(" ERROR: column " + std::to_string(column) + " is outside 1.." + std::to_string(nvar) +
              " in file " + file);
  }
}

void fail_read(const TextInput& in, ReadStatus status) {
  std::string what = "file " + in.name();
  if (status == ReadStatus::end) {
    what += ": unexpected end of file after line " + std::to_string(in.line_number());
  } else {
    what += ", line " + std::to_string(in.line_number()) + ": value cannot be read";
  }
  fail_run_time(what);
}

void write_free_header(TextOutput& out, std::string_view title, std::string_view count,
                       const std::vector<std::string>& names) {
  out.line(fmt::Free().text(title).str());
  out.line(fmt::Free().text(count).str());
  for (const auto& name : names) out.line(fmt::Free().text(name).str());
}

}  // namespace gs
