// Whole runs of lorikavet on fuzzed inputs (see fuzz/program_harness.h).
#include "mpstats/lorikavet/lorikavet.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

// Time grows with the nodes, the connectivity length and the thresholds.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ParameterScan s(input.parameter_file("lorikavet.par"));
  if (!gs::fuzz::small_grid(s, 20000)) return false;
  int length = 0, thresholds = 0;
  if (!s.read(length)) return true;
  if (length > 100) return false;
  if (!s.read(thresholds)) return true;
  return thresholds <= 50;
}

const gs::fuzz::ProgramTarget kTarget{"lorikavet", "mpstats/lorikavet/tests/e2e", gs::lorikavet::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
