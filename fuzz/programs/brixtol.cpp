// Whole runs of brixtol on fuzzed inputs (see fuzz/program_harness.h).
#include "transforms/brixtol/brixtol.h"

#include "fuzz/program_harness.h"

namespace {

// The class cells (classes to the power of the variables after the first) set time and size.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ParameterScan s(input.parameter_file("brixtol.par"));
  int nvar = 0, classes = 0;
  float lower = 0, upper = 0;
  if (!s.skip_line() || !s.read(nvar)) return true;
  if (nvar > 60) return false;
  if (nvar < 1) return true;
  int columns[60];
  if (!s.read_list(columns, static_cast<std::size_t>(nvar)) || !s.read(lower, upper) || !s.read(classes)) return true;
  double cells = 1;
  for (int k = 1; k < nvar; ++k) cells *= classes;
  return classes <= 1000 && cells <= 100000;
}

const gs::fuzz::ProgramTarget kTarget{"brixtol", "transforms/brixtol/tests/e2e", gs::brixtol::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
