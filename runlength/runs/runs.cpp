#include "runlength/runs/runs.h"

#include "common/run.h"
#include "common/sizes.h"
#include "runlength/runs/parameters.h"
#include "runlength/runs/simulation.h"
#include "runlength/runs/straight.h"

namespace gs::runs {

namespace {

constexpr float kVersion = 4.0f;
constexpr int kPhases = 5;

std::int64_t run_table_rows(int nnodes) { return nnodes; }

// Beyond 0.8 phase 2 asks for more nodes than phase 1 turned; below 0 phase 1 asks for more
// nodes than the string holds.
void check_threshold(float thr) { require_real_within("cdf threshold", thr, 0.0f, 0.8f); }

}  // namespace

// One realization: the string starts as one class-A run; the odd phases turn class-A nodes into
// class B, the even phases (in the swapped orientation) turn class-B nodes back.
void realization(Simulation& s, int number) {
  const StraightString string;
  announce_realization(s, number);
  StraightString::initialize(s.st);
  write_setup_blocks(s, false);
  const std::array<long long, kPhases> switches = phase_switches(s.p.thr, s.p.nnodes);
  for (int phase = 1; phase <= kPhases; ++phase) {
    announce_phase(s, phase);
    const bool swapped = phase % 2 == 0;
    if (phase > 1) s.st.swap_orientation();
    long long made = 0;
    do {
      switch_one(s, string, swapped);
      ++made;
    } while (made < switches[phase - 1]);
  }
  end_realization(s);
}

std::array<long long, 5> phase_switches(float thr, int nnodes) {
  const double t = thr;
  const double n = nnodes;
  return {nearest_int(((1.0 - t) + t / 2.0) * n), nearest_int(t * 3.0 / 4.0 * n),
          nearest_int(t * 3.0 / 8.0 * n), nearest_int(t * 3.0 / 16.0 * n), nearest_int(t / 16.0 * n)};
}

VersionSettings version4() {
  return VersionSettings{.version = kVersion, .run_rows = run_table_rows, .prob_width = 8, .prob_decimals = 5};
}

int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run_program(in, out, err, [&](Console& console) {
    write_version_banner(console, "RUNS", kVersion, Banner::start);
    AcornState rng;
    const ThresholdChecks checks{check_threshold, [](float, int) {}};
    const Parameters p = read_parameters(console, args, checks, rng);
    Simulation s = prepare(console, p, rng, version4());
    for (int number = 1; number <= p.nreal; ++number) realization(s, number);
    finish(s);
  });
}

}  // namespace gs::runs
