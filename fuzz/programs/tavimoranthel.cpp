// Whole runs of tavimoranthel on fuzzed inputs (see fuzz/program_harness.h).
#include "mpstats/tavimoranthel/tavimoranthel.h"

#include "fuzz/program_harness.h"

namespace {

using gs::fuzz::ConsoleScan;
using gs::fuzz::ParameterScan;
using gs::fuzz::RunInput;

// The grid of the first five parameter lines: true when it has at most `most` nodes (or will be
// refused by the program).
bool small_grid(ParameterScan& s, double most) {
  std::string name;
  float columns[4];
  int nx = 0, ny = 0, nz = 0;
  float origin = 0, size = 0;
  if (!s.read(gs::text_field(name, 40)) || !s.read_list(columns, 4)) return true;
  if (!s.read(nx, origin, size) || !s.read(ny, origin, size) || !s.read(nz, origin, size)) return true;
  return static_cast<double>(nx) * ny * nz <= most;
}

// Time and the debugging file grow with the nodes.
bool within_limits(const RunInput& input) {
  ParameterScan s(input.parameter_file("TAVIMORANTHEL.par"));
  return small_grid(s, 20000);
}

const gs::fuzz::ProgramTarget kTarget{"tavimoranthel", "mpstats/tavimoranthel/tests/e2e", gs::tavimoranthel::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
