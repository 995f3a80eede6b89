// The classic quicksort with companions taken step for step, with no shortcut: the reference
// that the suite's sort is checked against (quadratic on heavy ties and on organ-pipe orders).
//
//   1. j = last, i = first, m = 1.
//   2. A section of fewer than two elements goes to 7, of two to 6.
//   3. Pivot position p = (i + j) / 2; save the pivot t = a(p) (and its companion), copy
//      position i into p; k = i, l = j.
//   4. k = k + 1; past l, go to 4.4. a(k) <= t: repeat. Otherwise (4.3) while a(l) >= t,
//      l = l - 1, and once l <= k, l = k - 1 and go to 4.4; a(l) < t: exchange k and l,
//      l = l - 1, back to 4.1. (4.4) Copy position l into i, put t into l.
//   5. Push the larger part, go on with the smaller one (2l > i + j: the left part is larger).
//   6. Two elements: exchange them when a(j) < a(i).
//   7. Pop, or finish when the stack is empty.
#pragma once

#include <cstdint>
#include <utility>

namespace gs::testing {

// Sorts positions first..last (1-based) of keys, moving companion (when not null) alike.
template <class K, class C>
void sort_literal(int first, int last, K* keys, C* companion) {
  auto a = [&](std::int64_t pos) -> K& { return keys[pos - 1]; };
  auto copy = [&](std::int64_t to, std::int64_t from) {
    a(to) = a(from);
    if (companion != nullptr) companion[to - 1] = companion[from - 1];
  };
  auto exchange = [&](std::int64_t x, std::int64_t y) {
    std::swap(a(x), a(y));
    if (companion != nullptr) std::swap(companion[x - 1], companion[y - 1]);
  };
  std::int64_t lower[64], upper[64];
  std::int64_t i = first, j = last;
  int m = 1;
  for (;;) {
    if (j - i - 1 > 0) {
      const std::int64_t p = (i + j) / 2;
      const K t = a(p);
      C saved{};
      if (companion != nullptr) saved = companion[p - 1];
      copy(p, i);
      std::int64_t k = i, l = j;
      for (;;) {
        ++k;
        if (k > l) break;
        if (a(k) <= t) continue;
        bool placed = false;
        for (;;) {
          if (a(l) < t) {
            exchange(k, l);
            --l;
            break;
          }
          --l;
          if (l <= k) {
            l = k - 1;
            placed = true;
            break;
          }
        }
        if (placed) break;
      }
      copy(i, l);
      a(l) = t;
      if (companion != nullptr) companion[l - 1] = saved;
      if (2 * l > i + j) {
        lower[m - 1] = i;
        upper[m - 1] = l - 1;
        i = l + 1;
      } else {
        lower[m - 1] = l + 1;
        upper[m - 1] = j;
        j = l - 1;
      }
      ++m;
      continue;
    }
    if (j - i - 1 == 0 && a(j) < a(i)) exchange(i, j);
    --m;
    if (m == 0) return;
    i = lower[m - 1];
    j = upper[m - 1];
  }
}

}  // namespace gs::testing
