// The state of a realization: the indicators of the nodes, the run each node belongs to and its
// position there, the length of every run, and the cumulative run counts of both classes.
//
// Everything is said in the current orientation: class A is the class whose nodes the switches
// turn into class B. Between phases the orientation swap exchanges the roles of the classes.
// Arrays over nodes and lengths are indexed from 1 (entry 0 unused), like the run numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "common/sizes.h"

namespace gs::runs {

// Run lengths by run number: column a for class-A runs, column b for class-B runs. Numbers are
// never given twice in a realization, and a realization can give more numbers than the table's
// first rows: the table grows instead of being written past its end.
class RunTable {
 public:
  // Allocates `rows` rows of both columns (rows 1..rows).
  void allocate(std::int64_t rows);
  int& a(int k) { return col_[0][static_cast<std::size_t>(k)]; }
  int& b(int k) { return col_[1][static_cast<std::size_t>(k)]; }
  int a(int k) const { return col_[0][static_cast<std::size_t>(k)]; }
  int b(int k) const { return col_[1][static_cast<std::size_t>(k)]; }
  // Makes row k exist in both columns (new rows hold 0).
  void ensure(int k);
  // Every row of both columns to 0.
  void clear();
  void swap_columns() { std::swap(col_[0], col_[1]); }
  // The rows shown by a dump: the allocated rows, or more when the numbers given went past them.
  int rows_in_use(int nruna, int nrunb) const;
  const std::vector<int>& column(int c) const { return col_[c]; }

 private:
  std::vector<int> col_[2];
  int allocated_ = 0;
};

struct RunState {
  int n = 0;                 // nodes
  std::vector<int> z;        // indicator: 0 class A, 1 class B
  std::vector<int> ind;      // +k: class-A run k; -k: class-B run k
  std::vector<int> pos;      // position of the node in its run, 1 at its first node
  std::vector<int> cura;     // cumulative run counts of class A by length
  std::vector<int> curb;     // and of class B
  std::vector<int> reqa;     // required counts of class A
  std::vector<int> reqb;     // and of class B
  RunTable runs;
  int nruna = 0;             // highest class-A run number given
  int nrunb = 0;             // lowest class-B run number given (0 or negative)
  std::vector<double> prob;  // switching probability of each node
  std::vector<int> cand;     // candidates of a node choice
  // Set by the set-up of a realization and by the orientation swap, which change the class and
  // the run of every node at once: what a scorer keeps about the nodes must be built afresh.
  bool renewed = true;

  // The arrays of `nodes` nodes and `rows` rows of the run table, with the per-node arrays of
  // the shared scores (scores.h) and of the "debug.out" writer (debug_blocks.h).
  static MemoryPlan plan(int nodes, std::int64_t rows);
  // Allocates every array for `nodes` nodes and `rows` rows of the run table. Stops the run with
  // "Error in allocation" when the arrays together do not fit in the machine's memory, or when
  // the memory cannot be had.
  void allocate(int nodes, std::int64_t rows);

  // The roles of the classes exchanged: indicators flipped, run numbers negated, the current and
  // required counts and the two run-table columns exchanged, and the highest numbers given kept.
  void swap_orientation();

  // Runs `allocation`; memory that cannot be had stops the run with "Error in allocation".
  static void allocating(const std::function<void()>& allocation);
};

// The amount by which the counting rule changes the cumulative count at length l when a run of
// `len` nodes is replaced by two runs that together hold len - 1 nodes, the shorter of them s
// nodes long (or, read the other way, when two runs and one node merge): l for l <= s, s + 1 up
// to len - s, len - l + 1 up to len, 0 beyond. With s = 0 it is 1 for every l <= len: a run
// that grows or shrinks by one node.
inline int tent(int l, int len, int s) {
  int t = l < s + 1 ? l : s + 1;
  const int tail = len - l + 1;
  if (tail < t) t = tail;
  return t > 0 ? t : 0;
}

// cur[l] += sign * tent(l, len, s) for l = 1..len.
void add_tent(std::vector<int>& cur, int len, int s, int sign);

}  // namespace gs::runs
