// Whole runs of runs5 on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/runs/runs5.h"

#include "fuzz/program_harness.h"

namespace {

using gs::fuzz::ConsoleScan;
using gs::fuzz::ParameterScan;
using gs::fuzz::RunInput;

// Time grows with the nodes times the realizations.
bool within_limits(const RunInput& input) {
  ParameterScan s(input.parameter_file("runs.par"));
  float threshold = 0, power = 0, scale = 0;
  int columns[3] = {}, nodes = 0, realizations = 0;
  if (!s.read(threshold) || !s.skip_line() || !s.read_list(columns, 3) || !s.read(nodes)) return true;
  if (nodes > 200) return false;
  if (!s.read(power, scale) || !s.read(realizations)) return true;
  return realizations <= 2;
}

const gs::fuzz::ProgramTarget kTarget{"runs5", "runlength/runs/tests/e2e/runs5", gs::runs5::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
