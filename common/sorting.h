// Ascending in-place sort of a section of a key array, with one companion array carried along
// where the programs need one, so that records stored as parallel arrays stay together.
//
// Positions are 1-based, as in the programs' own bookkeeping: position p of an array is element
// `array[p - 1]`, and the section first..last is sorted. Only the section is read or written.
//
// The sort is the classic non-recursive quicksort (middle element as pivot, an explicit stack of
// 64 pending sections, the smaller part handled first). It is not stable: which of several
// equal keys ends first is fixed by the partition steps, and programs rely on that exact order
// (the last datum of a grid node wins; a negative zero and a zero keep their classic places).
// These routines give exactly that permutation, faster than the steps taken literally (the
// literal steps are the reference of the tests, common/tests/sorting_reference.h):
//   - a partition whose pivot equals a key bound already known for the section skips the scan
//     whose outcome is certain, so heavily tied keys sort in n log n time, not quadratic time;
//   - a section still being split after many partitions, whose keys turn out to be all
//     distinct, is finished by another n log n sort: with distinct keys there is one ascending
//     order, so the result is the same, and orders that defeat a middle pivot (an "organ pipe"
//     1 2 3 ... 3 2 1) no longer take quadratic time.
// What stays quadratic: heavy ties arranged in an order that defeats the middle pivot.
//
// Forms, those the programs use:
//   - float keys alone (distances);
//   - double keys alone (data values, pattern indexes);
//   - int32 keys (grid node numbers) with one float companion (the datum's value). For
//     non-negative keys below 2^31 - 2^23 the order, and so the permutation, is the one the
//     single-precision form gives for the same integers held in 4-byte real storage.
//
// A long section may be sorted by several threads at once: the sections that a partition
// leaves are disjoint and each is sorted by the same steps whichever thread takes it, so the
// permutation is the same for every number of threads. `threads` is how many may share the
// sort, the calling thread included: a caller passes its thread budget (common/threads.h,
// thread_budget()). By default 1, the calling thread alone, as short sections always are.
//
// Errors: a null array, or first < 1 on a section of two or more elements, throws
// std::invalid_argument before anything is changed.
#pragma once

#include <cstdint>

namespace gs {

void sort_keys(int first, int last, float* keys, int threads = 1);
void sort_keys(int first, int last, double* keys, int threads = 1);
void sort_with_companion(int first, int last, std::int32_t* keys, float* companion,
                         int threads = 1);

}  // namespace gs
