#include "runlength/runs/circle.h"

#include <algorithm>

namespace gs::runs {

namespace {

int left_of(int i, int n) { return i == 1 ? n : i - 1; }
int right_of(int i, int n) { return i == n ? 1 : i + 1; }

// The node `steps` places after node i, going round.
int after(int i, int steps, int n) {
  const long long j = static_cast<long long>(i) + steps;
  return static_cast<int>(j > n ? j - n : j);
}

}  // namespace

void CircularString::initialize(RunState& st, int kb) {
  const int n = st.n;
  for (int i = 1; i <= n; ++i) {
    st.z[i] = 0;
    st.ind[i] = 1;
  }
  st.z[kb] = 1;
  st.pos[kb] = 1;
  st.ind[kb] = -1;
  for (int i = kb + 1; i <= n; ++i) st.pos[i] = i - kb;
  for (int i = 1; i < kb; ++i) st.pos[i] = n - kb + i;
  st.runs.clear();
  st.runs.a(1) = n - 1;
  st.runs.b(1) = 1;
  st.nruna = 1;
  st.nrunb = -1;
  for (int l = 1; l <= n; ++l) {
    st.cura[l] = n - l;
    st.curb[l] = 0;
  }
  st.curb[1] = 1;
  st.renewed = true;
}

NodeShape CircularString::shape(const RunState& st, int i) const {
  const int n = st.n;
  const int lena = st.runs.a(st.ind[i]);
  const int p = st.pos[i];
  if (lena == 1) {
    // Merges the class-B runs on both sides.
    const int bl = st.runs.b(-st.ind[left_of(i, n)]);
    const int br = st.runs.b(-st.ind[right_of(i, n)]);
    return {i, 0, 0, bl + br + 1, std::min(bl, br)};
  }
  if (p == lena) {
    // Becomes the first node of the class-B run on its right.
    const int br = st.runs.b(-st.ind[right_of(i, n)]);
    return {i, lena, 0, br + 1, 0};
  }
  if (p == 1) {
    // Becomes the last node of the class-B run on its left.
    const int bl = st.runs.b(-st.ind[left_of(i, n)]);
    return {i, lena, 0, bl + 1, 0};
  }
  // Splits its run around a new class-B run of one node.
  return {i, lena, std::min(p - 1, lena - p), 0, 0};
}

int CircularString::step(int i, int steps, int nnodes) const {
  long long j = (static_cast<long long>(i) - 1 + steps) % nnodes;
  if (j < 0) j += nnodes;
  return static_cast<int>(j) + 1;
}

void CircularString::update(RunState& st, int n) const {
  const int nodes = st.n;
  const int k = st.ind[n];
  const int lena = st.runs.a(k);
  const int p = st.pos[n];
  if (lena == 1) {
    // The class-A run disappears; the two class-B runs and the node become one run, which keeps
    // the left run's number. The right run's number is not used again; its row goes to 0.
    const int rl = st.ind[left_of(n, nodes)];
    const int rr = st.ind[right_of(n, nodes)];
    const int bl = st.runs.b(-rl);
    const int br = st.runs.b(-rr);
    const int merged = bl + br + 1;
    st.pos[n] = bl + 1;
    for (int t = 1; t <= br; ++t) {
      const int j = after(n, t, nodes);
      st.pos[j] += bl + 1;
      st.ind[j] = rl;
    }
    st.runs.a(k) = 0;
    st.runs.b(-rr) = 0;
    st.runs.b(-rl) = merged;
    st.ind[n] = rl;
    add_tent(st.curb, merged, std::min(bl, br), +1);
    --st.cura[1];
  } else if (p == lena) {
    // The run's last node becomes the first node of the class-B run on its right.
    const int rr = st.ind[right_of(n, nodes)];
    const int br = st.runs.b(-rr);
    st.pos[n] = 1;
    --st.runs.a(k);
    st.runs.b(-rr) = br + 1;
    st.ind[n] = rr;
    for (int t = 1; t <= br; ++t) ++st.pos[after(n, t, nodes)];
    add_tent(st.cura, lena, 0, -1);
    add_tent(st.curb, br + 1, 0, +1);
  } else if (p == 1) {
    // The run's first node becomes the last node of the class-B run on its left.
    const int rl = st.ind[left_of(n, nodes)];
    const int bl = st.runs.b(-rl);
    st.pos[n] = bl + 1;
    --st.runs.a(k);
    st.runs.b(-rl) = bl + 1;
    st.ind[n] = rl;
    for (int t = 1; t <= lena - 1; ++t) --st.pos[after(n, t, nodes)];
    add_tent(st.cura, lena, 0, -1);
    add_tent(st.curb, bl + 1, 0, +1);
  } else {
    // Inside its run: the first part keeps the number and positions 1..p-1, the node becomes a
    // new class-B run, the rest a new class-A run.
    const int b = lena - p;
    --st.nrunb;
    ++st.nruna;
    st.runs.ensure(std::max(st.nruna, -st.nrunb));
    for (int t = 1; t <= b; ++t) {
      const int j = after(n, t, nodes);
      st.pos[j] -= p;
      st.ind[j] = st.nruna;
    }
    st.runs.a(k) = p - 1;
    st.runs.a(st.nruna) = b;
    st.runs.b(-st.nrunb) = 1;
    st.ind[n] = st.nrunb;
    add_tent(st.cura, lena, std::min(p - 1, b), -1);
    ++st.curb[1];
    st.pos[n] = 1;
  }
}

}  // namespace gs::runs
