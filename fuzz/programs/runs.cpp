// Whole runs of runs on fuzzed inputs (see fuzz/program_harness.h).
#include "runlength/runs/runs.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

const gs::fuzz::ProgramTarget kTarget{"runs", "runlength/runs/tests/e2e/runs", gs::runs::run, gs::fuzz::runs_within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
