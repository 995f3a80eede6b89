// The stepwise conditional normal-score transformation of brixtol.
//
// The first variable is transformed over all accepted rows; every later variable separately
// within each class cell, the group of rows whose scores for all earlier variables fall in one
// combination of classes. Each block of values (all rows, or the members of one cell) gives a
// table of (value, score) pairs: the values sorted ascending with the normal scores of their
// mid-cumulative probabilities (every row weighs 1). Every row's score is then read from its
// block's table at its own data value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/sizes.h"

namespace gs::brixtol {

// Only the first five variables are transformed.
inline constexpr int kMaxTransformed = 5;

// Class bounds b(0..K): b(0) = -1.0e21, b(k) the normal score of k/K, b(K) = +1.0e21.
std::vector<float> class_bounds(int nclasses);

// The class c (1..K) of a score: b(c-1) <= score < b(c), the double-precision score compared
// exactly with the single-precision bounds.
int score_class(double score, std::span<const float> bounds);

// The class label of a row for variable k (2..5) from the index of its cell among the cells in
// visiting order (0-based; the class of the first variable is the most significant digit):
// variable 2 gets c1, variable 3 (c2 - 1) K + c1, variables 4 and 5 the cell's index plus one.
std::int32_t class_label(int variable, std::uint32_t cell, int nclasses);

// The normal scores of a sorted block of m values of weight 1 and total weight W: the score of
// the mid-cumulative probability of each value, held in single precision.
void block_scores(float* scores, std::size_t m, double total_weight);

// Sorts the keys ascending, carrying the rows along (least significant digit first, over the
// low `key_bytes` bytes). The result is in keys/rows or in the spare arrays of
// the same size; the return value tells which (true: the spare arrays).
bool radix_sort(std::uint64_t* keys, std::uint32_t* rows, std::uint64_t* spare_keys,
                std::uint32_t* spare_rows, std::size_t n, int key_bytes);

// Sort keys of reals: unsigned integers in the order of the values (-0.0 just before +0.0).
// value_of_key gives back the double of a key of a double.
std::uint64_t sort_key(double value);
std::uint64_t sort_key(float value);
double value_of_key(std::uint64_t key);

// The score of the value x read from a block's sorted table (values, scores), by straight-line
// interpolation between the two entries around x. A block of one entry gives its one score; a
// value below the first entry takes the first score, and above the last entry the last score.
// `at` is a position whose value is not below x (the row's own entry), where the search for
// the entries around x starts.
double table_score(std::span<const double> values, std::span<const float> scores, std::size_t at, double x);

// Every array of a run, sized once after the rows have been counted.
struct Workspace {
  int nvar = 0;            // variables transformed: min(V, 5)
  int nclasses = 0;        // K
  std::size_t n = 0;       // rows in use
  std::size_t stride = 0;  // rows counted: the room of each variable
  // Data values as read, in single precision, variable by variable: values[k * stride + row].
  std::vector<float> values;
  // Normal scores, laid out as the values.
  std::vector<double> scores;
  // Transformation table, nvar * n entries in order of creation. Its first n values are the
  // despiked values of the first variable, stored there in file order before the transform.
  // Its scores are normal scores held in single precision.
  std::vector<double> table_values;
  std::vector<float> table_scores;
  // Cell of each row for the last variable transformed: the digits of its classes, the first
  // variable's most significant.
  std::vector<std::uint32_t> cell;
  std::vector<std::size_t> cell_start;
  // K^(nvar-1-k) for k = 1..nvar-1: the final cell divided by it is the cell that gives the
  // label of variable k (from 0), without the classes of the variables after it.
  std::array<std::uint32_t, kMaxTransformed> later_digits{};
  // Sorting room: keys and rows, twice.
  std::vector<std::uint64_t> keys;
  std::vector<std::uint64_t> spare_keys;
  std::vector<std::uint32_t> rows;
  std::vector<std::uint32_t> spare_rows;
  // Total weight of the first variable (each row weighs 1).
  double total_weight = 0.0;

  // The arrays of nvar variables of `rows_counted` rows and K classes.
  static MemoryPlan plan(int nvar, int nclasses, std::size_t rows_counted);
  // Sizes every array for nvar variables of `rows_counted` rows and K classes (throws
  // std::bad_alloc); n starts at `rows_counted`.
  Workspace(int nvar_, int nclasses_, std::size_t rows_counted);

  // Variable k counts from 0 (the first variable).
  float* values_of(int k) { return values.data() + static_cast<std::size_t>(k) * stride; }
  double* scores_of(int k) { return scores.data() + static_cast<std::size_t>(k) * stride; }
  const float* values_of(int k) const { return values.data() + static_cast<std::size_t>(k) * stride; }
  const double* scores_of(int k) const { return scores.data() + static_cast<std::size_t>(k) * stride; }
  // After the transform: the class label of a row for variable k (1..nvar-1, from 0).
  std::int32_t label(int k, std::size_t row) const;
};

// Transforms the first variable over all rows, then variables 2..nvar cell by cell, filling the
// scores, the cells and the transformation table (nvar * n entries). The table depends only on
// the order of the values of each block, whatever sort gives it, but for equal values of
// different sign, -0.0 and +0.0: a block that holds both is arranged as the middle-pivot
// quicksort of common/sorting.h leaves the members in file order.
void transform(Workspace& ws, std::span<const float> bounds);

}  // namespace gs::brixtol
