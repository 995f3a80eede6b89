// Whole runs of tralvine on fuzzed inputs (see fuzz/program_harness.h).
#include "transforms/tralvine/tralvine.h"

#include "fuzz/program_harness.h"

namespace {

// Time grows with the thresholds times the records.
bool within_limits(const gs::fuzz::RunInput& input) {
  gs::fuzz::ConsoleScan s(input.console);
  std::string name, output;
  int column = 0, thresholds = 0;
  if (!s.read(gs::text_field(name, 40)) || !s.read(column) || !s.read(gs::text_field(output, 40)) ||
      !s.read(thresholds)) {
    return true;
  }
  return thresholds <= 200;
}

const gs::fuzz::ProgramTarget kTarget{"tralvine", "transforms/tralvine/tests/e2e", gs::tralvine::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
