#include "common/sorting.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/threadteam.h"

namespace gs {
namespace {

// Positions are handled 0-based and in 64 bits inside the sort: the pivot choice (i + j) / 2
// and the test 2l > i + j pick the same elements for 0- and 1-based numbering, and 64 bits keep
// i + j and k + 1 from overflowing near 2^31.
using Pos = std::int64_t;

constexpr int kStackSize = 64;

// The key array and the companion (NC = 1) or none (NC = 0) that moves with it.
template <class K, class C, int NC>
struct Records {
  K* key;
  C* comp;

  void copy(Pos to, Pos from) const {
    key[to] = key[from];
    if constexpr (NC == 1) comp[to] = comp[from];
  }
  void exchange(Pos x, Pos y) const {
    std::swap(key[x], key[y]);
    if constexpr (NC == 1) std::swap(comp[x], comp[y]);
  }
};

// What is known about every key of a pending section from the partitions that produced it:
// `key <= hi` holds for all keys when has_hi, and `key < lo` holds for none when has_lo (the
// very comparisons the partition uses).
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
  int depth;  // partitions on the way from the whole section to this one
};

// The partition scan of section i..j around the pivot value t (position i is free, its element
// having been moved to the pivot position), from scan positions k (its next move is k + 1) and
// l. Keys at or below t are passed from the left, keys at or above t from the right; a key above
// t found on the left is exchanged with the next key below t found on the right. Returns the
// final position of the pivot.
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

// Sections at least this long are partitioned block by block (partition_blocks), the others by
// the plain scan.
constexpr Pos kBlockedSection = 128;
// Positions classified at a time by one side of partition_blocks.
constexpr int kBlock = 128;

// The same partition as the scan, with the comparisons taken out of the exchange loop.
//
// The scan's exchanges depend only on the section as it was before the partition: the m-th
// exchange pairs the m-th key above t counted from the left (b_m) with the m-th key below t
// counted from the right (s_m), for as long as b_m < s_m, and exchanged positions are never
// looked at again. So the positions of the keys above t are gathered from a block at the left
// end, those of the keys below t from a block at the right end (a branch-free count each, no
// position read twice, the blocks never overlapping), and the pairs are exchanged in order.
// When the unclassified middle is used up, the plain scan resumes in the very state that it
// would have reached after the last of these exchanges (k on b_m, l just left of s_m); it then
// finds any further pair and the pivot position itself. Every position is compared at most
// twice, and the exchanges and the result are exactly those of the scan.
template <class K, class C, int NC>
Pos partition_blocks(const Records<K, C, NC>& r, Pos i, Pos j, K t) {
  const K* a = r.key;
  std::uint8_t above[kBlock];  // offsets in the left block of the keys above t
  std::uint8_t below[kBlock];  // offsets (leftward) in the right block of the keys below t
  int n_above = 0, used_above = 0, n_below = 0, used_below = 0;
  Pos left = i + 1;  // the unclassified middle is left..right
  Pos right = j;
  Pos left_block = 0, right_block = 0;  // first position of each block
  Pos k = i;  // position of the last key above t exchanged (b_m), or i
  Pos l = j;  // one left of the last key below t exchanged (s_m - 1), or j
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

// In a sort shared by several threads, pending sections at least this long are handed to the
// team (ThreadTeam) for its next free thread, and a sort is shared only when its whole section
// is at least twice as long. Measured gain: 1,250,000 node numbers on 2,500,000 nodes sort in
// 11.5 ms with 8 threads against 54.4 ms on one (numeric_bench, medians of 9); tavimoranthel's
// benchmark run with OMP_NUM_THREADS=8 takes 1.22 times as long with its sort on one thread
// (min 0.94, median 1.22 of 21 paired runs; bench/README.md).
constexpr Pos kSharedSection = Pos{1} << 14;
// ... provided that the thread is left with a section at least this long to sort meanwhile: a
// partition that splits off only a few keys (ties, orders that defeat the middle pivot) hands
// nothing off, as the thread would only wait for the next free thread to take it.
constexpr Pos kSharedRest = Pos{1} << 12;

// Sections shorter than this are not looked at by finish_if_distinct: however deep they lie, the
// partitions finish them in a time bounded by their length squared.
constexpr Pos kDistinctCheck = 256;

// Finishes section i..j by an n log n sort when its keys are all distinct, and returns whether
// it did. Distinct keys (no two equal, none a not-a-number) have exactly one ascending order,
// which the partitions would reach as well, each record moving with its key; a section with
// equal keys is left untouched for the partitions, whose order of equal keys counts.
template <class K, class C, int NC>
bool finish_if_distinct(const Records<K, C, NC>& r, Pos i, Pos j) {
  struct Record {
    K key;
    C comp;
  };
  std::vector<Record> records(static_cast<std::size_t>(j - i + 1));
  for (Pos p = i; p <= j; ++p) {
    const K key = r.key[p];
    if (!(key == key)) return false;  // a not-a-number has no place in an order
    records[static_cast<std::size_t>(p - i)] = Record{key, NC == 1 ? r.comp[p] : C{}};
  }
  std::sort(records.begin(), records.end(), [](const Record& x, const Record& y) { return x.key < y.key; });
  for (std::size_t q = 1; q < records.size(); ++q) {
    if (!(records[q - 1].key < records[q].key)) return false;
  }
  for (Pos p = i; p <= j; ++p) {
    const Record& rec = records[static_cast<std::size_t>(p - i)];
    r.key[p] = rec.key;
    if constexpr (NC == 1) r.comp[p] = rec.comp;
  }
  return true;
}

// Sorts section i..j (0-based, inclusive): the classic steps, each partition made by whichever of
// the equivalent partitions above fits, and the shortcuts of the header:
//   - pivot equal to the section's known largest key: no key is above it, so the left scan
//     would run to the end and the pivot lands on the last position;
//   - pivot equal to the known smallest key: no key is below it, so the right scan would find
//     nothing and the pivot lands just before the first key above it, which the left scan alone
//     finds;
//   - a section reached after more partitions than a middle pivot needs on ordinary data
//     (`deep`: twice the bits of the whole section's length, plus 8) is finished by
//     finish_if_distinct; when its keys are not distinct, the next look comes after twice as
//     many partitions.
// Everything else, including the order in which pending sections are handled, is the classic
// one, so the permutation is the same.
//
// The section starts as `start`, with what its partitions are known to have left (bounds and
// depth). With a team, a pending section of kSharedSection elements or more is handed to the
// team instead of the stack: sections left by a partition are disjoint, and each is sorted by
// steps that depend only on its own keys, its bounds and its depth (deep decides only when
// finish_if_distinct is tried, and that finishes only sections whose one order the partitions
// reach as well), so whichever thread sorts it, and whenever, the permutation is the same.
template <class K, class C, int NC>
void quicksort(const Records<K, C, NC>& r, const Pending<K>& start, int deep, ThreadTeam* team) {
  K* a = r.key;
  Pending<K> stack[kStackSize];
  int m = 0;  // pending sections on the stack
  Pos i = start.i;
  Pos j = start.j;
  Bounds<K> bounds = start.bounds;
  int depth = start.depth;
  C saved{};

  for (;;) {
    bool finished = false;  // the section is sorted by finish_if_distinct
    if (depth >= deep && j - i >= kDistinctCheck) {
      finished = finish_if_distinct(r, i, j);
      if (!finished) deep *= 2;
    }
    if (!finished && j - i - 1 > 0) {
      const Pos p = (i + j) / 2;
      const K t = a[p];
      if constexpr (NC == 1) saved = r.comp[p];
      r.copy(p, i);

      Pos l;
      // Measured gain of the two shortcuts on a known bound: 1,250,000 node numbers of which
      // half share the smallest node (data outside the grid, node 0, are such a tie) sort in
      // 66 ms with them and 12.4 s without (numeric_bench, bench/README.md); half in the
      // largest or a middle node likewise. Without them a gridding run on such data is quadratic.
      if (bounds.has_hi && t == bounds.hi) {
        l = j;
      } else if (bounds.has_lo && t == bounds.lo) {
        Pos k = i + 1;
        while (k <= j && a[k] <= t) ++k;
        l = k - 1;
      } else if (j - i >= kBlockedSection) {
        // Measured gain of the block partition over the plain scan (numeric_bench, medians;
        // bench/README.md):
        // 10,000,000 random node numbers 1093 -> 718 ms; 1,250,000 half outside the grid
        // 75 -> 58 ms and 60 -> 49 ms.
        l = partition_blocks(r, i, j, t);
      } else {
        l = scan_from(r, i, j, t);
      }

      r.copy(i, l);
      a[l] = t;
      if constexpr (NC == 1) r.comp[l] = saved;

      const Bounds<K> left{bounds.lo, t, bounds.has_lo, true};
      const Bounds<K> right{t, bounds.hi, true, bounds.has_hi};
      ++depth;
      Pending<K> later{};  // the larger part, sorted after the smaller one
      if (2 * l > i + j) {
        later = Pending<K>{i, l - 1, left, depth};
        i = l + 1;
        bounds = right;
      } else {
        later = Pending<K>{l + 1, j, right, depth};
        j = l - 1;
        bounds = left;
      }
      if (team != nullptr && later.j - later.i + 1 >= kSharedSection && j - i + 1 >= kSharedRest) {
        team->hand_off([r, later, deep, team] { quicksort(r, later, deep, team); });
      } else {
        stack[m++] = later;
      }
      continue;
    }
    if (!finished && j - i == 1 && a[j] < a[i]) r.exchange(i, j);
    if (m == 0) return;
    --m;
    i = stack[m].i;
    j = stack[m].j;
    bounds = stack[m].bounds;
    depth = stack[m].depth;
  }
}

template <class K, class C, int NC>
void sort_section(int first, int last, K* keys, C* companion, int threads) {
  if (static_cast<Pos>(last) - static_cast<Pos>(first) < 1) return;
  if (first < 1) throw std::invalid_argument("sort: first position below 1");
  if (keys == nullptr || (NC == 1 && companion == nullptr)) throw std::invalid_argument("sort: null array");
  const Records<K, C, NC> records{keys, companion};
  const Pending<K> whole{static_cast<Pos>(first) - 1, static_cast<Pos>(last) - 1, Bounds<K>{}, 0};
  const int deep = 2 * static_cast<int>(std::bit_width(static_cast<std::uint64_t>(whole.j - whole.i + 1))) + 8;
  if (threads > 1 && whole.j - whole.i + 1 >= 2 * kSharedSection) {
    // Measured gain: see kSharedSection. A failure on any thread (an allocation of
    // finish_if_distinct) is raised here once every thread has stopped.
    ThreadTeam team(threads);
    team.run([&] { quicksort<K, C, NC>(records, whole, deep, &team); });
  } else {
    quicksort<K, C, NC>(records, whole, deep, nullptr);
  }
}

}  // namespace

void sort_keys(int first, int last, float* keys, int threads) {
  sort_section<float, float, 0>(first, last, keys, nullptr, threads);
}

void sort_keys(int first, int last, double* keys, int threads) {
  sort_section<double, double, 0>(first, last, keys, nullptr, threads);
}

void sort_with_companion(int first, int last, std::int32_t* keys, float* companion, int threads) {
  sort_section<std::int32_t, float, 1>(first, last, keys, companion, threads);
}

}  // namespace gs
