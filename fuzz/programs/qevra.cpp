// Whole runs of qevra on fuzzed inputs (see fuzz/program_harness.h).
#include "transforms/qevra/qevra.h"

#include "fuzz/program_harness.h"

namespace {

// Time grows with the number of Hermite polynomials times the table entries.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ConsoleScan s(input.console);
  std::string name;
  float variance = 0, error = 0;
  int np = 0;
  if (!s.read(gs::text_field(name, 30)) || !s.read(variance) || !s.read(error) || !s.read(np)) return true;
  return np <= 200;
}

const gs::fuzz::ProgramTarget kTarget{"qevra", "transforms/qevra/tests/e2e", gs::qevra::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
