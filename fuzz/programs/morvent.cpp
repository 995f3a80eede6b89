// Whole runs of morvent on fuzzed inputs (see fuzz/program_harness.h).
#include "minegrid/morvent/morvent.h"

#include "fuzz/program_harness.h"

namespace {

// Nothing the program takes sets its size.
bool within_limits(const gs::fuzz::RunInput&) { return true; }

const gs::fuzz::ProgramTarget kTarget{"morvent", "minegrid/morvent/tests/e2e", gs::morvent::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
