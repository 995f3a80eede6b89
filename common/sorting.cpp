#include "common/sorting.h"

#include <cstddef>
#include <stdexcept>
#include <utility>

namespace gs {
namespace {

// Positions are handled 0-based and in 64 bits inside the sort: the pivot choice
// (i + j) / 2 and the test 2l > i + j pick the same elements for 0- and 1-based
// numbering, and 64 bits keep i + j and k + 1 from overflowing near 2^31.
using Pos = std::int64_t;

constexpr int kStackSize = 64;

// The key array and the companions that move with it.
template <class K, class C, int NC>
struct Records {
  K* key;
  std::array<C*, NC> comp;

  void copy(Pos to, Pos from) const {
    key[to] = key[from];
    for (int n = 0; n < NC; ++n) comp[n][to] = comp[n][from];
  }
  void exchange(Pos x, Pos y) const {
    std::swap(key[x], key[y]);
    for (int n = 0; n < NC; ++n) std::swap(comp[n][x], comp[n][y]);
  }
  void save(Pos p, std::array<C, NC>& saved) const {
    for (int n = 0; n < NC; ++n) saved[n] = comp[n][p];
  }
  void restore(Pos p, const std::array<C, NC>& saved) const {
    for (int n = 0; n < NC; ++n) comp[n][p] = saved[n];
  }
};

// What is known about every key of a pending section from the partitions that
// produced it: `key <= hi` holds for all keys when has_hi, and `key < lo` holds for
// none when has_lo (the very comparisons the partition uses).
template <class K>
struct Bounds {
  K lo{};
  K hi{};
  bool has_lo = false;
  bool has_hi = false;
};

template <class K>
struct Pending {
  Pos i;
  Pos j;
  Bounds<K> bounds;
};

// The partition scan of section i..j around the pivot value t (position i is free,
// its element having been moved to the pivot position). Keys at or below t are
// passed from the left, keys at or above t from the right; a key above t found on
// the left is exchanged with the next key below t found on the right. Returns the
// final position of the pivot.
template <class K, class C, int NC>
Pos partition_scan(const Records<K, C, NC>& r, Pos i, Pos j, K t) {
  const K* a = r.key;
  Pos k = i;
  Pos l = j;
  for (;;) {
    ++k;
    if (k > l) return l;
    if (a[k] <= t) continue;
    // a[k] is above the pivot: look from the right for a key below it.
    for (;;) {
      if (a[l] < t) {
        r.exchange(k, l);
        --l;
        break;
      }
      --l;
      if (l <= k) return k - 1;
    }
  }
}

// Sorts section i..j (0-based, inclusive). With Fast set, a partition whose pivot
// equals a known bound of the section skips the scan whose outcome is certain:
//   - pivot equal to the known largest key: no key is above it, so the left scan
//     would run to the end and the pivot lands on the last position;
//   - pivot equal to the known smallest key: no key is below it, so the right scan
//     would find nothing and the pivot lands just before the first key above it,
//     which the left scan alone finds.
// Everything else, including the order in which pending sections are handled, is
// the same as without the shortcuts, so both give the same permutation.
template <class K, class C, int NC, bool Fast>
void quicksort(const Records<K, C, NC>& r, Pos i, Pos j) {
  K* a = r.key;
  Pending<K> stack[kStackSize];
  int m = 0;  // pending sections on the stack
  Bounds<K> bounds;
  std::array<C, NC> saved{};

  for (;;) {
    const Pos span = j - i - 1;
    if (span > 0) {
      const Pos p = (i + j) / 2;
      const K t = a[p];
      r.save(p, saved);
      r.copy(p, i);

      Pos l;
      if (Fast && bounds.has_hi && t == bounds.hi) {
        l = j;
      } else if (Fast && bounds.has_lo && t == bounds.lo) {
        Pos k = i + 1;
        while (k <= j && a[k] <= t) ++k;
        l = k - 1;
      } else {
        l = partition_scan(r, i, j, t);
      }

      r.copy(i, l);
      a[l] = t;
      r.restore(l, saved);

      const Bounds<K> left{bounds.lo, t, bounds.has_lo, true};
      const Bounds<K> right{t, bounds.hi, true, bounds.has_hi};
      if (2 * l > i + j) {
        stack[m++] = Pending<K>{i, l - 1, left};
        i = l + 1;
        bounds = right;
      } else {
        stack[m++] = Pending<K>{l + 1, j, right};
        j = l - 1;
        bounds = left;
      }
      continue;
    }
    if (span == 0 && a[j] < a[i]) r.exchange(i, j);
    if (m == 0) return;
    --m;
    i = stack[m].i;
    j = stack[m].j;
    bounds = stack[m].bounds;
  }
}

template <class K, class C, int NC, bool Fast>
void run(K* keys, const std::array<C*, 7>& companions, Pos i, Pos j) {
  Records<K, C, NC> r{keys, {}};
  for (int n = 0; n < NC; ++n) r.comp[n] = companions[n];
  quicksort<K, C, NC, Fast>(r, i, j);
}

template <class K, class C, bool Fast>
void sort_section(int first, int last, K* keys, int ncomp,
                  const std::array<C*, 7>& companions) {
  if (static_cast<Pos>(last) - static_cast<Pos>(first) < 1) return;
  const int moved = ncomp < 0 ? 7 : (ncomp > 7 ? 0 : ncomp);
  if (first < 1) {
    throw std::invalid_argument("sort_with_companions: first position below 1");
  }
  if (keys == nullptr) {
    throw std::invalid_argument("sort_with_companions: null key array");
  }
  for (int n = 0; n < moved; ++n) {
    if (companions[n] == nullptr) {
      throw std::invalid_argument("sort_with_companions: null companion array");
    }
  }
  const Pos i = static_cast<Pos>(first) - 1;
  const Pos j = static_cast<Pos>(last) - 1;
  switch (moved) {
    case 0: run<K, C, 0, Fast>(keys, companions, i, j); break;
    case 1: run<K, C, 1, Fast>(keys, companions, i, j); break;
    case 2: run<K, C, 2, Fast>(keys, companions, i, j); break;
    case 3: run<K, C, 3, Fast>(keys, companions, i, j); break;
    case 4: run<K, C, 4, Fast>(keys, companions, i, j); break;
    case 5: run<K, C, 5, Fast>(keys, companions, i, j); break;
    case 6: run<K, C, 6, Fast>(keys, companions, i, j); break;
    default: run<K, C, 7, Fast>(keys, companions, i, j); break;
  }
}

}  // namespace

void sort_with_companions(int first, int last, float* keys, int ncomp,
                          const FloatCompanions& companions) {
  sort_section<float, float, true>(first, last, keys, ncomp, companions);
}

void sort_with_companions(int first, int last, std::int32_t* keys, int ncomp,
                          const FloatCompanions& companions) {
  sort_section<std::int32_t, float, true>(first, last, keys, ncomp, companions);
}

void sort_with_companions(int first, int last, double* keys, int ncomp,
                          const DoubleCompanions& companions) {
  sort_section<double, double, true>(first, last, keys, ncomp, companions);
}

void sort_with_companions_literal(int first, int last, float* keys, int ncomp,
                                  const FloatCompanions& companions) {
  sort_section<float, float, false>(first, last, keys, ncomp, companions);
}

void sort_with_companions_literal(int first, int last, std::int32_t* keys, int ncomp,
                                  const FloatCompanions& companions) {
  sort_section<std::int32_t, float, false>(first, last, keys, ncomp, companions);
}

void sort_with_companions_literal(int first, int last, double* keys, int ncomp,
                                  const DoubleCompanions& companions) {
  sort_section<double, double, false>(first, last, keys, ncomp, companions);
}

}  // namespace gs
