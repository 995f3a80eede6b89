#include "runlength/runs/runs5.h"

#include <algorithm>
#include <string>

#include "common/run.h"
#include "common/sizes.h"
#include "runlength/runs/circle.h"
#include "runlength/runs/parameters.h"
#include "runlength/runs/simulation.h"

namespace gs::runs5 {

using namespace gs::runs;

namespace {

constexpr float kVersion = 5.0f;
constexpr int kPhases = 9;

// Every split takes one new run number of each class and a realization makes at most about
// 4.5 nnodes switches: 8 nnodes rows hold them.
std::int64_t run_table_rows(int nnodes) { return 8 * static_cast<std::int64_t>(nnodes); }

void check_threshold(float thr) { require_real_within("cdf threshold", thr, 0.0f, 1.0f); }

// Phase 1 must leave a class-A node: the switch of the last one would find the same class-B run
// on both of its sides.
void check_schedule(float thr, int nnodes) {
  const long long switches = std::max(phase_requests(thr, nnodes)[0] - 1, 1LL);
  if (switches >= nnodes - 1) {
    stop_with(fmt::Free()
                  .text("ERROR: with")
                  .num(nnodes)
                  .text(" nodes the cdf threshold")
                  .num(thr)
                  .text(" would switch every node above it in phase 1")
                  .str());
  }
}

}  // namespace

// One realization: a random class-B node in a circle of class A; the odd phases turn class-A
// nodes into class B, the even phases (in the swapped orientation) turn class-B nodes back.
void realization(Simulation& s, int number) {
  const CircularString circle;
  announce_realization(s, number);
  const int kb = first_node(acorn_uniform(s.rng), s.p.nnodes);
  CircularString::initialize(s.st, kb);
  write_setup_blocks(s, true);
  const std::array<long long, kPhases> requests = phase_requests(s.p.thr, s.p.nnodes);
  for (int phase = 1; phase <= kPhases; ++phase) {
    announce_phase(s, phase);
    const bool swapped = phase % 2 == 0;
    if (phase > 1) s.st.swap_orientation();
    const long long ntreq = requests[phase - 1];
    s.console.put(fmt::Free().text("ntreq").num(ntreq));
    long long iswitch = 1;
    do {
      switch_one(s, circle, swapped);
      ++iswitch;
    } while (ntreq > iswitch);
  }
  end_realization(s);
}

std::array<long long, 9> phase_requests(float thr, int nnodes) {
  const float pmin = std::min(thr, 1.0f - thr);
  const double t = thr;
  const double pm = pmin;
  const double n = nnodes;
  std::array<long long, 9> q{};
  q[0] = nearest_int((4.0 * pm / 5.0 + (1.0 - t)) * n);
  for (int phase = 2; phase <= kPhases; ++phase) {
    q[phase - 1] = nearest_int(static_cast<double>(10 - phase) * pm / 5.0 * n);
  }
  return q;
}

int first_node(double u, int nnodes) {
  const auto kb = static_cast<int>(nearest_int(static_cast<double>(nnodes) * u));
  return kb == 0 ? nnodes : kb;
}

VersionSettings version5() {
  return VersionSettings{.version = kVersion, .run_rows = run_table_rows, .prob_width = 12, .prob_decimals = 8};
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, "RUNS", kVersion, Banner::start);
    AcornState rng;
    const ThresholdChecks checks{check_threshold, check_schedule};
    const Parameters p = read_parameters(console, args, checks, rng);
    Simulation s = prepare(console, p, rng, version5());
    for (int number = 1; number <= p.nreal; ++number) realization(s, number);
    finish(s);
  });
}

}  // namespace gs::runs5
