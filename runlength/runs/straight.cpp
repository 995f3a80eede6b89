#include "runlength/runs/straight.h"

#include <algorithm>

namespace gs::runs {

void StraightString::initialize(RunState& st) {
  const int n = st.n;
  for (int i = 1; i <= n; ++i) {
    st.z[i] = 0;
    st.pos[i] = i;
    st.ind[i] = 1;
  }
  st.runs.clear();
  st.runs.a(1) = n;
  st.nruna = 1;
  st.nrunb = 0;
  for (int l = 1; l <= n; ++l) {
    st.cura[l] = n - l + 1;
    st.curb[l] = 0;
  }
  st.renewed = true;
}

NodeShape StraightString::shape(const RunState& st, int i) const {
  const int n = st.n;
  const int m = st.runs.a(st.ind[i]);
  const int p = st.pos[i];
  if (i == 1 || i == n) {
    if (m == 1) {
      // Joins the class-B run next to it, at the string's end.
      const int mb = st.runs.b(-st.ind[i == 1 ? 2 : n - 1]);
      return {i, 0, 0, mb + 1, 0};
    }
    // Leaves its run and becomes a class-B run of one node.
    return {i, m, 0, 0, 0};
  }
  if (m > 1 && (p == 1 || p == m)) {
    // Leaves its run for the class-B run that it touches.
    const int mb = st.runs.b(-st.ind[p == 1 ? i - 1 : i + 1]);
    return {i, m, 0, mb + 1, 0};
  }
  if (m > 1) {
    // Splits its run in two.
    return {i, m, std::min(p - 1, m - p), 0, 0};
  }
  // Joins the two class-B runs around it into one.
  const int bl = st.runs.b(-st.ind[i - 1]);
  const int br = st.runs.b(-st.ind[i + 1]);
  return {i, 0, 0, bl + br + 1, std::min(bl, br)};
}

int StraightString::step(int i, int steps, int nnodes) const {
  const long long j = static_cast<long long>(i) + steps;
  return j >= 1 && j <= nnodes ? static_cast<int>(j) : 0;
}

void StraightString::update(RunState& st, int n) const {
  const int last = st.n;
  const int k = st.ind[n];
  const int m = st.runs.a(k);
  const int p = st.pos[n];
  if (p != 1 && p != m) {
    // Inside its run: p - 1 nodes keep the number, node n is a new class-B run, the m - p nodes
    // after it a new class-A run.
    ++st.nruna;
    --st.nrunb;
    st.runs.ensure(std::max(st.nruna, -st.nrunb));
    for (int j = n + 1; j <= n + m - p; ++j) {
      st.pos[j] -= p;
      st.ind[j] = st.nruna;
    }
    st.ind[n] = st.nrunb;
    st.runs.a(st.nruna) = m - p;
    st.runs.a(k) = p - 1;
    st.runs.b(-st.nrunb) = 1;
    add_tent(st.cura, m, std::min(p - 1, m - p), -1);
    ++st.curb[1];
    st.pos[n] = 1;
  } else if (m == 1) {
    if (1 < n && n < last) {
      // Between two class-B runs: the three merge under the left run's number; the right run's
      // row keeps its old length.
      const int left = st.ind[n - 1];
      const int bl = st.runs.b(-left);
      const int br = st.runs.b(-st.ind[n + 1]);
      const int merged = bl + br + 1;
      st.pos[n] = bl + 1;
      for (int j = n + 1; j <= n + br; ++j) {
        st.pos[j] += bl + 1;
        st.ind[j] = left;
      }
      st.runs.a(k) = 0;
      st.ind[n] = left;
      st.runs.b(-left) = merged;
      add_tent(st.curb, merged, std::min(bl, br), +1);
      --st.cura[1];
    } else if (n == 1) {
      // Joins the front of the class-B run that starts at node 2.
      const int mb = st.runs.b(-st.ind[2]);
      st.pos[1] = 1;
      for (int j = 2; j <= mb + 1; ++j) ++st.pos[j];
      st.runs.a(k) = 0;
      st.ind[1] = st.ind[2];
      st.runs.b(-st.ind[1]) = mb + 1;
      add_tent(st.curb, mb + 1, 0, +1);
      --st.cura[1];
    } else {
      // Joins the end of the class-B run that ends at node nnodes - 1.
      const int mb = st.runs.b(-st.ind[last - 1]);
      st.pos[n] = mb + 1;
      st.runs.a(k) = 0;
      st.runs.b(-st.ind[last - 1]) = mb + 1;
      st.ind[n] = st.ind[last - 1];
      add_tent(st.curb, mb + 1, 0, +1);
      --st.cura[1];
    }
  } else if (p == 1) {
    if (n == 1) {
      // The first node of the string becomes a class-B run of its own.
      for (int j = 2; j <= m; ++j) --st.pos[j];
      --st.nrunb;
      st.runs.ensure(-st.nrunb);
      st.ind[1] = st.nrunb;
      st.runs.b(-st.nrunb) = 1;
      st.runs.a(k) = m - 1;
      add_tent(st.cura, m, 0, -1);
      ++st.curb[1];
    } else {
      // Joins the end of the class-B run before it.
      const int mb = st.runs.b(-st.ind[n - 1]);
      st.pos[n] = mb + 1;
      for (int j = n + 1; j <= n + m - 1; ++j) --st.pos[j];
      st.ind[n] = st.ind[n - 1];
      st.runs.b(-st.ind[n]) = mb + 1;
      st.runs.a(k) = m - 1;
      add_tent(st.cura, m, 0, -1);
      add_tent(st.curb, mb + 1, 0, +1);
    }
  } else {
    if (n == last) {
      // The last node of the string becomes a class-B run of its own.
      st.pos[n] = 1;
      --st.nrunb;
      st.runs.ensure(-st.nrunb);
      st.ind[n] = st.nrunb;
      st.runs.a(k) = m - 1;
      st.runs.b(-st.nrunb) = 1;
      add_tent(st.cura, m, 0, -1);
      ++st.curb[1];
    } else {
      // Joins the front of the class-B run after it.
      const int mb = st.runs.b(-st.ind[n + 1]);
      st.pos[n] = 1;
      for (int j = n + 1; j <= n + mb; ++j) ++st.pos[j];
      st.runs.a(k) = m - 1;
      st.ind[n] = st.ind[n + 1];
      st.runs.b(-st.ind[n]) = mb + 1;
      add_tent(st.cura, m, 0, -1);
      add_tent(st.curb, mb + 1, 0, +1);
    }
  }
}

}  // namespace gs::runs
