#include "transforms/brixtol/transform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "common/grid.h"
#include "common/normal.h"
#include "common/sorting.h"

namespace gs::brixtol {

std::vector<float> class_bounds(int nclasses) {
  std::vector<float> bounds(static_cast<std::size_t>(nclasses) + 1);
  bounds.front() = -1.0e21f;
  for (int k = 1; k < nclasses; ++k) {
    const double p = static_cast<double>(k) / static_cast<double>(nclasses);
    int ierr = 0;
    normal_quantile(p, bounds[static_cast<std::size_t>(k)], ierr);
  }
  bounds.back() = 1.0e21f;
  return bounds;
}

namespace {

// The inner class bounds b(1..K-1) in double precision (exactly the single-precision values),
// and the class of a score among them.
class Classifier {
 public:
  explicit Classifier(std::span<const float> bounds) {
    for (std::size_t k = 1; k + 1 < bounds.size(); ++k) inner_.push_back(static_cast<double>(bounds[k]));
  }
  // The class (1..K) of a score: one more than the number of inner bounds at or below it.
  int operator()(double score) const {
    return static_cast<int>(std::upper_bound(inner_.begin(), inner_.end(), score) - inner_.begin()) + 1;
  }

 private:
  std::vector<double> inner_;
};

}  // namespace

int score_class(double score, std::span<const float> bounds) {
  // Every score lies between b(0) = -1.0e21 and b(K) = +1.0e21, so the class is one more than
  // the number of inner bounds b(1..K-1) at or below the score.
  return Classifier(bounds)(score);
}

std::int32_t class_label(int variable, std::uint32_t cell, int nclasses) {
  const auto k = static_cast<std::uint32_t>(nclasses);
  if (variable == 3) {
    // The class of the first variable is the low digit, the class of the second the high one.
    const std::uint32_t c1 = cell / k + 1;
    const std::uint32_t c2 = cell % k + 1;
    return static_cast<std::int32_t>((c2 - 1) * k + c1);
  }
  return static_cast<std::int32_t>(cell + 1);
}

void block_scores(float* scores, std::size_t m, double total_weight) {
  constexpr double kWeight = 1.0;
  const double inverse = 1.0 / total_weight;
  double cumulative = 0.0;
  for (std::size_t j = 0; j < m; ++j) {
    const double previous = cumulative;
    cumulative = cumulative + kWeight * inverse;
    const double p = (cumulative + previous) / 2.0;
    int ierr = 0;
    normal_quantile(p, scores[j], ierr);
  }
}

bool radix_sort(std::uint64_t* keys, std::uint32_t* rows, std::uint64_t* spare_keys,
                std::uint32_t* spare_rows, std::size_t n, int key_bytes) {
  // Digits of 11 bits: 6 passes over 8-byte keys, 3 over 4-byte keys.
  constexpr int kBits = 11;
  constexpr std::size_t kRadix = std::size_t{1} << kBits;
  const int passes = (8 * key_bytes + kBits - 1) / kBits;
  // The counts of every digit position, in one pass over the keys.
  std::vector<std::size_t> counts(static_cast<std::size_t>(passes) * kRadix, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint64_t key = keys[i];
    for (int b = 0; b < passes; ++b) ++counts[static_cast<std::size_t>(b) * kRadix + ((key >> (kBits * b)) & (kRadix - 1))];
  }
  bool in_spare = false;
  std::vector<std::size_t> next(kRadix);
  for (int b = 0; b < passes; ++b) {
    const std::size_t* count = counts.data() + static_cast<std::size_t>(b) * kRadix;
    const int shift = kBits * b;
    // A digit that all keys share leaves the order as it is.
    if (n == 0 || count[(keys[0] >> shift) & (kRadix - 1)] == n) continue;
    std::size_t sum = 0;
    for (std::size_t d = 0; d < kRadix; ++d) {
      next[d] = sum;
      sum += count[d];
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t to = next[(keys[i] >> shift) & (kRadix - 1)]++;
      spare_keys[to] = keys[i];
      spare_rows[to] = rows[i];
    }
    std::swap(keys, spare_keys);
    std::swap(rows, spare_rows);
    in_spare = !in_spare;
  }
  return in_spare;
}

std::uint64_t sort_key(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (std::uint64_t{1} << 63);
}

std::uint64_t sort_key(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 31) != 0 ? ~bits : bits | (std::uint32_t{1} << 31);
}

double value_of_key(std::uint64_t key) {
  const std::uint64_t bits = (key >> 63) != 0 ? key & ~(std::uint64_t{1} << 63) : ~key;
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

namespace {

// The number of entries below x in an ascending table, searched downward from a position whose
// value is not below x: steps of 1, 2, 4, ... back, then a bisection of the last step. A row's
// own entry lies at or just above its value, so the search stays near it.
std::size_t count_below(const double* w, std::size_t at, double x) {
  std::size_t hi = at;  // w[hi] >= x
  std::size_t step = 1;
  while (hi >= step && w[hi - step] >= x) {
    hi -= step;
    step *= 2;
  }
  const std::size_t lo = hi >= step ? hi - step + 1 : 0;  // w[lo - 1] < x when lo > 0
  return static_cast<std::size_t>(std::lower_bound(w + lo, w + hi, x) - w);
}

}  // namespace

double table_score(std::span<const double> values, std::span<const float> scores, std::size_t at, double x) {
  const std::size_t m = values.size();
  // A single entry has no interval to interpolate in; values outside the table would be
  // extrapolated along its end intervals, far beyond its scores when the end values sit close
  // together (ties broken by the random despiking).
  if (m == 1 || x < values.front()) return scores.front();
  if (x > values.back()) return scores.back();
  // j (from 1): values(j) < x <= values(j + 1) in an ascending table. In a block of equal
  // values the search reads the table in the descending sense.
  std::size_t j = 0;
  if (values.back() > values.front()) {
    // From the row's own entry rather than by bisection of the whole block: the benchmark run
    // (blocks of up to 1,000,000 entries) takes 1.15 times as long with std::lower_bound over
    // the block (min 0.89, median 1.15 of 11 paired runs; bench/README.md).
    j = count_below(values.data(), at, x);
  } else {
    j = static_cast<std::size_t>(bracket_index(values, 1, static_cast<int>(m), x));
  }
  j = std::clamp<std::size_t>(j, 1, m - 1);
  return power_interpolate(values[j - 1], values[j], scores[j - 1], scores[j], x, 1.0);
}

MemoryPlan Workspace::plan(int nvar, int nclasses, std::size_t rows_counted) {
  const CheckedSize rows = rows_counted;
  const CheckedSize entries = CheckedSize(nvar) * rows;
  MemoryPlan plan;
  plan.add<float>(entries)                // values
      .add<double>(entries)               // scores
      .add<double>(entries)               // table values
      .add<float>(entries)                // table scores
      .add<std::uint64_t>(rows * 2)       // keys, twice
      .add<std::uint32_t>(rows * 2);      // rows, twice
  if (nvar > 1) {
    plan.add<std::uint32_t>(rows)                                            // cells
        .add<std::size_t>(checked_power(nclasses, nvar - 1) + 1);           // cell starts
  }
  return plan;
}

Workspace::Workspace(int nvar_, int nclasses_, std::size_t rows_counted)
    : nvar(nvar_), nclasses(nclasses_), n(rows_counted), stride(rows_counted) {
  const auto nv = static_cast<std::size_t>(nvar);
  values = std::vector<float>(nv * stride);
  scores = std::vector<double>(nv * stride);
  table_values = std::vector<double>(nv * stride);
  table_scores = std::vector<float>(nv * stride);
  keys = std::vector<std::uint64_t>(stride);
  spare_keys = std::vector<std::uint64_t>(stride);
  rows = std::vector<std::uint32_t>(stride);
  spare_rows = std::vector<std::uint32_t>(stride);
  if (nvar > 1) {
    // The last variable has K^(nvar-1) cells.
    std::size_t ncells = 1;
    for (int k = 1; k < nvar; ++k) ncells *= static_cast<std::size_t>(nclasses);
    cell = std::vector<std::uint32_t>(stride);
    cell_start.assign(ncells + 1, 0);
    for (int k = 1; k < nvar; ++k) {
      std::uint32_t digits = 1;
      for (int m = k + 1; m < nvar; ++m) digits *= static_cast<std::uint32_t>(nclasses);
      later_digits[static_cast<std::size_t>(k)] = digits;
    }
  }
}

std::int32_t Workspace::label(int k, std::size_t row) const {
  // The cell of variable k + 1 is the row's final cell without the digits of the later classes.
  return class_label(k + 1, cell[row] / later_digits[static_cast<std::size_t>(k)], nclasses);
}

namespace {

// Scores one block of variable k, whose m sorted values are in the table from entry
// `at_entry` on, and reads the score of each of its m member rows from it: member i is row
// rows[i], and value_of(i) is its data value. With own_entries, member i's own entry is entry
// i of the block (its value, or for the first variable its value raised by the despiking
// shift); otherwise the members' entries are not known.
template <class ValueOf>
void score_block(Workspace& ws, int k, std::size_t at_entry, const std::uint32_t* rows, bool own_entries,
                 ValueOf value_of, std::size_t m, double total_weight) {
  const double* w = ws.table_values.data() + at_entry;
  float* s = ws.table_scores.data() + at_entry;
  block_scores(s, m, total_weight);
  double* scores = ws.scores_of(k);
  const std::span<const double> table_values(w, m);
  const std::span<const float> table_scores(s, m);
  for (std::size_t i = 0; i < m; ++i) {
    const std::size_t at = own_entries ? i : m - 1;
    scores[rows[i]] = table_score(table_values, table_scores, at, value_of(i));
  }
}

// The float of a sort key of a float (the low half of a later variable's key).
float float_of_key(std::uint32_t key) {
  const std::uint32_t bits = (key >> 31) != 0 ? key & ~(std::uint32_t{1} << 31) : ~key;
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// True when the m values hold both zeros, -0.0 and +0.0: only then does the arrangement of
// equal values show in the table (as "-0.00000" and "0.00000").
bool both_zeros(const double* w, std::size_t m) {
  bool negative = false, positive = false;
  for (std::size_t i = 0; i < m && w[i] <= 0.0; ++i) {
    if (w[i] == 0.0) (std::signbit(w[i]) ? negative : positive) = true;
  }
  return negative && positive;
}

}  // namespace

void transform(Workspace& ws, std::span<const float> bounds) {
  const std::size_t n = ws.n;
  const int nclasses = ws.nclasses;
  double* table_values = ws.table_values.data();

  // First variable: one block of all rows, sorted on the despiked values. The sorts here are
  // radix sorts of the values' keys: with std::sort of (key, row) pairs in their place the
  // benchmark run takes 1.33 times as long (min 1.14, median 1.33 of 7 paired runs;
  // bench/README.md).
  for (std::size_t row = 0; row < n; ++row) {
    ws.keys[row] = sort_key(table_values[row]);
    ws.rows[row] = static_cast<std::uint32_t>(row);
  }
  bool spare = radix_sort(ws.keys.data(), ws.rows.data(), ws.spare_keys.data(), ws.spare_rows.data(), n, 8);
  const std::uint64_t* sorted_keys = spare ? ws.spare_keys.data() : ws.keys.data();
  const std::uint32_t* sorted_rows = spare ? ws.spare_rows.data() : ws.rows.data();
  for (std::size_t i = 0; i < n; ++i) table_values[i] = value_of_key(sorted_keys[i]);
  {
    // The data values of the rows in sorted order, gathered in one tight pass (the rows lie
    // all over the array) into the key array not in use.
    std::uint64_t* gathered = spare ? ws.keys.data() : ws.spare_keys.data();
    const float* x = ws.values_of(0);
    for (std::size_t i = 0; i < n; ++i) {
      gathered[i] = std::bit_cast<std::uint64_t>(static_cast<double>(x[sorted_rows[i]]));
    }
    score_block(ws, 0, 0, sorted_rows, true, [&](std::size_t i) { return std::bit_cast<double>(gathered[i]); }, n,
                ws.total_weight);
  }
  std::size_t used = n;

  // Later variables, cell by cell. A row's cell index grows by one digit per variable (the
  // class of the first variable most significant), so the cells in increasing index are the
  // cells in nested order, the first variable's class running slowest. Each row's key holds
  // its cell above the order of its value: the rows are sorted on the values, then placed cell
  // by cell in that order, so that each cell's members come sorted, with their values at hand.
  // The cell (below 51^4 < 2^24) sits above bit 40, clear of the digits of the value sort.
  constexpr int kCellShift = 40;
  const Classifier class_of(bounds);
  std::size_t ncells = 1;
  const auto radix = static_cast<std::uint32_t>(nclasses);
  std::uint32_t* cell = ws.cell.data();
  for (int k = 1; k < ws.nvar; ++k) {
    const double* before = ws.scores_of(k - 1);
    const float* x = ws.values_of(k);
    for (std::size_t row = 0; row < n; ++row) {
      const auto c = static_cast<std::uint32_t>(class_of(before[row]) - 1);
      cell[row] = (k == 1 ? 0u : cell[row] * radix) + c;
      ws.keys[row] = (static_cast<std::uint64_t>(cell[row]) << kCellShift) | sort_key(x[row]);
      ws.rows[row] = static_cast<std::uint32_t>(row);
    }
    ncells *= static_cast<std::size_t>(nclasses);

    // Sorted on the low 32 bits, the values.
    spare = radix_sort(ws.keys.data(), ws.rows.data(), ws.spare_keys.data(), ws.spare_rows.data(), n, 4);
    sorted_keys = spare ? ws.spare_keys.data() : ws.keys.data();
    sorted_rows = spare ? ws.spare_rows.data() : ws.rows.data();
    std::uint64_t* member_keys = spare ? ws.keys.data() : ws.spare_keys.data();
    std::uint32_t* members = spare ? ws.rows.data() : ws.spare_rows.data();

    // Cell c holds members[start(c-1) .. start(c)) after the placing.
    std::size_t* start = ws.cell_start.data();
    std::fill(start, start + ncells + 1, std::size_t{0});
    for (std::size_t row = 0; row < n; ++row) ++start[cell[row] + 1];
    for (std::size_t c = 1; c <= ncells; ++c) start[c] += start[c - 1];
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t to = start[sorted_keys[i] >> kCellShift]++;
      member_keys[to] = sorted_keys[i];
      members[to] = sorted_rows[i];
    }

    for (std::size_t c = 0; c < ncells; ++c) {
      const std::size_t first = c == 0 ? 0 : start[c - 1];
      const std::size_t m = start[c] - first;
      if (m == 0) continue;
      std::uint32_t* block = members + first;
      double* w = table_values + used;
      const std::uint64_t* block_keys = member_keys + first;
      for (std::size_t i = 0; i < m; ++i) {
        w[i] = static_cast<double>(float_of_key(static_cast<std::uint32_t>(block_keys[i])));
      }
      if (both_zeros(w, m)) {
        // Equal values are arranged as the middle-pivot quicksort leaves them, from the members
        // in file order; the rows' own entries are then not known.
        std::sort(block, block + m);
        for (std::size_t i = 0; i < m; ++i) w[i] = static_cast<double>(x[block[i]]);
        sort_keys(1, static_cast<int>(m), w);
        score_block(ws, k, used, block, false, [&](std::size_t i) { return static_cast<double>(x[block[i]]); }, m,
                    static_cast<double>(m));
      } else {
        // A member's value is its own entry.
        score_block(ws, k, used, block, true, [&](std::size_t i) { return w[i]; }, m, static_cast<double>(m));
      }
      used += m;
    }
  }
}

}  // namespace gs::brixtol
