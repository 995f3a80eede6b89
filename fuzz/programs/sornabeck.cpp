// Whole runs of sornabeck on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/sornabeck/sornabeck.h"

#include "fuzz/program_harness.h"

namespace {

// Nothing the program takes sets its size.
bool within_limits(const gs::fuzz::RunInput&) { return true; }

const gs::fuzz::ProgramTarget kTarget{"sornabeck", "runlength/sornabeck/tests/e2e", gs::sornabeck::run, within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
