#include "common/sorting.h"

#include <algorithm>
#include <bit>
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
// The scan itself, from scan positions k (its next move is k + 1) and l.
template <class K, class C, int NC>
Pos scan_from(const Records<K, C, NC>& r, Pos k, Pos l, K t) {
  const K* a = r.key;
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

template <class K, class C, int NC>
Pos partition_scan(const Records<K, C, NC>& r, Pos i, Pos j, K t) {
  return scan_from(r, i, j, t);
}

// Sections at least this long are partitioned block by block (partition_blocks), sections
// of at most 65 positions with bit masks (partition_masks), the others by the plain scan.
constexpr Pos kBlockedSection = 128;
constexpr Pos kMaskedSection = 64;  // j - i, the positions i + 1 .. j that are scanned
// Positions classified at a time by one side of partition_blocks.
constexpr int kBlock = 128;

// The same partition as partition_scan, with the comparisons taken out of the exchange loop.
//
// The scan's exchanges depend only on the section as it was before the partition: the m-th
// exchange pairs the m-th key above t counted from the left (b_m) with the m-th key below t
// counted from the right (s_m), for as long as b_m < s_m, and exchanged positions are never
// looked at again. So the positions of the keys above t are gathered from a block at the left
// end, those of the keys below t from a block at the right end (a branch-free count each, no
// position read twice, the blocks never overlapping), and the pairs are exchanged in order.
// When the unclassified middle is used up, the plain scan resumes in the very state that it
// would have reached after the last of these exchanges (k on b_m, l just left of s_m); it
// then finds any further pair and the pivot position itself. Every position is compared at
// most twice, and the exchanges and the result are exactly those of partition_scan.
template <class K, class C, int NC>
Pos partition_blocks(const Records<K, C, NC>& r, Pos i, Pos j, K t) {
  const K* a = r.key;
  std::uint8_t above[kBlock];  // offsets in the left block of the keys above t
  std::uint8_t below[kBlock];  // offsets (leftward) in the right block of the keys below t
  int n_above = 0, used_above = 0, n_below = 0, used_below = 0;
  Pos left = i + 1;   // the unclassified middle is left..right
  Pos right = j;
  Pos left_block = 0, right_block = 0;  // first position of each block
  Pos k = i;          // position of the last key above t exchanged (b_m), or i
  Pos l = j;          // one left of the last key below t exchanged (s_m - 1), or j
  for (;;) {
    if (used_above == n_above) {
      const Pos count = std::min<Pos>(kBlock, right - left + 1);
      if (count <= 0) break;
      left_block = left;
      n_above = 0;
      used_above = 0;
      for (Pos q = 0; q < count; ++q) {
        above[n_above] = static_cast<std::uint8_t>(q);
        n_above += !(a[left + q] <= t);
      }
      left += count;
    }
    if (used_below == n_below) {
      const Pos count = std::min<Pos>(kBlock, right - left + 1);
      if (count <= 0) break;
      right_block = right;
      n_below = 0;
      used_below = 0;
      for (Pos q = 0; q < count; ++q) {
        below[n_below] = static_cast<std::uint8_t>(q);
        n_below += a[right - q] < t;
      }
      right -= count;
    }
    const int pairs = std::min(n_above - used_above, n_below - used_below);
    for (int q = 0; q < pairs; ++q) {
      r.exchange(left_block + above[used_above + q], right_block - below[used_below + q]);
    }
    if (pairs > 0) {
      used_above += pairs;
      used_below += pairs;
      k = left_block + above[used_above - 1];
      l = right_block - below[used_below - 1] - 1;
    }
  }
  // The plain scan from the state after the last exchange (its next move is k + 1).
  return scan_from(r, k, l, t);
}

// The same partition as partition_scan for a short section (j - i at most 64), from the
// exchange pairs described at partition_blocks: the keys above t and below t are marked in
// two bit masks, the m-th mark of the first counted from the left is exchanged with the m-th
// mark of the second counted from the right while it lies to the left of it, and the pivot
// position follows from where the pairing stops. With no exchange left to make, the scan
// would stop at the first key above t still unpaired (just left of it) if that key lies left
// of the last exchanged key below t (of j + 1 when there was none), and otherwise just left
// of that key.
template <class K, class C, int NC>
Pos partition_masks(const Records<K, C, NC>& r, Pos i, Pos j, K t) {
  const K* a = r.key + i + 1;  // bit q stands for position i + 1 + q
  const int count = static_cast<int>(j - i);
  std::uint64_t above = 0;
  std::uint64_t below = 0;
  for (int q = 0; q < count; ++q) {
    above |= static_cast<std::uint64_t>(!(a[q] <= t)) << q;
    below |= static_cast<std::uint64_t>(a[q] < t) << q;
  }
  int last_below = count;  // the last key below t exchanged (as bit number), j + 1 if none
  while (above != 0 && below != 0) {
    const int b = std::countr_zero(above);
    const int s = 63 - std::countl_zero(below);
    if (b > s) break;
    r.exchange(i + 1 + b, i + 1 + s);
    above &= above - 1;
    below &= ~(std::uint64_t{1} << s);
    last_below = s;
  }
  if (above != 0 && std::countr_zero(above) < last_below) return i + std::countr_zero(above);
  return i + last_below;
}

// Sorts section i..j (0-based, inclusive). With Fast set, a partition whose pivot
// equals a known bound of the section skips the scan whose outcome is certain:
//   - pivot equal to the known largest key: no key is above it, so the left scan
//     would run to the end and the pivot lands on the last position;
//   - pivot equal to the known smallest key: no key is below it, so the right scan
//     would find nothing and the pivot lands just before the first key above it,
//     which the left scan alone finds.
// Long and short sections are partitioned by partition_blocks and partition_masks, which
// make the same exchanges as the scan. Everything else, including the order in which
// pending sections are handled, is the same as without the shortcuts, so both give the
// same permutation.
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
      } else if (Fast && j - i >= kBlockedSection) {
        l = partition_blocks(r, i, j, t);
      } else if (Fast && j - i <= kMaskedSection) {
        l = partition_masks(r, i, j, t);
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
