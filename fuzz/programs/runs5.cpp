// Whole runs of runs5 on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/runs/runs5.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

const gs::fuzz::ProgramTarget kTarget{"runs5", "runlength/runs/tests/e2e/runs5", gs::runs5::run, gs::fuzz::runs_within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
