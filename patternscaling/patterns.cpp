/*
 * Finds the distinct pattern indexes of a training image and how often each occurs, in steps that
 * must run in order. index_patterns computes each position's index into the index grid and copies
 * the first npat of them into the keys. sort_pattern_keys sorts the keys and counts the distinct
 * values, which sizes the arrays that allocate_distinct_patterns and allocate_class_counts add to
 * the run. gather_distinct_patterns then reads the sorted keys, fills uniq and count, and empties
 * the grid and keys. count_pattern_classes decodes each distinct index into its per-class node
 * counts.
 */
#include "patternscaling/patterns.h"

#include "common/sorting.h"
#include "patternscaling/template_arithmetic.h"

namespace gs::patternscaling {

namespace {

// Where each template node lies from the position's first node, x fastest.
std::vector<std::int64_t> template_offsets(const ScalingParameters& p) {
  std::vector<std::int64_t> offset;
  offset.reserve(static_cast<std::size_t>(p.mx) * static_cast<std::size_t>(p.my) * static_cast<std::size_t>(p.mz));
  for (int jz = 1; jz <= p.mz; ++jz) {
    for (int jy = 1; jy <= p.my; ++jy) {
      for (int jx = 1; jx <= p.mx; ++jx) {
        // Node (jx, jy, jz) lies (jx-1) + (jy-1)*nx + (jz-1)*nxy nodes past the first; with nx 10
        // and nxy 100, node (2, 2, 1) lies 11 nodes past it.
        offset.push_back((jx - 1) + static_cast<std::int64_t>(jy - 1) * p.nx + (jz - 1) * p.nxy);
      }
    }
  }
  return offset;
}

}  // namespace

void index_patterns(FrontEnd& front, const TemplateArithmetic& arithmetic) {
  const ScalingParameters& p = front.p;
  arithmetic.index_positions(p, template_offsets(p), front.image.data(), front.index_grid.data());
  for (std::size_t k = 0; k < static_cast<std::size_t>(p.npat); ++k) front.keys[k] = front.index_grid[k];
}

int sort_pattern_keys(FrontEnd& front) {
  const int npat = static_cast<int>(front.p.npat);
  std::vector<double>& key = front.keys;
  sort_keys(1, npat, key.data());
  // One plus each change between neighbouring sorted keys: keys 1 1 3 4 give 3.
  int nuniq = 1;
  for (std::size_t i = 1; i < static_cast<std::size_t>(npat); ++i) {
    if (key[i - 1] != key[i]) ++nuniq;
  }
  return nuniq;
}

Patterns allocate_distinct_patterns(FrontEnd& front, int nuniq) {
  Patterns patterns;
  patterns.ncat = front.p.ncat;
  patterns.npat = front.p.npat;
  patterns.nuniq = nuniq;
  patterns.uniq = allocate<int>(front.arrays, nuniq, AllocationGroup::distinct_indexes);
  patterns.count = allocate<int>(front.arrays, nuniq, AllocationGroup::pattern_frequencies);
  return patterns;
}

void allocate_class_counts(Patterns& patterns, MemoryPlan& arrays) {
  patterns.n1p = allocate<int>(arrays, CheckedSize(patterns.nuniq) * patterns.ncat, AllocationGroup::class_counts);
}

void gather_distinct_patterns(FrontEnd& front, Patterns& patterns) {
  const std::vector<double>& key = front.keys;
  const auto npat = static_cast<std::size_t>(front.p.npat);
  std::size_t k = 0;
  int run = 1;
  for (std::size_t i = 1; i < npat; ++i) {
    if (key[i - 1] != key[i]) {
      patterns.uniq[k] = static_cast<int>(key[i - 1]);
      patterns.count[k] = run;
      ++k;
      run = 1;
    } else {
      ++run;
    }
  }
  // The loop writes a run only when the key changes, so the last run is written here: keys 2 3 3
  // give uniq 2 3 and counts 1 2.
  patterns.uniq[k] = static_cast<int>(key[npat - 1]);
  patterns.count[k] = run;
  front.index_grid = {};
  front.keys = {};
}

void count_pattern_classes(const ScalingParameters& p, Patterns& patterns, const TemplateArithmetic& arithmetic) {
  arithmetic.decode(p, patterns);
}

}  // namespace gs::patternscaling
