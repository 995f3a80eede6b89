#include "transforms/brixtol/datafile.h"

#include <climits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/columnfile.h"
#include "common/failure.h"
#include "common/freeform.h"

namespace gs::brixtol {
namespace {

// The texts of the two failures of the data file (the first for its title and name lines).
const char* const kTitleError = " ERROR in parameter file";
const char* const kDataError = " ERROR in data file";

// The header of the first pass: a file that ends among its name lines is a run-time failure.
const HeaderFailure kCountingHeader{kTitleError, kDataError, ""};
// The header of the second pass.
const HeaderFailure kLoadingHeader{kTitleError, kDataError, kTitleError};

// Despiking shift per unit of a uniform draw (1.0e-6 in single precision).
constexpr double kDespike = static_cast<double>(1.0e-6f);

void require_columns(const Selection& selection, int nvar, const TextInput& data) {
  for (int column : selection.columns) require_column(column, nvar, data.name());
}

// One row into the record; false at the end of the file.
bool next_row(TextInput& data, Record<float>& record) {
  const ReadStatus status = record.read(data);
  if (status == ReadStatus::end) return false;
  if (status != ReadStatus::ok) stop_with(kDataError);
  return true;
}

// Characters that give a value or a separator a meaning of its own in a free-form read: a
// line holding any of them is left to the free-form reader.
bool special_in_row(char c) { return c == ',' || c == '/' || c == '\'' || c == '"' || c == '*'; }

// A row on one line in the plain form, values separated by blanks or tabs only: the texts of
// its first `tokens.size()` values (what follows them is a comment). False when the line holds
// fewer values or a character of another form of free-form input.
bool split_plain_row(std::string_view line, std::vector<std::string_view>& tokens) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (std::string_view& token : tokens) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p == end) return false;
    const char* const start = p;
    while (p < end && *p != ' ' && *p != '\t') {
      if (special_in_row(*p)) return false;
      ++p;
    }
    token = std::string_view(start, static_cast<std::size_t>(p - start));
  }
  return true;
}

// True when the text is a plain decimal of at most 30 characters: an optional sign, then digits
// with at most one point among or after them, at least one digit. Such a text is a real the
// free-form read always takes (no exponent, so nothing overflows); it needs no conversion to
// be known valid.
bool plain_decimal(std::string_view text) {
  if (text.size() > 30) return false;
  std::size_t k = 0;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
  bool digits = false, point = false;
  for (; k < text.size(); ++k) {
    const char c = text[k];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

// Counts an accepted row.
void count_accepted(std::size_t& count, const TextInput& data) {
  if (count == static_cast<std::size_t>(INT_MAX)) {
    stop_with(" ERROR: more than " + std::to_string(INT_MAX) + " accepted rows in file " + data.name());
  }
  ++count;
}

// The first pass over rows that are all plain and of one line each (blank lines may only end
// the file): counts the accepted rows into `count`. Returns false as soon as a line is of any
// other form or holds a value the free-form read refuses; the free-form pass then starts over.
bool count_plain_rows(TextInput& data, const Selection& selection, int nvar, std::size_t& count) {
  std::vector<std::string_view> tokens(static_cast<std::size_t>(nvar));
  const auto first = static_cast<std::size_t>(selection.columns.front() - 1);
  std::string_view line;
  bool blank_seen = false;
  while (data.next_line(line)) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) {
      blank_seen = true;  // a row after it would take two lines
      continue;
    }
    if (blank_seen || !split_plain_row(line, tokens)) return false;
    float value = 0.0f;
    for (const std::string_view token : tokens) {
      if (!plain_decimal(token) && !parse_real(token, value)) return false;
    }
    if (!parse_real(tokens[first], value)) return false;
    if (selection.accepts(value)) count_accepted(count, data);
  }
  return true;
}

// The next row of a file of plain rows, its transformed values into `selected` (in the order of
// the columns); false at the end of the file. A line of another form (the file changed since
// the first pass) is read free-form on its own.
bool next_plain_row(TextInput& data, const Selection& selection, std::vector<std::string_view>& tokens,
                    Record<float>& record, float* selected) {
  const std::vector<int>& columns = selection.columns;
  std::string_view line;
  if (!data.next_line(line)) return false;
  if (split_plain_row(line, tokens)) {
    bool read = true;
    for (std::size_t k = 0; k < columns.size() && read; ++k) {
      read = parse_real(tokens[static_cast<std::size_t>(columns[k] - 1)], selected[k]);
    }
    if (read) {
      // The record keeps the row's transformed values, which a later row that ends early (a
      // slash, an empty value) leaves as they are, as a free-form read of the whole row does.
      for (std::size_t k = 0; k < columns.size(); ++k) record.data()[columns[k] - 1] = selected[k];
      return true;
    }
  }
  std::istringstream text{std::string(line)};
  TextInput one_line = TextInput::from_stream(text, data.name());
  const ReadStatus status = record.read(one_line);
  if (status == ReadStatus::end) return false;
  if (status != ReadStatus::ok) stop_with(kDataError);
  for (std::size_t k = 0; k < columns.size(); ++k) selected[k] = record[columns[k]];
  return true;
}

}  // namespace

std::size_t count_rows(TextInput& data, const Selection& selection, bool* plain_rows) {
  int nvar = read_column_header(data, kCountingHeader);
  require_columns(selection, nvar, data);
  std::size_t count = 0;
  // Most files hold plain rows of one line each, whose values need no conversion to be known
  // valid; any other file is read again from its start, free-form.
  const bool plain = count_plain_rows(data, selection, nvar, count);
  if (plain_rows != nullptr) *plain_rows = plain;
  if (plain) return count;
  data.rewind();
  nvar = read_column_header(data, kCountingHeader);
  Record<float> record(nvar);
  const int first = selection.columns.front();
  count = 0;
  while (next_row(data, record)) {
    if (selection.accepts(record[first])) count_accepted(count, data);
  }
  return count;
}

void load_rows(TextInput& data, const Selection& selection, Workspace& ws, AcornState& rng, bool plain_rows) {
  const int nvar = read_column_header(data, kLoadingHeader);
  require_columns(selection, nvar, data);
  Record<float> record(nvar);
  std::vector<std::string_view> tokens(static_cast<std::size_t>(nvar));
  std::vector<float> selected(selection.columns.size());
  auto next = [&]() {
    if (plain_rows) return next_plain_row(data, selection, tokens, record, selected.data());
    if (!next_row(data, record)) return false;
    for (std::size_t k = 0; k < selection.columns.size(); ++k) selected[k] = record[selection.columns[k]];
    return true;
  };
  std::size_t n = 0;
  ws.total_weight = 0.0;
  // Rows past the counted ones have no room: the file changed between the passes.
  while (n < ws.stride && next()) {
    if (!selection.accepts(selected[0])) continue;
    const double u = acorn_uniform(rng);
    ws.table_values[n] = static_cast<double>(selected[0]) + u * kDespike;
    for (int k = 0; k < ws.nvar; ++k) ws.values_of(k)[n] = selected[static_cast<std::size_t>(k)];
    ws.total_weight += 1.0;  // every row weighs 1
    ++n;
  }
  ws.n = n;
}

}  // namespace gs::brixtol
