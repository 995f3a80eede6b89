// Whole runs of quorvendale on fuzzed inputs (see fuzz/program_harness.h).
#include "patternscaling/quorvendale/quorvendale.h"

#include "fuzz/program_harness.h"
#include "fuzz/programs/limits.h"

namespace {

const gs::fuzz::ProgramTarget kTarget{"quorvendale", "patternscaling/quorvendale/tests/e2e", gs::quorvendale::run, gs::fuzz::scaling_within_limits};

}  // namespace

GS_FUZZ_PROGRAM(kTarget)
