#include "transforms/brixtol/datafile.h"

#include <climits>
#include <string>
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

// Counts an accepted row.
void count_accepted(std::size_t& count, const TextInput& data) {
  if (count == static_cast<std::size_t>(INT_MAX)) {
    stop_with(" ERROR: more than " + std::to_string(INT_MAX) + " accepted rows in file " + data.name());
  }
  ++count;
}

}  // namespace

std::size_t count_rows(TextInput& data, const Selection& selection) {
  const int nvar = read_column_header(data, kCountingHeader);
  require_columns(selection, nvar, data);
  Record<float> record(nvar);
  const int first = selection.columns.front();
  std::size_t count = 0;
  while (next_row(data, record)) {
    if (selection.accepts(record[first])) count_accepted(count, data);
  }
  return count;
}

void load_rows(TextInput& data, const Selection& selection, Workspace& ws, AcornState& rng) {
  const int nvar = read_column_header(data, kLoadingHeader);
  require_columns(selection, nvar, data);
  Record<float> record(nvar);
  const std::vector<int>& columns = selection.columns;
  std::size_t n = 0;
  ws.total_weight = 0.0;
  // Rows past the counted ones have no room: the file changed between the passes.
  while (n < ws.stride && next_row(data, record)) {
    if (!selection.accepts(record[columns.front()])) continue;
    const double u = acorn_uniform(rng);
    ws.table_values[n] = static_cast<double>(record[columns.front()]) + u * kDespike;
    for (int k = 0; k < ws.nvar; ++k) ws.values_of(k)[n] = record[columns[static_cast<std::size_t>(k)]];
    ws.total_weight += 1.0;  // every row weighs 1
    ++n;
  }
  ws.n = n;
}

}  // namespace gs::brixtol
