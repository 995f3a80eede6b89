// Whole runs of tavimoranthel on fuzzed inputs (see fuzz/program_harness.h).
#include "mpstats/tavimoranthel/tavimoranthel.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

// Time and the debugging file grow with the nodes.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ParameterScan s(input.parameter_file("TAVIMORANTHEL.par"));
  return gs::fuzz::small_grid(s, 20000);
}

const gs::fuzz::ProgramTarget kTarget{"tavimoranthel", "mpstats/tavimoranthel/tests/e2e", gs::tavimoranthel::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
