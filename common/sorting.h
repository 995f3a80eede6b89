// Ascending in-place sort of a section of a key array that carries up to seven
// companion arrays along, so that records stored as parallel arrays stay together.
//
// Positions are 1-based, as in the programs' own bookkeeping: position p of an array
// is element `array[p - 1]`, and the section first..last is sorted. Only the section
// is read or written.
//
// The sort is a non-recursive quicksort (middle element as pivot, an explicit stack
// of 64 pending sections, the smaller part handled first). It is not stable: which of
// several equal keys ends first is fixed by the partition steps, and programs rely on
// that exact order (for instance the last datum of a grid node wins). Both entry
// points below give exactly that permutation:
//   - sort_with_companions: the production routine. It performs the same partitions,
//     but skips the scans whose outcome is already known from the bounds of the
//     section (a pivot equal to the section's known largest key, or to its known
//     smallest key), which makes heavily tied keys sort in n log n time instead of
//     quadratic time. It also finds the exchanges of a partition without a branch per
//     comparison (block by block in long sections, with bit masks in short ones): the
//     same exchanges, in the same order, about twice as fast on random keys.
//   - sort_with_companions_literal: the partition steps without any shortcut; the
//     reference that the fast routine is checked against (quadratic on heavy ties).
// Orders that defeat a middle-element pivot with distinct keys (an "organ pipe"
// 1 2 3 ... 3 2 1) stay quadratic in both: that is the partition scheme itself, and
// the permutation of equal keys depends on every one of its steps.
//
// Companion count: 0 moves no companion; 1..7 moves that many, taken from the first
// in order; a count above 7 moves none; a negative count moves all seven. The
// companions that are not moved are never touched and may be null pointers.
//
// Forms:
//   - float keys with float companions (the single-precision form);
//   - int32 keys with float companions: for non-negative keys below 2^31 - 2^23 (for
//     instance grid node numbers) the order, and so the permutation, is the one the
//     single-precision form gives for the same integers held in 4-byte real storage;
//     the keys are compared as integers;
//   - double keys with double companions (the double-precision form).
// A caller whose result depends only on the order of the keys (never on which of
// equal keys comes first) may use any sort it likes instead.
//
// Errors: a null pointer among the moved arrays, or first < 1 on a section of two or
// more elements, throws std::invalid_argument before anything is changed.
#pragma once

#include <array>
#include <cstdint>

namespace gs {

using FloatCompanions = std::array<float*, 7>;
using DoubleCompanions = std::array<double*, 7>;

void sort_with_companions(int first, int last, float* keys, int ncomp,
                          const FloatCompanions& companions = {});
void sort_with_companions(int first, int last, std::int32_t* keys, int ncomp,
                          const FloatCompanions& companions = {});
void sort_with_companions(int first, int last, double* keys, int ncomp,
                          const DoubleCompanions& companions = {});

void sort_with_companions_literal(int first, int last, float* keys, int ncomp,
                                  const FloatCompanions& companions = {});
void sort_with_companions_literal(int first, int last, std::int32_t* keys, int ncomp,
                                  const FloatCompanions& companions = {});
void sort_with_companions_literal(int first, int last, double* keys, int ncomp,
                                  const DoubleCompanions& companions = {});

}  // namespace gs
