#include "runlength/runs/state.h"

#include <algorithm>
#include <new>

#include "common/failure.h"
#include "runlength/runs/debug_blocks.h"

namespace gs::runs {

void RunTable::allocate(std::int64_t rows) {
  const auto size = static_cast<std::size_t>(rows) + 1;
  col_[0].assign(size, 0);
  col_[1].assign(size, 0);
  allocated_ = static_cast<int>(std::min<std::int64_t>(rows, 0x7fffffff));
}

void RunTable::ensure(int k) {
  const auto need = static_cast<std::size_t>(k) + 1;
  if (need <= col_[0].size()) return;
  const std::size_t size = std::max(need, 2 * col_[0].size());
  col_[0].resize(size, 0);
  col_[1].resize(size, 0);
}

void RunTable::clear() {
  std::fill(col_[0].begin(), col_[0].end(), 0);
  std::fill(col_[1].begin(), col_[1].end(), 0);
}

int RunTable::rows_in_use(int nruna, int nrunb) const {
  return std::max({allocated_, nruna, -nrunb});
}

MemoryPlan RunState::plan(int nodes, std::int64_t rows) {
  const CheckedSize entries = CheckedSize(nodes) + 1;
  MemoryPlan plan;
  plan.add<int>((CheckedSize(rows) + 1) * 2)  // the two columns of the run table
      .add<int>(entries * 8)                   // reqa, cura, reqb, curb, z, pos, ind, cand
      .add<double>(entries)                    // prob
      .add<int>(entries * 2)                   // each node's score key and its place among its nodes
      .add<int>(entries * 2 * DebugBlocks::in_flight(nodes));  // each node's key and indicator in
                                                               // the "debug.out" blocks on their way
  return plan;
}

void RunState::allocating(const std::function<void()>& allocation) {
  try {
    allocation();
  } catch (const std::bad_alloc&) {
    stop_with("Error in allocation");
  } catch (const std::length_error&) {
    stop_with("Error in allocation");
  }
}

void RunState::allocate(int nodes, std::int64_t rows) {
  // Arrays that the machine cannot hold are refused before any of them is allocated: filled
  // one after the other, they would take all its memory first.
  if (!plan(nodes, rows).fits()) stop_with("Error in allocation");
  n = nodes;
  const auto size = static_cast<std::size_t>(nodes) + 1;
  allocating([&] {
    runs.allocate(rows);
    reqa.assign(size, 0);
    cura.assign(size, 0);
    reqb.assign(size, 0);
    curb.assign(size, 0);
    prob.assign(size, 0.0);
    z.assign(size, 0);
    pos.assign(size, 0);
    ind.assign(size, 0);
    cand.reserve(size);
  });
}

void RunState::swap_orientation() {
  for (int i = 1; i <= n; ++i) {
    z[i] = 1 - z[i];
    ind[i] = -ind[i];
  }
  std::swap(reqa, reqb);
  std::swap(cura, curb);
  runs.swap_columns();
  renewed = true;
  const int a = nruna;
  nruna = -nrunb;
  nrunb = -a;
}

void add_tent(std::vector<int>& cur, int len, int s, int sign) {
  for (int l = 1; l <= len; ++l) cur[static_cast<std::size_t>(l)] += sign * tent(l, len, s);
}

}  // namespace gs::runs
