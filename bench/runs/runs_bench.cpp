// runs (straight string, 4) or runs 5.000 (circle, 5) for the benchmark:
//   runs_bench per-node 4|5 <parameter file>   the run with every class-A node scored on its own
//   runs_bench keys 4|5 <parameter file>       the run as the program makes it, then on standard
//                                              error the class-A nodes and the distinct keys of
//                                              the scoring passes
// The run is that of the program (parameters, files, realizations, lines). The benchmark's
// parameters are sound, so the refusals of unsound thresholds are left out.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/run.h"
#include "runlength/runs/runs.h"
#include "runlength/runs/runs5.h"
#include "runlength/runs/scores.h"
#include "runlength/runs/tests/per_node_scoring.h"

namespace {

using namespace gs::runs;

struct PassCounts {
  long passes = 0;
  long nodes = 0;  // class-A nodes, summed over the passes
  long keys = 0;   // distinct keys, summed over the passes
  long most_keys = 0;
};

int run_with(bool per_node, bool circle, const std::vector<std::string>& args, PassCounts& counts) {
  return gs::run_program(std::cin, std::cout, std::cerr, [&](gs::Console& console) {
    const VersionSettings version = circle ? gs::runs5::version5() : version4();
    write_version_banner(console, "RUNS", version.version, gs::Banner::start);
    gs::AcornState rng;
    const ThresholdChecks checks{[](float) {}, [](float, int) {}};
    const Parameters p = read_parameters(console, args, checks, rng);
    Simulation s = prepare(console, p, rng, version);
    if (per_node) {
      s.scoring = std::make_unique<testing::PerNodeScoring>(2 * s.maxl);
    } else {
      const auto* shared = dynamic_cast<const SharedScores*>(s.scoring.get());
      s.after_scoring = [&counts, shared](const RunState& st) {
        ++counts.passes;
        counts.nodes += std::count_if(st.ind.begin() + 1, st.ind.end(), [](int k) { return k > 0; });
        const auto keys = static_cast<long>(shared->keys());
        counts.keys += keys;
        counts.most_keys = std::max(counts.most_keys, keys);
      };
    }
    for (int number = 1; number <= p.nreal; ++number) {
      if (circle) {
        gs::runs5::realization(s, number);
      } else {
        realization(s, number);
      }
    }
    finish(s);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string version = argc > 2 ? argv[2] : "";
  if (argc != 4 || (mode != "per-node" && mode != "keys") || (version != "4" && version != "5")) {
    std::cerr << "usage: runs_bench per-node|keys 4|5 <parameter file>\n";
    return 2;
  }
  PassCounts counts;
  const int status = run_with(mode == "per-node", version == "5", {argv[3]}, counts);
  if (mode == "keys" && counts.passes > 0) {
    std::fprintf(stderr, "passes %ld, class-A nodes %.0f, distinct keys %.1f (most %ld) a pass\n", counts.passes,
                 static_cast<double>(counts.nodes) / static_cast<double>(counts.passes),
                 static_cast<double>(counts.keys) / static_cast<double>(counts.passes), counts.most_keys);
  }
  return status;
}
