// Column data files: a title line, the number of variables n, n name lines, then one record of
// n values per line (read free-form), and the headers of result files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/format.h"
#include "common/freeform.h"
#include "common/textinput.h"
#include "common/textoutput.h"

namespace gs {

// A record buffer sized from the file's own count, so that a file with any number of
// variables is read without overflowing a fixed buffer.
template <class T>
class Record {
 public:
  explicit Record(int nvar) : values_(static_cast<std::size_t>(nvar > 0 ? nvar : 0)) {}
  // One free-form read of the n values of a record.
  ReadStatus read(TextInput& in) { return read_values(in, values_.data(), values_.size()); }
  // The value of a column, numbered from 1.
  T operator[](int column) const { return values_[static_cast<std::size_t>(column - 1)]; }
  int size() const { return static_cast<int>(values_.size()); }
  T* data() { return values_.data(); }

 private:
  std::vector<T> values_;
};

// What a header line that cannot be read (the end of the file, or a count that is not an
// integer) does, part by part: stop the run with the program's text, or, where the text is
// empty, end it with a run-time failure naming the file and line (the reader has no branch).
struct HeaderFailure {
  std::string title;
  std::string count;
  std::string names;

  // No branch anywhere: every failure is a run-time failure.
  static HeaderFailure run_time() { return {}; }
  // One data error text for every line of the header.
  static HeaderFailure stop(const std::string& text) { return {text, text, text}; }
};

// The header of a column data file read part by part, for readers that act between the parts:
// the title line, the count line (its first free-form value), one line per variable name.
class HeaderReader {
 public:
  HeaderReader(TextInput& in, HeaderFailure failure) : in_(in), failure_(std::move(failure)) {}

  // The title line's first `width` characters, blank-padded to `width`.
  std::string title(int width);
  void skip_title() { title(0); }
  // The number of variables.
  int count();
  // Passes over n name lines.
  void skip_names(int n);
  // One name line's first free-form item in a field of `width` characters. The read stays on
  // its own line: an empty line is an empty name.
  std::string name_item(int width);

 private:
  void check(ReadStatus status, const std::string& text);
  TextInput& in_;
  HeaderFailure failure_;
};

// The whole header passed over (title, count, names); returns the number of variables.
int read_column_header(TextInput& in, const HeaderFailure& failure);

// Stops with " ERROR: column c is outside 1..n in file name" when c is not a column of the file.
void require_column(int column, int nvar, const std::string& file);

// The run-time failure of a read that the program has no branch for, naming the file and line.
[[noreturn]] void fail_read(const TextInput& in, ReadStatus status);

// Turns a failed read that the program has no branch for into a run-time failure.
inline void expect_read(const TextInput& in, ReadStatus status) {
  if (status != ReadStatus::ok) fail_read(in, status);
}

// Result-file header written free-form: the title, the count text, one line per column name.
// Each line gets the free-form record's leading blank.
void write_free_header(TextOutput& out, std::string_view title, std::string_view count,
                       const std::vector<std::string>& names);

}  // namespace gs
